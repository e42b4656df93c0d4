/*
 * Turns a song and its slides into editable lyrics text and applies edited text back to the slides
 * and sections. parseSectionHeader decides what counts as a header line, and the parser, the
 * renamer and the occurrence count all go through it, so they agree. songToText and
 * sectionHeaderOccurrence both walk the slides with forEachTextBlock, so the headers counted are
 * the headers written. applySongText parses the text, pairs its named blocks with existing
 * sections, fills the slides in text order and rebuilds the section list from their ids.
 */
#include "features/songs/models/lyrics_text.h"

#include "features/songs/models/section_presets.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <utility>

namespace tivro {
namespace {

// The left word is compared with lower-cased input, so it must be in lower case; the right one is
// the spelling parseSectionHeader returns.
constexpr std::array<std::pair<const char*, const char*>, 15> kHeaderLabels{{
    {"verse", "Verse"},
    {"chorus", "Chorus"},
    {"pre-chorus", "Pre-Chorus"},
    {"prechorus", "Prechorus"},
    {"bridge", "Bridge"},
    {"tag", "Tag"},
    {"intro", "Intro"},
    {"outro", "Outro"},
    {"ending", "Ending"},
    {"interlude", "Interlude"},
    {"vamp", "Vamp"},
    {"turnaround", "Turnaround"},
    {"refrain", "Refrain"},
    {"hook", "Hook"},
    {"instrumental", "Instrumental"},
}};

// Built once, on first use, from kHeaderLabels. The whole line has to match, so "Chorus of angels"
// stays a lyric line, while "verse 2 :" captures "verse" and "2".
const QRegularExpression& labelHeader() {
  static const QRegularExpression pattern = [] {
    QStringList words;
    for (const auto& [word, label] : kHeaderLabels) words << QRegularExpression::escape(QLatin1String(word));
    return QRegularExpression(QStringLiteral("^(") + words.join(u'|') + QStringLiteral(")(?:\\s+(\\d+))?\\s*:?$"),
                              QRegularExpression::CaseInsensitiveOption);
  }();
  return pattern;
}

// Cuts only the end, so indentation at the start of a lyric line reaches the slide.
QString withoutTrailingSpace(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 && line.at(end - 1).isSpace()) --end;
  return line.left(end);
}

// The first section listing the slide.
const SongSection* sectionOfSlide(const Song& song, const QString& slideId) {
  for (const SongSection& section : song.sections)
    if (section.slideIds.contains(slideId)) return &section;
  return nullptr;
}

QString wordsOf(const Slide& slide) {
  for (const SlideElement& element : slide.elements) {
    const auto* text = element.as<TextSlideElement>();
    if (text && !text->text.trimmed().isEmpty()) return text->text;
  }
  // Without the placeholder the slide would give an empty block, which parseSongText drops, and
  // the slide would be lost when the text is applied.
  return kNoSongWords;
}

// The slides in text order, each with the section whose header line comes before its words
// (null when none does: the section goes on, or the slide has none).
void forEachTextBlock(const Song& song, const QList<Slide>& slides,
                      const std::function<void(const Slide&, const SongSection* header)>& each) {
  const SongSection* previous = nullptr;
  for (const Slide& slide : slides) {
    const SongSection* section = sectionOfSlide(song, slide.id);
    // Sections are compared by id, so two neighbours of the same name still get a header each. A
    // slide outside every section resets `previous`: slides in A, A, none, A give a header at the
    // first and the fourth.
    each(slide, section && (!previous || previous->id != section->id) ? section : nullptr);
    previous = section;
  }
}

// The placeholder returns the existing slide untouched. Other words go into the first text element
// of a copy, so the slide keeps its id, its styling and its other elements.
Slide filledSlide(const SongSlideFactory& makeSlide, const Slide* existing, const QString& text) {
  if (text.trimmed() == kNoSongWords) return existing ? *existing : makeSlide(QString(), 0);
  if (existing) {
    for (qsizetype i = 0; i < existing->elements.size(); ++i) {
      if (const auto* box = existing->elements[i].as<TextSlideElement>()) {
        TextSlideElement changed = *box;
        changed.text = text;
        Slide slide = *existing;
        slide.elements[i] = SlideElement(std::move(changed));
        return slide;
      }
    }
  }
  // Reached when there is no slide to reuse or it has no text element to hold the words. The order
  // 0 is provisional, as applySongText numbers the whole list at the end.
  return makeSlide(text, 0);
}

}  // namespace

