#pragma once
// The left column of the show activity: a filter field, the categories, "Go to" rows, folders
// and playlists with the open collection's items under its row, and a footer with "New
// playlist" and "Add or import item". Every change goes through the actions record.
#include <QPointer>
#include <QSet>
#include <memory>
#include <optional>

#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/library_sidebar/ui/library_sidebar_actions.h"
#include "features/library_sidebar/ui/library_sidebar_menus.h"
#include "ui/za4/za4_double_tap_gate.h"
#include "ui/za4/za4_widget.h"

class QVBoxLayout;
class QScrollArea;

namespace tivro {

class Za4Expand;
class Za4SearchField;
class Za4IconButton;
class Za4Button;
class SidebarRenameField;
class Za4ErrorLine;

struct Za4LibrarySidebarState {
  QString query{};
  std::optional<QString> collapsedCollectionId{};
  std::optional<QString> renamingKey{};
  std::optional<QString> filterFolderId{};
  std::optional<LibraryCategory> folderKind{};
  bool sortByTitle = false;
  bool draggingItem = false;
};

// What a drag carries: a presentation id, or a folder.
struct SidebarDragPayload {
  std::optional<QString> presentationId{};
  std::optional<ContentLibrary> library{};
};

inline constexpr int kSidebarMatchLimit = 20;
// Long item lists are built a chunk at a time, as they scroll into view.
inline constexpr int kSidebarRowChunk = 120;

class Za4LibrarySidebar : public Za4Widget {
  Q_OBJECT
 public:
  Za4LibrarySidebar(ProviderContainer& container, Za4LibrarySidebarActions actions, QWidget* parent = nullptr);
  ~Za4LibrarySidebar() override;

  const Za4LibrarySidebarState& state() const { return state_; }
  const Za4LibrarySidebarActions& actions() const { return actions_; }
  // New callbacks, e.g. when the offered actions change: the rows call them from then on.
  void setActions(Za4LibrarySidebarActions actions);
  // Starts the reads behind what the sidebar shows. They stay in the container, so a sidebar
  // built later finds what has come in rather than building once empty and again.
  static void startReading(ProviderContainer& container);
  void setQuery(const QString& query);
  // Puts the rename field into the row with this key ("item:…", "library:…", "playlist:…").
  void startRename(const QString& rowKey);
  // The rows are rebuilt on the next event-loop turn after a change; this does it now.
  void rebuildNow();
  // The row with a key, or nullptr when it is not shown.
  QWidget* row(const QString& key) const;

  // Drag and drop, also used by the row event handlers.
  bool acceptsDrop(const QString& rowKey, const SidebarDragPayload& payload) const;
  void drop(const QString& rowKey, const SidebarDragPayload& payload);
  void setDraggingItem(bool dragging);

  // The menus' choices, as the menus apply them.
  void chooseItemAction(const SidebarItem& item, ItemAction action);
  void chooseCollectionAction(const QString& rowKey, CollectionAction action, QPoint globalPoint);
  void chooseFolderKind(const QString& folderId, std::optional<LibraryCategory> kind);
  void toggleFolderSort(const QString& folderId);
  // The add menu, under `anchor` (the footer's add button when none is given).
  void openAddMenu(QWidget* anchor = nullptr);
  void openNewFolderDialog();

 public:
  struct Inputs;

