/*
 * Edits the window's WM_PROTOCOLS property on the X server so that WM_TAKE_FOCUS is listed or not,
 * leaving the other protocols it read in place. The last answer is remembered on the QWindow,
 * which spares a repeated call the round trips to the server.
 */
#include "platform/os/window_focus_offer.h"

#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/os/xcb_calls.h"

namespace tivro {
namespace {

// The native window and the answer last written to it: a window made anew lists the protocol
// again.
constexpr char kOfferWritten[] = "tivroFocusOfferWritten";

}  // namespace

void offerFocusToWindowManager(QWindow& window, bool offered) {
  if (!window.handle()) return;
  // Id and answer share one number: window 5 offered gives 11, not offered 10. A different native
  // id therefore never matches the old note.
  const qulonglong written = (qulonglong(window.winId()) << 1) | (offered ? 1 : 0);
  if (window.property(kOfferWritten).toULongLong() == written) return;
  const XcbCalls* xcb = XcbCalls::ofApplication();
  if (!xcb) return;
  const xcb_atom_t protocols = xcb->atom("WM_PROTOCOLS");
  const xcb_atom_t takeFocus = xcb->atom("WM_TAKE_FOCUS");
  if (protocols == XCB_ATOM_NONE || takeFocus == XCB_ATOM_NONE) return;
  const auto id = xcb_window_t(window.winId());
  xcb_get_property_reply_t* reply = xcb->getPropertyReply(
      xcb->connection, xcb->getProperty(xcb->connection, 0, id, protocols, XCB_ATOM_ATOM, 0, 64), nullptr);
  if (!reply) return;
  std::vector<xcb_atom_t> listed;
  if (reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb->propertyValue(reply));
    // The length is in bytes: 12 bytes are 3 atoms.
    listed.assign(atoms, atoms + xcb->propertyValueLength(reply) / int(sizeof(xcb_atom_t)));
  }
  std::free(reply);
  const bool listsIt = std::find(listed.begin(), listed.end(), takeFocus) != listed.end();
  if (listsIt != offered) {
    if (offered) {
      listed.push_back(takeFocus);
    } else {
      listed.erase(std::remove(listed.begin(), listed.end(), takeFocus), listed.end());
    }
    xcb->changeProperty(xcb->connection, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32,
                        uint32_t(listed.size()), listed.data());
    xcb->flush(xcb->connection);
  }
  // Reached only once the list was read, so a failed read leaves the next call to try again.
  window.setProperty(kOfferWritten, written);
}

}  // namespace tivro
