#pragma once
// Songs as plain lyrics text: blocks of lines separated by blank lines are slides, and header
// lines such as "[Chorus]" or "Verse 2:" start sections.
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "features/slides/models/slide.h"
#include "features/songs/models/song.h"
#include "shared/settings/presentation_settings.h"

namespace tivro {

struct ParsedSongSection {
  std::optional<QString> name{};  // none for the text before the first header
  QStringList slides{};           // each slide's lines joined by "\n"
  bool operator==(const ParsedSongSection&) const = default;
};

// The section a header line names: "[Any name]", or a known label with an optional number and
// colon ("chorus:", "Verse 2"); none for any other line.
std::optional<QString> parseSectionHeader(const QString& line);
QList<ParsedSongSection> parseSongText(const QString& text);

// The words shown for a slide that has none; applying them keeps the slide as it is.
inline const QString kNoSongWords = QStringLiteral("(no words)");

// The deck (`slides` in deck order) as lyrics text: one block per slide, a "[Name]" header where
// the section changes.
QString songToText(const Song& song, const QList<Slide>& slides);

// Which of the "[Name]" header lines carrying the section's name `songToText` writes for the
// section's first run, counted from 0 among the lines of that name; none when it writes none.
std::optional<int> sectionHeaderOccurrence(const Song& song, const QList<Slide>& slides, const QString& sectionId);

struct SongEdit {
  Song song{};          // sections rebuilt from the text, pruned to the new slides
  QList<Slide> slides{};  // the deck's whole new slide list, orders 0, 1, 2, ...
};

// Makes a new slide showing a text.
using SongSlideFactory = std::function<Slide(const QString& text, qint64 order)>;

// Re-slices the deck from edited text, reusing the slides of matched sections (by name, in turn)
// and then the loose ones; none when the text holds no lyric line. `newSectionId` names the
// sections the text adds; they take their colour from `presets`.
std::optional<SongEdit> applySongText(const SongSlideFactory& makeSlide, const QList<Slide>& slides,
                                      const std::vector<SongSectionPreset>& presets, const Song& song,
                                      const QString& text, const std::function<QString()>& newSectionId);

// Rewrites the `occurrence`-th header line naming `oldName` (any letter case) as "[newName]", or
// the first such line when there are fewer; the text unchanged when none names it.
QString renameSectionHeader(const QString& text, const QString& oldName, const QString& newName, int occurrence);

}  // namespace tivro
