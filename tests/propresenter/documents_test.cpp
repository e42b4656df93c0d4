// Whole documents as ProPresenter writes them: a song with groups, arrangements, cues, slides
// with RTF text, media and clear actions; a playlist tree with headers and items; group presets.
#include "tivro_propresenter/src/gen/pp7_roots.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>

// A namespace of its own keeps the using-directive out of the other files of a unity batch.
namespace tivro::test::pp7_documents {
namespace {

using namespace rv::data;

// RTF as the text elements carry it: code-page bytes, not UTF-8, so the field is raw bytes.
const std::string kVerseRtf =
    "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green255\\blue255;}"
    "\\pard\\qc\\f0\\fs84\\cf1 Amazing grace, how sweet the sound\\par That sav\\'e9d a wretch\xff}";

// Builds complete documents with the generated setters, encodes them with libprotobuf and reads
// them back through the root decoders. song and sundayPlaylists supply the two large documents;
// expectSame compares the result with the original field by field, and the checks after it pick
// out values and presence that are easy to lose. The last test cuts or garbles the bytes and
// checks which message the error names. The fixtures and the checks share ids and positions, such
// as the media action being the second action of the second cue, so a change to one needs a change
// to the other.
void setColor(Color& c, float r, float g, float b) {
  c.set_red(r);
  c.set_green(g);
  c.set_blue(b);
  c.set_alpha(1.0f);
}

Action slideAction(const std::string& text, const std::string& notes) {
  Action action;
  // The id takes the first eight bytes of the text, or fewer if it is shorter. The two slides of
  // the song get different ids only because their RTF already differs at the seventh byte.
  action.mutable_uuid()->set_string("action-" + text.substr(0, 8));
  action.set_type(Action_ActionType_ACTION_TYPE_PRESENTATION_SLIDE);
  action.set_isenabled(true);
  // mutable_slide() both creates the payload and selects it in the action's one-of. The references
  // below point into action, which owns everything they reach.
  PresentationSlide& slide = *action.mutable_slide()->mutable_presentation();
  Slide& base = *slide.mutable_baseslide();
  base.mutable_size()->set_width(1920);
  base.mutable_size()->set_height(1080);
  base.set_drawsbackgroundcolor(true);
  setColor(*base.mutable_backgroundcolor(), 0, 0, 0);
  Graphics_Element& box = *base.add_elements()->mutable_element();
  box.set_name("Lyrics");
  // The box leaves equal margins on the 1920 x 1080 slide: 96 + 1728 + 96 = 1920 across and 54 +
  // 972 + 54 = 1080 down.
  box.mutable_bounds()->mutable_origin()->set_x(96);
  box.mutable_bounds()->mutable_origin()->set_y(54);
  box.mutable_bounds()->mutable_size()->set_width(1728);
  box.mutable_bounds()->mutable_size()->set_height(972);
  box.set_opacity(1.0);
  box.mutable_text()->set_rtfdata(text);
  box.mutable_text()->set_scalebehavior(Graphics_Text_ScaleBehavior_SCALE_BEHAVIOR_SCALE_FONT_DOWN);
  auto& attributes = *box.mutable_text()->mutable_attributes();
  attributes.mutable_paragraphstyle()->set_alignment(Graphics_Text_Attributes_Alignment_ALIGNMENT_CENTER);
  attributes.mutable_paragraphstyle()->set_lineheightmultiple(1.1);
  setColor(*attributes.mutable_textsolidfill(), 1, 1, 1);
  // mutable_notes() makes the notes present even when the text is empty, as it is for the second
  // slide.
  slide.mutable_notes()->set_rtfdata(notes);
  return action;
}

Presentation song() {
  Presentation p;
  p.mutable_applicationinfo()->set_application(ApplicationInfo_Application_APPLICATION_PROPRESENTER);
  p.mutable_uuid()->set_string("5B0C6F1E-3B1A-4F5E-9E0C-0A1B2C3D4E5F");
  p.set_name("Amazing Grace");
  p.mutable_ccli()->set_author("John Newton");
  p.mutable_ccli()->set_songtitle("Amazing Grace");
  p.mutable_ccli()->set_copyrightyear(1779);
  p.mutable_ccli()->set_songnumber(22025);
  p.mutable_transition()->set_duration(0.5);
  p.mutable_transition()->mutable_effect()->set_name("Dissolve");

  const char* const cueIds[] = {"cue-1", "cue-2", "cue-3"};
  for (const char* id : cueIds) {
    Cue& cue = *p.add_cues();
    cue.mutable_uuid()->set_string(id);
    cue.set_isenabled(true);
  }
  *p.mutable_cues(0)->add_actions() = slideAction(kVerseRtf, "{\\rtf1 Slow start}");
  *p.mutable_cues(1)->add_actions() = slideAction("{\\rtf1 Was blind but now I see}", "");
  // Added after the slide action, so the test finds it at actions(1) of the second cue.
  Action& media = *p.mutable_cues(1)->add_actions();
  media.set_type(Action_ActionType_ACTION_TYPE_MEDIA);
  media.mutable_media()->set_layertype(Action_LayerType_LAYER_TYPE_BACKGROUND);
  Media& element = *media.mutable_media()->mutable_element();
  element.mutable_url()->set_relativepath("Media/Waves.mp4");
  element.mutable_url()->mutable_local()->set_root(URL_LocalRelativePath_Root_ROOT_USER_DOCUMENTS);
  element.mutable_url()->mutable_local()->set_path("ProPresenter/Media/Waves.mp4");
  element.mutable_video()->mutable_transport()->set_playrate(1.0);
  Action& clear = *p.mutable_cues(2)->add_actions();
  clear.set_type(Action_ActionType_ACTION_TYPE_CLEAR);
  clear.mutable_clear()->set_targetlayer(Action_ClearType_ClearTargetLayer_CLEAR_TARGET_LAYER_SLIDE);

  // Groups refer to cues by id string, and nothing here checks that the id exists. A renamed cue
  // has to be changed in both places.
  Presentation_CueGroup& verse = *p.add_cuegroups();
  verse.mutable_group()->mutable_uuid()->set_string("group-verse");
  verse.mutable_group()->set_name("Verse 1");
  setColor(*verse.mutable_group()->mutable_color(), 0.2f, 0.4f, 0.8f);
  verse.add_cueidentifiers()->set_string("cue-1");
  verse.add_cueidentifiers()->set_string("cue-2");
  // Left without a colour on purpose of contrast: the test checks that has_color() is false here
  // and true for the verse.
  Presentation_CueGroup& ending = *p.add_cuegroups();
  ending.mutable_group()->mutable_uuid()->set_string("group-ending");
  ending.mutable_group()->set_name("Ending");
  ending.add_cueidentifiers()->set_string("cue-3");

  Presentation_Arrangement& arrangement = *p.add_arrangements();
  arrangement.mutable_uuid()->set_string("arrangement-1");
  arrangement.set_name("Sunday");
  // The verse is listed twice, so the arrangement has three entries for two groups. A decoder that
  // dropped duplicates would fail the size check.
  for (const char* group : {"group-verse", "group-verse", "group-ending"})
    arrangement.add_groupidentifiers()->set_string(group);
  p.mutable_selectedarrangement()->set_string("arrangement-1");
  return p;
}

PlaylistDocument sundayPlaylists() {
  PlaylistDocument d;
  d.set_type(PlaylistDocument_Type_TYPE_PRESENTATION);
  // Three levels deep: the root holds a folder, the folder holds the service, and only the service
  // has items. Calling mutable_playlists() or mutable_items() is what selects the kind of
  // children.
  Playlist& root = *d.mutable_rootnode();
  root.set_type(Playlist_Type_TYPE_ROOT);
  root.set_name("Presentations");
  Playlist& folder = *root.mutable_playlists()->add_playlists();
  folder.set_type(Playlist_Type_TYPE_GROUP);
  folder.set_name("2024");
  Playlist& service = *folder.mutable_playlists()->add_playlists();
  service.set_type(Playlist_Type_TYPE_PLAYLIST);
  service.mutable_uuid()->set_string("playlist-sunday");
  service.set_name("Sunday Service");
  auto& items = *service.mutable_items();

  PlaylistItem& worship = *items.add_items();
  worship.set_name("Worship");
  setColor(*worship.mutable_header()->mutable_color(), 0.9f, 0.5f, 0.1f);
  // Inside this function the name hides song(), the builder above.
  PlaylistItem& song = *items.add_items();
  song.set_name("Amazing Grace");
  song.mutable_presentation()->mutable_documentpath()->set_absolutestring(
      "file:///C:/Users/Worship/Documents/ProPresenter/Libraries/Default/Amazing%20Grace.pro");
  // The same id that song() gives its arrangement; the playlist stores it next to the display
  // name.
  song.mutable_presentation()->mutable_arrangement()->set_string("arrangement-1");
  song.mutable_presentation()->set_arrangementname("Sunday");
  PlaylistItem& sermon = *items.add_items();
  sermon.set_name("Sermon");
  sermon.mutable_header();  // a header without colour
  PlaylistItem& countdown = *items.add_items();
  countdown.set_name("Countdown");
  countdown.mutable_cue()->mutable_uuid()->set_string("cue-countdown");
  // Calling mutable_placeholder() is enough to make the member present, although the message is
  // empty and the item has no name.
  items.add_items()->mutable_placeholder();
  return d;
}

void expectSame(const google::protobuf::Message& original, const google::protobuf::Message& decoded) {
  std::string difference;
  // The string is attached before Compare runs, which fills it with the differing fields for the
  // failure text. By default the comparison also treats an unset field and one explicitly set to
  // its default as different, so lost presence is caught.
  google::protobuf::util::MessageDifferencer differ;
  differ.ReportDifferencesToString(&difference);
  EXPECT_TRUE(differ.Compare(original, decoded)) << difference;
}

TEST(Pp7Documents, ASongDecodesToTheSameValues) {
  const Presentation original = song();
  // fromStdString copies by length, not up to the first zero byte, which matters because encoded
  // numbers contain zero bytes.
  const auto decoded = decodePp7Presentation(QByteArray::fromStdString(original.SerializeAsString()));
  ASSERT_TRUE(decoded.ok()) << decoded.error->description().toStdString();
  expectSame(original, decoded.message);

  const Presentation& p = decoded.message;
  ASSERT_EQ(p.cues_size(), 3);
  const PresentationSlide& first = p.cues(0).actions(0).slide().presentation();
  // The text ends in a byte FF, which can't occur in UTF-8, so equality shows that the field
  // passes through as raw bytes.
  EXPECT_EQ(first.baseslide().elements(0).element().text().rtfdata(), kVerseRtf);
  EXPECT_EQ(first.notes().rtfdata(), "{\\rtf1 Slow start}");
  EXPECT_TRUE(first.baseslide().has_backgroundcolor());
  EXPECT_EQ(first.baseslide().size().height(), 1080);
  const Action& media = p.cues(1).actions(1);
  EXPECT_EQ(media.type(), Action_ActionType_ACTION_TYPE_MEDIA);
  EXPECT_TRUE(media.media().element().has_video());
  EXPECT_EQ(media.media().element().url().local().root(), URL_LocalRelativePath_Root_ROOT_USER_DOCUMENTS);
  EXPECT_EQ(p.cues(2).actions(0).clear().targetlayer(), Action_ClearType_ClearTargetLayer_CLEAR_TARGET_LAYER_SLIDE);
  EXPECT_EQ(p.cuegroups(0).cueidentifiers(1).string(), "cue-2");
  EXPECT_TRUE(p.cuegroups(0).group().has_color());
  // Reading color() here would give a default colour with all parts 0, so presence is the only
  // sign that none was set.
  EXPECT_FALSE(p.cuegroups(1).group().has_color());
  EXPECT_EQ(p.arrangements(0).groupidentifiers_size(), 3);
  EXPECT_EQ(p.transition().effect().name(), "Dissolve");
  EXPECT_FALSE(p.has_biblereference());
}

TEST(Pp7Documents, APlaylistTreeDecodesToTheSameValues) {
  const PlaylistDocument original = sundayPlaylists();
  const auto decoded = decodePp7PlaylistDocument(QByteArray::fromStdString(original.SerializeAsString()));
  ASSERT_TRUE(decoded.ok()) << decoded.error->description().toStdString();
  expectSame(original, decoded.message);

  // Follows the tree down: the first child of the root is the folder, and the folder's first child
  // is the service.
  const Playlist& service = decoded.message.rootnode().playlists().playlists(0).playlists().playlists(0);
  EXPECT_EQ(service.name(), "Sunday Service");
  ASSERT_TRUE(service.has_items());
  const auto& items = service.items().items();
  // Must stop the test on a wrong count, since the lines below index up to items[4].
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0].kind_case(), PlaylistItem::kHeader);
  EXPECT_TRUE(items[0].header().has_color());
  EXPECT_EQ(items[1].presentation().arrangementname(), "Sunday");
  EXPECT_TRUE(items[2].has_header());
  // The third item is a header that exists but carries no colour, so the two levels of presence
  // are checked apart.
  EXPECT_FALSE(items[2].header().has_color());
  EXPECT_TRUE(items[3].has_cue());
  EXPECT_TRUE(items[4].has_placeholder());
}

