// The sidebar's rows, renaming, menus, drops and folder controls over a real database.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qcoro/qcorotimer.h>

#include "features/library_sidebar/ui/library_icon_grid.h"
#include "features/library_sidebar/ui/library_sidebar.h"
#include "features/library_sidebar/ui/library_sidebar_parts.h"
#include "features/library_sidebar/ui/name_dialogs.h"
#include "features/library_sidebar/ui/store_failure_banner.h"
#include "features/service_workflow/state/recent_presentations_controller.h"
#include "sidebar_fixture.h"
#include "ui/za4/motion/za4_clock.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/za4_click_guard.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

using namespace tivro;
using namespace tivro::test;
using Kind = WorkflowCollectionKind;

namespace {

// Drives a real sidebar widget over database-backed data and checks the rows it shows, the state
// it keeps and the callbacks it fires. Callbacks only append short strings to a log, so a recorded
// rename, move or reorder leaves the stored data as it was. Tests that need particular data create
// it first, set the focus where it matters, build the sidebar and then poll, because rows follow
// the data asynchronously. Tests without the fixture call the menu builders, dialogs and failure
// banners directly.
struct Calls {
  QStringList log;
};

// The callbacks hold a reference to the given log, so it must outlive every sidebar or menu that
// can still call them. The import callbacks stay unset on purpose of the tests below: without them
// an empty folder has no Import button and the add menu has a single entry.
Za4LibrarySidebarActions recordingActions(Calls& calls) {
  Za4LibrarySidebarActions a;
  auto add = [&calls](QString s) { calls.log << s; };
  a.onFocusLibrary = [add](const ContentLibrary& l) { add("focus " + l.name); };
  a.onRenameLibrary = [add](const ContentLibrary& l, const QString& n) { add("renameLibrary " + l.name + ">" + n); };
  a.onRenameItem = [add](const SidebarItem& i, const QString& n) { add("renameItem " + i.title + ">" + n); };
  a.onMoveToLibrary = [add](const QString& id, const ContentLibrary& l) { add("move " + id + ">" + l.name); };
  // Logs ids on both sides, while most other entries log names or titles, so expected strings
  // differ in kind: "category p1>scripture" but "add p1>Sunday".
  a.onSetCategory = [add](const QString& id, LibraryCategory c) { add("category " + id + ">" + c.id()); };
  a.onAddToPlaylist = [add](const ContentPlaylist& p, const QString& id) { add("add " + id + ">" + p.name); };
  a.onReorderLibraries = [add](const QStringList& ids) { add("order " + ids.join(',')); };
  a.onRemoveItem = [add](const SidebarItem& i) { add("remove " + i.title); };
  a.onOpenMatch = [add](const ContentPresentation& p) { add("match " + p.title); };
  a.onOpenItem = [add](const SidebarItem& i) { add("open " + i.title); };
  return a;
}

class SidebarViewTest : public SidebarDataTest {
 protected:
  void SetUp() override {
    SidebarDataTest::SetUp();
    window_.resize(320, 900);
    za4ApplyTheme(&window_, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
  }
  // Sets the pointer that settle() and has() dereference, so neither may run before it unless the
  // test assigns the sidebar itself. The window is the sidebar's parent and deletes it.
  Za4LibrarySidebar* show() {
    sidebar_ = new Za4LibrarySidebar(*container_, recordingActions(calls_), &window_);
    sidebar_->resize(320, 900);
    window_.show();
    settle();
    return sidebar_;
  }
  // Lets the streams deliver and the rows rebuild.
  void settle() {
    // Handling one event can queue another, so a single pass may stop short of the data. The
    // forced rebuild then puts whatever arrived into rows without waiting for the sidebar's own
    // turn. Because it makes rows anew, tests that compare row pointers use drainEvents() alone
    // between the two reads.
    for (int i = 0; i < 3; ++i) drainEvents();
    sidebar_->rebuildNow();
    drainEvents();
  }
  // A missing row and a hidden row both count as absent. isHidden() looks at the row's own flag
  // only, so a row scrolled out of view still counts as present.
  bool has(const QString& key) { return sidebar_->row(key) && !sidebar_->row(key)->isHidden(); }

  QWidget window_;
  // Null until show() runs or a test builds its own sidebar.
  Za4LibrarySidebar* sidebar_ = nullptr;
  Calls calls_;
};

}  // namespace

TEST_F(SidebarViewTest, ListsCategoriesFoldersPlaylistsAndTheOpenFolderItems) {
  const ContentLibrary unsorted = await(repo()->createLibrary(QStringLiteral("Unsorted")));
  const ContentLibrary hymns = await(repo()->createLibrary(QStringLiteral("Hymns"), QStringLiteral("unknown")));
  const ContentPresentation grace = await(repo()->createPresentation(
      {.title = QStringLiteral("Grace"), .libraryId = hymns.id, .type = PresentationType::song}));
  const ContentPlaylist sunday = await(repo()->createPlaylist(QStringLiteral("Sunday")));
  focus(Kind::library, hymns.id);
  dataOf(tivroSidebarUpcomingItemsProvider);
  show();
  // The items arrive after the sidebar is built, so the rows are polled rather than read once.
  ASSERT_TRUE(waitUntil([&] { settle(); return has("item:" + grace.id); }));

  for (const char* key : {"category:all", "category:recent", "category:songs", "category:media",
                          "category:stageLayouts"})
    EXPECT_TRUE(has(key)) << key;
  EXPECT_TRUE(has("library:" + hymns.id));
  EXPECT_TRUE(has("playlist:" + sunday.id));
  // The first library plays the default role: empty and not open, it stays hidden until a drag.
  EXPECT_FALSE(has("library:" + unsorted.id));
  // Nothing is settled between these calls: the drag flag has to show and hide the row at once.
  sidebar_->setDraggingItem(true);
  EXPECT_TRUE(has("library:" + unsorted.id));
  sidebar_->setDraggingItem(false);
  auto* folder = qobject_cast<Za4TreeRow*>(sidebar_->row("library:" + hymns.id));
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->isExpanded());

