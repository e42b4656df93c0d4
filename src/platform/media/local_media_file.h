#pragma once
// Slide and media paths may come from imported files, so every decoder and player opens only
// what this check lets through: an existing regular file named by an absolute local path.
// URL-like text ("http://...", "file:///..."), relative paths, folders, devices and pipes count
// as missing files.
#include <QString>
#include <optional>

namespace tivro {

// The canonical form of the trimmed path (symbolic links resolved) when it names an existing
// local regular file; none otherwise.
std::optional<QString> localMediaFilePath(const QString& path);

inline bool isLocalMediaFile(const QString& path) { return localMediaFilePath(path).has_value(); }

}  // namespace tivro
