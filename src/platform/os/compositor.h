#pragma once
// Whether the desktop composites windows, so that a window's opacity can be seen at all. Bare X
// (a plain window manager, Xvfb) draws every window opaque: a fade there is time spent on
// nothing. On X the owner of the _NET_WM_CM_S<screen> selection is the compositing manager;
// other platforms (Wayland, offscreen) are taken to show opacity.

namespace tivro {

// Asks the X server each time: a compositor can start or stop while the program runs.
bool windowOpacityShows();

}  // namespace tivro