  // Filtering by a word only the open folder's item holds keeps that folder with that item.
  sidebar_->setQuery(QStringLiteral("gra"));
  // "gra" matches "Grace" regardless of case, but neither "Hymns" nor "Sunday", so the folder can
  // stay only because of its item.
  settle();
  EXPECT_TRUE(has("item:" + grace.id));
  EXPECT_TRUE(has("library:" + hymns.id));
  EXPECT_FALSE(has("playlist:" + sunday.id));
  EXPECT_FALSE(has("category:songs"));
  // The same presentation also appears as a search result under a second key, "match:" instead of
  // "item:". That row may come later than the filtered ones, so it is polled for.
  EXPECT_TRUE(waitUntil([&] { settle(); return has("match:" + grace.id); }));
}

TEST_F(SidebarViewTest, TheChevronFoldsTheOpenFolderAndATapUnfoldsIt) {
  const ContentLibrary first = await(repo()->createLibrary(QStringLiteral("First")));
  const ContentLibrary hymns = await(repo()->createLibrary(QStringLiteral("Hymns")));
  (void)first;
  const ContentPresentation grace = await(repo()->createPresentation({.title = QStringLiteral("Grace"), .libraryId = hymns.id}));
  focus(Kind::library, hymns.id);
  dataOf(tivroSidebarUpcomingItemsProvider);
  // The fold moves only when this clock is advanced.
  auto* clock = new Za4ManualClock(&window_);
  // Attached before the sidebar is built, so the first unfolding already runs on this clock.
  Za4AnimationClock::attach(&window_, clock);
  show();
  ASSERT_TRUE(waitUntil([&] { settle(); return has("item:" + grace.id); }));
  // Looked up afresh on each call, because a rebuild can replace or remove the fold and a kept
  // pointer would dangle.
  const auto foldOf = [&] { return sidebar_->findChild<Za4Expand*>(); };
  ASSERT_NE(foldOf(), nullptr);
  EXPECT_TRUE(foldOf()->isExpanded());
  // Plays the opening to its end; the fold's value runs from 0 when closed to 1 when open.
  clock->runUntilIdle();
  EXPECT_EQ(foldOf()->value(), 1);

  auto* folder = qobject_cast<Za4TreeRow*>(sidebar_->row("library:" + hymns.id));
  // Clicks the chevron itself. The click on the row further down takes the other path, which must
  // clear the collapsed id again.
  QTest::mouseClick(folder->toggleButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(sidebar_->state().collapsedCollectionId, hymns.id);
  // The items play closed; they are no longer rows of the sidebar.
  ASSERT_NE(foldOf(), nullptr);
  EXPECT_FALSE(foldOf()->isExpanded());
  // Holds although the closing block still exists: row lookup drops the items as soon as the fold
  // starts to close.
  EXPECT_FALSE(has("item:" + grace.id));
  // Once folded, the block goes with the next build.
  clock->runUntilIdle();
  EXPECT_EQ(foldOf()->value(), 0);
  sidebar_->rebuildNow();
  drainEvents();
  EXPECT_EQ(foldOf(), nullptr);

  // The rebuilds above may have replaced the folder's row, so the pointer is fetched again before
  // it is clicked.
  folder = qobject_cast<Za4TreeRow*>(sidebar_->row("library:" + hymns.id));
  QTest::mouseClick(folder, Qt::LeftButton);
  settle();
  EXPECT_EQ(sidebar_->state().collapsedCollectionId, std::nullopt);
  EXPECT_TRUE(has("item:" + grace.id));
  ASSERT_NE(foldOf(), nullptr);
  EXPECT_TRUE(foldOf()->isExpanded());
}

TEST_F(SidebarViewTest, RowsAreMadeAgainOnlyWhenWhatTheyShowHasChanged) {
  const ContentLibrary first = await(repo()->createLibrary(QStringLiteral("First")));
  const ContentLibrary hymns = await(repo()->createLibrary(QStringLiteral("Hymns")));
  const ContentPresentation grace = await(repo()->createPresentation({.title = QStringLiteral("Grace"), .libraryId = hymns.id}));
  (void)first;
  focus(Kind::library, hymns.id);
  dataOf(tivroSidebarUpcomingItemsProvider);
  show();
  ASSERT_TRUE(waitUntil([&] { settle(); return has("item:" + grace.id); }));
  // Kept only to compare addresses: the same pointer means the row survived, another means it was
  // made again. It must not be dereferenced after a rebuild.
  QWidget* const row = sidebar_->row("item:" + grace.id);

  // Opened and closed again before the sidebar's turn: what it shows is as it was.
  open(grace.id);
  workflow().closePresentation();
  // Plain draining lets the sidebar decide for itself whether to rebuild; settle() would force new
  // rows and defeat the check below.
  drainEvents();
  EXPECT_EQ(sidebar_->row("item:" + grace.id), row);

  // Opened, the item's row is made again to mark it current.
  open(grace.id);
  // Polls without settle() for the same reason: the change has to come from the sidebar noticing
  // the open presentation.
  ASSERT_TRUE(waitUntil([&] { return sidebar_->row("item:" + grace.id) != row; }));
}

// New callbacks leave the rows as they are and reach them at once; only callbacks that add or
// take away importing make an empty folder's rows again, to show or drop its Import button.
TEST_F(SidebarViewTest, NewCallbacksReachTheRowsWithoutMakingThemAgain) {
  const ContentLibrary hymns = await(repo()->createLibrary(QStringLiteral("Hymns")));
  const ContentLibrary empty = await(repo()->createLibrary(QStringLiteral("Empty")));
  const ContentPresentation grace = await(repo()->createPresentation({.title = QStringLiteral("Grace"), .libraryId = hymns.id}));
  focus(Kind::library, hymns.id);
  dataOf(tivroSidebarUpcomingItemsProvider);
  show();
  const QString key = "item:" + grace.id;
  ASSERT_TRUE(waitUntil([&] { settle(); return has(key); }));
  QWidget* const row = sidebar_->row(key);

  Calls later;
  // Swaps the whole set of callbacks while the rows stay in place, so a row has to reach the
  // current set at click time rather than keep a copy from when it was made.
  sidebar_->setActions(recordingActions(later));
  drainEvents();
  EXPECT_EQ(sidebar_->row(key), row);
  QTest::mouseClick(row, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return !later.log.isEmpty(); }));
  EXPECT_EQ(later.log, QStringList{QStringLiteral("open Grace")});
  // The set the sidebar was built with must hear nothing of the click.
  EXPECT_TRUE(calls_.log.isEmpty()) << calls_.log.join(';').toStdString();

  // Uses isVisible(), which also needs every ancestor to be shown, so a button left in a hidden
  // panel doesn't count.
  const auto importShown = [&] {
    QWidget* import = sidebar_->findChild<QWidget*>(QStringLiteral("za4-sidebar-import"));
    return import && import->isVisible();
  };
  focus(Kind::library, empty.id);
  // Waits for the old folder's item to go, so the check for the button looks at the empty folder
  // and not at the rows before it.
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return sidebar_->row(key) == nullptr; }));
  EXPECT_FALSE(importShown());
  Za4LibrarySidebarActions importing = recordingActions(later);
  // A single import callback is enough to bring the button up.
  importing.onImportText = [&later] { later.log << QStringLiteral("importText"); };
  sidebar_->setActions(importing);
  EXPECT_TRUE(waitUntil([&] { drainEvents(); return importShown(); }));
  // The new set has no import callback, so the button has to go again.
  sidebar_->setActions(recordingActions(later));
  EXPECT_TRUE(waitUntil([&] { drainEvents(); return !importShown(); }));
}

