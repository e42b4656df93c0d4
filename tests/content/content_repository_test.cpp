// Libraries and presentations of one workspace, on a real database file.
#include "content_fixture.h"
#include "platform/async/errors.h"

using namespace tivro;
using namespace tivro::test;

namespace {

// Keeps the list order, so comparing the result checks the sort order along with the names.
QStringList names(const QList<ContentLibrary>& libraries) {
  QStringList out;
  for (const ContentLibrary& l : libraries) out << l.name;
  return out;
}

// Runs the task to its end and turns a StateError into its message. Other exception types pass
// through and fail the calling test, and a task that doesn't throw yields "no error", so a missing
// exception shows up as a plain text mismatch.
QString stateErrorOf(QCoro::Task<> task) {
  try {
    await(std::move(task));
  } catch (const StateError& e) {
    return QString::fromUtf8(e.what());
  }
  return QStringLiteral("no error");
}

}  // namespace

TEST_F(ContentTest, NewLibrariesGetUniqueDefaultNamesAndGoLast) {
  const SqlContentRepository r = repo();
  // Blank text and a null QString both count as no name, so these two calls give "Library" and
  // "Library 2". "Songs " is trimmed and uses up no number, which is why the fourth call gets
  // "Library 3" and not "Library 4".
  const ContentLibrary first = await(r.createLibrary(QStringLiteral("  ")));
  await(r.createLibrary(QString()));
  await(r.createLibrary(QStringLiteral("Songs ")));
  await(r.createLibrary(QString(), QStringLiteral("music")));
  EXPECT_EQ(names(await(r.getLibraries())), (QStringList{"Library", "Library 2", "Songs", "Library 3"}));
  // Rows created within the same clock tick share created_at; the second sort key keeps the result
  // stable then.
  EXPECT_EQ(column("SELECT sort_order FROM libraries WHERE workspace_id = 'org.default' ORDER BY created_at, sort_order"), (QStringList{"0", "1", "2", "3"}));
  EXPECT_EQ(await(r.getLibraries()).last().iconName, "music");
  EXPECT_TRUE(first.id.startsWith("library_"));

  await(r.renameLibrary(first.id, QStringLiteral(" Hymns ")));
  // A blank rename is ignored, so the trimmed "Hymns" from the line before must survive.
  await(r.renameLibrary(first.id, QStringLiteral("   ")));
  EXPECT_EQ(await(r.getLibraries()).first().name, "Hymns");
  // The rename freed the plain name, so it is handed out again although "Library 2" and "Library
  // 3" still exist: the default is the first free name, not a running count.
  EXPECT_EQ(await(r.createLibrary(QString())).name, "Library");
}

TEST_F(ContentTest, ReorderSetsPositionsOfListedIdsOnly) {
  const SqlContentRepository r = repo();
  const QString a = await(r.createLibrary("A")).id;
  const QString b = await(r.createLibrary("B")).id;
  const QString c = await(r.createLibrary("C")).id;
  // Each id gets its index in the list as its position. "missing" at index 2 matches no row and
  // raises no error.
  await(r.reorderLibraries({c, b, "missing"}));
  // C and B take positions 0 and 1; A keeps its 0 and sorts before B by creation.
  EXPECT_EQ(names(await(r.getLibraries())), (QStringList{"A", "C", "B"}));
  // With all three ids listed the positions are 0, 1 and 2, so no tie is left for the creation
  // order to settle.
  await(r.reorderLibraries({c, b, a}));
  EXPECT_EQ(names(await(r.getLibraries())), (QStringList{"C", "B", "A"}));
}

