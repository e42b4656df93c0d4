/*
 * Wraps the text to the box width, drops the lines that do not fit, and draws the rest from the
 * top, each on its own baseline. The font that wraps also measures and draws, so the widths used
 * for wrapping, eliding and aligning agree. The clip, font and pen are set between save and
 * restore, so the caller's painter comes back as it was.
 */
#include "features/output_management/ui/output_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <vector>

#include "scene/text_line_box.h"

namespace tivro {

double paintOutputText(QPainter& painter, const QRectF& box, const QString& text, const OutputTextStyle& style) {
  if (text.isEmpty() || box.width() <= 0 || box.height() <= 0) return 0;
  const QFont font = style.font();
  const QFontMetricsF metrics(font);
  const std::vector<OutputTextLine> lines = wrapOutputText(text, font, box.width());
  const double step = style.lineStep();
  int shown = int(lines.size());
  // A cap of zero or less means no cap; the box height still limits the lines below.
  if (style.maxLines > 0) shown = std::min(shown, style.maxLines);
  // Lines that do not fit at all are left out; at least one line is drawn (clipped).
  shown = std::min(shown, std::max(1, int(std::floor(box.height() / step + 1e-6))));

  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setFont(font);
  painter.setPen(style.color);
  const double baselineShift = textLineBaseline(metrics.ascent(), metrics.descent(), step);
  for (int i = 0; i < shown; ++i) {
    const OutputTextLine& line = lines[size_t(i)];
    QString part = text.mid(line.start, line.length);
    while (part.endsWith(u' ')) part.chop(1);
    const bool cut = i == shown - 1 && shown < int(lines.size());
    if (cut) {
      // Takes the paragraph from this line's start, not just the wrapped line: elidedText adds an
      // ellipsis only to text wider than the box.
      QString rest = text.mid(line.start).section(u'\n', 0, 0);
      // The rest of the paragraph fits: the text goes on in a later paragraph.
      if (metrics.horizontalAdvance(rest) <= box.width()) rest = rest.trimmed() + QChar(0x2026);
      part = metrics.elidedText(rest, Qt::ElideRight, box.width());
    }
    const double width = metrics.horizontalAdvance(part);
    double x = box.left();
    if (style.alignment & Qt::AlignHCenter) x = box.left() + (box.width() - width) / 2;
    if (style.alignment & Qt::AlignRight) x = box.right() - width;
    painter.drawText(QPointF(x, box.top() + i * step + baselineShift), part);
  }
  painter.restore();
  return shown * step;
}

}  // namespace tivro