TEST_F(SidebarViewTest, RenamingCommitsTrimmedNewTitlesOnly) {
  const ContentLibrary first = await(repo()->createLibrary(QStringLiteral("First")));
  const ContentLibrary hymns = await(repo()->createLibrary(QStringLiteral("Hymns")));
  (void)first;
  show();
  ASSERT_TRUE(waitUntil([&] { settle(); return has("library:" + hymns.id); }));
  // Opens the inline field, replaces its text and ends with the given key. A failed ASSERT inside
  // returns only from this lambda, not from the test. Settling afterwards lets the rows rebuild
  // before the next call looks up a field by the same name.
  const auto renameWith = [&](const QString& text, int key) {
    sidebar_->startRename("library:" + hymns.id);
    auto* field = sidebar_->findChild<SidebarRenameField*>(QStringLiteral("za4-sidebar-rename"));
    ASSERT_NE(field, nullptr);
    field->setText(text);
    QTest::keyClick(field, Qt::Key(key));
    settle();
  };
  // Three endings that must not report a rename: a title equal to the old one once trimmed, a
  // title of spaces only, and Escape after a real change.
  renameWith(QStringLiteral("  Hymns "), Qt::Key_Return);
  renameWith(QStringLiteral("   "), Qt::Key_Return);
  renameWith(QStringLiteral("Psalms"), Qt::Key_Escape);
  EXPECT_TRUE(calls_.log.isEmpty()) << calls_.log.join('|').toStdString();
  renameWith(QStringLiteral("  Psalms "), Qt::Key_Return);
  EXPECT_EQ(calls_.log, (QStringList{"renameLibrary Hymns>Psalms"}));
  // The renaming state ends with the commit itself, although the folder is still called "Hymns" in
  // the database.
  EXPECT_EQ(sidebar_->state().renamingKey, std::nullopt);
}

