#pragma once
// Plain text on output layers: wrapped with QTextLayout (never read as rich text, so imported
// markup stays visible text), fixed line heights, a line cap with an ellipsis.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QtGlobal>

class QPainter;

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
};

// Lines of `text` wrapped at `width`: their count and the height they take.
struct OutputTextMeasure {
  int lines = 0;
  double width = 0;   // widest line
  double height = 0;  // lines x line height
};
OutputTextMeasure measureOutputText(const QString& text, const OutputTextStyle& style, double width);

// Draws from the top of `box`, clipped to it; the last line that fits (or the style's
// `maxLines`) ends with an ellipsis when text is left over. Answers the height used.
double paintOutputText(QPainter& painter, const QRectF& box, const QString& text, const OutputTextStyle& style);

}  // namespace tivro