TEST_F(ContentTest, DeletingALibraryMovesItsPresentationsToTheFallback) {
  const SqlContentRepository r = repo();
  // No library is given and none exists yet, so the default one is created on demand. Its id is
  // built from the workspace id, which makes it predictable.
  const QString defaultLibrary = await(r.createPresentation({.title = "Welcome"})).libraryId.value();
  EXPECT_EQ(defaultLibrary, "library_default_org.default");
  await(r.createPresentation({.title = "Notices", .libraryId = defaultLibrary}));

  // The only library, named "Default": a new library takes over, named so it does not clash.
  await(r.deleteLibrary(defaultLibrary));
  const QList<ContentLibrary> left = await(r.getLibraries());
  // Must stop the test on failure, because left[0] is read right after.
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].name, "Default 2");
  // DISTINCT folds the two presentations into one value; one left in another library would add a
  // second value and fail the comparison.
  EXPECT_EQ(column("SELECT DISTINCT library_id FROM presentations"), QStringList{left[0].id});

  // With another library there, the first other one in list order takes them.
  const QString other = await(r.createLibrary("Other")).id;
  await(r.deleteLibrary(left[0].id));
  EXPECT_EQ(column("SELECT DISTINCT library_id FROM presentations"), QStringList{other});
  // An unknown id is no error and must not set off the move of presentations; both rows are still
  // there afterwards.
  await(r.deleteLibrary("not-there"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM presentations"), 2);
}

TEST_F(ContentTest, PresentationCreationDefaultsAndClamps) {
  const SqlContentRepository r = repo();
  // Blank notes are stored as no value, while a blank title is replaced by the default one.
  const ContentPresentation blank = await(r.createPresentation({.title = "  ", .notes = "   "}));
  EXPECT_EQ(blank.title, "New Presentation");
  // A presentation and its slide deck share one id. The deck queries in these tests look decks up
  // by presentation id because of this.
  EXPECT_EQ(blank.id, blank.deckId);
  EXPECT_TRUE(blank.id.startsWith("presentation_"));
  EXPECT_EQ(blank.type, PresentationType::presentation);
  EXPECT_EQ(blank.notes, std::nullopt);
  // Cut with 320 ms is the fallback when neither the call nor the workspace settings name a
  // transition.
  EXPECT_EQ(blank.transition, (PresentationTransition{PresentationTransitionType::cut, 320}));
  EXPECT_EQ(column("SELECT name FROM slide_decks WHERE id = ?", {blank.id}), QStringList{"New Presentation"});

  Song song;
  song.details.author = "Watts";
  const ContentPresentation fast = await(r.createPresentation(
      {.title = "Hymn", .type = PresentationType::song,
       .transition = PresentationTransition{PresentationTransitionType::fade, 50}, .notes = " key of G ", .song = song}));
  // Durations are held between 120 and 2000 ms: the 50 given here is raised to 120, and the 5000
  // given below is lowered to 2000.
  EXPECT_EQ(fast.transition.durationMs, 120);
  EXPECT_EQ(fast.notes, "key of G");
  EXPECT_EQ(fast.song, song);
  EXPECT_EQ(await(r.createPresentation({.transition = PresentationTransition{PresentationTransitionType::fade, 5000}}))
                .transition.durationMs,
            2000);

  // updatePresentation stores notes exactly as given and renames the deck.
  await(r.updatePresentation(fast.copyWith({.title = "Hymn 2", .notes = " as is "})));
  EXPECT_EQ(await(r.getPresentation(fast.id))->notes, " as is ");
  EXPECT_EQ(column("SELECT name FROM slide_decks WHERE id = ?", {fast.id}), QStringList{"Hymn 2"});

  // updateSongJson keeps the row's place in the lists.
  const qint64 updated = await(r.getPresentation(fast.id))->updatedAt;
  await(r.updateSongJson(fast.id, QStringLiteral("{}")));
  EXPECT_EQ(await(r.getSongJson(fast.id)), "{}");
  EXPECT_EQ(await(r.getPresentation(fast.id))->updatedAt, updated);
}

TEST_F(ContentTest, NewPresentationsTakeTheWorkspaceDefaultTransition) {
  // The settings key carries the workspace id, and its value is JSON. The stored 9000 ms comes out
  // as 2000, so the duration limit holds for stored defaults as well as for values passed in.
  await(db()->insert(db()->appSettings(),
                     AppSettingsCompanion::insert("workspace.org.default.presentation.settings",
                                                  R"({"defaultTransitionType":"dissolve","defaultTransitionDurationMs":9000})", 1)));
  EXPECT_EQ(await(repo().createPresentation({})).transition,
            (PresentationTransition{PresentationTransitionType::dissolve, 2000}));
  // This workspace has no settings under its own key and must not pick up those of org.default.
  EXPECT_EQ(await(repo("church.a").createPresentation({})).transition.type, PresentationTransitionType::cut);
}

TEST_F(ContentTest, AnUnknownLibraryFailsTheCreationAndLeavesNothingBehind) {
  // The deck and the presentation row stand or fall together: when the library id is refused,
  // neither table may keep a row. A deck left alone would have no presentation to reach it by.
  const SqlError e = awaitError(repo().createPresentation({.title = "Lost", .libraryId = "no-such-library"}));
  EXPECT_EQ(e.kind(), SqlErrorKind::sqlite);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM presentations"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM slide_decks"), 0);
}

