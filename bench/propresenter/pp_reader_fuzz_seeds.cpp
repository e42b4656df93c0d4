// Writes small starting inputs for the fuzz targets: RTF as ProPresenter writes it, a song, a
// playlist tree, a group library and a bundle holding the song and a picture.
#include <QDir>
#include <QFile>
#include <zip.h>

#include "tests/propresenter/pp7_fixture.h"

using namespace tivro::test::pp7;

namespace {

// Creates the missing parent folders first, since QFile does not, so callers can name paths such
// as rtf/song.rtf below a new root.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// Two cues, the first with shadowed text and a media action, the second with bold text and a clear
// action. The group lists both by the identifiers they were added with. The bytes serve twice: as
// a loose file and inside the bundle.
QByteArray song() {
  rv::data::Presentation p = presentation("5B0C6F1E-3B1A-4F5E-9E0C-0A1B2C3D4E5F", "Amazing Grace");
  rv::data::Cue& one = addCue(p, "c1");
  addText(one, "Amazing grace, how sweet\\par the sound").mutable_text()->mutable_shadow()->set_enable(true);
  addMedia(one, "file:///C:/Media/loop.mp4", true);
  rv::data::Cue& two = addCue(p, "c2");
  addText(two, "\\b That saved\\b0  a wretch");
  addAction(two, rv::data::Action::ACTION_TYPE_CLEAR);
  addGroup(p, "g1", "Verse 1", {"c1", "c2"});
  p.mutable_ccli()->set_songnumber(22025);
  return encode(p);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const QDir root(QString::fromLocal8Bit(argv[1]));
  write(root.filePath("rtf/song.rtf"), QByteArray::fromStdString(rtf("Amazing grace\\par \\u8220?how\\'94 sweet")));
  // Covers the tables: a font, a color table whose empty first entry means the default color, a \*
  // group that readers may skip, and line spacing of 360/240, or 1.5 lines.
  write(root.filePath("rtf/tables.rtf"),
        "{\\rtf1{\\fonttbl{\\f0\\fnil Helvetica;}}{\\colortbl;\\red255\\green0\\blue0;}{\\*\\x y}\\sl360\\slmult1 a}");
  write(root.filePath("presentation/song.pro"), song());
  rv::data::PlaylistDocument doc;
  doc.set_type(rv::data::PlaylistDocument::TYPE_PRESENTATION);
  // The list sits inside a group, so a reader has to go down two levels to reach the items.
  rv::data::Playlist& group = *doc.mutable_rootnode()->mutable_playlists()->add_playlists();
  group.set_type(rv::data::Playlist::TYPE_GROUP);
  rv::data::Playlist& list = *group.mutable_playlists()->add_playlists();
  list.set_type(rv::data::Playlist::TYPE_PLAYLIST);
  list.mutable_items()->add_items()->mutable_header();
  setUrl(*list.mutable_items()->add_items()->mutable_presentation()->mutable_documentpath(), "file:///Libraries/A/S.pro");
  write(root.filePath("playlist/doc"), encode(doc));
  rv::data::ProGroupsDocument groups;
  groups.add_groups()->set_name("Verse");
  write(root.filePath("playlist/groups"), encode(groups));

  const QString bundle = root.filePath("archive/song.probundle");
  // zip_open does not create folders, so the parent has to be there first.
  QDir().mkpath(root.filePath("archive"));
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(bundle).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return 1;
  // libzip does not copy these buffers and reads them only in zip_close, so all three must live
  // unchanged until then. The 0 passed with each source leaves their ownership here.
  const QByteArray pro = song();
  const QByteArray data = encode(doc);
  const QByteArray picture("\x89PNG\r\n\x1a\n", 8);
  // The first entry spells out std::pair so that the type of the list can be deduced; the other
  // entries then follow it.
  for (const auto& [name, bytes] : {std::pair{"Song.pro", &pro}, {"data", &data}, {"Media/loop.mp4", &picture}}) {
    zip_source_t* source = zip_source_buffer(archive, bytes->constData(), zip_uint64_t(bytes->size()), 0);
    zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
  }
  // The archive is written at this point, so its result decides the exit code.
  return zip_close(archive) == 0 ? 0 : 1;
}
