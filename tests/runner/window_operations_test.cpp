/*
 * Runs the window helpers and the main window against real widgets on Qt's offscreen platform. The
 * fixture gives each test a main window at (100, 120), 500 by 300, and many expected rectangles
 * are that starting one. Placement leaves a window as text and comes back through
 * applyPlacementText, so the tests disturb the window in between and then compare geometry.
 * Refusals are checked twice over, by the false or empty result and, for a live window, by
 * geometry that has not moved. Queued work such as a posted close needs test::drainEvents before
 * its effect can be read.
 */
#include "platform/os/window_handles.h"
#include "runner/main_window.h"
#include "runner/screens.h"
#include "runner/window_frame_kit.h"
#include "runner/window_operations.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::runner;

namespace {

// The offscreen platform: one 100 % screen whose work area is the whole screen.
QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// GoogleTest builds a new fixture for each test, so a window left maximised or in launch mode does
// not reach the next one.
class WindowOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>("tivro");
    // Until this call requestShow leaves a MainWindow hidden, as ShowRequestsWaitForTheApplication
    // checks.
    window->allowShow();
    window->setGeometry(100, 120, 500, 300);
    test::drainEvents();
  }
  std::unique_ptr<MainWindow> window;
};

TEST_F(WindowOperations, PlacementRoundTripRestoresGeometryAndMaximised) {
  const auto text = getPlacementText(window.get());
  ASSERT_TRUE(text);
  // Base64 writes 4 characters for each 3 bytes, so 60 characters hold a record of 43 to 45 bytes.
  // The 48-byte block refused further down would take 64.
  EXPECT_EQ(text->size(), 60);

  // Without this move the geometry would match even if applying the text did nothing.
  window->setGeometry(300, 200, 320, 240);
  EXPECT_TRUE(applyPlacementText(window.get(), *text));
  EXPECT_EQ(window->geometry(), QRect(100, 120, 500, 300));

  window->setWindowState(Qt::WindowMaximized);
  const auto maximised = getPlacementText(window.get());
  ASSERT_TRUE(maximised);
  // Both the state and the normal rectangle are changed, so each has to come back from the text.
  // The rectangle can be compared only after maximised is left again.
  window->setWindowState(Qt::WindowNoState);
  window->setGeometry(0, 0, 300, 300);
  EXPECT_TRUE(applyPlacementText(window.get(), *maximised));
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  window->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(window->normalGeometry(), QRect(100, 120, 500, 300));
}

TEST_F(WindowOperations, MinimisedFromMaximisedSavesAsMaximised) {
  // In Qt both bits together mean a minimised window that returns to maximised. The record must
  // say maximised, so that a later start does not bring the window up minimised.
  window->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
  const auto text = getPlacementText(window.get());
  ASSERT_TRUE(text);
  const auto record = parsePlacementText(*text);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->showCommand, PlacementRecord::kShowMaximized);
  EXPECT_EQ(record->flags, PlacementRecord::kRestoreToMaximized);
}

TEST_F(WindowOperations, RefusedPlacementsLeaveTheWindowAlone) {
  const QRect area = screenArea();
  PlacementRecord farOff;
  // Overlaps the work area by only 159 by 119 pixels.
  farOff.normal = {area.right() + 1 - 159, area.bottom() + 1 - 119, area.right() + 400, area.bottom() + 400};
  // One pixel more each way makes the overlap 160 by 120, which is accepted. QRect::right() is the
  // last pixel inside, hence the + 1 above to reach the edge.
  PlacementRecord justEnough = farOff;
  justEnough.normal.left -= 1;
  justEnough.normal.top -= 1;
  // The rectangle is an ordinary one near the corner, so the stated length is what gets this
  // record refused.
  PlacementRecord badLength;
  badLength.length = 40;
  badLength.normal = {10, 10, 400, 300};

  for (const QString& text : {placementText(farOff), placementText(badLength), encodeBase64(QByteArray(48, 1)),
                              QStringLiteral("garbage")}) {
    EXPECT_FALSE(applyPlacementText(window.get(), text)) << text.toStdString();
    // Checked after each text, so a refusal that had already moved the window would show.
    EXPECT_EQ(window->geometry(), QRect(100, 120, 500, 300));
  }
  EXPECT_TRUE(applyPlacementText(window.get(), placementText(justEnough)));
  EXPECT_FALSE(applyPlacementText(nullptr, placementText(justEnough)));
  EXPECT_FALSE(getPlacementText(nullptr));
}

