#include "ui/za4/za4_text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

#include "ui/za4/za4_theme.h"

namespace tivro {

namespace {

struct Line {
  QString text;
  double width;
};

// Breaks the text into lines of at most `width`; the last allowed line carries the ellipsis.
std::vector<Line> layoutLines(const Za4TextBlock& b, const QFont& font, double width) {
  std::vector<Line> lines;
  const QFontMetricsF fm(font);
  const int limit = !b.wrap ? 1 : b.maxLines.value_or(std::numeric_limits<int>::max());
  if (limit <= 0) return lines;
  const QStringList paragraphs = b.wrap ? b.text.split(QLatin1Char('\n')) : QStringList{b.text};
  for (int pi = 0; pi < paragraphs.size(); ++pi) {
    const QString& para = paragraphs[pi];
    QTextLayout layout(para, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> ranges;
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(b.wrap ? width : 1e9);
      ranges.emplace_back(line.textStart(), line.textLength());
      // One line past what can show says that more follows; the rest is never laid out.
      if (lines.size() + ranges.size() > static_cast<size_t>(limit)) break;
    }
    layout.endLayout();
    if (ranges.empty()) ranges.emplace_back(0, 0);
    for (size_t i = 0; i < ranges.size(); ++i) {
      const bool lastAllowed = static_cast<int>(lines.size()) == limit - 1;
      const bool more = i + 1 < ranges.size() || pi + 1 < paragraphs.size();
      if (lastAllowed && more) {
        // This line and the next are more than the width holds before the ellipsis.
        const qsizetype shown = ranges[i].second + (i + 1 < ranges.size() ? ranges[i + 1].second : 0);
        const QString rest = para.mid(ranges[i].first, shown).simplified();
        const QString cut = fm.elidedText(rest + QStringLiteral("…"), Qt::ElideRight, width);
        lines.push_back({cut, fm.horizontalAdvance(cut)});
        return lines;
      }
      QString text = para.mid(ranges[i].first, ranges[i].second);
      while (text.endsWith(QLatin1Char(' '))) text.chop(1);
      if (!b.wrap || fm.horizontalAdvance(text) > width) text = fm.elidedText(text, Qt::ElideRight, width);
      lines.push_back({text, fm.horizontalAdvance(text)});
    }
  }
  return lines;
}

}  // namespace

QSizeF Za4TextBlock::sizeFor(const Za4Theme& theme, double width) const {
  const auto lines = layoutLines(*this, theme.font(style), width);
  double w = 0;
  for (const auto& l : lines) w = std::max(w, l.width);
  return {std::ceil(w), lines.size() * theme.px(style.lineHeight)};
}

int Za4TextBlock::lineCount(const Za4Theme& theme, double width) const {
  return static_cast<int>(layoutLines(*this, theme.font(style), width).size());
}

void Za4TextBlock::paint(QPainter& p, const Za4Theme& theme, const QPointF& topLeft, double width,
                         const QColor& color) const {
  const QFont font = theme.font(style);
  const double lh = theme.px(style.lineHeight);
  p.save();
  p.setFont(font);
  p.setPen(color);
  double y = topLeft.y();
  for (const auto& line : layoutLines(*this, font, width)) {
    p.drawText(QRectF(topLeft.x(), y, width + 1, lh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               line.text);
    y += lh;
  }
  p.restore();
}

QString za4PlainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace tivro
