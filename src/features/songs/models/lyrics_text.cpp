#include "features/songs/models/lyrics_text.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace tivro {
namespace {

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

const QRegularExpression& labelHeader() {
  static const QRegularExpression pattern = [] {
    QStringList words;
    for (const auto& [word, label] : kHeaderLabels) words << QRegularExpression::escape(QLatin1String(word));
    return QRegularExpression(QStringLiteral("^(") + words.join(u'|') + QStringLiteral(")(?:\\s+(\\d+))?\\s*:?$"),
                              QRegularExpression::CaseInsensitiveOption);
  }();
  return pattern;
}

QString withoutTrailingSpace(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 && line.at(end - 1).isSpace()) --end;
  return line.left(end);
}

}  // namespace

std::optional<QString> parseSectionHeader(const QString& line) {
  const QString trimmed = line.trimmed();
  static const QRegularExpression bracket(QStringLiteral("^\\[(.*)\\]$"));
  if (const QRegularExpressionMatch m = bracket.match(trimmed); m.hasMatch()) {
    const QString inner = m.captured(1).trimmed();
    if (inner.isEmpty()) return std::nullopt;
    return inner;
  }
  const QRegularExpressionMatch m = labelHeader().match(trimmed);
  if (!m.hasMatch()) return std::nullopt;
  const QString word = m.captured(1).toLower();
  QString label;
  for (const auto& [w, l] : kHeaderLabels)
    if (word == QLatin1String(w)) label = QLatin1String(l);
  if (m.hasCaptured(2) && !m.captured(2).isEmpty()) return label + u' ' + m.captured(2);
  return label;
}

QList<ParsedSongSection> parseSongText(const QString& text) {
  QList<ParsedSongSection> sections;
  std::optional<QString> header;
  bool headerSeen = false;
  QStringList slides, lines;
  const auto endSlide = [&] {
    if (!lines.isEmpty()) slides << lines.join(u'\n');
    lines.clear();
  };
  const auto endSection = [&] {
    endSlide();
    if (headerSeen || !slides.isEmpty()) sections.push_back({.name = header, .slides = slides});
    slides.clear();
  };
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
  endSection();
  return sections;
}

}  // namespace tivro
