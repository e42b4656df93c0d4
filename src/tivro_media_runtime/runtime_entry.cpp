// The module's one exported name: the runtime, when the program was built with this interface.
#include <mpv/client.h>

#include "tivro_media_runtime/ffmpeg_media.h"
#include "tivro_media_runtime/mpv_player.h"

namespace tivro::media_runtime {
namespace {

// Holds no state: each call goes straight to the free function that does the work.
class Runtime final : public MediaRuntime {
 public:
  // Asks the libmpv that is loaded, which can differ from the headers this was compiled against.
  unsigned long mpvClientApiVersion() override { return mpv_client_api_version(); }
  std::unique_ptr<PlayerSession> createPlayer(const PlayerSetup& setup, QString& error) override {
    return createMpvPlayer(setup, error);
  }
  bool playerAvailable() override { return mpvAvailable(); }
  std::optional<QImage> firstVideoFrame(const QString& file, QSize bounds) override {
    // The namespace is needed: inside the class the plain name finds this method, which would then
    // call itself. The same holds for the three methods below.
    return media_runtime::firstVideoFrame(file, bounds);
  }
  std::optional<MediaFileFacts> probe(const QString& file) override { return media_runtime::probe(file); }
  std::optional<VideoStreamFacts> videoStreamFacts(const QString& file) override {
    return media_runtime::videoStreamFacts(file);
  }
  std::unique_ptr<DecodedVideo> openVideo(const QString& file, bool threaded) override {
    return media_runtime::openVideo(file, threaded);
  }
};

}  // namespace
}  // namespace tivro::media_runtime

// C linkage keeps the exported name unmangled, so it can be looked up as written.
extern "C" tivro::MediaRuntime* tivroMediaRuntimeEntry(int interfaceVersion) {
  return tivro::runtimeOfVersion<tivro::media_runtime::Runtime>(interfaceVersion, tivro::kMediaRuntimeInterface);
}
