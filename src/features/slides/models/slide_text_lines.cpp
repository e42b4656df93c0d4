/*
 * Fills one open line at a time; the 1 in the length test is the joining space, so "ab" and "cd"
 * share a line from maxLength 5 up.
 */
#include "features/slides/models/slide_text_lines.h"

namespace tivro {

QStringList packWordsIntoLines(const QStringList& words, qsizetype maxLength) {
  QStringList lines;
  QString current;
  for (const QString& word : words) {
    if (current.isEmpty()) {
      current = word;
      continue;
    }
    if (current.size() + 1 + word.size() > maxLength) {
      lines << current;
      current = word;
    } else {
      current += u' ' + word;
    }
  }
  if (!current.isEmpty()) lines << current;
  return lines;
}

}  // namespace tivro
