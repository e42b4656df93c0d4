#pragma once
// Plain text on output layers as a model: its style, and how it wraps (QTextLayout, never read
// as rich text, so imported markup stays visible text) into lines of a fixed height. The views
// draw it (ui/output_text.h); the engine's layers are placed by the same measure.
#include <QColor>
#include <QFont>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace tivro {

struct OutputTextStyle {
  double size = 16;    // pixels
  int weight = 400;    // 100..900
  double lineHeight = 1.2;  // times the size
  QColor color = Qt::white;
  Qt::Alignment alignment = Qt::AlignLeft;  // horizontal
  int maxLines = 0;    // 0: as many as fit
  QString family{};    // empty: the application's sans-serif family
  double letterSpacing = 0;  // pixels between letters

  QFont font() const;
  // The distance between two lines' tops.
  double lineStep() const { return size * lineHeight; }
};

// One wrapped line: where it starts in the text, its length and its natural width.
struct OutputTextLine {
  int start = 0;
  int length = 0;
  double width = 0;
};
// Paragraphs split at line breaks, each wrapped at words (inside a word when it alone is wider)
// at `width`; an empty paragraph is one empty line.
std::vector<OutputTextLine> wrapOutputText(const QString& text, const QFont& font, double width);

// Lines of `text` wrapped at `width`: their count and the height they take.
struct OutputTextMeasure {
  int lines = 0;
  double width = 0;   // widest line
  double height = 0;  // lines x line height
};
OutputTextMeasure measureOutputText(const QString& text, const OutputTextStyle& style, double width);

}  // namespace tivro