TEST_F(SidebarViewTest, DropsGoToTheirTargets) {
  const ContentLibrary def = await(repo()->createLibrary(QStringLiteral("Default")));
  const ContentLibrary a = await(repo()->createLibrary(QStringLiteral("A")));
  const ContentLibrary b = await(repo()->createLibrary(QStringLiteral("B")));
  const ContentPlaylist list = await(repo()->createPlaylist(QStringLiteral("Sunday")));
  show();
  ASSERT_TRUE(waitUntil([&] { settle(); return has("library:" + b.id) && has("playlist:" + list.id); }));
  // The padding shows that ids are trimmed on the way: the log below has "p1", not " p1 ".
  const SidebarDragPayload item{.presentationId = QStringLiteral(" p1 ")};
  const SidebarDragPayload blank{.presentationId = QStringLiteral("  ")};
  // The fixed categories accept an item, but "all" and "recent" refuse it. A blank id is refused
  // too, and so is a folder dropped on itself.
  EXPECT_TRUE(sidebar_->acceptsDrop("category:songs", item));
  EXPECT_FALSE(sidebar_->acceptsDrop("category:all", item));
  EXPECT_FALSE(sidebar_->acceptsDrop("category:recent", item));
  EXPECT_FALSE(sidebar_->acceptsDrop("library:" + a.id, blank));
  EXPECT_FALSE(sidebar_->acceptsDrop("library:" + a.id, {.library = a}));

  // Reordering is only logged, so each folder drop below starts again from Default, A, B.
  sidebar_->drop("library:" + def.id, item);
  sidebar_->drop("playlist:" + list.id, item);
  sidebar_->drop("category:scripture", item);
  sidebar_->drop("library:" + a.id, {.library = b});   // upwards: before A
  sidebar_->drop("library:" + def.id, {.library = b}); // on the default folder: first after it
  sidebar_->drop("library:" + b.id, {.library = a});   // downwards: after B
  // All three folder drops give Default, B, A by different routes: B goes before A, B goes first
  // after Default, and A goes after B. Default keeps the first place each time.
  EXPECT_EQ(calls_.log, (QStringList{"move p1>Default", "add p1>Sunday", "category p1>scripture",
                                     "order " + def.id + "," + b.id + "," + a.id,
                                     "order " + def.id + "," + b.id + "," + a.id,
                                     "order " + def.id + "," + b.id + "," + a.id}));
}

TEST_F(SidebarViewTest, FolderControlsApplyToOneFolderAtATime) {
  show();
  // These methods take bare ids, so no folders need to exist for "A" and "B".
  sidebar_->toggleFolderSort(QStringLiteral("A"));
  EXPECT_TRUE(sidebar_->state().sortByTitle);
  sidebar_->chooseFolderKind(QStringLiteral("B"), std::nullopt);  // "All types" on B resets A's order
  EXPECT_FALSE(sidebar_->state().sortByTitle);
  EXPECT_EQ(sidebar_->state().filterFolderId, "B");
  // Order and kind share one folder id: a call for another folder resets both before it applies
  // its own change.
  sidebar_->chooseFolderKind(QStringLiteral("B"), LibraryCategory(LibraryCategory::songs));
  sidebar_->toggleFolderSort(QStringLiteral("A"));  // resets B's kind
  EXPECT_EQ(sidebar_->state().folderKind, std::nullopt);
  // On for A because the toggle started from the reset order; the second toggle on the same folder
  // then turns it off.
  EXPECT_TRUE(sidebar_->state().sortByTitle);
  sidebar_->toggleFolderSort(QStringLiteral("A"));
  EXPECT_FALSE(sidebar_->state().sortByTitle);
}

