/*
 * Checks how items, folders and playlists are named, focused, created, moved, copied and deleted
 * from the shell. The title and reference helpers are tried alone. The other tests run actions
 * over a real content repository and then compare two places that must agree: what is stored, and
 * what the workflow holds as active collection and open presentation. Actions are coroutines, so
 * each is awaited before the next one relies on its result.
 */
#include "features/service_workflow/models/collection_refs.h"
#include "shell_actions_fixture.h"
#include "state/messages/shell_messages.h"

#include <QDir>

namespace tivro {
namespace {

using Fixture = test::ShellActionsFixture;

TEST(ShellTitles, NewAndCopiedItemsTakeTheFirstFreeNumber) {
  // Taken titles are trimmed but compared with case. In the second row " New Item 2 " takes number
  // 2, while "new item 3" leaves "New Item 3" free. In the third only number 2 is taken, so the
  // plain title is still the first choice.
  const struct {
    QStringList taken;
    QString expected;
  } newItems[] = {
      {{}, "New Item"},
      {{"New Item", " New Item 2 ", "new item 3", "  "}, "New Item 3"},
      {{"New Item 2"}, "New Item"},
  };
  for (const auto& c : newItems) EXPECT_EQ(newItemTitle(c.taken), c.expected) << c.taken.join(u',').toStdString();

  ContentPresentation blank;
  // A title of spaces counts as none, so the copy is named after a fallback.
  blank.title = QStringLiteral("   ");
  EXPECT_EQ(duplicateItemTitle(blank, {}), QStringLiteral("Untitled item Copy"));
  ContentPresentation song;
  song.title = QStringLiteral(" Song ");
  // The title is trimmed before " Copy" is added. "Song Copy" is taken, so the number starts at 2.
  EXPECT_EQ(duplicateItemTitle(song, {"Song", "Song Copy"}), QStringLiteral("Song Copy 2"));
}

TEST(ShellTitles, OpenedReferencesMapKindsAndNameTheDefaultLibraryWhenFocused) {
  // Scripture and lyrics are stored types of their own but open as plain presentations; a song
  // keeps its own kind.
  EXPECT_EQ(openedKindOf(PresentationType::scripture), PresentationKind::presentation);
  EXPECT_EQ(openedKindOf(PresentationType::lyrics), PresentationKind::presentation);
  EXPECT_EQ(openedKindOf(PresentationType::song), PresentationKind::song);
  // The flag says that the folder is being focused. Only then does this library go by "Unsorted";
  // otherwise its stored name is used.
  const ContentLibrary fallback{.id = "library_default_org", .name = "Default"};
  EXPECT_EQ(libraryCollectionRef(fallback, true).name, QStringLiteral("Unsorted"));
  EXPECT_EQ(libraryCollectionRef(fallback).name, QStringLiteral("Default"));
}

TEST_F(Fixture, FocusingAndRenamingKeepTheWorkflowInStep) {
  ContentPresentation welcome = createPresentation(QStringLiteral("Welcome"));
  const QList<ContentLibrary> libraries = test::await(content()->getLibraries());
  ASSERT_FALSE(libraries.isEmpty());
  // The test needs the first library to be the default one, as the name expected after focusing it
  // shows.
  const ContentLibrary fallback = libraries.first();
  actions().focusLibrary(fallback);
  EXPECT_EQ(workflow().activeCollection->name, QStringLiteral("Unsorted"));

  actions().openLibraryPresentation(fallback, welcome);
  EXPECT_EQ(workflow().activePresentation.title, QStringLiteral("Welcome"));
  // The label is the stored name of the library, although the focused collection goes by
  // "Unsorted".
  EXPECT_EQ(workflow().activePresentation.collectionLabel, fallback.name);

  test::await(actions().renameLibrary(fallback, QStringLiteral(" Sunday ")));
  // The new name is trimmed, and the active collection takes it without being focused again.
  EXPECT_EQ(workflow().activeCollection->name, QStringLiteral("Sunday"));
  EXPECT_EQ(workflow().activePresentation.id, welcome.id);  // still open

  // Refused, since a library is the active collection and not a category.
  EXPECT_FALSE(actions().openCategoryPresentation(welcome));
  actions().focusCategory(LibraryCategory::media);  // lists no presentations
  // The media category is turned down without an error, and the library focused before stays
  // active.
  EXPECT_EQ(workflow().activeCollection->kind, WorkflowCollectionKind::library);
  actions().focusCategory(LibraryCategory::songs);
  EXPECT_EQ(workflow().activeCollection->id, QStringLiteral("songs"));
  EXPECT_TRUE(actions().openCategoryPresentation(welcome));
  // The same presentation opens once a category is active, and its label now names that category.
  EXPECT_EQ(workflow().activePresentation.collectionLabel, workflow().activeCollection->name);
}

TEST_F(Fixture, DeletingTheOnlyShownCollectionFocusesARemainingOne) {
  test::await(actions().createLibrary(QStringLiteral("  "), std::nullopt));
  // A copy, not a reference: deleting the library moves the active collection, and the old id is
  // needed for the comparison.
  const WorkflowCollectionRef created = *workflow().activeCollection;
  EXPECT_EQ(created.kind, WorkflowCollectionKind::library);
  EXPECT_TRUE(created.name.startsWith(QStringLiteral("Library")));
  const ContentLibrary library{.id = created.id, .name = created.name};
  // The list of shown libraries holds only the one being deleted, so the next focus cannot come
  // from it and has to be found among the stored ones.
  test::await(actions().deleteLibrary(library, {library}));
  ASSERT_TRUE(workflow().activeCollection);
  EXPECT_NE(workflow().activeCollection->id, library.id);
  EXPECT_EQ(workflow().activeCollection->kind, WorkflowCollectionKind::library);

  test::await(actions().createPlaylist());
  const WorkflowCollectionRef playlistRef = *workflow().activeCollection;
  ASSERT_EQ(playlistRef.kind, WorkflowCollectionKind::playlist);
  const ContentPlaylist playlist{.id = playlistRef.id, .name = playlistRef.name};
  test::await(actions().deletePlaylist(playlist, {playlist}));
  ASSERT_TRUE(workflow().activeCollection);
  // With no other playlist shown, focus moves to a library, so there is still an active collection
  // to take new items.
  EXPECT_EQ(workflow().activeCollection->kind, WorkflowCollectionKind::library);
  // The new item lands in a row that exists.
  test::await(actions().createItemIn(actions().targetCollection(false, true, {}, {}), {}));
  EXPECT_EQ(workflow().activePresentation.title, QStringLiteral("New Item"));
}

TEST_F(Fixture, NewItemsGoToTheTargetAndOpenThere) {
  test::await(actions().createItemIn(std::nullopt, {}));
  // Without a target nothing is opened, and no error is raised.
  EXPECT_EQ(workflow().activePresentation.kind, PresentationKind::none);

  actions().focusCategory(LibraryCategory::recent);
  // The last argument holds the titles already taken, so "New Item" leads to "New Item 2".
  test::await(actions().createItemIn(actions().targetCollection(true, false, {}, {}), {"New Item"}));
  const PresentationRef opened = workflow().activePresentation;
  EXPECT_EQ(opened.title, QStringLiteral("New Item 2"));
  EXPECT_EQ(opened.kind, PresentationKind::presentation);
  EXPECT_EQ(opened.collection->id, QStringLiteral("recent"));

  const ContentPlaylist playlist = test::await(content()->createPlaylist(QStringLiteral("Sunday")));
  actions().focusPlaylist(playlist);
  test::await(actions().createItemIn(actions().targetCollection(false, true, {}, {}), {}));
  // An item made in a playlist is opened through its entry, so the entry id must be set along with
  // the presentation.
  ASSERT_TRUE(workflow().activePlaylistEntryId);
  EXPECT_EQ(workflow().activeCollection->id, playlist.id);

  // Moving and retyping leave a presentation the category already covers alone.
  const ContentPresentation song = createPresentation(QStringLiteral("Song"), std::nullopt, PresentationType::song);
  // The song already has the type this category covers; the next call asks for another category
  // and has to change the stored type.
  test::await(actions().setPresentationCategory(song.id, LibraryCategory::songs));
  test::await(actions().setPresentationCategory(song.id, LibraryCategory::announcements));
  EXPECT_EQ(test::await(content()->getPresentation(song.id))->type, PresentationType::announcement);
  const ContentLibrary other = test::await(content()->createLibrary(QStringLiteral("Other")));
  test::await(actions().movePresentationToLibrary(song.id, other));
  EXPECT_EQ(test::await(content()->getPresentation(song.id))->libraryId, other.id);
}

// A new item that would go into the first folder (or playlist) is not placed by a list that
// couldn't be read; an open folder or playlist still takes it.
TEST_F(Fixture, ANewItemIsNotPlacedByAListThatCouldNotBeRead) {
  const AsyncError unread = AsyncError::from(std::make_exception_ptr(std::runtime_error("database disk image is malformed")));
  // A service is neither a folder nor a playlist, so a new item would have to go into the first
  // one of a list.
  container_.read(serviceWorkflowProvider.controller())
      .focusCollection({.id = "service", .name = "Sunday", .kind = WorkflowCollectionKind::service});
  // An error counts only if its list would be used for placing. The third row asks for a library
  // while the playlists failed, and the last uses neither list, so both are let through.
  const struct {
    bool library, playlists;
    const AsyncError* librariesError;
    const AsyncError* playlistsError;
    const char* told;  // empty: placed
  } cases[] = {
      {true, false, &unread, nullptr, "the first folder, and the folders couldn’t be read. (database disk image is malformed)"},
      {false, true, nullptr, &unread, "the first playlist, and the playlists couldn’t be read"},
      {true, false, nullptr, &unread, ""},  // the playlists aren't used
      {false, false, &unread, &unread, ""},
  };
  for (const auto& c : cases) {
    const QString problem = actions().placementProblem(c.library, c.playlists, c.librariesError, c.playlistsError);
    // An empty text in told means no problem is expected. This line decides those rows, because
    // the contains() check below holds for any text when told is empty.
    EXPECT_EQ(problem.isEmpty(), !*c.told) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QString::fromUtf8(c.told))) << problem.toStdString();
  }
  const ContentPlaylist playlist = test::await(content()->createPlaylist(QStringLiteral("Sunday")));
  actions().focusPlaylist(playlist);
  // The same unread list is no obstacle now, since the open playlist takes the item and no first
  // playlist is looked for.
  EXPECT_TRUE(actions().placementProblem(false, true, nullptr, &unread).isEmpty());
}