 private:
  void watchInputs();
  // Rows again on the next turn: for a change of the sidebar's own state they always are made
  // again, for new data only when what they show has changed.
  void scheduleRebuild();
  void scheduleDataRebuild();
  void queueRebuild();
  void rebuild();
  // The rows of inputs already read; rebuild() reads them first.
  void rebuildFrom(std::shared_ptr<const Inputs> read);
  std::shared_ptr<const Inputs> readInputs() const;
  void addSectionHeader(const QString& title, QWidget* button = nullptr);
  void addNote(const QString& text);
  void addMatches(const Inputs& in);
  void addCategories(const Inputs& in, SidebarCategoryGroup group);
  void addFolders(const Inputs& in);
  void addPlaylists(const Inputs& in);
  // Adds the collection row and, while it is unfolded, its items; false when it is not shown.
  bool addCollection(const Inputs& in, const WorkflowCollectionRef& ref, const QString& title, QWidget* rowWidget,
                     const std::optional<LibraryCategory>& category);
  QList<SidebarItem> remainingItems(const Inputs& in, const QString& collectionId, bool titleMatches,
                                    const QList<SidebarItem>& items, bool isFolder) const;
  void addItemRows(const Inputs& in, const QString& collectionKey, const QList<SidebarItem>& items,
                   const QList<SidebarItem>& all, bool isFolder, bool isCategory);
  QWidget* makeItemRow(const Inputs& in, const SidebarItem& item, Za4TreeItemStatus status, bool isFolder);
  QWidget* makeFolderControls(const QString& folderId);
  QWidget* makeEmptyPanel(WorkflowCollectionKind kind, const std::optional<LibraryCategory>& category);
  // Whether an empty folder offers to import into it.
  bool offersImport() const;
  QWidget* makeErrorPanel(const QString& title, const AsyncError& error);
  // Where a list that couldn't be read would be: what it is and why.
  QWidget* makeUnreadablePanel(const QString& what, const QString& problem);
  QWidget* makeRenameField(const QString& key, const QString& current);
  void finishRename(const QString& key, const std::optional<QString>& name);
  void tapCollection(const WorkflowCollectionRef& ref, bool active);
  void selectCollection(const WorkflowCollectionRef& ref);
  void makeDraggable(QWidget* rowWidget, SidebarDragPayload payload, TivroGlyph glyph, const QString& title);
  void makeDropTarget(QWidget* rowWidget, const QString& rowKey);
  // False while nothing can be written into the library: rename, drag and the menus' changes are off.
  bool libraryCanChange() const;
  void fillPendingRows();
  QString searchText() const { return state_.query.trimmed().toLower(); }
  bool searching() const { return !searchText().isEmpty(); }

  static QCoro::Task<> runItemMenu(QPointer<Za4LibrarySidebar> self, SidebarItem item, QPoint at, bool currentOrLive,
                                   bool isHeader);
  static QCoro::Task<> runCollectionMenu(QPointer<Za4LibrarySidebar> self, QString rowKey, bool isFolder, QPoint at);
  static QCoro::Task<> runAddMenu(QPointer<Za4LibrarySidebar> self, QPoint at);
  static QCoro::Task<> runKindMenu(QPointer<Za4LibrarySidebar> self, QString folderId, QPoint at);
  static QCoro::Task<> runNewFolderDialog(QPointer<Za4LibrarySidebar> self);
  static QCoro::Task<> runIconPicker(QPointer<Za4LibrarySidebar> self, ContentLibrary library, QPoint at);

  ProviderContainer& container_;
  Za4LibrarySidebarActions actions_;
  Za4LibrarySidebarState state_;
  std::vector<ProviderSubscription> subs_;
  std::optional<ProviderSubscription> searchSub_, sourceSub_;
  QString searchSubText_;
  bool rebuildQueued_ = false;
  bool stateChanged_ = false;
  // What the rows were last made from.
  std::shared_ptr<const Inputs> shown_;
  Za4SearchField* search_;
  QScrollArea* scroll_;
  QWidget* list_;
  QVBoxLayout* rows_;
  Za4IconButton* addButton_;
  Za4Button* newPlaylist_ = nullptr;  // off while the playlists couldn't be read
  Za4ErrorLine* writeBlock_ = nullptr;  // why nothing can be changed, shown whole while so
  QHash<QString, QPointer<QWidget>> byKey_;
  // One per row key, kept across rebuilds: the first tap of a double click rebuilds the rows.
  QHash<QString, std::shared_ptr<Za4DoubleTapGate>> tapGates_;
  QPointer<SidebarRenameField> renameField_;
  QString renameText_;
  QPointer<QWidget> defaultFolderRow_;
  struct PendingRows {
    QList<SidebarItem> items;
    QList<Za4TreeItemStatus> statuses;
    bool isFolder = false;
    QPointer<QWidget> marker;  // stands in for the rows not built yet, at their height
  };
  std::optional<PendingRows> pending_;
  // The fold under the unfolded collection, and that collection's key as last built.
  QPointer<Za4Expand> fold_;
  QString foldKey_;
  QString lastFoldKey_;
  double foldValue_ = 0;
  bool defaultFolderShownAnyway_ = false;
};

}  // namespace tivro
