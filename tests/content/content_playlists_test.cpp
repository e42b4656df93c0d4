// Playlists and their entries: names, positions, headers and the entry stream.
#include "content_fixture.h"
#include "features/content/models/content_ids.h"

using namespace tivro;
using namespace tivro::test;

// Starts on an empty database, which is why the first default name carries no number and two
// playlists remain at the end.
TEST_F(ContentTest, PlaylistNamesAreUniqueAndTrimmed) {
  const SqlContentRepository r = repo();
  EXPECT_EQ(await(r.createPlaylist()).name, "Playlist");
  // A blank name counts as none given, and since "Playlist" is taken the default gets the next
  // number.
  EXPECT_EQ(await(r.createPlaylist(QStringLiteral(" "))).name, "Playlist 2");
  const ContentPlaylist sunday = await(r.createPlaylist(QStringLiteral(" Sunday "), QStringLiteral("ext")));
  EXPECT_EQ(sunday.name, "Sunday");
  // Compares the whole record, so what creation returned has to equal what is read back.
  EXPECT_EQ(await(r.findPlaylistByExternalId("ext")), sunday);
  await(r.renamePlaylist(sunday.id, "  "));
  await(r.renamePlaylist(sunday.id, " Easter "));
  EXPECT_EQ(await(r.getPlaylists()).last().name, "Easter");
  await(r.deletePlaylist(sunday.id));
  EXPECT_EQ(await(r.getPlaylists()).size(), 2);
}

TEST_F(ContentTest, RemovingAnEntryClosesTheGapWithoutTouchingUpdateTimes) {
  const SqlContentRepository r = repo();
  const ContentPresentation p = await(r.createPresentation({.title = "Song"}));
  const ContentPlaylist list = await(r.createPlaylist());
  const ContentPlaylistEntry first = await(r.addPresentationToPlaylist(list.id, p.id));
  // The colour has its top byte set and would be negative as a signed 32-bit number; it has to
  // come back as the same positive 64-bit value.
  const ContentPlaylistEntry middle = await(r.addHeaderToPlaylist(list.id, "  Worship ", 0xFF112233));
  const ContentPlaylistEntry last = await(r.addPresentationToPlaylist(list.id, p.id));
  // Positions start at 0 and run on across presentations and headers alike; the same presentation
  // may appear twice.
  EXPECT_EQ((std::vector<qint64>{first.sortOrder, middle.sortOrder, last.sortOrder}), (std::vector<qint64>{0, 1, 2}));
  EXPECT_EQ(middle.labelOverride, "Worship");
  EXPECT_EQ(middle.headerColorValue(), 0xFF112233);
  EXPECT_EQ(await(r.addHeaderToPlaylist(list.id, "Plain")).headerColorValue(), std::nullopt);
  // The id is looked up by label because the entry was not kept. Being the last one, its removal
  // leaves no gap.
  await(r.removePlaylistEntry(column("SELECT id FROM playlist_entries WHERE label_override = 'Plain'").value(0)));

  const qint64 lastUpdated = scalar("SELECT updated_at FROM playlist_entries WHERE id = ?", {last.id});
  // Sets a recognisable time. If closing the gap stamped the row again, the 7 would be lost,
  // whereas two real times could happen to be equal.
  await(db()->execute(QStringLiteral("UPDATE playlist_entries SET updated_at = 7 WHERE id = ?"), {last.id}));
  await(r.removePlaylistEntry(middle.id));
  // The last entry moves from position 2 to 1 and keeps its 7; the first is untouched.
  EXPECT_EQ(column("SELECT id || ':' || sort_order || ':' || updated_at FROM playlist_entries ORDER BY sort_order"),
            (QStringList{first.id + ":0:" + QString::number(first.updatedAt), last.id + ":1:7"}));
  EXPECT_GT(lastUpdated, 0);
  // The next position follows the closed gap, so it is 2 and not 3.
  EXPECT_EQ(await(r.addPresentationToPlaylist(list.id, p.id)).sortOrder, 2);

  // A missing playlist or presentation is refused by the schema; nothing is inserted.
  awaitError(r.addPresentationToPlaylist("no-list", p.id));
  awaitError(r.addPresentationToPlaylist(list.id, "no-presentation"));
  // Three rows are the first, the last and the one just added; the two refused inserts left
  // nothing.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM playlist_entries"), 3);
}