TEST(Pp7Documents, GroupPresetsDecodeToTheSameValues) {
  ProGroupsDocument original;
  Group& chorus = *original.add_groups();
  chorus.set_name("Chorus");
  setColor(*chorus.mutable_color(), 0.8f, 0.1f, 0.1f);
  // A group with only a name, so that the absent colour can be checked after decoding.
  original.add_groups()->set_name("Tag");
  const auto decoded = decodePp7GroupsDocument(QByteArray::fromStdString(original.SerializeAsString()));
  ASSERT_TRUE(decoded.ok());
  expectSame(original, decoded.message);
  EXPECT_FALSE(decoded.message.groups(1).has_color());
}

TEST(Pp7Documents, RootDecodersReportFaultsInTheirOwnMessages) {
  std::string bytes = song().SerializeAsString();
  // Dropping the last three bytes leaves the final top-level field shorter than its length claims.
  bytes.resize(bytes.size() - 3);
  const auto cut = decodePp7Presentation(QByteArray::fromStdString(bytes));
  ASSERT_TRUE(cut.error);
  // Checks only the prefix, because the message named depends on which field ends the encoded
  // song.
  EXPECT_TRUE(cut.error->message.startsWith("rv.data."));
  // Much of the song was intact before the cut, yet none of it may be left in the result.
  EXPECT_EQ(cut.message.ByteSizeLong(), 0u);

  // In FF the continuation bit is set, so the first key doesn't end within the five bytes a key
  // may take. The error is therefore in the root message, before any field is known.
  const auto garbage = decodePp7PlaylistDocument(QByteArray("\xff\xff\xff\xff\xff\xff", 6));
  ASSERT_TRUE(garbage.error);
  EXPECT_EQ(garbage.error->message, "rv.data.PlaylistDocument");
}

}  // namespace
}  // namespace tivro::test::pp7_documents
