#pragma once
// The few X calls the program makes, taken from the libxcb that Qt's X platform has loaded
// already: the program does not link X itself. Off X (Wayland, offscreen) there are none.
#include <xcb/xcb.h>

#include <QByteArray>

namespace tivro {

struct XcbCalls {
  decltype(&xcb_intern_atom) internAtom = nullptr;
  decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
  decltype(&xcb_get_selection_owner) selectionOwner = nullptr;
  decltype(&xcb_get_selection_owner_reply) selectionOwnerReply = nullptr;
  decltype(&xcb_get_property) getProperty = nullptr;
  decltype(&xcb_get_property_reply) getPropertyReply = nullptr;
  decltype(&xcb_get_property_value) propertyValue = nullptr;
  decltype(&xcb_get_property_value_length) propertyValueLength = nullptr;
  decltype(&xcb_change_property) changeProperty = nullptr;
  decltype(&xcb_flush) flush = nullptr;

  // The application's X connection.
  xcb_connection_t* connection = nullptr;

  // The calls and the connection of the running application, or null off X.
  static const XcbCalls* ofApplication();
  // The atom of `name` (XCB_ATOM_NONE when the server does not answer).
  xcb_atom_t atom(const QByteArray& name) const;
};

}  // namespace tivro
