/*
 * Decides whether window opacity is visible by asking who owns the compositing manager's
 * selection; without an X connection, atom or reply it assumes yes.
 */
#include "platform/os/compositor.h"

#include <QByteArray>

#include <cstdlib>

#include "platform/os/xcb_calls.h"

namespace tivro {
namespace {

// The screen of the display name, ":1" or ":1.0" (0 when it names none).
int defaultScreen() {
  const QByteArray display = qgetenv("DISPLAY");
  const qsizetype colon = display.lastIndexOf(':');
  // Searching after the colon skips dots in a host name: "host.lan:0.1" gives screen 1.
  const qsizetype dot = display.indexOf('.', colon + 1);
  return colon < 0 || dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

}  // namespace

bool windowOpacityShows() {
  const XcbCalls* xcb = XcbCalls::ofApplication();
  if (!xcb) return true;
  const xcb_atom_t atom = xcb->atom("_NET_WM_CM_S" + QByteArray::number(defaultScreen()));
  if (atom == XCB_ATOM_NONE) return true;
  xcb_get_selection_owner_reply_t* owner =
      xcb->selectionOwnerReply(xcb->connection, xcb->selectionOwner(xcb->connection, atom), nullptr);
  const bool composited = !owner || owner->owner != XCB_NONE;
  // libxcb allocates replies with malloc, so the caller frees them.
  std::free(owner);
  return composited;
}

}  // namespace tivro
