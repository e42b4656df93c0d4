#pragma once
// Songs as plain lyrics text: blocks of lines separated by blank lines are slides, and header
// lines such as "[Chorus]" or "Verse 2:" start sections.
#include <QList>
#include <QStringList>
#include <optional>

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

}  // namespace tivro
