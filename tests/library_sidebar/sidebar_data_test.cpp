// The items, lists, destination and can-create of the sidebar, read from a real database.
#include "features/library_sidebar/model/library_sidebar_model.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/shell_state/workspace/workspace_view_data.h"
#include "sidebar_fixture.h"

using namespace tivro;
using namespace tivro::test;
using Kind = WorkflowCollectionKind;

TEST_F(SidebarDataTest, LibraryAndCategoryItemsComeFromTheDatabase) {
  // Nothing focused: data with no items, not loading.
  const auto none = container_->read(tivroSidebarUpcomingItemsProvider);
  ASSERT_TRUE(none.hasValue());
  EXPECT_TRUE(none.value()->isEmpty());

  // The padded title checks that the list shows "Amazing Grace" without the spaces. The two
  // presentations have different types, so the category lists below can tell them apart.
  const ContentLibrary hymns = await(repo()->createLibrary(QStringLiteral("Hymns")));
  const ContentPresentation amazing =
      await(repo()->createPresentation({.title = QStringLiteral("  Amazing Grace "), .libraryId = hymns.id,
                                        .type = PresentationType::song}));
  const ContentPresentation blank = await(repo()->createPresentation(
      {.title = QStringLiteral("Notice"), .libraryId = hymns.id, .type = PresentationType::announcement}));
  EXPECT_EQ(dataOf(tivroLibrariesProvider).last().name, "Hymns");

  // The focused collection decides what is listed, and the open presentation decides which item is
  // current; the two are set independently.
  focus(Kind::library, hymns.id);
  open(amazing.id);
  auto items = dataOf(tivroSidebarUpcomingItemsProvider);
  ASSERT_EQ(items.size(), 2);
  // The titles are compared as a set because the order within a folder is not part of this check.
  // The named list is needed since begin and end must come from the same object.
  const QList<QString> named = titles(items);
  EXPECT_EQ(QSet<QString>(named.begin(), named.end()), (QSet<QString>{"Amazing Grace", "Notice"}));
  for (const auto& item : items) {
    EXPECT_TRUE(item.isLibraryItem);
    EXPECT_EQ(item.collectionKind, Kind::library);
    EXPECT_EQ(item.isCurrent, item.id == amazing.id);
  }

  // Typed categories list their types; a name outside the categories and a service list nothing.
  focus(Kind::category, LibraryCategory(LibraryCategory::songs).id());
  // Only the song is listed; the announcement in the same folder is left out, because a category
  // goes by type and not by folder.
  items = dataOf(tivroSidebarUpcomingItemsProvider);
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].id, amazing.id);
  // An unknown category id, a category that lists no presentations, and a service. dataOf waits
  // for a value, so each must give an empty list rather than an error or endless loading.
  for (const auto& [kind, id] : {std::pair{Kind::category, QStringLiteral("nonsense")},
                                 std::pair{Kind::category, LibraryCategory(LibraryCategory::props).id()},
                                 std::pair{Kind::service, QStringLiteral("svc")}}) {
    focus(kind, id);
    EXPECT_TRUE(dataOf(tivroSidebarUpcomingItemsProvider).isEmpty()) << id.toStdString();
  }

  // The recent category lists what was opened, in recent order.
  container_->read(recentPresentationIdsProvider.controller()).record(blank.id);
  focus(Kind::category, LibraryCategory(LibraryCategory::recent).id());
  // Polls for the content itself, so a list that was read earlier may pass by first. The size of
  // one also shows that opening Amazing Grace through the workflow did not put it among the recent
  // items.
  EXPECT_TRUE(waitUntil([&] {
    const auto items = container_->read(tivroSidebarUpcomingItemsProvider);
    const auto* v = items.value();
    return v && v->size() == 1 && v->first().id == blank.id;
  }));
}

