/*
 * Collects lines into a block and closes it at each blank line, so several blank lines in a row
 * add no empty slides; text with nothing but white space gives an empty list.
 */
#include "features/document_import/models/text_slide_parser.h"

#include "features/document_import/models/import_text.h"

namespace tivro {

QStringList TextSlideParser::parse(const QString& text) const {
  const QString unified = unifyLineEnds(text);
  QStringList slides;
  if (trimImportText(unified).isEmpty()) return slides;
  QStringList block;
  for (const QString& line : unified.split(u'\n')) {
    if (!trimImportText(line).isEmpty()) {
      block << line;
      continue;
    }
    if (!block.isEmpty()) slides << block.join(u'\n');
    block.clear();
  }
  // The last block has no blank line after it to close it.
  if (!block.isEmpty()) slides << block.join(u'\n');
  return slides;
}

}  // namespace tivro
