/*
 * Formats references and verse text for resolved passages, and builds the success or failure
 * result of a lookup. All passage labels go through one formatter, so the plain and display forms
 * differ in the range dash alone.
 */
#include "features/scripture/models/scripture_passage.h"

#include <QHashFunctions>
#include <QStringList>

namespace tivro {

QString formatScriptureReference(const QString& book, qint64 chapter, qint64 startVerse, qint64 endVerse,
                                 bool wholeChapter, bool display) {
  QString text = book + u' ' + QString::number(chapter);
  // A whole chapter ignores both verse numbers, and a range of one verse folds to a single number:
  // 16 to 16 gives "John 3:16".
  if (wholeChapter) return text;
  text += u':' + QString::number(startVerse);
  if (startVerse == endVerse) return text;
  return text + (display ? QChar(0x2013) : QChar(u'-')) + QString::number(endVerse);
}

QString ScriptureLookupRequest::referenceLabel() const {
  return formatScriptureReference(book, chapter, startVerse, endVerse, wholeChapter);
}

QString ScriptureLookupRequest::displayReferenceLabel() const {
  return formatScriptureReference(book, chapter, startVerse, endVerse, wholeChapter, true);
}

size_t qHash(const ScriptureLookupRequest& r, size_t seed) {
  // These are the same six fields the defaulted equality compares, so equal requests hash alike; a
  // hashed field that equality ignored would break that.
  return qHashMulti(seed, r.version, r.book, r.chapter, r.startVerse, r.endVerse, r.wholeChapter);
}

QString ScriptureResolvedPassage::verseText() const {
  QStringList lines;
  for (const ScriptureVerse& v : verses) lines << QString::number(v.verse) + QStringLiteral(". ") + v.text;
  return lines.join(u'\n');
}

ScriptureResolveResult ScriptureResolveResult::success(ScriptureResolvedPassage passage) {
  ScriptureResolveResult result;
  // The label has to be taken before the next line moves the passage away.
  result.message_ = passage.referenceLabel();
  result.passage_ = std::move(passage);
  return result;
}

ScriptureResolveResult ScriptureResolveResult::failure(QString message) {
  ScriptureResolveResult result;
  result.message_ = std::move(message);
  return result;
}

}  // namespace tivro
