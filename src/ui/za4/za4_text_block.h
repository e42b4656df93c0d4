#pragma once
// Plain text laid out in one of the kit's type styles: wrapped at word boundaries, one line per
// `lineHeight` of the style, optionally cut to a number of lines with an ellipsis. Text from
// users or libraries is never read as markup.
#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <optional>

#include "ui/za4/za4_metrics.h"

class QPainter;

namespace tivro {

struct Za4Theme;

struct Za4TextBlock {
  Za4TextBlock(QString text, Za4TextStyle style = Za4Type::body, std::optional<int> maxLines = std::nullopt,
               bool wrap = true)
      : text(std::move(text)), style(style), maxLines(maxLines), wrap(wrap) {}

  QString text;
  Za4TextStyle style = Za4Type::body;
  std::optional<int> maxLines;  // wrap freely when absent
  bool wrap = true;  // false: one line, cut with an ellipsis

  // Size of the text laid out in `width` (width: the widest line).
  QSizeF sizeFor(const Za4Theme& theme, double width) const;
  double heightFor(const Za4Theme& theme, double width) const { return sizeFor(theme, width).height(); }
  // Number of lines the text takes in `width`, after the line limit.
  int lineCount(const Za4Theme& theme, double width) const;
  void paint(QPainter& painter, const Za4Theme& theme, const QPointF& topLeft, double width,
             const QColor& color) const;
};

// A tooltip text that shows `text` literally: the toolkit would read text that looks like
// markup as rich text.
QString za4PlainToolTip(const QString& text);

}  // namespace tivro
