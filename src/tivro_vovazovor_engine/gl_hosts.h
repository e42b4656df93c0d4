#pragma once
// The engine's windows on this platform, both drawn with OpenGL by one GlFramePainter:
//  - a child: a mouse-transparent widget covering an application window, above its siblings;
//    layered, it is cleared transparent so the window beneath shows through;
//  - standalone: a frameless, stay-on-top window that takes neither focus nor input. Its frames
//    are recorded on the UI thread and drawn and presented on a thread of the window's own.
// Without a usable OpenGL context no host is made and the reason is given.
#include "tivro_vovazovor_engine/engine_host.h"

namespace tivro_vovazovor_engine {

HostFactory OpenGlHostFactory();

// The standalone window's frame counts, as properties of the window (quint64): the number of the
// last frame recorded, and of the last one whose buffers were swapped. With the second, when that
// swap returned on the presenting thread (qint64, nanoseconds of the steady clock), set just
// before it: the properties reach the window through the UI thread, the time does not wait for it.
inline constexpr char kFramesRecordedProperty[] = "tivroFramesRecorded";
inline constexpr char kFramesPresentedProperty[] = "tivroFramesPresented";
inline constexpr char kFramePresentedAtProperty[] = "tivroFramePresentedAtNs";

// Whether OpenGL contexts can be made here (checked once per process), and why not.
bool OpenGlAvailable(QString* reason = nullptr);

}  // namespace tivro_vovazovor_engine