// The file may not grow past the pages it has (as on a full disk): "New presentation" says that
// the disk is full and which folder it holds, and nothing is opened.
TEST_F(Fixture, ANewItemOnAFullDiskSaysSoNamingTheFolder) {
  actions().focusCategory(LibraryCategory::recent);
  const qint64 pages = test::await(db_->select(QStringLiteral("PRAGMA page_count"))).value(0, 0).integer();
  // Caps the file at its present page count, so SQLite reports it full once a new page is needed.
  // The limit belongs to the connection and is not stored in the file.
  test::await(db_->select(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
  // Fill what room the last pages have, in ever smaller rows.
  int n = 0;
  // Big rows stop fitting while small ones still do. Going down to a single character uses up the
  // leftover room that a new presentation could otherwise slip into.
  for (const int size : {2000, 200, 20, 1}) {
    try {
      // Only the exception ends this loop. A refused row was not stored, so the next size can use
      // the same n again and the ids stay unique.
      for (;; ++n)
        test::await(db_->execute(QStringLiteral("INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES (?1, ?2, 'org.default', 1)"),
                                 {QStringLiteral("fill%1").arg(n), QString(size, u'x')}));
    } catch (const SqlError& e) {
      // Any other SQL error would end the loop too and leave room in the file, so the kind of
      // error is checked.
      ASSERT_TRUE(e.isStorageRefusal()) << e.what();
    }
  }
  // The failure is thrown to the caller and also told in the message bar; both are wanted.
  EXPECT_ANY_THROW(test::await(createNewItem(container_)));
  const std::optional<ShellMessage> message = container_.read(shellMessageProvider);
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->text.startsWith(QStringLiteral("Couldn’t make a new presentation. The disk that holds ")))
      << message->text.toStdString();
  EXPECT_TRUE(message->text.contains(QDir::toNativeSeparators(dir_.path()))) << message->text.toStdString();
  EXPECT_EQ(workflow().activePresentation.kind, PresentationKind::none);
}

TEST_F(Fixture, DuplicatedSongsPointAtTheCopiedSlides) {
  const ContentLibrary other = test::await(content()->createLibrary(QStringLiteral("Songs")));
  ContentPresentation song = createPresentation(QStringLiteral("Grace"), other.id, PresentationType::song);
  SlideDeck deck = SlideDeck::create(song.deckId, song.title);
  Slide verse = Slide::create(QStringLiteral("Verse"), 0);
  verse.id = QStringLiteral("s_verse");
  deck.slides = {verse};
  // The copy is made from the stored deck, so the slides must be saved before the song is
  // duplicated.
  test::await(container_.read(slidesRepositoryProvider)->upsertDeck(deck));
  Song lyrics;
  // "s_gone" is not in the deck. The copy's section has to drop it and point "s_verse" at the new
  // slide, leaving exactly one id.
  lyrics.sections = {{.id = "v1", .name = "Verse 1", .slideIds = {"s_verse", "s_gone"}}};
  song = song.copyWith({.song = lyrics});
  test::await(content()->updatePresentation(song));

  // Both "Grace" and "Grace Copy" are taken, which gives "Grace Copy 2". No collection is passed,
  // so the copy opens in the song's own library.
  test::await(actions().duplicatePresentationItem(song, std::nullopt, {"Grace", "Grace Copy"}, {}, {}));
  const PresentationRef opened = workflow().activePresentation;
  EXPECT_EQ(opened.title, QStringLiteral("Grace Copy 2"));
  EXPECT_EQ(opened.collection->id, other.id);
  const ContentPresentation copy = *test::await(content()->getPresentation(opened.id));
  EXPECT_EQ(copy.type, PresentationType::song);
  const SlideDeck copied = *test::await(container_.read(slidesRepositoryProvider)->getDeck(copy.deckId));
  ASSERT_EQ(copied.slides.size(), 1);
  // The copied slide needs an id of its own, or the song's sections could not tell the copy's
  // slides from the original's.
  EXPECT_NE(copied.slides[0].id, verse.id);
  ASSERT_TRUE(copy.song);
  EXPECT_EQ(copy.song->sections[0].slideIds, QStringList{copied.slides[0].id});

  // Renaming the open item renames it in the workflow; removing it closes it.
  test::await(actions().renameLibraryItem(copy, QStringLiteral("Amazing Grace")));
  EXPECT_EQ(workflow().activePresentation.title, QStringLiteral("Amazing Grace"));
  test::await(actions().removeLibraryItem(copy));
  EXPECT_EQ(workflow().activePresentation.kind, PresentationKind::none);
  // Removing deletes the stored presentation too, besides closing it in the workflow.
  EXPECT_FALSE(test::await(content()->getPresentation(copy.id)));
}

}  // namespace
}  // namespace tivro