TEST_F(SidebarViewTest, ManyMatchesShowTwentyRowsAndANote) {
  // "Hymn 0" to "Hymn 24" all contain the letter, so 25 matches meet a limit of 20 rows and the
  // note counts the remaining 5.
  for (int i = 0; i < 25; ++i) await(repo()->createPresentation({.title = QStringLiteral("Hymn %1").arg(i)}));
  show();
  sidebar_->setQuery(QStringLiteral("h"));
  ASSERT_TRUE(waitUntil([&] {
    settle();
    // Counts child rows of any kind, just to know when to look; the loop below keeps only visible
    // rows whose name starts with "match:".
    return sidebar_->findChildren<Za4TreeChildRow*>().size() >= 20;
  }));
  int matches = 0;
  for (auto* row : sidebar_->findChildren<Za4TreeChildRow*>())
    if (row->objectName().startsWith("match:") && !row->isHidden()) ++matches;
  EXPECT_EQ(matches, 20);
  bool note = false;
  for (auto* text : sidebar_->findChildren<Za4TextView*>())
    note = note || text->text() == QStringLiteral("5 more, keep typing to narrow");
  EXPECT_TRUE(note);
}

TEST(SidebarMenus, EntriesFollowTheItem) {
  // Turns each action into its label and every other entry into "-", so one string list checks
  // order, wording and separators together.
  const auto labels = [](const auto& entries) {
    QStringList out;
    for (const auto& e : entries)
      if (const auto* a = std::get_if<TivroContextMenuAction<ItemAction>>(&e)) out << a->label;
      else out << "-";
    return out;
  };
  const SidebarItem library{.id = "p", .presentation = ContentPresentation{.id = "p"}};
  EXPECT_EQ(labels(itemMenuEntries(library, false, false, false)),
            (QStringList{"Open", "-", "Rename", "Duplicate", "-", "Show in Songs", "Show in Scripture",
                         "Show in Announcements", "Show in Presentations", "-", "Delete from library"}));
  // With the first and third flags set, the same item loses "Open" and its last entry is worded
  // differently.
  EXPECT_EQ(labels(itemMenuEntries(library, true, false, true)).first(), "Rename");
  EXPECT_EQ(labels(itemMenuEntries(library, true, false, true)).last(), "Delete presentation");
  // Has no presentation and isn't a library item, so its menu leaves out the "Show in" entries and
  // offers removal from the playlist instead of deletion.
  const SidebarItem entry{.id = "e", .collectionKind = Kind::playlist, .isLibraryItem = false};
  EXPECT_EQ(labels(itemMenuEntries(entry, true, true, false)),
            (QStringList{"Open", "-", "Rename", "Duplicate", "-", "Remove from playlist"}));
  // Over a library that can't be changed only opening can be chosen.
  const auto offered = [](const auto& entries) {
    QStringList out;
    for (const auto& e : entries)
      if (const auto* a = std::get_if<TivroContextMenuAction<ItemAction>>(&e); a && a->enabled) out << a->label;
    return out;
  };
  // The last flag disables entries rather than dropping them, so the check filters on enabled.
  // Where "Open" isn't in the menu at all, nothing is left to choose.
  EXPECT_EQ(offered(itemMenuEntries(library, false, false, false, false)), QStringList{"Open"});
  EXPECT_EQ(offered(itemMenuEntries(entry, true, true, false, false)), QStringList{"Open"});
  EXPECT_TRUE(offered(itemMenuEntries(library, true, false, true, false)).isEmpty());

  Calls calls;
  const auto actions = recordingActions(calls);
  runItemAction(actions, library, ItemAction::announcements);
  runItemAction(actions, entry, ItemAction::songs);  // no presentation: nothing
  runItemAction(actions, library, ItemAction::remove);
  // The item has an id but no title, so the removal is logged as "remove " with nothing after the
  // space. The songs action adds no line.
  EXPECT_EQ(calls.log, (QStringList{"category p>announcements", "remove "}));

  EXPECT_EQ(addMenuEntries(actions).size(), 1u);  // "New item" only, without import actions
  // Compares after trimming: "  x " equals the old "x" and gives no result, while "  y " gives
  // "y".
  EXPECT_EQ(renameResult("  x ", "x"), std::nullopt);
  EXPECT_EQ(renameResult("  y ", "x"), "y");
}

