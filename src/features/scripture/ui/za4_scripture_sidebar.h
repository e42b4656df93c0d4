#pragma once
// The left rail of the scripture activity: the Bibles, the recent passages, and the books of
// the selected Bible with the chapters of the selected book. A filter field narrows all three.
// It only shows what it is given; picks go back through the callbacks.
#include "features/scripture/state/scripture_view_model.h"
#include "ui/za4/za4_widget.h"

#include <QHash>
#include <functional>
#include <optional>

class QVBoxLayout;

class QScrollArea;

namespace tivro {

class Za4Pressable;
class Za4SearchField;
class Za4TextView;
class Za4TreeRow;

struct Za4ScriptureSidebarParams {
  QList<Za4BibleRow> bibles{};
  QList<ScriptureRecent> recents{};
  std::optional<QString> activeReferenceLabel{};
  QStringList books{};
  std::optional<QString> selectedBook{};
  QList<int> chapters{};
  std::optional<qint64> selectedChapter{};
  int offlineCount = 0;
  std::function<void(const QString& version)> onSelectVersion;
  std::function<void(const QString& label)> onSelectRecent;
  std::function<void(const QString& book)> onSelectBook;
  std::function<void(qint64 chapter)> onSelectChapter;
  std::function<void()> onAddBible;
};

// Whether `text` matches the filter: case-insensitive containment, with en dashes, em dashes
// and minus signs read as hyphens on both sides; an empty (or blank) query matches everything.
bool za4ScriptureFilterMatches(const QString& text, const QString& query);
// How a Bible row is announced.
QString za4BibleRowSemantics(const Za4BibleRow& row);

class Za4ScriptureSidebar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4ScriptureSidebar(QWidget* parent = nullptr);
  void setParams(Za4ScriptureSidebarParams params);
  const Za4ScriptureSidebarParams& params() const { return params_; }

  Za4SearchField* filterField() const { return filter_; }
  void setQuery(const QString& query);
  // The rows as shown now, by key: "za4-bible-KJV", "za4-recent-John 3:16", "za4-book-John",
  // "za4-chapter-3"; the notes as text.
  QWidget* rowForKey(const QString& key) const;
  QStringList shownKeys() const;
  QStringList notes() const;
  bool chaptersShown(const QString& book) const;
  QString offlineText() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void rebuild();
  void addHeading(const QString& text, QWidget* trailing = nullptr);
  void addNote(const QString& text);
  void addRow(const QString& key, QWidget* row);
  void tapBook(const QString& book);
  void toggleBook(const QString& book, bool expanded);

  Za4ScriptureSidebarParams params_;
  QString query_;
  std::optional<QString> collapsedBook_;
  Za4SearchField* filter_;
  QWidget* list_;
  QScrollArea* scroll_;
  // Where the list stood before it was made again; kept until its rows are back in place.
  std::optional<int> keepScroll_;
  // The book just picked and where its row stood in the viewport: the rebuilt list keeps it
  // there, under the pointer that picked it.
  std::optional<std::pair<QString, int>> pickedAt_;
  std::optional<std::pair<QString, int>> anchoring_;
  void notePicked(const QString& book);
  QVBoxLayout* rows_;
  Za4TextView* offline_;
  QHash<QString, QWidget*> keyed_;
  QStringList order_;
  QStringList notes_;
  QHash<QString, bool> chapterBlocks_;
};

}  // namespace tivro