TEST_F(ContentTest, DeletingAPresentationTakesItsDeckAndEntriesWithoutRenumbering) {
  const SqlContentRepository r = repo();
  const ContentPresentation a = await(r.createPresentation({.title = "A"}));
  const ContentPresentation b = await(r.createPresentation({.title = "B"}));
  // Gives the deck a slide, so the slide count of 0 below proves that the deletion reaches down to
  // the slides.
  addSlideText(a.id, "x");
  const ContentPlaylist list = await(r.createPlaylist());
  await(r.addPresentationToPlaylist(list.id, a.id));
  await(r.addPresentationToPlaylist(list.id, b.id));
  await(r.deletePresentation(a.id));
  EXPECT_EQ(column("SELECT id FROM presentations"), QStringList{b.id});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM slide_decks WHERE id = ?", {a.id}), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM slides"), 0);
  // B was added second at position 1 and stays there once A's entry at 0 is gone. Positions may
  // have gaps, so they serve for sorting and not as list indexes.
  EXPECT_EQ(column("SELECT sort_order FROM playlist_entries"), QStringList{"1"});
}

TEST_F(ContentTest, WorkspacesNeverSeeEachOthersRows) {
  const SqlContentRepository home = repo("org.default");
  const SqlContentRepository church = repo("church.a");
  // An empty workspace id stands for rows whose workspace_id is NULL. It is a scope of its own,
  // and org.default does not see those rows either.
  const SqlContentRepository legacy = repo("");
  const ContentPresentation mine = await(home.createPresentation({.title = "Mine", .externalId = "x1"}));
  await(church.createLibrary("Theirs"));
  await(legacy.createPlaylist(QStringLiteral("Old")));

  EXPECT_EQ(names(await(church.getLibraries())), QStringList{"Theirs"});
  EXPECT_EQ(await(church.getPresentation(mine.id)), std::nullopt);
  EXPECT_EQ(await(church.findPresentationByExternalId("x1")), std::nullopt);
  EXPECT_TRUE(await(home.findPresentationByExternalId("x1")).has_value());
  EXPECT_TRUE(await(home.getPlaylists()).isEmpty());
  EXPECT_EQ(await(legacy.getPlaylists()).size(), 1);
  EXPECT_EQ(column("SELECT IFNULL(workspace_id, 'NULL') FROM playlists"), QStringList{"NULL"});

  // Writes through another workspace change nothing.
  await(church.updatePresentation(mine.copyWith({.title = "Hijacked"})));
  await(church.deletePresentation(mine.id));
  await(church.updateSongJson(mine.id, QStringLiteral("{}")));
  const std::optional<ContentPresentation> after = await(home.getPresentation(mine.id));
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->title, "Mine");
  EXPECT_EQ(await(home.getSongJson(mine.id)), std::nullopt);

  // A deck id that is another workspace's presentation is refused.
  EXPECT_EQ(stateErrorOf(church.ensurePresentationForDeck(mine.id, "Deck", 5)),
            "Presentation " + mine.id + " belongs to another library.");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM presentations"), 1);
}

TEST_F(ContentTest, EnsurePresentationForDeckCreatesOrRefilesTheRow) {
  const SqlContentRepository r = repo();
  // Inserts a deck without a presentation, the state the method exists to repair.
  await(db()->insert(db()->slideDecks(), SlideDecksCompanion::insert("d", "Deck", 1, {.workspaceId = QStringLiteral("org.default")})));
  // The last argument is the timestamp to record. It becomes createdAt when the row is created
  // (42) and updatedAt when an existing row is changed (50 below).
  await(r.ensurePresentationForDeck("d", "Deck", 42));
  std::optional<ContentPresentation> p = await(r.getPresentation("d"));
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->libraryId, "library_default_org.default");
  EXPECT_EQ(p->createdAt, 42);
  // Takes the row out of its library. The next call has to keep the row, file it under the default
  // library again and take over the new title.
  await(db()->execute(QStringLiteral("UPDATE presentations SET library_id = NULL")));
  await(r.ensurePresentationForDeck("d", "Renamed", 50));
  p = await(r.getPresentation("d"));
  EXPECT_EQ(p->title, "Renamed");
  EXPECT_EQ(p->libraryId, "library_default_org.default");
  EXPECT_EQ(p->updatedAt, 50);
}
