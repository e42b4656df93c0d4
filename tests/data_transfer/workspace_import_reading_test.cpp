// What the import refuses, and how: archives made here by libzip and by hand, with every
// message the import gives and the limits that keep a hostile file from doing harm.
#include "transfer_fixture.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

// The defaults form a manifest the import accepts; a test changes the version or the kind to have
// it refused.
QByteArray manifest(int version = 2, const char* kind = "tivro_data_export") {
  ExportJson json = {{"schemaVersion", version}, {"packageKind", kind}, {"counts", {{"mediaItems", 1}}}};
  return QByteArray::fromStdString(json.dump());
}

// One media item whose entry name and key the caller chooses. The display name "Pic" is what the
// error messages quote, and the hash is wrong on purpose.
QByteArray contentWith(const QString& relativePath, const QString& mediaKey = u"image_1"_s) {
  ExportJson media = {{"mediaKey", mediaKey.toStdString()},
                      {"type", "image"},
                      {"displayName", "Pic"},
                      {"relativePath", relativePath.toStdString()},
                      {"hash", "not the hash"}};
  return QByteArray::fromStdString(ExportJson{{"media", ExportJson::array({media})}}.dump());
}

// Encodes a real PNG in memory, so that an archive can hold a picture that decodes.
QByteArray pictureBytes() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ImportReadingTest : public TransferTest {
 protected:
  QString archive(const std::vector<ZipPart>& parts) {
    const QString path = out_.filePath(u"file%1.tivroexport"_s.arg(++made_));
    writeZip(path, parts);
    return path;
  }
  // Returns the message of an export exception, "other" for any other standard exception and
  // "imported" on success, so a file that gets through by mistake fails the comparison.
  QString failure(const QString& path, const QString& workspace = u"church.b"_s) {
    try {
      await(service(workspace)->importData(path));
    } catch (const TivroDataExportException& e) {
      return e.message();
    } catch (const std::exception& e) {
      return u"other"_s;
    }
    return u"imported"_s;
  }
  int made_ = 0;
};

}  // namespace

TEST_F(ImportReadingTest, EachMalformedFileFailsWithItsMessageAndAddsNothing) {
  const QByteArray pic = pictureBytes();
  const QString notZip = out_.filePath(u"text.tivroexport"_s);
  writeFile(notZip, "just text");
  // 4 << 20 is 4,194,304 zero bytes. They are a poor picture as well, but the archive stays tiny
  // while the entry would unpack to 4 MiB.
  QByteArray zeros(4 << 20, '\0');  // deflates far better than 1000:1
  const QString raw = out_.filePath(u"lying.tivroexport"_s);
  // Built by hand because libzip records true sizes. The last argument is half the picture's
  // length, so a picture of 100 bytes would be listed with 50.
  writeFile(raw, rawZip({{"manifest.json", manifest()},
                         {"data/export.json", contentWith(u"media/images/p.png"_s)},
                         RawZipEntry("media/images/p.png", pic, false, quint64(pic.size() / 2))}));

  // Each case gets one step further than an earlier one: file, archive, manifest, kind, version,
  // content, media. JSON that does not parse or is no object gives "malformed", whereas bytes that
  // are not UTF-8 and a wrongly typed media list surface as other exceptions. A missing version
  // reads as 0, and an empty media entry counts as unreadable, not as missing.
  const std::vector<std::pair<QString, QString>> cases{
      {out_.filePath(u"absent.tivroexport"_s), u"Export file is unavailable."_s},
      {notZip, u"Export file is not a valid Tivro export."_s},
      {archive({{u"data/export.json"_s, "{}"}}), u"Export manifest is missing."_s},
      {archive({{u"manifest.json"_s, "[1]"}}), u"Export data is malformed."_s},
      {archive({{u"manifest.json"_s, ""}}), u"Export data is malformed."_s},
      {archive({{u"manifest.json"_s, "\xff\xfe{}"}}), u"other"_s},
      {archive({{u"manifest.json"_s, manifest(2, "Tivro_Data_Export")}}), u"Unsupported export file type."_s},
      {archive({{u"manifest.json"_s, R"({"packageKind":"tivro_data_export"})"}}), u"Unsupported export version: 0."_s},
      {archive({{u"manifest.json"_s, manifest(3)}}), u"Unsupported export version: 3."_s},
      {archive({{u"manifest.json"_s, manifest()}}), u"Export content is missing."_s},
      {archive({{u"manifest.json"_s, manifest()}, {u"data/export.json"_s, "{"}}), u"Export data is malformed."_s},
      {archive({{u"manifest.json"_s, manifest()}, {u"data/export.json"_s, R"({"media":{}})"}}), u"other"_s},
      {archive({{u"manifest.json"_s, manifest()}, {u"data/export.json"_s, contentWith(u"media/images/p.png"_s)}}),
       u"Export media is missing: Pic"_s},
      {archive({{u"manifest.json"_s, manifest()},
                {u"data/export.json"_s, contentWith(u"media/images/p.png"_s)},
                {u"media/images/p.png"_s, ""}}),
       u"Export media is unreadable: Pic"_s},
      {archive({{u"manifest.json"_s, manifest()},
                {u"data/export.json"_s, contentWith(u"media/images/p.png"_s)},
                {u"media/images/p.png"_s, zeros}}),
       u"Export media is unreadable: Pic"_s},
      {raw, u"Export media is unreadable: Pic"_s},
  };
  for (const auto& [path, message] : cases) EXPECT_EQ(failure(path), message) << path.toStdString();
  // The file is no archive either, yet the message is about the workspace, so the workspace is
  // checked before the file is read.
  EXPECT_EQ(failure(notZip, u""_s), u"No active workspace is available."_s);

  // Media and presentations are both counted, since the last cases fail as late as the media step,
  // after the manifest and the content were accepted.
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM media_items"_s), 0);
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM presentations WHERE workspace_id = 'church.b'"_s), 0);
  // Covers all the failures above at once: a single folder left by any of them would show here.
  EXPECT_TRUE(stagingFolders().isEmpty());
}