// Builds the playlist Song, header, Other, Song. The same song appears twice so that items have to
// be told apart by entry and not by presentation.
TEST_F(SidebarDataTest, PlaylistEntriesAreTitledAndMarkedCurrent) {
  const ContentPresentation song = await(repo()->createPresentation({.title = QStringLiteral("Song")}));
  const ContentPresentation other = await(repo()->createPresentation({.title = QStringLiteral("Other")}));
  const ContentPlaylist list = await(repo()->createPlaylist(QStringLiteral("Sunday")));
  const auto first = await(repo()->addPresentationToPlaylist(list.id, song.id));
  const auto header = await(repo()->addHeaderToPlaylist(list.id, QStringLiteral("Worship")));
  const auto second = await(repo()->addPresentationToPlaylist(list.id, other.id));
  const auto third = await(repo()->addPresentationToPlaylist(list.id, song.id));
  // The label replaces the title "Other" for this entry only and is shown trimmed, as "Opening".
  await(repo()->updatePlaylistEntryLabel(second.id, QStringLiteral(" Opening ")));

  focus(Kind::playlist, list.id);
  // The open presentation and the active entry deliberately disagree: Song is open, but the active
  // entry is the one for Other. Entries 0 and 3 are then current by their presentation and entry 2
  // by its id, which gives true, false, true, true.
  open(song.id, second.id);
  const auto items = dataOf(tivroSidebarUpcomingItemsProvider);
  EXPECT_EQ(titles(items), (QList<QString>{"Song", "Worship", "Opening", "Song"}));
  // The active entry is current, and so is every entry showing the open presentation; the
  // header, without a presentation, is not.
  QList<bool> current;
  for (const auto& item : items) current << item.isCurrent;
  EXPECT_EQ(current, (QList<bool>{true, false, true, true}));
  // An item carries the id of its playlist entry, not that of its presentation, so both Song rows
  // keep distinct ids.
  EXPECT_EQ(items[1].id, header.id);
  EXPECT_FALSE(items[0].isLibraryItem);
  EXPECT_EQ(items[3].id, third.id);
  EXPECT_EQ(items[0].id, first.id);
}

TEST(SidebarItemTitles, BlankLabelsFallBackThroughThePresentation) {
  // A blank label counts as no label, and with no presentation to take a title from, the entry
  // gets the last fallback.
  ContentPlaylistEntryRecord gone{.entry = {.id = "e1", .labelOverride = QStringLiteral("  ")}};
  EXPECT_EQ(sidebarPlaylistItem(gone, {}, {}).title, "Untitled entry");
  EXPECT_FALSE(sidebarPlaylistItem(gone, {}, {}).isCurrent);  // nothing open, no presentation
  // Here the presentation exists but its title is blank, which gives a different fallback text
  // from an entry without a presentation.
  ContentPlaylistEntryRecord blank{.entry = {.id = "e2", .presentationId = "p"},
                                   .presentation = ContentPresentation{.id = "p", .title = " "}};
  EXPECT_EQ(sidebarPlaylistItem(blank, {}, {}).title, "Untitled item");
  // The third argument is the id of the open presentation; it matches even though the title had to
  // be replaced.
  EXPECT_TRUE(sidebarPlaylistItem(blank, {}, QStringLiteral("p")).isCurrent);
  EXPECT_EQ(presentationTitle({.title = " Hi "}), "Hi");
}

TEST(SidebarItemTitles, KindLabels) {
  using T = PresentationType;
  // Songs and lyrics share one label. Countdown, media and an unknown type have none, and the
  // result is then empty rather than a blank string.
  const std::vector<std::pair<std::optional<T>, std::optional<QString>>> cases = {
      {std::nullopt, std::nullopt},   {T::countdown, std::nullopt},   {T::media, std::nullopt},
      {T::song, "Songs"},             {T::lyrics, "Songs"},           {T::scripture, "Scripture"},
      {T::announcement, "Announcements"}, {T::presentation, "Presentations"}};
  for (const auto& [type, label] : cases) EXPECT_EQ(showHeaderKindLabel(type), label);
}

TEST_F(SidebarDataTest, RetryReadsTheSourceAfreshThroughLoading) {
  const ContentLibrary lib = await(repo()->createLibrary(QStringLiteral("A")));
  await(repo()->createPresentation({.title = QStringLiteral("One"), .libraryId = lib.id}));
  focus(Kind::library, lib.id);
  ASSERT_EQ(dataOf(tivroSidebarUpcomingItemsProvider).size(), 1);
  // The retry drops the value already read, so the provider is loading immediately afterwards;
  // dataOf then waits for the second read.
  retryCollectionItems(*container_, {.id = lib.id, .kind = Kind::library});
  EXPECT_TRUE(container_->read(tivroSidebarUpcomingItemsProvider).isLoading());
  EXPECT_EQ(dataOf(tivroSidebarUpcomingItemsProvider).size(), 1);
  // Collections without a source are left alone.
  retryCollectionItems(*container_, {.id = "x", .kind = Kind::service});
  retryCollectionItems(*container_, {.id = "nonsense", .kind = Kind::category});
  EXPECT_TRUE(container_->read(tivroSidebarUpcomingItemsProvider).hasValue());
}