TEST_F(WindowOperations, FullScreenCoveringItsMonitorHasNoPlacement) {
  window->setWindowState(Qt::WindowFullScreen);
  test::drainEvents();
  // A caller must expect an empty result here: the full-screen rectangle is not one to restore to.
  EXPECT_FALSE(getPlacementText(window.get()));
}

TEST_F(WindowOperations, CentredSizeLimitsAndRefusals) {
  const QRect area = screenArea();
  EXPECT_TRUE(applyCentredSize(window.get(), 400.0, 300.0));
  // Half of the spare space goes on each side: in an area 1000 wide, a 400-wide window starts 300
  // in.
  EXPECT_EQ(window->geometry(), QRect(area.x() + (area.width() - 400) / 2, area.y() + (area.height() - 300) / 2, 400, 300));

  // A finite size that is too large is cut to the work area, and the fraction in 200.4 is dropped.
  // Infinity, below, is refused instead of cut.
  EXPECT_TRUE(applyCentredSize(window.get(), 1e9, 200.4));
  EXPECT_EQ(window->geometry().width(), area.width());
  EXPECT_EQ(window->geometry().height(), 200);

  const QRect before = window->geometry();
  // NAN is a float, so the casts keep each pair the same type, which the braced list needs.
  for (auto [w, h] : {std::pair{0.5, 300.0}, std::pair{400.0, 0.0}, std::pair{double(NAN), 300.0},
                      std::pair{400.0, double(INFINITY)}, std::pair{-5.0, 300.0}}) {
    EXPECT_FALSE(applyCentredSize(window.get(), w, h));
    EXPECT_EQ(window->geometry(), before);
  }
  EXPECT_FALSE(applyCentredSize(nullptr, 400, 300));
}

TEST_F(WindowOperations, CentredSizeLeavesMaximisedFirst) {
  window->setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(applyCentredSize(window.get(), 400, 300));
  // Maximised has to be left, or the requested size would not be the one on screen.
  EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window->size(), QSize(400, 300));

  window->hide();
  window->setWindowState(Qt::WindowMinimized);
  EXPECT_FALSE(applyCentredSize(window.get(), 400, 300));  // a hidden window is not restored
}

