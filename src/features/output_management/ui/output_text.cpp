#include "features/output_management/ui/output_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <vector>

#include "features/slides/text/text_line_box.h"
#include "ui/za4/za4_metrics.h"

namespace tivro {

namespace {

struct WrappedLine {
  int start = 0;
  int length = 0;
  double width = 0;
};

std::vector<WrappedLine> wrapLines(const QString& text, const QFont& font, double width) {
  std::vector<WrappedLine> lines;
  const QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
  int offset = 0;
  for (const QString& paragraph : paragraphs) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool any = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max(1.0, width));
      lines.push_back({offset + line.textStart(), line.textLength(), line.naturalTextWidth()});
      any = true;
    }
    layout.endLayout();
    if (!any) lines.push_back({offset, 0, 0});
    offset += int(paragraph.size()) + 1;
  }
  return lines;
}

double lineStep(const OutputTextStyle& style) { return style.size * style.lineHeight; }

}  // namespace

QFont OutputTextStyle::font() const {
  QFont font;
  // The program's own sans-serif faces, as its controls use, rather than whatever the system
  // offers by default: every output draws the same face.
  font.setFamilies(family.isEmpty() ? za4UiFamilies() : QStringList{family});
  font.setPixelSize(std::max(1, int(std::lround(size))));
  font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

OutputTextMeasure measureOutputText(const QString& text, const OutputTextStyle& style, double width) {
  const std::vector<WrappedLine> lines = wrapLines(text, style.font(), width);
  OutputTextMeasure measure;
  measure.lines = style.maxLines > 0 ? std::min<int>(int(lines.size()), style.maxLines) : int(lines.size());
  for (int i = 0; i < measure.lines; ++i) measure.width = std::max(measure.width, lines[size_t(i)].width);
  measure.height = measure.lines * lineStep(style);
  return measure;
}

double paintOutputText(QPainter& painter, const QRectF& box, const QString& text, const OutputTextStyle& style) {
  if (text.isEmpty() || box.width() <= 0 || box.height() <= 0) return 0;
  const QFont font = style.font();
  const QFontMetricsF metrics(font);
  const std::vector<WrappedLine> lines = wrapLines(text, font, box.width());
  const double step = lineStep(style);
  int shown = int(lines.size());
  if (style.maxLines > 0) shown = std::min(shown, style.maxLines);
  // Lines that do not fit at all are left out; at least one line is drawn (clipped).
  shown = std::min(shown, std::max(1, int(std::floor(box.height() / step + 1e-6))));

  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setFont(font);
  painter.setPen(style.color);
  const double baselineShift = textLineBaseline(metrics.ascent(), metrics.descent(), step);
  for (int i = 0; i < shown; ++i) {
    const WrappedLine& line = lines[size_t(i)];
    QString part = text.mid(line.start, line.length);
    while (part.endsWith(u' ')) part.chop(1);
    const bool cut = i == shown - 1 && shown < int(lines.size());
    if (cut) {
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
