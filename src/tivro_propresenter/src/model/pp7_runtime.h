#pragma once
// The ProPresenter 7 decoder (the protobuf schema under gen/ and the readers under pp7/, with
// libprotobuf) lives in a module of its own (libtivro_pp7_runtime.so, beside the plug-ins),
// opened at the first ProPresenter scan; a start that imports nothing does not load it. This is
// what the module implements; the program opens it through source/pp7_runtime.h.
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

}  // namespace tivro
