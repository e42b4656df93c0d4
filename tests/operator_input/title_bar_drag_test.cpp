// The main window is moved by its own title bar, as a person drags it under a window manager:
// from its first start, and while maximised (which the window manager does not move).
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

#include "operator_road.h"

namespace tivro::road {
namespace {

// A free point of the title bar, left of the caption buttons: the first one from the left where
// the drag area itself is uncovered, or the empty stretch between the tabs and the search, which
// lies on their container.
std::optional<QPoint> onTheTitleBar(const Program& p, bool betweenTabsAndSearch) {
  const auto* area = p.window()->findChild<QWidget*>(QStringLiteral("za4-window-drag-area"));
  if (!area || !area->isVisible() || area->width() < 40) return std::nullopt;
  const auto free = [&](QPoint global) {
    const QWidget* under = QApplication::widgetAt(global);
    return betweenTabsAndSearch ? under && under->inherits("tivro::ToolbarTabsAndSearch") : under == area;
  };
  for (int x = 8; x < area->width() * 2 / 3; x += 8) {
    const QPoint global = area->mapToGlobal(QPoint(x, area->height() / 2));
    if (free(global) && free(global + QPoint(8, 0))) return global;
  }
  return std::nullopt;
}

TEST(OperatorRoad, TheTitleBarMovesTheWindow) {
  SKIP_OUTSIDE_SCREEN();
  std::printf("first start: %s\n", p.window()->isMaximized() ? "maximised" : "not maximised");
  const QRect free = p.window()->screen()->availableGeometry();
  struct Case {
    const char* name;
    bool maximised;
    bool betweenTabsAndSearch;
  };
  for (const Case c : {Case{"maximised", true, false}, Case{"normal", false, false},
                       Case{"maximised-between-tabs-and-search", true, true}}) {
    SCOPED_TRACE(c.name);
    if (c.maximised) {
      p.window()->showMaximized();
      ASSERT_TRUE(test::waitUntil([&] { return p.window()->isMaximized() && p.window()->frameGeometry() == free; }));
    } else {
      p.window()->showNormal();
      p.window()->setGeometry(free.adjusted(100, 100, -300, -200));
      ASSERT_TRUE(test::waitUntil([&] { return !p.window()->isMaximized() && p.window()->width() < free.width(); }));
    }
    std::optional<QPoint> from;
    ASSERT_TRUE(test::waitUntil([&] { return (from = onTheTitleBar(p, c.betweenTabsAndSearch)).has_value(); }))
        << "no free title bar";
    const QPoint to = *from + QPoint(160, 140);
    // Where the window is once it follows the pointer: the same point of the title bar under it.
    const QPoint start = p.window()->frameGeometry().topLeft();
    // The window manager follows the pointer from where the drag began to move the window (a few
    // pixels past the press): most of the way, with the pointer still on it.
    const auto followed = [&] {
      if (p.window()->isMaximized()) return false;
      const QRect now = p.window()->frameGeometry();
      const bool moved = c.maximised ? now.top() > free.top() + 60 : now.top() - start.y() > 100;
      return moved && now.contains(to);
    };
    p.input.drag(*from, to, followed);
    EXPECT_TRUE(test::waitUntil(followed, 10s))
        << "the window did not follow the title bar: " << p.window()->frameGeometry().x() << ","
        << p.window()->frameGeometry().y() << (p.window()->isMaximized() ? " maximised" : "");
    // It stays where it was let go, and under the pointer.
    const QRect placed = p.window()->frameGeometry();
    EXPECT_TRUE(placed.contains(to)) << "the pointer is off the window: " << placed.x() << "," << placed.y() << " "
                                     << placed.width() << "x" << placed.height();
    p.shot(QStringLiteral("title-bar-drag-") + QLatin1String(c.name));
  }
}

TEST(OperatorInput, TitleBarDrag) {
  if (test::insideVirtualScreen()) GTEST_SKIP();
  QTemporaryDir data;
  qputenv(kDataDir, data.path().toLocal8Bit());
  test::runOnVirtualScreen({test::singleScreen(), {}, true}, QStringLiteral("OperatorRoad.TheTitleBarMovesTheWindow"),
                           QStringLiteral("operator_input"));
}

}  // namespace
}  // namespace tivro::road