TEST_F(SidebarDataTest, WithoutADatabaseEveryListIsEmpty) {
  // Replaces the container from SetUp with one whose database is null. The lists must then give
  // empty data at once usable by the sidebar, not an error or lasting loading.
  start(nullptr);
  EXPECT_TRUE(dataOf(tivroLibrariesProvider).isEmpty());
  EXPECT_TRUE(dataOf(tivroPlaylistsProvider).isEmpty());
  EXPECT_TRUE(dataOf(tivroPlaylistEntriesProvider(QStringLiteral("p"))).isEmpty());
  focus(Kind::library, QStringLiteral("lib"));
  EXPECT_TRUE(dataOf(tivroSidebarUpcomingItemsProvider).isEmpty());
  EXPECT_TRUE(container_->read(tivroCanCreateItemProvider));  // a library is in focus
}

TEST(SidebarDestination, DestinationAndCanCreate) {
  using D = TivroSidebarPrimaryDestination;
  const WorkflowCollectionRef playlist{.id = "p", .kind = Kind::playlist};
  const WorkflowCollectionRef category{.id = "songs", .kind = Kind::category};
  // The scripture and media activities decide the destination themselves, whatever is focused. For
  // the other activities tried here the focused collection decides: a playlist leads to the
  // playlists, and a category or nothing leads to the library.
  EXPECT_EQ(sidebarPrimaryDestinationOf(ActivityId::scripture, playlist), D::scripture);
  EXPECT_EQ(sidebarPrimaryDestinationOf(ActivityId::media, category), D::media);
  EXPECT_EQ(sidebarPrimaryDestinationOf(ActivityId::tivro, playlist), D::playlists);
  EXPECT_EQ(sidebarPrimaryDestinationOf(ActivityId::settings, category), D::library);
  EXPECT_EQ(sidebarPrimaryDestinationOf(ActivityId::tivro, std::nullopt), D::library);

  // In these cases scripture needs neither flag, the library goes by the first flag, playlists go
  // by the second when nothing is focused, and media refuses even with both set.
  EXPECT_TRUE(canCreateSidebarItem(D::scripture, false, false, playlist));
  EXPECT_TRUE(canCreateSidebarItem(D::library, true, false, category));
  EXPECT_FALSE(canCreateSidebarItem(D::library, false, true, category));
  EXPECT_FALSE(canCreateSidebarItem(D::media, true, true, category));
  EXPECT_TRUE(canCreateSidebarItem(D::playlists, false, true, std::nullopt));
  EXPECT_FALSE(canCreateSidebarItem(D::playlists, true, false, std::nullopt));
}

TEST_F(SidebarDataTest, TheStageLayoutsCountFollowsTheStageLayoutLibrary) {
  const auto stageCount = [&] {
    return container_->read(za4LibraryCategoryCountsProvider).value(LibraryCategory::stageLayouts);
  };
  // The subscription keeps the counts watched, so they follow the later change.
  subs_.push_back(container_->listen(za4LibraryCategoryCountsProvider, [](const auto&) {}));
  auto& stage = container_->read(stageDisplaySettingsProvider.controller());
  // The layouts must have finished loading before their number is taken, or `before` could be a
  // number that still changes by itself.
  await(stage.loaded());
  const qint64 before = qint64(container_->read(stageDisplaySettingsProvider).layouts().layouts.size());
  ASSERT_GT(before, 0);
  // A count that is not known yet is empty and never equals a number, so this waits until a real
  // count has arrived.
  ASSERT_TRUE(waitUntil([&] { return stageCount() == before; }));
  await(stage.addLayout());
  EXPECT_TRUE(waitUntil([&] { return stageCount() == before + 1; }));
}