TEST(SidebarDialogs, NewFolderDialogAndIconGrid) {
  QWidget window;
  za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::dark, false, 1.0));
  // The outer optional tells whether the dialog has answered at all; the inner one is the answer,
  // which may itself be empty.
  std::optional<std::optional<NewLibraryAnswer>> answer;
  QWidget* dialog = makeNewLibraryDialog([&](std::optional<NewLibraryAnswer> a) { answer = a; });
  // The dialog is made without a parent; from here the window owns and deletes it.
  dialog->setParent(&window);
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("za4-new-library-name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->placeholderText(), "Library");
  QTest::keyClick(name, Qt::Key_Return);
  ASSERT_TRUE(answer.has_value());
  // The placeholder "Library" is not used as the name: an untouched field answers with an empty
  // one, next to the default icon.
  EXPECT_EQ(*answer, (NewLibraryAnswer{.icon = "library", .name = ""}));

  // Cleared because both dialogs write to the same variable; otherwise the first answer would pass
  // for the second.
  answer.reset();
  dialog = makeNewLibraryDialog([&](std::optional<NewLibraryAnswer> a) { answer = a; });
  dialog->setParent(&window);
  auto* grid = dialog->findChild<Za4LibraryIconGrid*>(QStringLiteral("za4-new-library-icons"));
  ASSERT_NE(grid, nullptr);
  window.show();
  QTest::mouseClick(grid->tile("palette"), Qt::LeftButton);
  EXPECT_TRUE(grid->tile("palette")->isSelected());
  // Choosing a tile has to release the default one, so that one icon at most is selected.
  EXPECT_FALSE(grid->tile("library")->isSelected());
  dialog->findChild<QLineEdit*>(QStringLiteral("za4-new-library-name"))->setText(QStringLiteral("  Youth "));
  QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("za4-new-library-create")), Qt::LeftButton);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (NewLibraryAnswer{.icon = "palette", .name = "Youth"}));

  // A name that no icon has selects nothing, while no name at all falls back to "library". The sum
  // over every icon would expose any tile selected by mistake.
  Za4LibraryIconGrid unknown(QStringLiteral("unknown"), {}, &window);
  int selected = 0;
  for (const auto& icon : za4LibraryIcons()) selected += unknown.tile(icon.name)->isSelected();
  EXPECT_EQ(selected, 0);
  Za4LibraryIconGrid none(std::nullopt, {}, &window);
  EXPECT_TRUE(none.tile("library")->isSelected());
}

TEST(SidebarDialogs, NameDialogTrimsAndPdfHintAnswers) {
  QWidget window;
  za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
  std::optional<std::optional<QString>> name;
  QWidget* dialog = makeNameDialog({"Rename template", "The name shows in the Templates tab.", "Lower third", "Rename"},
                                   [&](std::optional<QString> n) { name = n; });
  dialog->setParent(&window);
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("za4-name-field"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "Lower third");
  field->setText(QStringLiteral("   "));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, QString());  // only spaces: an empty name, which callers ignore
  window.show();
  QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("za4-name-cancel")), Qt::LeftButton);
  // A second answer with no value would replace the stored one and fail this comparison, since
  // nullopt differs from an empty string.
  EXPECT_EQ(*name, QString());  // answered once

  // A list rather than a flag, so that a second answer would show: Escape gives false and the
  // Return after it must add nothing.
  std::vector<bool> answers;
  QWidget* hint = makeSavePdfFirstDialog([&](bool choose) { answers.push_back(choose); });
  hint->setParent(&window);
  hint->show();
  QTest::keyClick(hint, Qt::Key_Escape);
  QTest::keyClick(hint, Qt::Key_Return);
  EXPECT_EQ(answers, (std::vector<bool>{false}));
}

TEST_F(SidebarViewTest, LongFoldersBuildTheirRowsAsTheyScrollIntoView) {
  await(repo()->createLibrary(QStringLiteral("Default")));
  const ContentLibrary big = await(repo()->createLibrary(QStringLiteral("Big")));
  // Ends as the id of the presentation created last, the row to scroll for.
  QString last;
  for (int i = 0; i < 150; ++i)
    last = await(repo()->createPresentation({.title = QStringLiteral("Item %1").arg(i), .libraryId = big.id})).id;
  focus(Kind::library, big.id);
  show();
  // Waits for at least one chunk of rows; the count that follows must still be short of the 150
  // items.
  ASSERT_TRUE(waitUntil([&] { settle(); return sidebar_->findChildren<Za4TreeChildRow*>().size() >= kSidebarRowChunk; }));
  int built = 0;
  for (auto* row : sidebar_->findChildren<Za4TreeChildRow*>()) built += !row->isHidden() && row->parent();
  EXPECT_LT(built, 150);
  auto* scroll = sidebar_->findChild<QScrollArea*>();
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  drainEvents();
  EXPECT_TRUE(waitUntil([&] {
    // Each batch of rows can lengthen the content and move the maximum, so every poll scrolls to
    // the new end until the wanted row exists.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    return sidebar_->row("item:" + last) != nullptr;
  }));
}