std::optional<QString> parseSectionHeader(const QString& line) {
  const QString trimmed = line.trimmed();
  static const QRegularExpression bracket(QStringLiteral("^\\[(.*)\\]$"));
  // Brackets accept any name, so they are tried before the known labels. "[ My Part ]" gives "My
  // Part" as typed, while "[]" is no header and parseSongText keeps it as a lyric line.
  if (const QRegularExpressionMatch m = bracket.match(trimmed); m.hasMatch()) {
    const QString inner = m.captured(1).trimmed();
    if (inner.isEmpty()) return std::nullopt;
    return inner;
  }
  const QRegularExpressionMatch m = labelHeader().match(trimmed);
  if (!m.hasMatch()) return std::nullopt;
  // The listed spelling replaces the typed one, so "CHORUS" gives "Chorus" and "verse   2:" gives
  // "Verse 2".
  const QString word = m.captured(1).toLower();
  QString label;
  for (const auto& [w, l] : kHeaderLabels)
    if (word == QLatin1String(w)) label = QLatin1String(l);
  if (m.hasCaptured(2) && !m.captured(2).isEmpty()) return label + u' ' + m.captured(2);
  return label;
}

// Lines collect into slides and slides into sections: a blank line closes the slide, a header
// closes the section. "Hi\n\n[Verse]\na\nb\n\nc" gives an unnamed section with "Hi", then "Verse"
// with "a\nb" and "c".
QList<ParsedSongSection> parseSongText(const QString& text) {
  QList<ParsedSongSection> sections;
  std::optional<QString> header;
  bool headerSeen = false;
  QStringList slides, lines;
  const auto endSlide = [&] {
    // Nothing is added when no lines were collected, so several blank lines in a row make no empty
    // slides.
    if (!lines.isEmpty()) slides << lines.join(u'\n');
    lines.clear();
  };
  const auto endSection = [&] {
    endSlide();
    // A header with no words below it still gives a section; the text before the first header
    // gives one only when it holds a slide.
    if (headerSeen || !slides.isEmpty()) sections.push_back({.name = header, .slides = slides});
    slides.clear();
  };
  // "\r\n" has to come first: matched as two separate breaks it would look like a blank line and
  // split the slide.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  for (const QString& raw : text.split(breaks)) {
    const QString line = withoutTrailingSpace(raw);
    if (const std::optional<QString> name = parseSectionHeader(line)) {
      endSection();
      header = name;
      headerSeen = true;
    } else if (line.trimmed().isEmpty()) {
      endSlide();
    } else {
      lines << line;
    }
  }
  // No header follows the last section, so it is closed here.
  endSection();
  return sections;
}

QString songToText(const Song& song, const QList<Slide>& slides) {
  QStringList blocks;
  forEachTextBlock(song, slides, [&](const Slide& slide, const SongSection* header) {
    blocks << (header ? u'[' + header->name + QStringLiteral("]\n") + wordsOf(slide) : wordsOf(slide));
  });
  // The blank line is what makes parseSongText read the blocks as separate slides again.
  return blocks.join(QStringLiteral("\n\n"));
}

// Gives the number that renameSectionHeader needs to hit the right one of several equal headers.
// For [Verse], [Chorus], [Verse] with three different sections, the last one gives 1, because the
// Chorus line is not counted.
std::optional<int> sectionHeaderOccurrence(const Song& song, const QList<Slide>& slides, const QString& sectionId) {
  const SongSection* target = nullptr;
  for (const SongSection& section : song.sections)
    if (section.id == sectionId) {
      target = &section;
      break;
    }
  if (!target) return std::nullopt;
  // The header line is read back the way renameSectionHeader compares it.
  const auto nameOfLine = [](const SongSection& section) {
    return parseSectionHeader(u'[' + section.name + u']').value_or(QString()).toLower();
  };
  const QString wanted = nameOfLine(*target);
  if (wanted.isEmpty()) return std::nullopt;  // "[]" is no header line
  int before = 0;
  std::optional<int> found;
  forEachTextBlock(song, slides, [&](const Slide&, const SongSection* header) {
    // The walk cannot be stopped early, so `found` makes the remaining slides do nothing and later
    // runs of the section leave the result alone.
    if (found || !header || nameOfLine(*header) != wanted) return;
    if (header->id == target->id) found = before;
    else ++before;
  });
  return found;
}