TEST_F(ContentTest, EntryRecordsCarryPresentationsOfTheirOwnWorkspaceOnly) {
  const SqlContentRepository r = repo();
  const ContentPresentation mine = await(r.createPresentation({.title = "Mine"}));
  // Same database file, but owned by another workspace.
  const ContentPresentation foreign = await(repo("church.b").createPresentation({.title = "Foreign"}));
  const ContentPlaylist list = await(r.createPlaylist());
  const ContentPlaylistEntry a = await(r.addPresentationToPlaylist(list.id, mine.id));
  // Adding by id succeeds across workspaces; the difference shows only when the entries are read.
  await(r.addPresentationToPlaylist(list.id, foreign.id));
  await(r.updatePlaylistEntryLabel(a.id, "  Opening  "));
  await(r.setPlaylistEntryArrangement(a.id, QStringLiteral("arr_1")));

  const auto records = firstValue<QList<ContentPlaylistEntryRecord>>(
      [&](auto onValue) { return r.watchEntriesForPlaylist(list.id, onValue); });
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].displayTitle(), "Opening");
  EXPECT_EQ(records[0].entry.arrangementId, "arr_1");
  EXPECT_EQ(records[0].presentation->title, "Mine");
  // The foreign entry stays in the list, without its presentation, and so falls back to the
  // generic title.
  EXPECT_EQ(records[1].presentation, std::nullopt);
  EXPECT_EQ(records[1].displayTitle(), "Untitled entry");

  // A blank label no longer counts as one, so the title comes from the presentation again.
  await(r.updatePlaylistEntryLabel(a.id, "   "));
  const auto relabelled = firstValue<QList<ContentPlaylistEntryRecord>>(
      [&](auto onValue) { return r.watchEntriesForPlaylist(list.id, onValue); });
  EXPECT_EQ(relabelled[0].displayTitle(), "Mine");
}

TEST(ContentModel, TextFormsAndTolerantReaders) {
  // Reading trims and ignores case, and unknown or empty text becomes a plain presentation instead
  // of failing.
  for (const auto& [text, type] : std::vector<std::pair<QString, PresentationType>>{
           {" song ", PresentationType::song},
           {"", PresentationType::presentation},
           {"hymn", PresentationType::presentation},
           {"PRESENTATION", PresentationType::presentation},
           {"Lyrics", PresentationType::lyrics}})
    EXPECT_EQ(presentationTypeFromString(text), type) << text.toStdString();
  EXPECT_EQ(playlistEntryTypeFromString("HEADER "), PlaylistEntryType::header);
  EXPECT_EQ(playlistEntryTypeFromString("heading"), PlaylistEntryType::presentation);
  EXPECT_EQ(toString(PresentationType::song), "PresentationType.song");

  ContentPlaylistEntry header{.entryType = PlaylistEntryType::header};
  // Only a JSON object with a numeric colour gives a value. A string colour, an array, broken JSON
  // and no snapshot each give none.
  for (const auto& [snapshot, color] : std::vector<std::pair<std::optional<QString>, std::optional<qint64>>>{
           {R"({"headerColor":42})", 42},
           {R"({"headerColor":"red"})", std::nullopt},
           {"[1]", std::nullopt},
           {"{not json", std::nullopt},
           {std::nullopt, std::nullopt}}) {
    header.snapshotJson = snapshot;
    EXPECT_EQ(header.headerColorValue(), color);
  }
  // The snapshot is good, but the entry is not marked as a header, so its colour is ignored.
  EXPECT_EQ((ContentPlaylistEntry{.snapshotJson = R"({"headerColor":42})"}).headerColorValue(), std::nullopt);
  EXPECT_EQ((ContentPlaylistEntryRecord{{.labelOverride = " x "}, std::nullopt}).displayTitle(), "x");
  // The generic title is for a missing presentation; one that exists with an empty title yields
  // that empty title.
  EXPECT_EQ((ContentPlaylistEntryRecord{{.labelOverride = " "}, ContentPresentation{}}).displayTitle(), "");

  // The prefix has no underscore of its own, so the split gives exactly prefix, a 13-character
  // part and an 8-character part.
  const QStringList parts = generateContentId("library").split(u'_');
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[1].size(), 13);
  EXPECT_EQ(parts[2].size(), 8);
  EXPECT_NE(generateContentId("x"), generateContentId("x"));

  // Category ids are matched with case, unlike the type names above.
  EXPECT_EQ(LibraryCategory::fromId("Songs"), std::nullopt);
  EXPECT_EQ(LibraryCategory::fromId("songs"), LibraryCategory(LibraryCategory::songs));
  EXPECT_EQ(LibraryCategory(LibraryCategory::props).newItemType(), std::nullopt);
  EXPECT_EQ(LibraryCategory(LibraryCategory::songs).newItemType(), PresentationType::song);
  EXPECT_TRUE(isUnlistedDeckId("slide_template_1"));
  EXPECT_TRUE(isUnlistedDeckId("transient_scripture_deck"));
  EXPECT_FALSE(isUnlistedDeckId("presentation_1"));
}
