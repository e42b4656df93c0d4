// The guard that keeps the second click of a double click from landing on whatever the first
// click put under the pointer, and lets it through when the first click did nothing.
#include <gtest/gtest.h>

#include <QTest>

#include "ui/za4/za4_button.h"
#include "ui/za4/za4_click_guard.h"
#include "ui/za4/za4_widget.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

struct GuardRig {
  GuardRig() {
    za4InstallClickGuard();
    first->setOnTap([this] { ++firstTaps; });
    second->setOnTap([this] { ++secondTaps; });
    w.place(first, 20, 20);
    w.place(second, 20, 20);
    second->setGeometry(first->geometry());
    second->hide();
  }
  // What the program does when it rebuilds the row under the pointer.
  void swap() {
    first->hide();
    second->show();
  }
  QPoint at() const { return first->rect().center(); }

  KitWindow w;
  Za4Button* first = new Za4Button(QStringLiteral("First"), Za4ButtonKind::gray, Za4ControlSize::medium);
  Za4Button* second = new Za4Button(QStringLiteral("Second"), Za4ButtonKind::gray, Za4ControlSize::medium);
  int firstTaps = 0;
  int secondTaps = 0;
};

TEST(Za4ClickGuard, TheSecondClickOfADoubleClickNeverLandsOnWhatTheFirstOpened) {
  GuardRig rig;
  rig.first->setOnTap([&rig] {
    ++rig.firstTaps;
    rig.swap();
  });
  QTest::mousePress(rig.first, Qt::LeftButton, {}, rig.at());
  QTest::mouseRelease(rig.first, Qt::LeftButton, {}, rig.at());
  QTest::mouseDClick(rig.second, Qt::LeftButton, {}, rig.at());
  QTest::mouseRelease(rig.second, Qt::LeftButton, {}, rig.at());
  EXPECT_EQ(rig.firstTaps, 1);
  EXPECT_EQ(rig.secondTaps, 0);
}

// A row rebuilt between the press and the release of the first click (its list had just
// loaded) took no tap: the second click opens the row now there.
TEST(Za4ClickGuard, AFirstClickWhoseControlWentBeforeItsReleaseLeavesTheSecondItsOwn) {
  GuardRig rig;
  QTest::mousePress(rig.first, Qt::LeftButton, {}, rig.at());
  rig.swap();
  // The pressed control is gone: the button comes up over the one now under the pointer.
  QTest::mouseRelease(rig.second, Qt::LeftButton, {}, rig.at());
  QTest::mouseDClick(rig.second, Qt::LeftButton, {}, rig.at());
  QTest::mouseRelease(rig.second, Qt::LeftButton, {}, rig.at());
  EXPECT_EQ(rig.firstTaps, 0);
  EXPECT_EQ(rig.secondTaps, 1);
}

// A list still loading shows placeholders; a click on one does nothing, and the row that takes
// its place before the second click gets that click.
TEST(Za4ClickGuard, AFirstClickOnAPlaceholderLeavesTheSecondToTheRowThatReplacedIt) {
  GuardRig rig;
  auto* placeholder = new Za4Widget;
  rig.w.place(placeholder, 20, 20);
  placeholder->setGeometry(rig.first->geometry());
  rig.first->hide();
  placeholder->raise();
  QTest::mousePress(placeholder, Qt::LeftButton, {}, rig.at());
  QTest::mouseRelease(placeholder, Qt::LeftButton, {}, rig.at());
  placeholder->hide();
  rig.second->show();
  QTest::mouseDClick(rig.second, Qt::LeftButton, {}, rig.at());
  QTest::mouseRelease(rig.second, Qt::LeftButton, {}, rig.at());
  EXPECT_EQ(rig.secondTaps, 1);
}

}  // namespace
}  // namespace tivro
