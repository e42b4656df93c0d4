#pragma once
// The options every libmpv player of the program starts with: it plays the one local file it is
// given and nothing else (no configuration files, scripts, youtube-dl hooks, key bindings,
// playlists expanded into further sources, network protocols).
struct mpv_handle;

namespace tivro {

// Sets them on a created, not yet initialised handle; false when libmpv refused a required one
// (the caller then destroys the handle). Options a libmpv build lacks are tolerated.
bool applyMpvSafetyOptions(mpv_handle* mpv);

}  // namespace tivro
