// The import writer on a real database: policies over repeated runs, items in use, libraries
// merged by name, playlist rebuilding, header snapshots, cancelling and id-less items.
#include "propresenter_import/pp_import_fixture.h"

namespace tivro::test {
namespace {

class PpWriterTest : public PpImportFixture {
 protected:
  // Two songs and a playlist of one header and one song. The playlist's file URL names a folder
  // that has nothing to do with the temporary show, so the writer can't find Grace by opening that
  // path. id-grace-arr is the arrangement id that ppSong derives from id-grace.
  void makeShow() {
    ppPut(show() + "/Libraries/Songs/Grace.pro", ppSong("id-grace", "Grace", {"Verse 1", "Chorus", "Outro Vamp"}));
    ppPut(show() + "/Libraries/Songs/Other.pro", ppSong("id-other", "Other", {"Verse", "outro vamp"}));
    ppPut(show() + "/Playlists/Library",
          ppPlaylistDocument("pl-1", "Sunday", {{"Welcome", "", ""},
                                                {"Grace", "file:///C:/ProPresenter/Libraries/Songs/Grace.pro", "id-grace-arr"}}));
  }
  QList<ContentPlaylistEntryRecord> entriesOf(const QString& playlistId) {
    return await(content(workspace()).getEntriesForPlaylist(playlistId));
  }
  // Empty when nothing with that external id is stored. Ids are written as pp7: and the upper-case
  // form of the file's id.
  std::optional<ContentPresentation> byExternalId(const QString& id) {
    return await(content(workspace()).findPresentationByExternalId(id));
  }
};

// The steps build on each other in one database: import, skip, edit by hand, update, keep both and
// skip again. Moving one changes the counts expected by those after it.
TEST_F(PpWriterTest, SkipUpdateAndKeepBothOverRepeatedRuns) {
  makeShow();
  const PpScan scan = scanShow();
  ASSERT_EQ(scan.presentations.size(), 2);
  ASSERT_EQ(scan.playlists.size(), 1);

  const PpTextImportResult first = write(scan, PpDuplicatePolicy::skip);
  EXPECT_EQ(first.created, 2);
  EXPECT_EQ(first.songs, 2);
  EXPECT_EQ(first.playlists, 1);
  // "Outro Vamp" is new to the presets once, whatever its case in the second song.
  ASSERT_EQ(first.newPresets.size(), 1u);
  EXPECT_EQ(first.newPresets[0].name, QStringLiteral("Outro Vamp"));
  const std::optional<ContentPresentation> grace = byExternalId(QStringLiteral("pp7:ID-GRACE"));
  ASSERT_TRUE(grace && grace->song);
  // A section that isn't among the presets still becomes a section of the song: Verse 1, Chorus
  // and Outro Vamp make 3.
  EXPECT_EQ(grace->song->sections.size(), 3);
  const std::optional<SlideDeck> deck = await(slides(workspace()).getDeck(grace->deckId));
  ASSERT_TRUE(deck);
  EXPECT_EQ(deck->slides.size(), 3);

  const std::optional<ContentPlaylist> playlist = await(content(workspace()).findPlaylistByExternalId(QStringLiteral("pp7:PL-1")));
  ASSERT_TRUE(playlist);
  QList<ContentPlaylistEntryRecord> entries = entriesOf(playlist->id);
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].entry.entryType, PlaylistEntryType::header);
  // 4294901760 is 0xFFFF0000, opaque red, from the header colour 1, 0, 0 that ppPlaylistDocument
  // sets.
  EXPECT_EQ(entries[0].entry.snapshotJson, QStringLiteral("{\"headerColor\":4294901760}"));
  EXPECT_EQ(entries[1].entry.presentationId, grace->id);
  // The playlist file names the arrangement by ProPresenter's id; the stored entry must hold the
  // id of the arrangement created in the database.
  EXPECT_EQ(entries[1].entry.arrangementId, grace->song->arrangements[0].id);