TEST_F(WindowOperations, LaunchModeFixesTheSizeUntilTurnedOff) {
  window->resize(560, 340);
  window->setLaunchMode(true);
  // The larger minimum must not take effect yet: the size stays 560 by 340 until launch mode is
  // turned off.
  window->setAppMinimumSize(QSize(960, 640));  // kept for when launch mode ends
  EXPECT_FALSE(window->userResizable());
  // The point (2, 2) lies in the top-left resize corner, yet no edge is reported while the size is
  // fixed.
  EXPECT_EQ(window->frameKit()->edgesAt(QPointF(2, 2)), Qt::Edges());
  EXPECT_EQ(window->minimumSize(), QSize(560, 340));
  EXPECT_EQ(window->maximumSize(), QSize(560, 340));
  EXPECT_TRUE(window->isVisible());

  // The application may still move and size it; the new size becomes the fixed one.
  EXPECT_TRUE(applyCentredSize(window.get(), 500, 320));
  EXPECT_EQ(window->size(), QSize(500, 320));
  EXPECT_EQ(window->maximumSize(), QSize(500, 320));

  window->setLaunchMode(false);
  EXPECT_TRUE(window->userResizable());
  EXPECT_EQ(window->frameKit()->edgesAt(QPointF(2, 2)), Qt::LeftEdge | Qt::TopEdge);
  EXPECT_EQ(window->frameKit()->edgesAt(QPointF(window->width() - 1, 300)), Qt::RightEdge);
  EXPECT_EQ(window->frameKit()->edgesAt(QPointF(300, 300)), Qt::Edges());
  EXPECT_EQ(window->minimumSize(), QSize(960, 640));
  // QWIDGETSIZE_MAX is Qt's value for no maximum, so nothing of the fixed size is left behind.
  EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(WindowOperations, ShowRequestsWaitForTheApplication) {
  // A window of its own is needed, since the fixture's has already been allowed to show.
  MainWindow launch("tivro");
  launch.requestShow();
  EXPECT_FALSE(launch.isVisible());
  launch.allowShow();
  EXPECT_TRUE(launch.isVisible());
  launch.hide();
  launch.requestShow();
  EXPECT_TRUE(launch.isVisible());
}

TEST_F(WindowOperations, CoverDisplayMovesOnlyForAPositiveSize) {
  QWidget output;
  output.setWindowFlag(Qt::FramelessWindowHint);
  output.show();
  EXPECT_TRUE(coverDisplay(&output, 10, 20, 300, 200));
  EXPECT_EQ(output.geometry(), QRect(10, 20, 300, 200));
  EXPECT_FALSE(coverDisplay(&output, 0, 0, 300, 0));
  EXPECT_FALSE(coverDisplay(&output, 0, 0, -1, 200));
  // The right edge would be 2147484000, past the largest int, 2147483647, so the call is refused
  // before the sum can overflow.
  EXPECT_FALSE(coverDisplay(&output, 2147483000, 0, 1000, 200));
  EXPECT_EQ(output.geometry(), QRect(10, 20, 300, 200));
  EXPECT_FALSE(coverDisplay(nullptr, 0, 0, 300, 200));
}

TEST_F(WindowOperations, NonInteractiveStyleIsStableAndKeepsTheWindowShown) {
  QWidget output;
  output.show();
  EXPECT_TRUE(applyNonInteractiveStyle(&output));
  const Qt::WindowFlags once = output.windowFlags();
  EXPECT_EQ(once & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(once & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(once & Qt::WindowTransparentForInput);
  EXPECT_TRUE(output.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(applyNonInteractiveStyle(&output));
  EXPECT_EQ(output.windowFlags(), once);
  // Changing a visible widget's flags hides it in Qt, so the function has to show it again.
  EXPECT_TRUE(output.isVisible());
  // The native window must carry the flags too, not just the widget.
  EXPECT_EQ(output.windowHandle()->flags(), once);
  EXPECT_FALSE(applyNonInteractiveStyle(nullptr));
}

TEST_F(WindowOperations, HandlesNameLiveWindowsOnlyAndAreNeverReused) {
  auto& registry = WindowHandleRegistry::instance();
  auto first = std::make_unique<QWidget>();
  const qint64 handle = registry.handleFor(first.get());
  EXPECT_NE(handle, 0);
  EXPECT_EQ(registry.handleFor(first.get()), handle);
  EXPECT_EQ(registry.widget(handle), first.get());
  EXPECT_EQ(registry.handleFor(nullptr), 0);
  first.reset();
  EXPECT_FALSE(registry.exists(handle));
  // The new widget may land on the freed address, so a handle derived from the pointer alone could
  // name the wrong window.
  auto second = std::make_unique<QWidget>();
  EXPECT_NE(registry.handleFor(second.get()), handle);
  EXPECT_FALSE(registry.exists(0));
  EXPECT_FALSE(registry.exists(12345));
}

TEST_F(WindowOperations, PostedCloseArrivesAfterTheCall) {
  QWidget other;
  other.show();
  EXPECT_TRUE(postCloseRequest(&other));
  // Still visible here: the close waits in the event queue, so the caller finishes first.
  EXPECT_TRUE(other.isVisible());
  test::drainEvents();
  EXPECT_FALSE(other.isVisible());
  EXPECT_FALSE(postCloseRequest(nullptr));
}

}  // namespace
