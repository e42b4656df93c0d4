#include "features/songs/models/lyrics_paste.h"

#include "features/slides/models/slide_id.h"
#include "features/slides/models/slide_templates.h"
#include "features/songs/models/lyrics_text.h"
#include "features/songs/models/section_presets.h"

namespace tivro {
namespace {

QString normalisedImportText(const QString& text) {
  QString unified = text;
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList kept;
  for (const QString& line : unified.trimmed().split(u'\n')) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) kept << trimmed;
  }
  return kept.join(u'\n');
}

}  // namespace

QList<Slide> buildImportedTextSlides(const QStringList& blocks, qint64 firstOrder) {
  QList<Slide> slides;
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    TextSlideElement box;
    box.id = generateSlideId(QStringLiteral("text"));
    box.rect = {0.12, 0.18, 0.76, 0.64};
    box.text = normalisedImportText(blocks[i]);
    box.fontFamily = QStringLiteral("VUV Ozor");
    box.fontSize = 104;
    box.fontWeightValue = 700;
    box.colorValue = 0xFFFFFFFF;
    box.textAlign = SlideTextAlign::center;
    box.lineHeight = 1.08;
    box.backgroundPadding = 8;
    box.autoFit = true;
    Slide slide = Slide::create(std::nullopt, firstOrder + i);
    slide.aspectRatio = 16.0 / 9.0;
    slide.background = SlideBackground{};
    slide.elements = {SlideElement(std::move(box))};
    slides.push_back(std::move(slide));
  }
  return slides;
}

LyricsAppend appendLyricsToDeckWithSections(const SlideDeck& deck, const QString& text,
                                            const std::vector<SongSectionPreset>& presets,
                                            const std::optional<Song>& song, const std::optional<Slide>& templateSlide,
                                            const std::function<QString()>& newSectionId) {
  const QList<ParsedSongSection> parsed = parseSongText(text);
  QList<Slide> added;
  QList<SongSection> sections;
  for (const ParsedSongSection& section : parsed) {
    if (section.slides.isEmpty()) continue;
    QList<Slide> made = buildImportedTextSlides(section.slides, deck.slides.size() + added.size());
    if (templateSlide && deck.templateId)
      for (Slide& slide : made) slide = applySlideTemplate(slide, *templateSlide, *deck.templateId);
    if (section.name) {
      SongSection fresh{.id = newSectionId(), .name = *section.name};
      fresh.color = colorForSectionName(presets, *section.name).value_or(kDefaultSongSectionColor);
      for (const Slide& slide : made) fresh.slideIds << slide.id;
      sections.push_back(std::move(fresh));
    }
    added += made;
  }
  if (added.isEmpty()) return {.deck = deck, .song = song, .appended = false};

  QList<Slide> slides = deck.slides;
  slides += added;
  LyricsAppend result{.deck = deck.copyWith({.slides = slides}), .song = song, .appended = true};
  if (!sections.isEmpty()) {
    Song updated = song.value_or(Song{});
    updated.sections += sections;
    result.song = std::move(updated);
  }
  return result;
}

}  // namespace tivro
