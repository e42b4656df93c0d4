#pragma once
// Pasted lyrics appended to a deck: one text slide per block, and sections for the headers.
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "shared/settings/presentation_settings.h"
#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"

namespace tivro {

// One new slide per text block, orders and names ("Item N") from `firstOrder`; each text is
// normalised (line breaks unified, lines trimmed, empty lines dropped).
QList<Slide> buildImportedTextSlides(const QStringList& blocks, qint64 firstOrder = 0);

struct LyricsAppend {
  SlideDeck deck{};
  std::optional<Song> song{};
  bool appended = false;  // false: the deck and song given, unchanged
};

// Appends the lyric blocks of `text` to the deck (following `templateSlide` when given), and a
// section coloured from `presets` for each header that got slides. `newSectionId` makes ids.
LyricsAppend appendLyricsToDeckWithSections(const SlideDeck& deck, const QString& text,
                                            const std::vector<SongSectionPreset>& presets,
                                            const std::optional<Song>& song, const std::optional<Slide>& templateSlide,
                                            const std::function<QString()>& newSectionId);

}  // namespace tivro
