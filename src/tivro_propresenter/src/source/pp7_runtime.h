#pragma once
// The ProPresenter 7 decoder (the protobuf schema under gen/ and the readers under pp7/, with
// libprotobuf) lives in a module of its own (libtivro_pp7_runtime.so, beside the plug-ins),
// opened at the first ProPresenter scan; a start that imports nothing does not load it.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

#include "platform/modules/runtime_module.h"
#include "tivro_propresenter/src/model/pp_model.h"

namespace tivro {

// Why bytes did not decode: the reader's message, and whether it came as a PpFormatException.
struct Pp7Failure {
  QString message;
  bool formatError = true;
};

class Pp7Runtime {
 public:
  // Each answers none, with the failure in `failure`, for bytes that do not decode.
  virtual std::optional<PpPresentation> presentation(QByteArrayView bytes, Pp7Failure& failure) = 0;
  virtual std::optional<QList<PpPlaylist>> playlistDocument(QByteArrayView bytes, Pp7Failure& failure) = 0;
  virtual std::optional<QList<PpGroupPreset>> groups(QByteArrayView bytes, Pp7Failure& failure) = 0;

 protected:
  ~Pp7Runtime() = default;
};

// The interface version is raised whenever the class above (or the model it hands over)
// changes, so a module of another build is refused.
inline constexpr RuntimeModuleInfo kPp7RuntimeModule{.fileName = "libtivro_pp7_runtime.so",
                                                     .entryName = "tivroPp7RuntimeEntry",
                                                     .interfaceVersion = 1,
                                                     .noun = "ProPresenter module"};
using Pp7RuntimeLoad = RuntimeModule<Pp7Runtime>::Load;
RuntimeModule<Pp7Runtime>& pp7RuntimeModule();

// Throws std::runtime_error, "ProPresenter import isn't available on this computer." and the
// reason, when the module cannot be opened.
Pp7Runtime& requirePp7Runtime();

// The module's readers, as the scanner uses them: each throws PpFormatException for bytes that
// do not decode, and what requirePp7Runtime() throws.
PpPresentation ppReadPresentation(QByteArrayView bytes);
QList<PpPlaylist> ppReadPlaylistDocument(QByteArrayView bytes);
QList<PpGroupPreset> ppReadGroups(QByteArrayView bytes);

}  // namespace tivro
