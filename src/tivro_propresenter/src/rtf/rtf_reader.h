#pragma once
// A tolerant reader for the small part of RTF that ProPresenter writes for slide and note text:
// paragraphs of runs with font, size, bold, italic, underline and colour. It never fails; a
// document it cannot read gives the empty text.
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace tivro {

enum class RtfAlign { left, center, right, justify };
QString rtfAlignText(RtfAlign align);  // "RtfAlign.center"

struct RtfRun {
  QString text;
  std::optional<QString> font;
  std::optional<double> size;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<quint32> color;  // ARGB, alpha always 0xFF

  RtfRun withText(QString newText) const;
  bool sameStyle(const RtfRun& other) const;
  bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph {
  QList<RtfRun> runs;
  std::optional<RtfAlign> align;
  std::optional<double> lineHeight;     // multiple of single spacing
  std::optional<double> letterSpacing;  // points

  QString text() const;
  bool operator==(const RtfParagraph&) const = default;
};

struct RtfText {
  QList<RtfParagraph> paragraphs;

  QString plainText() const;
  std::optional<RtfParagraph> firstParagraph() const;
  // The run carrying the most visible characters; ties keep the earlier run.
  std::optional<RtfRun> dominantRun() const;
  bool operator==(const RtfText&) const = default;
};

RtfText parseRtf(QByteArrayView bytes);

// Whitespace as ProPresenter's text tools see it: Unicode spaces plus the byte-order mark,
// which QString::trimmed keeps.
bool ppIsSpace(QChar c);
QString ppTrimmed(const QString& text);
bool ppIsBlank(const QString& text);

}  // namespace tivro