// The open reference knows only a few kinds; the header names the item's stored type.
TEST_F(SidebarDataTest, TheShowHeaderNamesTheOpenItemsStoredType) {
  const ContentLibrary library = await(repo()->createLibrary(QStringLiteral("Readings")));
  const ContentPresentation psalm = await(repo()->createPresentation(
      {.title = QStringLiteral("Psalm 23"), .libraryId = library.id, .type = PresentationType::scripture}));
  const ContentPresentation hymn = await(repo()->createPresentation(
      {.title = QStringLiteral("Abide"), .libraryId = library.id, .type = PresentationType::lyrics}));
  // Keeps the workspace data watched while the presentations are opened one after the other.
  subs_.push_back(container_->listen(tivroWorkspaceDataProvider, [](const auto&) {}));
  // Every reference is opened with the plain presentation kind, so a label such as "Scripture" can
  // come only from the stored type. Unlike open() in the fixture, it also carries the title and
  // the deck of the stored item.
  const auto openTitled = [&](const ContentPresentation& p) {
    workflow().openPresentation(std::nullopt, std::nullopt,
                                PresentationRef{.id = p.id, .deckId = p.deckId, .title = p.title,
                                                .kind = PresentationKind::presentation});
  };
  const auto subtitle = [&] { return container_->read(tivroWorkspaceDataProvider).headerSubtitle; };
  focus(Kind::library, library.id);
  // Called for its wait alone: the folder's items must be listed before one of them is opened,
  // because the header has no kind label for an item the sidebar does not list.
  dataOf(tivroSidebarUpcomingItemsProvider);
  // Opening both in turn also shows that the label changes with the open item. Lyrics appear as
  // "Songs", so the label is not simply the name of the type.
  for (const auto& [presentation, label] :
       {std::pair{psalm, QStringLiteral("Scripture")}, std::pair{hymn, QStringLiteral("Songs")}}) {
    openTitled(presentation);
    EXPECT_TRUE(waitUntil([&] { return subtitle().startsWith(label); })) << subtitle().toStdString();
  }
  // Opened while the sidebar lists something else: no kind label at all.
  focus(Kind::category, LibraryCategory(LibraryCategory::announcements).id());
  dataOf(tivroSidebarUpcomingItemsProvider);
  openTitled(psalm);
  // The header still shows "Songs" from the hymn at first. Once that is gone, the remaining events
  // run, so that a late update cannot bring a label after the checks.
  EXPECT_TRUE(waitUntil([&] { return !subtitle().startsWith(QStringLiteral("Songs")); }));
  drainEvents();
  EXPECT_FALSE(subtitle().contains(QStringLiteral("Scripture"))) << subtitle().toStdString();
  // "Presentations" is the label that the kind in the reference would suggest; it must not step in
  // for the type that could not be found.
  EXPECT_FALSE(subtitle().contains(QStringLiteral("Presentations"))) << subtitle().toStdString();
}

// The presentations renamed away by another program while this one runs: the list says it can't be
// read, also after a Retry, and no count read before stands beside it as theirs.
TEST_F(SidebarDataTest, NoCountStandsBesideAListThatCouldNotBeRead) {
  const ContentLibrary hymns = await(repo()->createLibrary(QStringLiteral("Hymns")));
  await(repo()->createPresentation({.title = QStringLiteral("Notice"), .libraryId = hymns.id}));
  // Both counts stay watched throughout, so values read before the rename are really held when the
  // table disappears.
  subs_.push_back(container_->listen(za4LibraryCategoryCountsProvider, [](const auto&) {}));
  subs_.push_back(container_->listen(za4FolderCountsProvider, [](const auto&) {}));
  const WorkflowCollectionRef presentations{.id = LibraryCategory(LibraryCategory::presentations).id(), .kind = Kind::category};
  focus(presentations.kind, presentations.id);
  dataOf(tivroSidebarUpcomingItemsProvider);
  const auto count = [&](LibraryCategory::Value category) {
    return container_->read(za4LibraryCategoryCountsProvider).value(category);
  };
  // The counts must have been read once before the damage; otherwise their absence at the end
  // would prove nothing.
  ASSERT_TRUE(waitUntil([&] { return count(LibraryCategory::all) == 1 && container_->read(za4FolderCountsProvider); }));

  // A second connection to the same file plays the other program. It is closed before the retry,
  // so the failed read comes from the missing table and not from a lock.
  std::shared_ptr<TivroDatabase> other = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
  await(other->execute(QStringLiteral("ALTER TABLE presentations RENAME TO presentations_gone")));
  await(other->close());
  retryCollectionItems(*container_, presentations);
  // Waits for the error of the list first, since the counts are judged beside a list that has
  // already failed.
  ASSERT_TRUE(waitUntil([&] { return container_->read(tivroSidebarUpcomingItemsProvider).error() != nullptr; }));
  // The count must be absent, neither the earlier 1 nor a 0 that would claim there are no
  // presentations. This holds for the total, the focused category and one that was not focused.
  for (LibraryCategory::Value category : {LibraryCategory::all, LibraryCategory::presentations, LibraryCategory::songs})
    EXPECT_EQ(count(category), std::nullopt) << LibraryCategory(category).id().toStdString();
  // The folder counts read the same table, so they must go too, although the retry named only a
  // category.
  EXPECT_FALSE(container_->read(za4FolderCountsProvider).has_value());
}