TEST(StoreFailures, AFailedWriteIsShownWhereItStartedUntilDismissed) {
  ProviderContainer container;
  QWidget window;
  za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
  auto* sidebarNote = new StoreFailureBanner(container, StoreFailureSource::library, &window);
  auto* binNote = new StoreFailureBanner(container, StoreFailureSource::templates, &window);
  window.show();
  // The co_return after the throw is never reached, but it makes the lambda a coroutine. Without
  // it the exception would leave failing() at the call, before runStoreWrite had a task to watch.
  const auto failing = []() -> QCoro::Task<> {
    throw std::runtime_error("The disk is full.");
    co_return;
  };
  const auto succeeding = []() -> QCoro::Task<> { co_return; };

  runStoreWrite(container, StoreFailureSource::library, succeeding(), QStringLiteral("rename the folder"));
  drainEvents();
  EXPECT_TRUE(sidebarNote->isHidden());

  runStoreWrite(container, StoreFailureSource::library, failing(), QStringLiteral("rename the folder"));
  ASSERT_TRUE(waitUntil([&] { drainEvents(); return !sidebarNote->isHidden(); }));
  // The text joins the action passed to runStoreWrite with the exception's own message.
  EXPECT_EQ(sidebarNote->message(), "Couldn’t rename the folder. The disk is full.");
  EXPECT_TRUE(binNote->isHidden());  // shown only by the view that started it

  dismissStoreFailure(container, StoreFailureSource::templates);  // not its note: stays
  drainEvents();
  EXPECT_FALSE(sidebarNote->isHidden());
  // The button clears the shared failure state as well as hiding the note, as the read from the
  // container shows.
  QTest::mouseClick(sidebarNote->findChild<QWidget*>(QStringLiteral("za4-store-failure-dismiss")), Qt::LeftButton);
  drainEvents();
  EXPECT_TRUE(sidebarNote->isHidden());
  EXPECT_EQ(container.read(storeFailureProvider), std::nullopt);
}

// A write that fails after its window's container went is logged and touches nothing.
TEST(StoreFailures, AWriteFailingAfterItsContainerWentTouchesNothing) {
  // Held by pointer so that the test can destroy it while the write is still waiting.
  auto container = std::make_unique<ProviderContainer>();
  bool failed = false;
  // The captured reference lives in the lambda object, not in the coroutine's frame, so the lambda
  // must stay alive until the task has finished. Keeping it in a named variable ensures that;
  // calling a temporary would leave it dangling after the sleep.
  const auto failingLater = [&failed]() -> QCoro::Task<> {
    // Suspends the task, so runStoreWrite returns and the container can go before the exception is
    // thrown.
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    failed = true;
    throw std::runtime_error("The disk is full.");
  };
  runStoreWrite(*container, StoreFailureSource::templates, failingLater(), QStringLiteral("delete the template"));
  container.reset();
  ProviderContainer next;  // the next window's container may take the old one's memory
  ASSERT_TRUE(waitUntil([&] { return failed; }));
  // The flag is set just before the throw, so one more pass lets the failure be handled before the
  // new container is read.
  drainEvents();
  EXPECT_EQ(next.read(storeFailureProvider), std::nullopt);
}

TEST_F(SidebarViewTest, TheEmptyLibrarysImportOpensItsMenuUnderItself) {
  const ContentLibrary first = await(repo()->createLibrary(QStringLiteral("Unsorted")));
  const ContentLibrary empty = await(repo()->createLibrary(QStringLiteral("Hymns")));
  (void)first;
  focus(Kind::library, empty.id);
  // Builds the sidebar by hand instead of through show(), because the import callback has to be
  // there for the button to appear.
  Za4LibrarySidebarActions actions = recordingActions(calls_);
  actions.onImportText = [this] { calls_.log << "importText"; };
  sidebar_ = new Za4LibrarySidebar(*container_, actions, &window_);
  sidebar_->resize(320, 900);
  window_.show();
  QWidget* import = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    settle();
    import = sidebar_->findChild<QWidget*>(QStringLiteral("za4-sidebar-import"));
    return import && import->isVisible();
  }));
  QTest::mouseClick(import, Qt::LeftButton);
  drainEvents();
  // The kit's menu inside a kit scope, the toolkit's popup elsewhere: either opens under the button.
  QWidget* menu = nullptr;
  // Looks through the open routes and keeps the first menu found; the application's active popup
  // is asked only when no route holds one.
  for (QWidget* route : Za4Route::openRoutes(&window_))
    if (!menu) menu = route->findChild<Za4Menu*>();
  if (!menu) menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  // The button's lower left corner in screen coordinates. The menu's top left corner may differ
  // from it by up to 16 pixels on each axis.
  const QPoint below = import->mapToGlobal(QPoint(0, import->height()));
  const QPoint at = menu->mapToGlobal(QPoint(0, 0));
  EXPECT_LE(std::abs(at.y() - below.y()), 16) << at.y() << " " << below.y();
  EXPECT_LE(std::abs(at.x() - below.x()), 16) << at.x() << " " << below.x();
  // A menu that is its own window would otherwise stay open as the application's active popup
  // after the test.
  if (menu->isWindow()) menu->close();
}

