#pragma once
// The one scripture lookup of the main window: the typed reference, the selected translation,
// book, chapter and verses, kept consistent with each other and with what the selected
// translation offers. Also the recent passages (in memory only).
#include "features/scripture/models/scripture_book_catalog.h"
#include "features/scripture/models/scripture_reference_parser.h"
#include "platform/state/state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tivro {

struct ScriptureLookupState {
  QString referenceInput;
  std::optional<QString> selectedVersion{};
  bool hasUserSelectedVersion = false;
  std::optional<QString> selectedBook{};  // as the selected translation stores it
  std::optional<qint64> selectedChapter{};
  std::optional<qint64> startVerse{};
  std::optional<qint64> endVerse{};
  bool wholeChapter = false;
  std::optional<QString> referenceError{};

  bool operator==(const ScriptureLookupState&) const = default;

  // A given value replaces its field; a clear flag empties it and wins over a given value.
  struct Changes {
    std::optional<QString> referenceInput{};
    std::optional<QString> selectedVersion{};
    std::optional<bool> hasUserSelectedVersion{};
    std::optional<QString> selectedBook{};
    std::optional<qint64> selectedChapter{};
    std::optional<qint64> startVerse{};
    std::optional<qint64> endVerse{};
    std::optional<bool> wholeChapter{};
    std::optional<QString> referenceError{};
    bool clearSelectedBook = false;
    bool clearSelectedChapter = false;
    bool clearStartVerse = false;
    bool clearEndVerse = false;
    bool clearReferenceError = false;
  };
  ScriptureLookupState copyWith(const Changes& changes) const;
};

class ScriptureLookupController : public StateController<ScriptureLookupState> {
 public:
  explicit ScriptureLookupController(std::optional<ScriptureReferenceParser> parser = std::nullopt,
                                     const ScriptureBookCatalog* catalog = nullptr);

  void updateReferenceInput(const QString& text, const QStringList& availableBooks = {});
  void setVersion(const std::optional<QString>& version);
  void setBook(const QString& book);
  void setChapter(qint64 chapter);
  void ensureVersion(const QStringList& versions, const std::optional<QString>& preferred);
  void syncAvailableBooks(const QStringList& books);
  void ensureChapterSelection(const QList<int>& chapters);
  // `verseNumbers` ascending. An emptied field stays empty: the operator cleared it.
  void syncVerseSelection(const QList<int>& verseNumbers);

 private:
  const ScriptureBookCatalog* catalog_;
  ScriptureReferenceParser parser_;
};

struct ScriptureRecent {
  QString label;  // the passage's display label
  int verseCount = 0;

  bool operator==(const ScriptureRecent&) const = default;
};
size_t qHash(const ScriptureRecent& recent, size_t seed = 0);

// The passages the scripture actions showed, newest first, at most eight.
class ScriptureRecentsController : public StateController<QList<ScriptureRecent>> {
 public:
  static constexpr int kMaxRecents = 8;
  ScriptureRecentsController() : StateController({}) {}
  void add(const ScriptureRecent& recent);
};

}  // namespace tivro
