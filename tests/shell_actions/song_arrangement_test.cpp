// Storing the arrangement chosen for the open song: on the playlist entry it came from, else as
// the song's default.
#include "features/songs/state/song_arrangement_controller.h"
#include "shell_actions_fixture.h"

namespace tivro::test {
namespace {

// Opens a song and reads back the two places a choice can land: the playlist entry's row and the
// song's own default. Call `openSong` before `songDefault` or `entryChoice`, since both look up
// ids that it sets.
class SongArrangementTest : public ShellActionsFixture {
 protected:
  // A song with two arrangements and "a2" as its default, opened (from a playlist when `fromPlaylist`).
  void openSong(bool fromPlaylist) {
    Song song;
    song.sections = {SongSection{.id = "v", .name = "Verse"}, SongSection{.id = "c", .name = "Chorus"}};
    song.arrangements = {SongArrangement{.id = "a1", .name = "Short", .sectionIds = {"v"}},
                         SongArrangement{.id = "a2", .name = "Long", .sectionIds = {"v", "c", "c"}}};
    song.defaultArrangementId = "a2";
    presentation_ = await(content()->createPresentation({.title = "Hymn", .type = PresentationType::song, .song = song}));
    std::optional<QString> entry;
    if (fromPlaylist) {
      const ContentPlaylist playlist = await(content()->createPlaylist(QStringLiteral("Sunday")));
      // Adding to the playlist makes a new entry with its own id, and that id is what opening
      // passes on as the song's origin. From the library it stays nullopt.
      entry = await(content()->addPresentationToPlaylist(playlist.id, presentation_.id)).id;
      entryId_ = *entry;
    }
    container_.read(serviceWorkflowProvider.controller())
        .openPresentation(std::nullopt, entry,
                          {.id = presentation_.id, .deckId = presentation_.deckId, .title = "Hymn",
                           .kind = PresentationKind::song});
  }
  // An arrangement id picks that arrangement; nullopt asks for the master order.
  void choose(std::optional<QString> id) {
    await(container_.read(songArrangementControllerProvider)->setArrangement(std::move(id)));
  }
  std::optional<QString> songDefault() {
    return await(content()->getPresentation(presentation_.id))->song->defaultArrangementId;
  }
  std::optional<QString> entryChoice() {
    const SqlResult r = await(db_->select(QStringLiteral("SELECT arrangement_id FROM playlist_entries WHERE id = ?"),
                                          {entryId_}));
    // Keeps an empty text apart from NULL: text of any length comes back as a string, anything
    // else as nullopt. The playlist test depends on this difference.
    return r.value(0, 0).isText() ? std::optional<QString>(r.value(0, 0).text()) : std::nullopt;
  }

  ContentPresentation presentation_;
  // Stays empty when the song is opened without a playlist.
  QString entryId_;
};

TEST_F(SongArrangementTest, FromAPlaylistTheEntryKeepsTheChoiceAndTheMasterOrderIsTheEmptyText) {
  openSong(true);
  choose(QString("a1"));
  EXPECT_EQ(entryChoice(), QString("a1"));
  choose(std::nullopt);
  // Compares with an optional that holds a string, so a NULL column would fail here. An entry
  // without a choice and an entry set to the master order must not look the same.
  EXPECT_EQ(entryChoice(), QString());  // overrides the song's default
  EXPECT_EQ(songDefault(), QString("a2")) << "the song is left alone";
}

TEST_F(SongArrangementTest, FromTheLibraryTheSongsDefaultChangesAndTheMasterOrderClearsIt) {
  openSong(false);
  choose(QString("a1"));
  EXPECT_EQ(songDefault(), QString("a1"));
  choose(std::nullopt);
  // With no entry to write to, the master order is stored by removing the song's default, where a
  // playlist entry would get the empty text.
  EXPECT_EQ(songDefault(), std::nullopt);
}

TEST_F(SongArrangementTest, APresentationWithoutASongOrNothingOpenIsLeftAlone) {
  // Must return without an error although there is no presentation to store the choice on.
  choose(QString("a1"));  // nothing open
  const ContentPresentation plain = createPresentation(QStringLiteral("Welcome"));
  container_.read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        {.id = plain.id, .deckId = plain.deckId, .title = "Welcome", .kind = PresentationKind::presentation});
  choose(QString("a1"));
  // The choice must not bring a song into being on a presentation that has none.
  EXPECT_EQ(await(content()->getPresentation(plain.id))->song, std::nullopt);
}

}  // namespace
}  // namespace tivro::test
