#include "platform/os/compositor.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <dlfcn.h>

namespace tivro {
namespace {

// The few calls needed, from the libxcb that Qt's X platform has loaded already: the program
// does not link X itself.
struct Xcb {
  decltype(&xcb_intern_atom) internAtom = nullptr;
  decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
  decltype(&xcb_get_selection_owner) selectionOwner = nullptr;
  decltype(&xcb_get_selection_owner_reply) selectionOwnerReply = nullptr;

  static const Xcb* loaded() {
    static const Xcb calls = [] {
      Xcb x;
      void* library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
      if (!library) return x;
      x.internAtom = reinterpret_cast<decltype(x.internAtom)>(::dlsym(library, "xcb_intern_atom"));
      x.internAtomReply = reinterpret_cast<decltype(x.internAtomReply)>(::dlsym(library, "xcb_intern_atom_reply"));
      x.selectionOwner = reinterpret_cast<decltype(x.selectionOwner)>(::dlsym(library, "xcb_get_selection_owner"));
      x.selectionOwnerReply =
          reinterpret_cast<decltype(x.selectionOwnerReply)>(::dlsym(library, "xcb_get_selection_owner_reply"));
      return x;  // the library stays loaded with Qt's platform
    }();
    const bool complete = calls.internAtom && calls.internAtomReply && calls.selectionOwner && calls.selectionOwnerReply;
    return complete ? &calls : nullptr;
  }
};

// The screen of the display name, ":1" or ":1.0" (0 when it names none).
int defaultScreen() {
  const QByteArray display = qgetenv("DISPLAY");
  const qsizetype colon = display.lastIndexOf(':');
  const qsizetype dot = display.indexOf('.', colon + 1);
  return colon < 0 || dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

}  // namespace

bool windowOpacityShows() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  const Xcb* xcb = connection ? Xcb::loaded() : nullptr;
  if (!xcb) return true;
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(defaultScreen());
  xcb_intern_atom_reply_t* atom =
      xcb->internAtomReply(connection, xcb->internAtom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
  if (!atom) return true;
  xcb_get_selection_owner_reply_t* owner =
      xcb->selectionOwnerReply(connection, xcb->selectionOwner(connection, atom->atom), nullptr);
  const bool composited = !owner || owner->owner != XCB_NONE;
  std::free(owner);
  std::free(atom);
  return composited;
}

}  // namespace tivro
