#pragma once
// The small credits line a song's last slot carries when the presentation settings ask for it.
#include <QString>
#include <optional>

#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"

namespace tivro {

// "© <year> <publisher> · CCLI Song # <number>", leaving out what is empty; none when nothing is.
std::optional<QString> songCopyrightLine(const SongDetails& details);

// The slide with one more text element, along its bottom, holding `line`.
Slide withCopyrightLine(const Slide& slide, const QString& line);

}  // namespace tivro
