#pragma once
// Turns what an operator types ("jn 3 16-18", "1 Cor. 13:4–7") into a book, a chapter and
// verses. Whether they exist is the resolver's question. Failures are values with one sentence.
#include "features/scripture/models/scripture_book_catalog.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tivro {

enum class ScriptureReferenceKind { chapterOnly, singleVerse, verseRange };

struct ScriptureReference {
  QString bookId;
  QString bookName;
  qint64 chapter = 1;
  std::optional<qint64> startVerse{};  // none for a whole chapter
  std::optional<qint64> endVerse{};
  ScriptureReferenceKind kind = ScriptureReferenceKind::chapterOnly;

  bool operator==(const ScriptureReference&) const = default;
  // "John 3", "John 3:16", "John 3:16-18" (ASCII hyphen).
  QString label() const;
};

enum class ScriptureParseErrorCode {
  emptyInput,
  unknownBook,
  missingChapter,
  malformedVerseSyntax,
  invalidChapter,
  invalidVerse,
  reversedVerseRange,
};

class ScriptureParseResult {
 public:
  static ScriptureParseResult success(ScriptureReference reference);
  static ScriptureParseResult failure(ScriptureParseErrorCode code, QString message);

  const std::optional<ScriptureReference>& reference() const { return reference_; }
  const std::optional<ScriptureParseErrorCode>& errorCode() const { return errorCode_; }
  const QString& message() const { return message_; }
  bool isSuccess() const { return reference_.has_value(); }

  bool operator==(const ScriptureParseResult&) const = default;

 private:
  ScriptureParseResult() = default;
  std::optional<ScriptureReference> reference_;
  std::optional<ScriptureParseErrorCode> errorCode_;
  QString message_;
};

class ScriptureReferenceParser {
 public:
  explicit ScriptureReferenceParser(const ScriptureBookCatalog& catalog = ScriptureBookCatalog::instance())
      : catalog_(&catalog) {}

  // Never throws.
  ScriptureParseResult parse(const QString& text) const;

 private:
  const ScriptureBookCatalog* catalog_;
};

}  // namespace tivro
