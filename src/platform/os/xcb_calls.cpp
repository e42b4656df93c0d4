/*
 * Resolves the libxcb functions by name at run time and pairs them with Qt's own X connection.
 * ofApplication first asks Qt for the connection and only then looks up the functions, once;
 * callers get one shared table or null, and atom runs its request through that table.
 */
#include "platform/os/xcb_calls.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <dlfcn.h>

namespace tivro {
namespace {

// Call is deduced from the field, so the symbol gets its type; a missing one leaves null.
template <typename Call>
void take(void* library, Call& call, const char* name) {
  call = reinterpret_cast<Call>(::dlsym(library, name));
}

const XcbCalls* loaded() {
  static const XcbCalls calls = [] {
    XcbCalls x;
    // RTLD_NOLOAD gives a handle only if the library is already in the process and never loads it.
    void* library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return x;
    take(library, x.internAtom, "xcb_intern_atom");
    take(library, x.internAtomReply, "xcb_intern_atom_reply");
    take(library, x.selectionOwner, "xcb_get_selection_owner");
    take(library, x.selectionOwnerReply, "xcb_get_selection_owner_reply");
    take(library, x.getProperty, "xcb_get_property");
    take(library, x.getPropertyReply, "xcb_get_property_reply");
    take(library, x.propertyValue, "xcb_get_property_value");
    take(library, x.propertyValueLength, "xcb_get_property_value_length");
    take(library, x.changeProperty, "xcb_change_property");
    take(library, x.flush, "xcb_flush");
    return x;  // the library stays loaded with Qt's platform
  }();
  // One missing function voids the whole table, so callers need not check single pointers.
  const bool complete = calls.internAtom && calls.internAtomReply && calls.selectionOwner &&
                        calls.selectionOwnerReply && calls.getProperty && calls.getPropertyReply &&
                        calls.propertyValue && calls.propertyValueLength && calls.changeProperty && calls.flush;
  return complete ? &calls : nullptr;
}

}  // namespace

const XcbCalls* XcbCalls::ofApplication() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  const XcbCalls* calls = connection ? loaded() : nullptr;
  if (!calls) return nullptr;
  // One connection for the application's life.
  static XcbCalls withConnection = [&] {
    XcbCalls x = *calls;
    x.connection = connection;
    return x;
  }();
  return &withConnection;
}

xcb_atom_t XcbCalls::atom(const QByteArray& name) const {
  // The 0 lets the server create an unknown name; waiting for the reply is a round trip.
  xcb_intern_atom_reply_t* reply =
      internAtomReply(connection, internAtom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace tivro
