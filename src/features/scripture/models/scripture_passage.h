#pragma once
// A passage found in one installed translation: what was looked up and its verse rows.
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tivro {

struct ScriptureVerse {
  QString version;
  QString book;  // as the translation stores it
  int chapter = 0;
  int verse = 0;
  QString text;

  bool operator==(const ScriptureVerse&) const = default;
};

// "John 3", "John 3:16", "John 3:16-18"; with `display` a range takes the en dash.
QString formatScriptureReference(const QString& book, qint64 chapter, qint64 startVerse, qint64 endVerse,
                                 bool wholeChapter, bool display = false);

struct ScriptureLookupRequest {
  QString version;
  QString book;
  int chapter = 0;
  int startVerse = 0;  // the first verse found
  int endVerse = 0;    // the last verse found
  bool wholeChapter = false;

  bool operator==(const ScriptureLookupRequest&) const = default;
  QString referenceLabel() const;
  QString displayReferenceLabel() const;
};
size_t qHash(const ScriptureLookupRequest& request, size_t seed = 0);

struct ScriptureResolvedPassage {
  ScriptureLookupRequest request;
  std::vector<ScriptureVerse> verses;  // ascending, never empty

  bool operator==(const ScriptureResolvedPassage&) const = default;
  QString referenceLabel() const { return request.referenceLabel(); }
  QString displayReferenceLabel() const { return request.displayReferenceLabel(); }
  // "16. For God so loved …", one line per verse.
  QString verseText() const;
};

class ScriptureResolveResult {
 public:
  static ScriptureResolveResult success(ScriptureResolvedPassage passage);
  static ScriptureResolveResult failure(QString message);

  const std::optional<ScriptureResolvedPassage>& passage() const { return passage_; }
  const QString& message() const { return message_; }
  bool isSuccess() const { return passage_.has_value(); }

  bool operator==(const ScriptureResolveResult&) const = default;

 private:
  ScriptureResolveResult() = default;
  std::optional<ScriptureResolvedPassage> passage_;
  QString message_;
};

}  // namespace tivro
