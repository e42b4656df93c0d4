// Writes a starting corpus for pp7_fuzz into the folder given as the only argument: one small
// document of each root kind, touching the messages a reader goes through.
#include "tivro_propresenter/src/gen/pp7_roots.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

using namespace rv::data;

// Fills one field or a few in many different messages, so that small mutations reach many branches
// of the decoder. The references returned by the add and mutable calls point into p, which owns
// everything.
Presentation seedPresentation() {
  Presentation p;
  p.mutable_uuid()->set_string("8E2F5C1A-0000-4000-8000-000000000001");
  p.set_name("Seed Song");
  p.mutable_ccli()->set_songnumber(1);
  p.mutable_biblereference()->set_bookname("John");
  p.mutable_transition()->mutable_effect()->set_name("Dissolve");
  Cue& text = *p.add_cues();
  text.mutable_uuid()->set_string("c1");
  Action& show = *text.add_actions();
  show.set_type(Action_ActionType_ACTION_TYPE_PRESENTATION_SLIDE);
  Slide& slide = *show.mutable_slide()->mutable_presentation()->mutable_baseslide();
  slide.mutable_size()->set_width(1920);
  Graphics_Element& box = *slide.add_elements()->mutable_element();
  box.mutable_text()->set_rtfdata("{\\rtf1\\ansi\\f0\\fs80 Seed\\par}");
  box.mutable_text()->mutable_attributes()->add_customattributes()->set_capitalization(
      Graphics_Text_Attributes_Capitalization_CAPITALIZATION_ALL_CAPS);
  box.mutable_fill()->mutable_gradient()->add_stops()->mutable_color()->set_alpha(1);
  box.mutable_stroke()->add_pattern(2.0);
  box.mutable_path()->mutable_shape()->set_type(Graphics_Path_Shape_Type_TYPE_ELLIPSE);
  Cue& media = *p.add_cues();
  Media& element = *media.add_actions()->mutable_media()->mutable_element();
  element.mutable_url()->mutable_local()->set_path("Media/a.mp4");
  // Calling mutable_direction without setting anything still marks the message as present, so it
  // is encoded with length zero and the decoder meets it.
  element.mutable_video()->mutable_drawing()->add_effects()->add_variables()->mutable_direction();
  Presentation_CueGroup& group = *p.add_cuegroups();
  group.mutable_group()->set_name("Verse");
  // The same identifier as the first cue above, so the group refers to a cue that exists in the
  // document.
  group.add_cueidentifiers()->set_string("c1");
  p.add_arrangements()->add_groupidentifiers()->set_string("g1");
  return p;
}

// One playlist below the root with five items, each filling a different field: header,
// presentation, cue, placeholder and planning center. Where nothing is set after a mutable call,
// the empty message is still written.
PlaylistDocument seedPlaylist() {
  PlaylistDocument d;
  Playlist& list = *d.mutable_rootnode()->mutable_playlists()->add_playlists();
  list.set_name("Sunday");
  auto& items = *list.mutable_items();
  items.add_items()->mutable_header()->mutable_color()->set_red(1);
  items.add_items()->mutable_presentation()->mutable_documentpath()->set_relativepath("Libraries/A/B.pro");
  items.add_items()->mutable_cue()->add_actions()->mutable_clear();
  items.add_items()->mutable_placeholder()->mutable_linkeddata()->set_name("Later");
  items.add_items()->mutable_planningcenter()->mutable_item()->add_attachments();
  return d;
}

// One group has only a name and the other only a color, so each field is seen both present and
// absent.
ProGroupsDocument seedGroups() {
  ProGroupsDocument d;
  d.add_groups()->set_name("Chorus");
  d.add_groups()->mutable_color()->set_blue(0.5f);
  return d;
}

// True only if the file opened and took every byte. An existing file of that name is truncated, so
// a second run replaces the seeds.
bool write(const QDir& dir, const char* name, const google::protobuf::Message& message) {
  QFile file(dir.filePath(QString::fromLatin1(name)));
  const std::string bytes = message.SerializeAsString();
  return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 stands for wrong usage and 1 for a folder that is missing or cannot be written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  // The folder must already exist, as it is not created here. The chain stops at the first
  // failure, and seeds written before it stay on disk.
  if (!dir.exists() || !write(dir, "seed-presentation", seedPresentation()) ||
      !write(dir, "seed-playlist", seedPlaylist()) || !write(dir, "seed-groups", seedGroups())) {
    std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
