/*
 * Adds pasted lyrics to the end of a deck, as plain slides or, when the text has section headers,
 * with matching sections added to the song. The input deck and song stay untouched; the result
 * carries the new versions and whether anything was appended.
 */
#include "features/songs/models/lyrics_paste.h"

#include <algorithm>

#include "features/document_import/models/imported_text_slides.h"
#include "features/document_import/models/text_slide_parser.h"
#include "features/slides/models/slide_templates.h"
#include "features/songs/models/lyrics_text.h"
#include "features/songs/models/section_presets.h"

namespace tivro {
namespace {

// Needs both the template slide and the deck's template id; with either missing the slides pass
// through unchanged.
QList<Slide> templated(QList<Slide> slides, const SlideDeck& deck, const std::optional<Slide>& templateSlide) {
  if (templateSlide && deck.templateId)
    for (Slide& slide : slides) slide = applySlideTemplate(slide, *templateSlide, *deck.templateId);
  return slides;
}

}  // namespace

LyricsAppend appendLyricsToDeck(const SlideDeck& deck, const QString& text, const std::optional<Slide>& templateSlide) {
  const QStringList texts = TextSlideParser{}.parse(text);
  if (texts.isEmpty()) return {.deck = deck, .song = std::nullopt, .appended = false};
  QList<Slide> slides = deck.slides;
  slides += templated(buildImportedTextSlides(texts, deck.slides.size()), deck, templateSlide);
  return {.deck = deck.copyWith({.slides = slides}), .song = std::nullopt, .appended = true};
}

LyricsAppend appendLyricsToDeckWithSections(const SlideDeck& deck, const QString& text,
                                            const std::vector<SongSectionPreset>& presets,
                                            const std::optional<Song>& song, const std::optional<Slide>& templateSlide,
                                            const std::function<QString()>& newSectionId) {
  const QList<ParsedSongSection> parsed = parseSongText(text);
  const bool anyHeader = std::any_of(parsed.begin(), parsed.end(), [](const ParsedSongSection& s) { return s.name.has_value(); });
  if (!anyHeader) {
    LyricsAppend plain = appendLyricsToDeck(deck, text, templateSlide);
    // The plain path returns no song, so the caller's song is put back here.
    plain.song = song;
    return plain;
  }
  QStringList texts;
  // Texts are flattened in section order, and the slicing below counts on one slide per text in
  // that same order.
  for (const ParsedSongSection& section : parsed) texts += section.slides;
  if (texts.isEmpty()) return {.deck = deck, .song = song, .appended = false};

  const QList<Slide> added = templated(buildImportedTextSlides(texts, deck.slides.size()), deck, templateSlide);
  QList<SongSection> sections;
  qsizetype next = 0;
  for (const ParsedSongSection& section : parsed) {
    const QList<Slide> owned = added.mid(next, section.slides.size());
    // Has to move on before the skip below, or slides without a header would fall to the next
    // section. Sections of 2, 0 and 3 slides start at 0, 2 and 2.
    next += section.slides.size();
    // A header with no lines under it ("Intro" left empty) makes no empty section.
    if (!section.name || owned.isEmpty()) continue;
    // A repeated header gets its own section and id each time; nothing is merged by name.
    SongSection fresh{.id = newSectionId(), .name = *section.name};
    fresh.color = colorForSectionName(presets, *section.name).value_or(kDefaultSongSectionColor);
    for (const Slide& slide : owned) fresh.slideIds << slide.id;
    sections.push_back(std::move(fresh));
  }
  QList<Slide> slides = deck.slides;
  slides += added;
  // Without a song, the new sections go into a fresh one; otherwise they follow the existing
  // sections.
  Song updated = song.value_or(Song{});
  updated.sections += sections;
  return {.deck = deck.copyWith({.slides = slides}), .song = std::move(updated), .appended = true};
}

}  // namespace tivro