// The folder's items answer while the first click is down: the rows are built again under the
// pointer, the first click lands on nothing, and the second opens the row now there.
TEST_F(SidebarViewTest, ADoubleClickOnARowRebuiltDuringItsFirstClickOpensIt) {
  za4InstallClickGuard();
  const ContentLibrary first = await(repo()->createLibrary(QStringLiteral("First")));
  const ContentLibrary hymns = await(repo()->createLibrary(QStringLiteral("Hymns")));
  (void)first;
  const ContentPresentation grace = await(repo()->createPresentation({.title = QStringLiteral("Grace"), .libraryId = hymns.id}));
  focus(Kind::library, hymns.id);
  dataOf(tivroSidebarUpcomingItemsProvider);
  auto* clock = new Za4ManualClock(&window_);
  Za4AnimationClock::attach(&window_, clock);
  show();
  const QString key = "item:" + grace.id;
  ASSERT_TRUE(waitUntil([&] { settle(); return has(key); }));
  // Finishes the unfolding first, so that the row doesn't move between working out the click point
  // and pressing there.
  clock->runUntilIdle();
  calls_.log.clear();
  QWidget* pressed = sidebar_->row(key);
  // Events go to the native window, which finds the widget under the point itself. Sending them to
  // a row would bypass the choice being tested. The handle exists only once the window has been
  // shown.
  QWindow* window = window_.windowHandle();
  const QPoint at = pressed->mapTo(&window_, pressed->rect().center());
  // Qt's test library keeps the pressed buttons in a global, so a state left by earlier clicks is
  // cleared first.
  QTestPrivate::qtestMouseButtons = Qt::NoButton;
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  // Replaces the row between press and release; the assertion makes sure that it really is another
  // widget.
  sidebar_->rebuildNow();
  ASSERT_NE(sidebar_->row(key), pressed);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  EXPECT_TRUE(calls_.log.isEmpty()) << calls_.log.join(';').toStdString();
  // The second press follows at once: the window takes it for the second click of a pair.
  QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
  // After a release Qt's test library moves its clock on by the double-click interval to keep
  // clicks apart. Taking that interval back puts this press close enough to the first to form a
  // pair.
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  EXPECT_EQ(calls_.log, QStringList{QStringLiteral("open Grace")});
}

// A recent list whose stored row can't be read shows that where its items would be, naming the
// row, instead of an empty list; opening a presentation saves a new list over it.
TEST_F(SidebarViewTest, AnUnreadableRecentListIsShownAsUnreadableUntilTheNextOpenReplacesIt) {
  // The stored text is well-formed JSON, but its second element is a number among string ids. Both
  // keys get it, so the list is unreadable whichever of them is read.
  for (const QString& key : {QStringLiteral("library.recentPresentations"),
                             QStringLiteral("workspace.org.default.library.recentPresentations")})
    await(store_->setRawAppSetting(key, QStringLiteral("[\"p1\", 7")));
  const ContentPresentation grace = await(repo()->createPresentation({.title = QStringLiteral("Grace")}));
  focus(Kind::category, LibraryCategory(LibraryCategory::recent).id());
  show();
  // Settles, then joins every text inside the error panels; the result is empty when no such panel
  // exists.
  const auto panelText = [&] {
    settle();
    QStringList words;
    for (QWidget* panel : sidebar_->findChildren<QWidget*>(QStringLiteral("za4-sidebar-error")))
      for (Za4TextView* text : panel->findChildren<Za4TextView*>()) words << text->text();
    return words.join(u'\n');
  };
  // The longer key ends with the shorter one, so this check passes whichever of the two the panel
  // names.
  ASSERT_TRUE(waitUntil([&] { return panelText().contains(QStringLiteral("library.recentPresentations")); }))
      << panelText().toStdString();
  EXPECT_TRUE(panelText().contains(QStringLiteral("couldn’t be read"))) << panelText().toStdString();
  // The panel for an empty list must not stand beside the error, or the failure would look like a
  // list with nothing in it.
  EXPECT_TRUE(sidebar_->findChildren<QWidget*>(QStringLiteral("za4-sidebar-empty")).isEmpty());

  // Records the id directly, without opening the presentation. The new list replaces the
  // unreadable value, so the item's row appears and the error panel goes.
  container_->read(recentPresentationIdsProvider.controller()).record(grace.id);
  ASSERT_TRUE(waitUntil([&] { settle(); return has("item:" + grace.id); }));
  EXPECT_TRUE(panelText().isEmpty());
}