// The preview counts what the file holds, whatever its manifest claims, and needs no workspace.
TEST_F(ImportReadingTest, APreviewCountsTheContentAndNeedsNoWorkspace) {
  ExportJson claims = ExportJson::parse(manifest().toStdString());
  // All three claims are false: the content holds one media item, no presentation and no Bible
  // version.
  claims["counts"] = {{"mediaItems", 42}, {"presentations", 999}, {"bibleVersions", 7}};
  // The archive has no "media/pic.png" entry, so the preview also shows that it counts the listed
  // items without needing their bytes.
  const QString path = archive({{u"manifest.json"_s, QByteArray::fromStdString(claims.dump())},
                                {u"data/export.json"_s, contentWith(u"media/pic.png"_s)}});
  const TivroDataExportPreview preview = await(service(u""_s)->previewImport(path));
  // The comparison covers all counts, so the claimed 999 presentations and 7 versions must have
  // become 0, not just the media count 1.
  EXPECT_EQ(preview.manifest.counts, (TivroDataExportCounts{.mediaItems = 1}));
  // A version this program cannot read is refused by the preview as by the import.
  const QString later = archive({{u"manifest.json"_s, manifest(3)}, {u"data/export.json"_s, contentWith(u"a.png"_s)}});
  try {
    await(service(u""_s)->previewImport(later));
    // Marks the missing exception as a failure; without it an accepted version 3 would pass
    // unnoticed.
    ADD_FAILURE() << "previewed";
  } catch (const TivroDataExportException& e) {
    EXPECT_EQ(e.message(), u"Unsupported export version: 3."_s);
  }
}

TEST_F(ImportReadingTest, EntriesAreFoundByNameButNeverWrittenUnderIt) {
  const QByteArray pic = pictureBytes();
  // The same name is used in the content and for the archive entry, so the lookup succeeds and the
  // import has every occasion to write there.
  const QString hostile = u"../../escaped/evil.png"_s;
  // The media key is hostile too, with parent steps and a semicolon, in case a file name were
  // built from it.
  const QString path = archive({{u"manifest.json"_s, manifest()},
                                {u"data/export.json"_s, contentWith(hostile, u"../../k/../x;rm"_s)},
                                {hostile, pic}});
  // The import is expected to succeed: an odd entry name is no reason to refuse, since it serves
  // as a lookup key and not as a path.
  await(service(u"church.b"_s)->importData(path));
  // Two places are checked. Seen from a staging folder directly inside tmp_, "../../escaped" lies
  // one level above tmp_, which is the second check; seen from tmp_ itself it lies two levels
  // above, which is the first.
  EXPECT_FALSE(QFileInfo::exists(QDir(tmp_.path()).absoluteFilePath(u"../../escaped"_s)));
  EXPECT_FALSE(QFileInfo::exists(QDir(tmp_.path()).absoluteFilePath(u"../escaped"_s)));
  // The wrong "hash" of the object plays no part: the bytes' own hash is stored.
  const QString stored = column(u"SELECT hash FROM media_items WHERE workspace_id = 'church.b'"_s).value(0);
  // Hashes the very bytes put into the archive, so this also proves that the picture arrived
  // unchanged.
  EXPECT_EQ(stored, QString::fromLatin1(QCryptographicHash::hash(pic, QCryptographicHash::Sha256).toHex()));
  const QString managed = column(u"SELECT file_path FROM media_items WHERE workspace_id = 'church.b'"_s).value(0);
  // The stored path must begin with the data folder, whatever the entry name and the key asked
  // for.
  EXPECT_TRUE(managed.startsWith(data_.path())) << managed.toStdString();
  EXPECT_TRUE(stagingFolders().isEmpty());
}
