#pragma once
// The 66 books of the Bible in canonical order, with the names and abbreviations operators type.
// Its tables are built once and never change, so one catalogue may be read from any thread.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tivro {

struct ScriptureBook {
  QString id;           // "genesis", "song-of-solomon", "1-samuel"
  QString name;         // "Genesis", "1 Samuel": what imported translations store
  QStringList aliases;  // lower case

  bool operator==(const ScriptureBook&) const = default;
};

struct ScriptureBookMatch {
  const ScriptureBook* book = nullptr;
  QString alias;  // the normalised alias that matched; the parser cuts exactly this off
};

class ScriptureBookCatalog {
 public:
  static const ScriptureBookCatalog& instance();

  const std::vector<ScriptureBook>& books() const { return books_; }
  // The book whose canonical position is `index` (0-based), found by pointer into books().
  int indexOf(const ScriptureBook& book) const { return int(&book - books_.data()); }
  const ScriptureBook* bookById(const QString& id) const;

  // Trimmed, lower case, without ".", each run of white space one blank.
  static QString normalizeBookToken(const QString& text);
  // The form the parser reads: "1 Cor. 13 : 4 – 7" becomes "1 cor 13:4-7".
  static QString normalizeReferenceInput(const QString& text);

  // The book a normalised reference starts with: the longest alias that is the whole text or is
  // followed by a blank.
  std::optional<ScriptureBookMatch> matchInput(const QString& normalized) const;
  // The book a free-form name stands for ("Ps", "1 Sam.", "First Kings"), or none.
  const ScriptureBook* lookupBookToken(const QString& token) const;
  // Of the names one translation stores, the one that is the catalogue book `bookId`, as stored.
  template <class Names>
  std::optional<QString> resolveAvailableBookName(const QString& bookId, const Names& storedNames) const {
    for (const QString& name : storedNames) {
      const ScriptureBook* book = lookupBookToken(name);
      if (book && book->id == bookId) return name;
    }
    return std::nullopt;
  }

  struct AliasEntry {
    QString alias;
    const ScriptureBook* book;
  };
  // Longest alias first.
  const std::vector<AliasEntry>& aliasEntries() const { return aliasEntries_; }

  ScriptureBookCatalog();
  ScriptureBookCatalog(const ScriptureBookCatalog&) = delete;
  ScriptureBookCatalog& operator=(const ScriptureBookCatalog&) = delete;

 private:
  std::vector<ScriptureBook> books_;
  std::vector<AliasEntry> aliasEntries_;
};

}  // namespace tivro
