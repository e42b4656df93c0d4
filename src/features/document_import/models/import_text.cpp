#include "features/document_import/models/import_text.h"

namespace tivro {

QString trimImportText(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isImportTextSpace(text[begin])) ++begin;
  while (end > begin && isImportTextSpace(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

QString unifyLineEnds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace tivro
