// Text cut to a number of lines: however long the text, the block takes its lines and no more,
// and a text that fits takes only the lines it needs.
#include "ui/za4/za4_text_block.h"
#include "ui/za4/za4_theme.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

TEST(Za4TextBlockLines, ALongTextTakesItsLimitAndAShortOneItsOwnLines) {
  const Za4Theme theme = Za4Theme::forAppearance(Za4Appearance::light);
  const double width = 200;
  struct Case {
    QString text;
    int maxLines, lines;
  };
  const Case cases[] = {
      {QString(256 * 1024, u'x'), 3, 3},                      // one word of megabytes
      {QString(40, u'x'), 3, 0},                              // 0: as many as it needs, below the limit
      {QStringLiteral("one\ntwo\nthree\nfour\nfive"), 3, 3},  // more paragraphs than lines
      {QStringLiteral("one\ntwo\nthree"), 3, 3},              // exactly the limit
      {QStringLiteral("one\ntwo"), 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.left(20).toStdString());
    const Za4TextBlock block(c.text, Za4Type::callout, c.maxLines);
    const int lines = block.lineCount(theme, width);
    if (c.lines > 0) {
      EXPECT_EQ(lines, c.lines);
    } else {
      EXPECT_GE(lines, 1);
      EXPECT_LE(lines, c.maxLines);
    }
    EXPECT_LE(block.sizeFor(theme, width).width(), width + 1);
  }
}

}  // namespace
}  // namespace tivro
