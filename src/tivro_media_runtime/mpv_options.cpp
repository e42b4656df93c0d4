#include "tivro_media_runtime/mpv_options.h"

#include <mpv/client.h>

namespace tivro::media_runtime {
namespace {

constexpr const char* kRequiredMpvOptions[][2] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"terminal", "no"},
    {"hwdec", "no"},
    {"access-references", "no"},
    // FFmpeg's demuxers only: mpv's own would expand playlists, EDL and cue files into
    // further (possibly remote) sources.
    {"demuxer", "lavf"},
    {"demuxer-lavf-o", "protocol_whitelist=file"},
    {"load-unsafe-playlists", "no"},
    {"ordered-chapters", "no"},
    {"keep-open", "yes"},
    {"pause", "yes"},
};
// Present in the libmpv versions we know; tolerated when a build lacks one.
constexpr const char* kOptionalMpvOptions[][2] = {
    {"load-stats-overlay", "no"}, {"load-osd-console", "no"}, {"load-auto-profiles", "no"},
    {"sub-auto", "no"},           {"audio-file-auto", "no"},  {"cover-art-auto", "no"},
    {"osd-level", "0"},           {"sw-fast", "yes"},         {"autoload-files", "no"},
};

}  // namespace

const char* applyMpvSafetyOptions(mpv_handle* mpv) {
  for (const auto& option : kRequiredMpvOptions) {
    if (mpv_set_option_string(mpv, option[0], option[1]) < 0) return option[0];
  }
  for (const auto& option : kOptionalMpvOptions) mpv_set_option_string(mpv, option[0], option[1]);
  return nullptr;
}

}  // namespace tivro::media_runtime
