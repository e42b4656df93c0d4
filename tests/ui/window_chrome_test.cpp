/*
 * Checks the top bar, the caption buttons and the editor's minimum width. A fake window service is
 * installed on the test window and records what the widgets ask of it, so presses, drags and
 * double clicks can be checked without a real window being moved or closed. Tests send mouse
 * events first and then read the service's move count and its ordered list of calls.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "support/test_support.h"
#include "ui/za4/za4_window_chrome.h"
#include "ui_test_support.h"

namespace tivro {
namespace {

using test::KitWindow;

// isMaximized() answers from the flag that maximize() and restore() set, so a repeated click meets
// the changed state. Moves are counted apart from `calls`, which keeps the expected lists to the
// other actions.
class FakeWindowService : public Za4WindowService {
 public:
  bool startMove(QWidget*) override {
    ++moves;
    return true;
  }
  bool isMaximized(QWidget*) override { return maximized; }
  void maximize(QWidget*) override {
    maximized = true;
    calls << "maximize";
  }
  void restore(QWidget*) override {
    maximized = false;
    calls << "restore";
  }
  void minimize(QWidget*) override { calls << "minimize"; }
  void close(QWidget*) override { calls << "close"; }
  int moves = 0;
  bool maximized = false;
  QStringList calls;
};

struct ChromeFixture {
  KitWindow w;
  FakeWindowService* service = new FakeWindowService;
  ChromeFixture() {
    // The window becomes the owner and deletes the service, so the fixture must not.
    service->setParent(w.window.get());
    Za4WindowService::install(w.window.get(), service);
  }
};

TEST(Za4TopBar, WithoutAChromeTwentyPixelsAndNoDragArea) {
  ChromeFixture f;
  auto* content = new QWidget;
  auto* bar = new Za4TopBar(content);
  f.w.place(bar);
  bar->resize(500, 40);
  EXPECT_EQ(content->x(), 20);
  EXPECT_EQ(bar->dragArea(), nullptr);
  EXPECT_FALSE(Za4WindowChrome::maybeOf(bar).has_value());
}

TEST(Za4TopBar, TheChromesDragAreaLiesUnderTheContent) {
  ChromeFixture f;
  Za4WindowChromeData chrome = Za4WindowChrome::forOwnTitleArea();
  chrome.leadingInset = 80;
  Za4WindowChrome::install(f.w.window.get(), chrome);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TransparentForMouseEvents);  // its empty parts move the window
  auto* bar = new Za4TopBar(content);
  bar->setCaptionButtons(true);
  f.w.place(bar, 0, 0);
  bar->resize(600, 40);
  ASSERT_NE(bar->dragArea(), nullptr);
  EXPECT_EQ(bar->dragArea()->geometry(), QRect(0, 0, 600, 40));
  // The chrome's leading inset of 80 replaces the 20 px used without a chrome.
  EXPECT_EQ(content->x(), 80);
  // Press and drag on it moves the window once the pointer travels.
  QTest::mousePress(bar->dragArea(), Qt::LeftButton, {}, QPoint(300, 20));
  // Carries the left button as held, 1 px from the press at x = 300. That is too short to count as
  // a drag; the next event, 30 px away, is far enough.
  QMouseEvent move(QEvent::MouseMove, QPointF(301, 20), QPointF(301, 20), QPointF(301, 20), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar->dragArea(), &move);
  EXPECT_EQ(f.service->moves, 0);
  QMouseEvent far(QEvent::MouseMove, QPointF(330, 20), QPointF(330, 20), QPointF(330, 20), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar->dragArea(), &far);
  // Exactly one: a drag asks the service to start the move once.
  EXPECT_EQ(f.service->moves, 1);
  QTest::mouseRelease(bar->dragArea(), Qt::LeftButton, {}, QPoint(330, 20));
  // A double click maximises a restored window and restores a maximised one.
  QTest::mouseDClick(bar->dragArea(), Qt::LeftButton, {}, QPoint(300, 20));
  EXPECT_TRUE(f.service->maximized);
  QTest::mouseDClick(bar->dragArea(), Qt::LeftButton, {}, QPoint(300, 20));
  EXPECT_FALSE(f.service->maximized);
  EXPECT_EQ(f.service->calls, (QStringList{"maximize", "restore"}));
}

TEST(Za4CaptionButtons, MinimiseMaximiseRestoreClose) {
  ChromeFixture f;
  auto* caption = new Za4CaptionButtons;
  f.w.place(caption);
  EXPECT_EQ(caption->maximizeButton()->accessibleName(), "Maximise");
  QTest::mouseClick(caption->minimizeButton(), Qt::LeftButton);
  QTest::mouseClick(caption->maximizeButton(), Qt::LeftButton);
  // The button's look and its accessible name must both follow the window's state, and its next
  // click has to restore.
  EXPECT_TRUE(caption->showsRestore());
  EXPECT_EQ(caption->maximizeButton()->accessibleName(), "Restore");
  QTest::mouseClick(caption->maximizeButton(), Qt::LeftButton);
  QTest::mouseClick(caption->closeButton(), Qt::LeftButton);
  EXPECT_EQ(f.service->calls, (QStringList{"minimize", "maximize", "restore", "close"}));
}

TEST(Za4EditorMinWidth, NarrowWindowsScrollTheEditorSideways) {
  KitWindow w;
  auto* editor = new QWidget;
  auto* guard = new Za4EditorMinWidth(editor);
  w.place(guard, 0, 0);
  guard->resize(800, 300);
  test::drainEvents();
  // The editor never gets less than 960 px: in an 800 px guard it keeps that width and 160 px of
  // it have to be scrolled.
  EXPECT_EQ(editor->width(), 960);
  // Its right edge can be brought in, so nothing on it is out of reach.
  auto* area = guard->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(area->horizontalScrollBar()->isVisible());
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  // Scrolled to the end, the editor's right edge meets the guard's right edge at 800.
  EXPECT_EQ(editor->mapTo(guard, QPoint(editor->width(), 0)).x(), 800);
  guard->resize(960, 300);
  test::drainEvents();
  EXPECT_EQ(editor->width(), 960);
  // Above the minimum the editor fills the guard again.
  guard->resize(1200, 300);
  test::drainEvents();
  EXPECT_EQ(editor->width(), 1200);
}

}  // namespace
}  // namespace tivro