// All blocks are paired with sections before any slide is handed out. Otherwise an early new block
// could take the slides of a section that is named further down in the text.
std::optional<SongEdit> applySongText(const SongSlideFactory& makeSlide, const QList<Slide>& slides,
                                      const std::vector<SongSectionPreset>& presets, const Song& song,
                                      const QString& text, const std::function<QString()>& newSectionId) {
  const QList<ParsedSongSection> parsed = parseSongText(text);
  if (std::none_of(parsed.begin(), parsed.end(), [](const ParsedSongSection& p) { return !p.slides.isEmpty(); }))
    return std::nullopt;

  // Each named block takes the first unused existing section of that name.
  QSet<QString> used;
  QList<const SongSection*> matches;
  for (const ParsedSongSection& section : parsed) {
    const SongSection* match = nullptr;
    if (section.name) {
      const QString wanted = section.name->toLower();
      for (const SongSection& existing : song.sections) {
        // `used` lets two "Verse" blocks take two different sections; a third block finds none
        // left and becomes a new section.
        if (!used.contains(existing.id) && existing.name.toLower() == wanted) {
          match = &existing;
          used.insert(existing.id);
          break;
        }
      }
    }
    matches.push_back(match);
  }

  QList<const Slide*> loose;
  for (const Slide& slide : slides) {
    const SongSection* section = sectionOfSlide(song, slide.id);
    // Also loose are the slides of a section no block has claimed, for example because its header
    // was renamed in the text, so the newly named block can reuse them.
    if (!section || !used.contains(section->id)) loose.push_back(&slide);
  }

  QList<Slide> result;
  QList<SongSection> sections;
  for (qsizetype p = 0; p < parsed.size(); ++p) {
    const ParsedSongSection& section = parsed[p];
    const SongSection* match = matches[p];
    QList<const Slide*> candidates;
    // Deck order, not the order of the section's id list, decides which slide takes which block.
    if (match)
      for (const Slide& slide : slides)
        if (match->slideIds.contains(slide.id)) candidates.push_back(&slide);
    QList<QString> ids;
    for (qsizetype i = 0; i < section.slides.size(); ++i) {
      const Slide* existing = nullptr;
      // A matched section with two slides and three blocks gets a new slide for the third and
      // leaves the loose ones alone. Old slides that no block takes are absent from the result.
      if (match) existing = i < candidates.size() ? candidates[i] : nullptr;
      else if (!loose.isEmpty()) existing = loose.takeFirst();
      Slide filled = filledSlide(makeSlide, existing, section.slides[i]);
      ids.push_back(filled.id);
      result.push_back(std::move(filled));
    }
    // Slides from before the first header join the deck but no section.
    if (!section.name) continue;
    if (match) {
      // Keeping the id lets arrangements that list this section survive the pruning below.
      sections.push_back({.id = match->id, .name = match->name, .color = match->color, .slideIds = ids});
    } else {
      sections.push_back({.id = newSectionId(),
                          .name = *section.name,
                          .color = colorForSectionName(presets, *section.name).value_or(kDefaultSongSectionColor),
                          .slideIds = ids});
    }
  }
  QSet<QString> kept;
  for (qsizetype i = 0; i < result.size(); ++i) {
    // Reused slides still carry their old order and new ones carry 0, so all are numbered afresh.
    result[i].order = i;
    kept.insert(result[i].id);
  }
  Song edited = song;
  edited.sections = sections;
  // Pruning also takes the ids of sections that are gone out of the arrangements.
  return SongEdit{.song = edited.pruned(kept), .slides = result};
}

// Splits and joins on "\n" alone, so the other lines come back exactly; a "\r" at a line end does
// not hinder the match, since parseSectionHeader trims.
QString renameSectionHeader(const QString& text, const QString& oldName, const QString& newName, int occurrence) {
  QStringList lines = text.split(u'\n');
  const QString wanted = oldName.toLower();
  qsizetype first = -1;
  int seen = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const std::optional<QString> name = parseSectionHeader(lines[i]);
    if (!name || name->toLower() != wanted) continue;
    if (first < 0) first = i;
    // `first` already holds the fallback. With two matching lines, occurrence 1 moves it to the
    // second, while occurrence 5 is never reached and leaves it on the first.
    if (seen++ == occurrence) {
      first = i;
      break;
    }
  }
  if (first < 0) return text;
  lines[first] = u'[' + newName + u']';
  return lines.join(u'\n');
}

}  // namespace tivro
