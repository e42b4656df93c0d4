// Whether a fade of the window can be seen: on bare X nobody composites, and the start does not
// wait for a fade there; once a compositing manager owns the screen's _NET_WM_CM_S selection,
// it does. The test takes the selection itself, as a compositor would.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "platform/os/compositor.h"

namespace tivro {
namespace {

TEST(WindowOpacity, ShowsOnlyWhileACompositorOwnsTheScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  EXPECT_FALSE(windowOpacityShows()) << "bare Xvfb composites nothing";

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const int screen = DefaultScreen(display);
  const Atom selection = XInternAtom(display, ("_NET_WM_CM_S" + std::to_string(screen)).c_str(), False);
  const Window owner = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, selection, owner, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(windowOpacityShows());

  XDestroyWindow(display, owner);  // the compositor ends: its selection goes with its window
  XSync(display, False);
  EXPECT_FALSE(windowOpacityShows());
  XCloseDisplay(display);
}

}  // namespace
}  // namespace tivro
