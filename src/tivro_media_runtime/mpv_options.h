#pragma once
// The options every libmpv player of the program starts with: it plays the one local file it is
// given and nothing else (no configuration files, scripts, youtube-dl hooks, key bindings,
// playlists expanded into further sources, network protocols).
struct mpv_handle;

namespace tivro::media_runtime {

// Sets them on a created, not yet initialised handle; the name of a required one libmpv refused
// (the caller then destroys the handle), else null. Options a libmpv build lacks are tolerated.
const char* applyMpvSafetyOptions(mpv_handle* mpv);

}  // namespace tivro::media_runtime
