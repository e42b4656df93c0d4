/*
 * Checks which panel the shell treats as focused, and how the window buttons act and paint. Clicks
 * and focus commands both end in one shared shortcut context, which the tests read back through
 * the rig's container. The window buttons call the rig's window, which counts the calls, and take
 * their icon from the layout state. Tests of keyboard focus need the host shown and activated
 * first.
 */
#include "features/shell/shell_layout.h"
#include "features/shell/shortcut_panel_focus_region.h"
#include "features/shell/tivro_shell_view.h"
#include "features/shell/tivro_window_controls.h"
#include "shell_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivro;

namespace {

// An empty optional equals no panel id, so a comparison fails both for the wrong panel and for
// none.
std::optional<QString> focusedPanel(ProviderContainer& c) { return c.read(shortcutContextControllerProvider); }

}  // namespace

TEST(PanelFocus, ClickingARegionMovesTheFocusedPanel) {
  test::ShellRig rig;
  auto* view = new TivroShellView(*rig.container, rig.host.get());
  view->resize(1280, 800);
  rig.host->show();
  // Qt gives keyboard focus to widgets of the active window, so the host is made active by hand.
  // The two calls after it let work started by showing the view finish before the first click.
  QApplication::setActiveWindow(rig.host.get());
  rig.clock.runUntilIdle();
  test::drainEvents();

  QTest::mouseClick(view->centerContent()->current(), Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_EQ(focusedPanel(*rig.container), kCenterWorkspacePanelId);
  QTest::mouseClick(view->leftContent()->current(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(focusedPanel(*rig.container), kLeftSidebarPanelId);

  // Focus commands reach every region through its registration.
  auto& panels = rig.container->read(panelFocusControllerProvider.controller());
  EXPECT_TRUE(panels.requestFocus(kRightInspectorPanelId));
  EXPECT_EQ(focusedPanel(*rig.container), kRightInspectorPanelId);
  // An id that no region registered is refused with false.
  EXPECT_FALSE(panels.requestFocus(QStringLiteral("panel.nowhere")));
}

TEST(PanelFocus, AFieldInsideKeepsItsFocusAndTabSkipsTheRegion) {
  test::ShellRig rig;
  auto* body = new QWidget;
  auto* field = new QLineEdit(body);
  field->setGeometry(10, 10, 100, 24);
  auto* region = new ShortcutPanelFocusRegion(*rig.container, kCenterWorkspacePanelId, body, rig.host.get());
  region->resize(400, 300);
  rig.host->show();
  QApplication::setActiveWindow(rig.host.get());
  EXPECT_EQ(region->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(field, Qt::LeftButton);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(focusedPanel(*rig.container), kCenterWorkspacePanelId);
  // The field covers x 10 to 109 and y 10 to 33, so (300, 200) lands on the bare body beside it.
  QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_TRUE(field->hasFocus());  // focus already inside: left alone
}

TEST(PanelFocus, ARegionRebuiltWithTheSameIdInOneFrameStaysRegistered) {
  test::ShellRig rig;
  rig.host->show();
  auto* first = new ShortcutPanelFocusRegion(*rig.container, kLeftSidebarPanelId, new QWidget, rig.host.get());
  // Registration is checked after events have run, so it need not be complete when the constructor
  // returns.
  test::drainEvents();
  auto& panels = rig.container->read(panelFocusControllerProvider.controller());
  ASSERT_TRUE(panels.isRegistered(kLeftSidebarPanelId));
  delete first;
  // No events run between the delete and this line, so a late removal by the first region would
  // come after the second has claimed the same id.
  auto* second = new ShortcutPanelFocusRegion(*rig.container, kLeftSidebarPanelId, new QWidget, rig.host.get());
  // The condition never holds, so this runs events for the whole 50 ms and gives such a removal
  // time to show itself.
  test::waitUntil([&] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(panels.isRegistered(kLeftSidebarPanelId));
  delete second;
  test::drainEvents();
  EXPECT_FALSE(panels.isRegistered(kLeftSidebarPanelId));
}

TEST(WindowControls, ActThroughTheWindowAndFollowItsMaximisedState) {
  test::ShellRig rig;
  auto* controls = new TivroWindowControls(*rig.container, rig.host.get());
  // Three buttons, each 46 wide, side by side: 138 by 44.
  EXPECT_EQ(controls->sizeHint(), QSize(3 * 46, 44));
  EXPECT_EQ(controls->maximizeButton()->params().icon, TivroIcons::maximize);
  EXPECT_EQ(controls->closeButton()->params().hoverBackground, za4Color(kCloseButtonHover));
  controls->maximizeButton()->params().onTap();
  EXPECT_EQ(rig.window->maximizeCalls, 1);
  // The test sets the flag itself. Both the icon and the action of the next tap follow it, which
  // turns maximise into unmaximise.
  rig.layout().setWindowMaximized(true);
  EXPECT_EQ(controls->maximizeButton()->params().icon, TivroIcons::restore);
  controls->maximizeButton()->params().onTap();
  EXPECT_EQ(rig.window->unmaximizeCalls, 1);
  controls->minimizeButton()->params().onTap();
  EXPECT_EQ(rig.window->minimizeCalls, 1);
  controls->closeButton()->params().onTap();
  EXPECT_EQ(rig.window->closeCalls, 1);
}

TEST(TivroButton, HoverFillEasesInAndOutOver120ms) {
  test::ShellRig rig;
  auto* button = new TivroWindowButton(TivroIcons::close, kCloseButtonHover, [] {}, rig.host.get());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->hovered());
  // Half of the 120 ms. The check asks for a partly transparent fill and not an exact alpha, so it
  // does not depend on the easing curve.
  rig.clock.advance(60);
  const QColor half = button->currentFill();
  EXPECT_GT(half.alpha(), 0);
  EXPECT_LT(half.alpha(), 255);
  rig.clock.advance(60);
  EXPECT_EQ(button->currentFill(), za4Color(kCloseButtonHover));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
  rig.clock.advance(120);
  EXPECT_EQ(button->currentFill().alpha(), 0);
}
