#pragma once
// Pasted lyrics appended to a deck: one text slide per block, and sections for the headers.
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "shared/settings/presentation_settings.h"
#include "features/document_import/models/imported_text_slides.h"
#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"

namespace tivro {

struct LyricsAppend {
  SlideDeck deck{};
  std::optional<Song> song{};
  bool appended = false;  // false: the deck and song given, unchanged
};

// The blank-line blocks of `text` appended as text slides (styled by `templateSlide` when the
// deck has a template); the very deck given when there are none. The song is left out.
LyricsAppend appendLyricsToDeck(const SlideDeck& deck, const QString& text, const std::optional<Slide>& templateSlide);

// Lyrics without a section header are appended as by appendLyricsToDeck, the song unchanged.
// Otherwise every lyric block becomes a slide (styled as above) and each header a section of
// the song, coloured from `presets`, owning its blocks' slides. `newSectionId` makes ids.
LyricsAppend appendLyricsToDeckWithSections(const SlideDeck& deck, const QString& text,
                                            const std::vector<SongSectionPreset>& presets,
                                            const std::optional<Song>& song, const std::optional<Slide>& templateSlide,
                                            const std::function<QString()>& newSectionId);

}  // namespace tivro