  const PpTextImportResult again = write(scan, PpDuplicatePolicy::skip);
  // The counters are added so that one check covers all three: a skip over known items neither
  // creates nor updates anything, playlists included.
  EXPECT_EQ(again.created + again.updated + again.playlists, 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM presentations WHERE external_id LIKE 'pp7:%'"), 2);

  // Someone renames the playlist and adds a note to the song; an update keeps the ids and the
  // note, and the playlist ends with exactly ProPresenter's entries.
  await(content(workspace()).renamePlaylist(playlist->id, QStringLiteral("Renamed")));
  await(content(workspace()).updatePresentation(grace->copyWith({.notes = QStringLiteral("keep me")})));
  // This makes a third entry in the playlist. The update has to bring it back to 2, which shows
  // that the entries are rebuilt and not added to.
  await(content(workspace()).addPresentationToPlaylist(playlist->id, grace->id));
  const PpTextImportResult update = write(scan, PpDuplicatePolicy::update);
  EXPECT_EQ(update.updated, 2);
  EXPECT_EQ(update.playlists, 1);
  const std::optional<ContentPresentation> updated = byExternalId(QStringLiteral("pp7:ID-GRACE"));
  EXPECT_EQ(updated->id, grace->id);
  EXPECT_EQ(updated->notes, QStringLiteral("keep me"));
  entries = entriesOf(playlist->id);
  EXPECT_EQ(entries.size(), 2);
  const std::optional<ContentPlaylist> renamed = await(content(workspace()).findPlaylistByExternalId(QStringLiteral("pp7:PL-1")));
  EXPECT_EQ(renamed->id, playlist->id);
  // The name follows ProPresenter again although the user changed it, unlike the song's note, for
  // which the import has no value of its own to put there.
  EXPECT_EQ(renamed->name, QStringLiteral("Sunday"));

  const PpTextImportResult both = write(scan, PpDuplicatePolicy::keepBoth);
  EXPECT_EQ(both.created, 2);
  EXPECT_EQ(both.playlists, 1);
  // The second copies have no external id. The id therefore still leads to the first import alone,
  // and the skip run below finds the originals and creates nothing.
  EXPECT_EQ(count("SELECT COUNT(*) FROM presentations WHERE external_id IS NULL AND title = 'Grace'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM playlists WHERE external_id IS NULL"), 1);
  const PpTextImportResult skipAfter = write(scan, PpDuplicatePolicy::skip);
  EXPECT_EQ(skipAfter.created, 0);
}

TEST_F(PpWriterTest, APresentationInUseIsLeftAloneAndPlaylistsStillPointToIt) {
  makeShow();
  const PpScan scan = scanShow();
  write(scan, PpDuplicatePolicy::skip);
  const std::optional<ContentPresentation> grace = byExternalId(QStringLiteral("pp7:ID-GRACE"));
  // The edit makes the result visible: if the update touched Grace, the title would go back to the
  // one in the file.
  await(content(workspace()).updatePresentation(grace->copyWith({.title = QStringLiteral("Edited")})));

  const PpTextImportResult update = write(scan, PpDuplicatePolicy::update, {grace->id});
  // Only Other is updated; Grace is in the set of ids in use.
  EXPECT_EQ(update.updated, 1);
  ASSERT_EQ(update.warnings.size(), 1);
  EXPECT_EQ(update.warnings[0].kind, PpWarningKind::inUse);
  // The warning uses the title from the scan, since the stored one is Edited by now.
  EXPECT_EQ(update.warnings[0].subject, QStringLiteral("Grace"));
  EXPECT_EQ(byExternalId(QStringLiteral("pp7:ID-GRACE"))->title, QStringLiteral("Edited"));
  const std::optional<ContentPlaylist> playlist = await(content(workspace()).findPlaylistByExternalId(QStringLiteral("pp7:PL-1")));
  const QList<ContentPlaylistEntryRecord> entries = entriesOf(playlist->id);
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[1].entry.presentationId, grace->id);
  EXPECT_EQ(entries[1].entry.arrangementId, grace->song->arrangements[0].id);  // found again by name
}

