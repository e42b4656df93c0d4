// Playlist documents flattened into playlists with group paths and items; the group library.
#include "tivro_propresenter/src/pp7/pp7_playlist_reader.h"

#include <gtest/gtest.h>

#include "propresenter/pp7_fixture.h"

namespace tivro::test::pp7 {
namespace {

using rv::data::Playlist;
using rv::data::PlaylistDocument;

// The uuid is derived from the name, so siblings need distinct names to get distinct ids. Protobuf
// keeps the elements of a repeated message field at a stable address, so the reference still holds
// after more siblings are added.
Playlist& child(Playlist& parent, Playlist::Type type, const std::string& name) {
  Playlist& node = *parent.mutable_playlists()->add_playlists();
  node.set_type(type);
  node.set_name(name);
  node.mutable_uuid()->set_string(name + "-id");
  return node;
}

// Puts path and name into one string, so a single comparison covers order, nesting and names: P
// below A and B reads "A/B:P".
QStringList names(const QList<PpPlaylist>& playlists) {
  QStringList out;
  for (const PpPlaylist& playlist : playlists) out << playlist.groupPath.join('/') + ':' + playlist.name;
  return out;
}

TEST(Pp7PlaylistReader, FlattensTheTreeWithGroupPaths) {
  PlaylistDocument doc;
  doc.set_type(PlaylistDocument::TYPE_PRESENTATION);
  Playlist& root = *doc.mutable_rootnode();
  root.set_type(Playlist::TYPE_ROOT);
  Playlist& a = child(root, Playlist::TYPE_GROUP, "A");
  Playlist& b = child(a, Playlist::TYPE_GROUP, "B");
  child(b, Playlist::TYPE_PLAYLIST, "P");
  child(root, Playlist::TYPE_PLAYLIST, "Top");  // no items message: a playlist without items
  // Neither the smart list nor the playlist beneath it may show up in the result.
  Playlist& smart = child(root, Playlist::TYPE_SMART, "Smart");
  child(smart, Playlist::TYPE_PLAYLIST, "Under smart");
  Playlist& groupWithItems = child(root, Playlist::TYPE_GROUP, "G");
  // An items message, even an empty one, is enough for a group to be expected as a playlist; A and
  // B have none and just add to the path.
  groupWithItems.mutable_items();

  Playlist& p = *b.mutable_playlists()->mutable_playlists(0);
  auto* header = p.mutable_items()->add_items();
  header->set_name("Welcome");
  setColor(*header->mutable_header()->mutable_color(), 1, 0, 0);
  auto* song = p.mutable_items()->add_items();
  song->set_name("Amazing Grace");
  // The escaped space has to be decoded, as the file name is compared with a plain one.
  setUrl(*song->mutable_presentation()->mutable_documentpath(), "file:///C:/Libraries/Default/Amazing%20Grace.pro");
  song->mutable_presentation()->set_arrangementname("ignored");
  auto* cue = p.mutable_items()->add_items();
  cue->set_name("Walk-in loop");
  cue->mutable_cue();
  // Has a name but no header, presentation or cue, and is expected as a placeholder rather than
  // dropped, so four items remain.
  p.mutable_items()->add_items()->set_name("empty entry");

  const QList<PpPlaylist> out = readPp7PlaylistDocument(encode(doc));
  // P comes before Top although it lies deeper: the walk is depth first, in stored order.
  EXPECT_EQ(names(out), (QStringList{"A/B:P", ":Top", ":G"}));
  const QList<PpPlaylistItem>& items = out[0].items;
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(std::get<PpHeaderItem>(items[0]).color, 0xFFFF0000u);
  const auto& presentation = std::get<PpPresentationItem>(items[1]);
  EXPECT_EQ(presentation.document.basename(), "Amazing Grace.pro");
  EXPECT_FALSE(presentation.arrangement.has_value());
  EXPECT_EQ(std::get<PpOtherItem>(items[2]).description, "media cue");
  EXPECT_EQ(std::get<PpOtherItem>(items[3]).description, "placeholder");
  EXPECT_TRUE(out[1].items.isEmpty());
  EXPECT_NE(out[0].sha1, out[1].sha1);
}

TEST(Pp7PlaylistReader, OtherDocumentsAndBadBytes) {
  EXPECT_TRUE(readPp7PlaylistDocument({}).isEmpty());
  PlaylistDocument media;
  media.set_type(PlaylistDocument::TYPE_MEDIA);
  child(*media.mutable_rootnode(), Playlist::TYPE_PLAYLIST, "Loops");
  EXPECT_TRUE(readPp7PlaylistDocument(encode(media)).isEmpty());
  try {
    readPp7PlaylistDocument("\x0a\xff");
    // Without this line a reader that accepted the bytes would pass, as the catch below would
    // simply not run.
    FAIL() << "accepted";
  } catch (const PpFormatException& error) {
    EXPECT_TRUE(error.message().startsWith("Not a ProPresenter 7 playlist ("));
  }
}

TEST(Pp7GroupsReader, KeepsNamedGroupsAsStored) {
  EXPECT_TRUE(readPp7Groups({}).isEmpty());
  rv::data::ProGroupsDocument doc;
  // The blank name is expected to be dropped while "Chorus " keeps its trailing space, so
  // blankness is tested without trimming what is stored.
  for (const char* name : {"Verse", "  ", "Chorus "}) doc.add_groups()->set_name(name);
  const QList<PpGroupPreset> presets = readPp7Groups(encode(doc));
  ASSERT_EQ(presets.size(), 2);
  EXPECT_EQ(presets[0].name, "Verse");
  EXPECT_EQ(presets[1].name, "Chorus ");
  try {
    readPp7Groups("\x0a\xff");
    FAIL() << "accepted";
  } catch (const PpFormatException& error) {
    EXPECT_TRUE(error.message().startsWith("Not a ProPresenter groups file ("));
  }
}

}  // namespace
}  // namespace tivro::test::pp7
