/*
 * Turns a text style into a font, wraps text with it and sums up the lines. measureOutputText
 * takes its lines from wrapOutputText, so drawing with the same font and width breaks the text
 * where it was measured. Height comes from the style's line step, not from font metrics.
 */
#include "features/output_management/models/output_text_style.h"

#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/look/font_families.h"

namespace tivro {

QFont OutputTextStyle::font() const {
  QFont font;
  // The program's own sans-serif faces, as its controls use, rather than whatever the system
  // offers by default: every output draws the same face.
  font.setFamilies(family.isEmpty() ? uiFontFamilies() : QStringList{family});
  // Qt refuses a pixel size of 0, hence the minimum: 15.5 gives 16, 0.3 gives 1. lineStep() keeps
  // working with the unrounded size.
  font.setPixelSize(std::max(1, int(std::lround(size))));
  font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

std::vector<OutputTextLine> wrapOutputText(const QString& text, const QFont& font, double width) {
  std::vector<OutputTextLine> lines;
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
      // The width must be set before the line is read, since it decides how much text the line
      // takes.
      line.setLineWidth(std::max(1.0, width));
      lines.push_back({offset + line.textStart(), line.textLength(), line.naturalTextWidth()});
      any = true;
    }
    layout.endLayout();
    if (!any) lines.push_back({offset, 0, 0});
    // The 1 stands for the newline that split removed: in "ab\ncd" the second paragraph starts at
    // 3.
    offset += int(paragraph.size()) + 1;
  }
  return lines;
}

OutputTextMeasure measureOutputText(const QString& text, const OutputTextStyle& style, double width) {
  const std::vector<OutputTextLine> lines = wrapOutputText(text, style.font(), width);
  OutputTextMeasure measure;
  measure.lines = style.maxLines > 0 ? std::min<int>(int(lines.size()), style.maxLines) : int(lines.size());
  // Lines beyond maxLines count for neither width nor height: 5 wrapped lines with maxLines 3,
  // size 20 and line height 1.2 measure 3 x 24 = 72 high.
  for (int i = 0; i < measure.lines; ++i) measure.width = std::max(measure.width, lines[size_t(i)].width);
  measure.height = measure.lines * style.lineStep();
  return measure;
}

}  // namespace tivro