TEST_F(PpWriterTest, LibrariesOfOneNameMergeAndAPlaylistBringsItsPresentation) {
  ppPut(show() + "/Libraries/Songs/A.pro", ppSong("id-a", "A", {"Verse", "Chorus"}));
  // This folder name differs from Songs in case and by a trailing space, and both must end in one
  // library.
  ppPut(show() + "/Libraries/songs /B.pro", ppSong("id-b", "B", {"Verse", "Chorus"}));
  ppPut(show() + "/Libraries/Hymns/C.pro", ppSong("id-c", "C", {"Verse", "Chorus"}));
  ppPut(show() + "/Playlists/Library",
        ppPlaylistDocument("pl-2", "Evening", {{"C", "file:///x/Libraries/Hymns/C.pro", ""}, {"Gone", "file:///x/Gone.pro", ""}}));
  const PpScan scan = scanShow();
  // The plan is built by hand because write() would select every library. Hymns is left out on
  // purpose, so C can only arrive through the playlist.
  PpImportPlan plan;
  plan.scan = scan;
  plan.libraries = {QStringLiteral("Songs"), QStringLiteral("songs ")};
  plan.playlists = {QStringLiteral("pl-2")};
  plan.target = workspace();
  const PpTextImportResult result = await(writePpTextImport(plan, content(workspace()), {}, [] { return false; },
                                                            defaultPresets(), slides(workspace())));
  // A and B come from the selected libraries and C through the playlist: 2 + 1 = 3.
  EXPECT_EQ(result.created, 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM libraries WHERE lower(trim(name)) = 'songs'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM libraries WHERE name = 'Hymns'"), 1);
  // Gone matches no scanned presentation. It costs one warning that names the playlist, and the
  // rest of the import goes on.
  ASSERT_EQ(result.warnings.size(), 1);
  EXPECT_EQ(result.warnings[0].kind, PpWarningKind::unreadable);
  EXPECT_EQ(result.warnings[0].subject, QStringLiteral("Gone"));
  EXPECT_EQ(result.warnings[0].detail, QStringLiteral("its presentation isn't in this import (playlist Evening)"));
}

// A playlist export: the root is a playlist-typed node named "PLAYLIST" whose content is the
// exported playlist, packed with its presentations.
TEST_F(PpWriterTest, APlaylistExportArrivesWithItsNameHeadersItemsAndArrangements) {
  rv::data::Presentation grace;
  // The generated song is parsed back into a message so that a second arrangement can be added
  // before it is packed.
  ASSERT_TRUE(grace.ParseFromString(ppSong("id-grace", "Grace", {"Verse", "Chorus"}).toStdString()));
  rv::data::Presentation::Arrangement& short_ = *grace.add_arrangements();
  short_.mutable_uuid()->set_string("id-grace-short");
  short_.set_name("Short");
  // Group g1 is the second section, so this arrangement holds the Chorus alone.
  short_.add_groupidentifiers()->set_string("id-grace-g1");

  rv::data::PlaylistDocument doc;
  doc.set_type(rv::data::PlaylistDocument::TYPE_PRESENTATION);
  rv::data::Playlist& root = *doc.mutable_rootnode();
  root.set_type(rv::data::Playlist::TYPE_PLAYLIST);
  root.set_name("PLAYLIST");
  rv::data::Playlist& easter = *root.mutable_playlists()->add_playlists();
  easter.set_type(rv::data::Playlist::TYPE_PLAYLIST);
  easter.set_name("Easter Sunday");
  easter.mutable_uuid()->set_string("pl-easter");
  // Appends a named item and returns it, leaving the caller to set what kind it is. The order of
  // the calls below is the order of the playlist.
  const auto add = [&easter](const std::string& name) {
    auto* item = easter.mutable_items()->add_items();
    item->set_name(name);
    return item;
  };
  pp7::setColor(*add("Welcome")->mutable_header()->mutable_color(), 0, 0, 1);
  auto* song = add("Grace")->mutable_presentation();
  pp7::setUrl(*song->mutable_documentpath(), "file:///Users/ann/Documents/ProPresenter/Libraries/Default/Grace.pro");
  song->mutable_arrangement()->set_string("id-grace-short");
  add("Sermon")->mutable_placeholder();
  pp7::setColor(*add("Response")->mutable_header()->mutable_color(), 1, 0, 0);
  pp7::setUrl(*add("Other")->mutable_presentation()->mutable_documentpath(),
              "file:///Users/ann/Documents/ProPresenter/Libraries/Default/Other.pro");

  const QString exported = files_.filePath(QStringLiteral("Easter Sunday.proplaylist"));
  // The document is the entry called data, and the songs lie at the top of the archive. The paths
  // in the document name a library folder instead, so an item and its song can't be matched by the
  // full path.
  writeZip(exported, {{QStringLiteral("data"), pp7::encode(doc)},
                      {QStringLiteral("Grace.pro"), pp7::encode(grace)},
                      {QStringLiteral("Other.pro"), ppSong("id-other", "Other", {"Verse"})}});
  const PpScan scan = scanSource(exported, {.homeDir = files_.path()});
  EXPECT_TRUE(scan.warnings.isEmpty());
  ASSERT_EQ(scan.playlists.size(), 1);
  const PpTextImportResult result = write(scan, PpDuplicatePolicy::skip);
  EXPECT_EQ(result.playlists, 1);

  const std::optional<ContentPlaylist> playlist =
      await(content(workspace()).findPlaylistByExternalId(QStringLiteral("pp7:PL-EASTER")));
  ASSERT_TRUE(playlist);
  EXPECT_EQ(playlist->name, QStringLiteral("Easter Sunday"));
  const std::optional<ContentPresentation> imported = byExternalId(QStringLiteral("pp7:ID-GRACE"));
  const std::optional<ContentPresentation> other = byExternalId(QStringLiteral("pp7:ID-OTHER"));
  ASSERT_TRUE(imported && imported->song && other);
  const QList<ContentPlaylistEntryRecord> entries = entriesOf(playlist->id);
  // Five items went in and four entries come out, because the placeholder is dropped. The entries
  // after it move up, so Response is at index 2 and Other at index 3.
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[0].entry.entryType, PlaylistEntryType::header);
  EXPECT_EQ(entries[0].entry.labelOverride, QStringLiteral("Welcome"));
  EXPECT_EQ(entries[1].entry.presentationId, imported->id);
  ASSERT_EQ(imported->song->arrangements.size(), 2);
  // Short was added after Normal and so is the second arrangement. Taking the first one by default
  // would fail here.
  EXPECT_EQ(entries[1].entry.arrangementId, imported->song->arrangements[1].id);
  EXPECT_EQ(entries[2].entry.entryType, PlaylistEntryType::header);
  EXPECT_EQ(entries[2].entry.labelOverride, QStringLiteral("Response"));
  EXPECT_EQ(entries[3].entry.presentationId, other->id);
  // The item for Other names no arrangement, and none is filled in for it.
  EXPECT_EQ(entries[3].entry.arrangementId, std::nullopt);
  // The placeholder has no entry of its own and is said to be left out.
  ASSERT_EQ(result.warnings.size(), 1);
  EXPECT_EQ(result.warnings[0].subject, QStringLiteral("Sermon"));
}

