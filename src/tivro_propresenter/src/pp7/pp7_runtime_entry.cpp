// The module's one exported name: the ProPresenter 7 readers, when the program was built with
// this interface. Their exceptions stay inside the module and cross as values.
#include "tivro_propresenter/src/pp7/pp7_playlist_reader.h"
#include "tivro_propresenter/src/pp7/pp7_presentation_reader.h"
#include "tivro_propresenter/src/model/pp7_runtime.h"

namespace tivro::pp7_runtime {
namespace {

template <class Read>
auto caught(Read read, Pp7Failure& failure) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const PpFormatException& error) {
    failure = {error.message(), true};
  } catch (const std::exception& error) {
    failure = {QString::fromUtf8(error.what()), false};
  }
  return std::nullopt;
}

class Runtime final : public Pp7Runtime {
 public:
  std::optional<PpPresentation> presentation(QByteArrayView bytes, Pp7Failure& failure) override {
    return caught([&] { return readPp7Presentation(bytes); }, failure);
  }
  std::optional<QList<PpPlaylist>> playlistDocument(QByteArrayView bytes, Pp7Failure& failure) override {
    return caught([&] { return readPp7PlaylistDocument(bytes); }, failure);
  }
  std::optional<QList<PpGroupPreset>> groups(QByteArrayView bytes, Pp7Failure& failure) override {
    return caught([&] { return readPp7Groups(bytes); }, failure);
  }
};

}  // namespace
}  // namespace tivro::pp7_runtime

extern "C" tivro::Pp7Runtime* tivroPp7RuntimeEntry(int interfaceVersion) {
  return tivro::runtimeOfVersion<tivro::pp7_runtime::Runtime>(interfaceVersion, tivro::kPp7RuntimeModule.interfaceVersion);
}