// The callback says yes from its first call, so the writer must ask before it stores anything.
TEST_F(PpWriterTest, CancelledBeforeTheFirstPresentationWritesNothing) {
  makeShow();
  const PpTextImportResult result = write(scanShow(), PpDuplicatePolicy::skip, {}, [] { return true; });
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.created + result.updated + result.songs + result.playlists, 0);
  // Jobs for slides that were never written would leave the copy step with nothing to patch.
  EXPECT_TRUE(result.mediaJobs.isEmpty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM presentations WHERE external_id IS NOT NULL"), 0);
}

// Files with an empty id still need an external id to be recognised by. The two must differ, or
// the second song would be taken for a duplicate of the first.
TEST_F(PpWriterTest, TwoPresentationsWithoutIdsAreBothKeptAndFoundAgain) {
  ppPut(show() + "/Libraries/Default/One.pro", ppSong("", "One", {"Verse", "Chorus"}));
  ppPut(show() + "/Libraries/Default/Two.pro", ppSong("", "Two", {"Verse", "Chorus"}));
  const PpScan scan = scanShow();
  ASSERT_EQ(scan.presentations.size(), 2);
  EXPECT_EQ(write(scan, PpDuplicatePolicy::skip).created, 2);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT external_id) FROM presentations WHERE external_id LIKE 'pp7:NOID-%'"), 2);
  // The derived ids have to come out the same on each write of this scan: otherwise the skip would
  // create two more presentations and the update would find none.
  EXPECT_EQ(write(scan, PpDuplicatePolicy::skip).created, 0);
  EXPECT_EQ(write(scan, PpDuplicatePolicy::update).updated, 2);
}

}  // namespace
}  // namespace tivro::test
