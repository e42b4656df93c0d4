// The export file's JSON objects: defaults, the tolerant reading rules and what they refuse.
#include <gtest/gtest.h>

#include "features/data_transfer/models/tivro_export_format.h"
#include "features/data_transfer/services/tivro_data_export_service.h"

using namespace tivro;

namespace {

ExportJson parsed(const char* text) { return ExportJson::parse(text); }

}  // namespace

TEST(ExportFormat, MissingKeysAndNullsTakeTheirDefaults) {
  // packageKind is present but null and the remaining keys are absent, so both ways of having no
  // value pass through the reader and neither may throw.
  const TivroDataExportManifest manifest = TivroDataExportManifest::fromJson(parsed(R"({"packageKind":null})"));
  EXPECT_EQ(manifest.schemaVersion, 0);
  EXPECT_EQ(manifest.contentFile, "data/export.json");
  EXPECT_EQ(manifest.selection, TivroDataExportSelection{});
  EXPECT_EQ(manifest.counts, TivroDataExportCounts{});

  // The type name is trimmed and compared without regard to case, so " SONG " reads as song; the
  // title is absent here and falls back to "Presentation".
  const ExportedPresentation untitled = ExportedPresentation::fromJson(parsed(R"({"type":" SONG "})"));
  EXPECT_EQ(untitled.title, "Presentation");
  EXPECT_EQ(untitled.type, PresentationType::song);
  EXPECT_EQ(untitled.transitionType, "cut");
  // An empty title that is present stays empty. The default stands in for an absent key, not for
  // an empty value.
  EXPECT_EQ(ExportedPresentation::fromJson(parsed(R"({"title":""})")).title, "");

  // Flags are not coerced: the string "true" reads as false without an error, while a real true is
  // kept. A fractional chapter is cut, not rounded, so 3.9 gives 3.
  const ExportedBibleVersion version =
      ExportedBibleVersion::fromJson(parsed(R"({"isBundled":"true","isPublicDomain":true,"verses":[{"chapter":3.9}]})"));
  EXPECT_FALSE(version.isBundled);
  EXPECT_TRUE(version.isPublicDomain);
  EXPECT_EQ(version.verses.value(0).chapter, 3);

  EXPECT_EQ(ExportedPlaylistEntry::fromJson(parsed(R"({"entryType":" Header "})")).entryType, PlaylistEntryType::header);
  EXPECT_EQ(TivroExportedMediaItem::fromJson(parsed(R"({"type":"VIDEO"})")).type, MediaItemType::video);
  // A type name the reader does not know falls back to image instead of failing the whole file.
  EXPECT_EQ(TivroExportedMediaItem::fromJson(parsed(R"({"type":"gif"})")).type, MediaItemType::image);
}

TEST(ExportFormat, ContentPartsThatAreNoObjectCountAsAbsentButWrongTypesElsewhereFail) {
  // An array, a string and a number stand where objects belong, and each part then reads as
  // absent. The unknown key is passed over.
  const TivroDataExportContent content =
      TivroDataExportContent::fromJson(parsed(R"({"shows":[],"scripture":"x","settings":3,"unknown":1})"));
  EXPECT_FALSE(content.shows);
  EXPECT_FALSE(content.scripture);
  EXPECT_FALSE(content.settings);
  EXPECT_TRUE(content.media.isEmpty());

  // The leniency ends at the top-level parts. The media list must be an array of objects, and
  // inside a part that is an object, a wrongly typed name, settings value or deck list throws.
  for (const char* bad : {R"({"media":{}})", R"({"media":[1]})", R"({"shows":{"libraries":[{"name":5}]}})",
                          R"({"settings":{"presentationSettings":[]}})", R"({"shows":{"decks":{}}})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(TivroDataExportContent::fromJson(parsed(bad)), SlideFormatError);
  }
  // A version given as text is refused rather than converted or defaulted to 0, unlike the quoted
  // flag above, which quietly reads as false.
  EXPECT_THROW(TivroDataExportManifest::fromJson(parsed(R"({"schemaVersion":"2"})")), SlideFormatError);
}

TEST(ExportFormat, WritersUseTheTabledKeysInOrder) {
  const ExportedPlaylistEntry entry{.id = "e", .playlistId = "p"};
  // Comparing the dumped text pins the key order as well as the values, and shows that unset
  // optionals are written as null instead of being dropped.
  EXPECT_EQ(entry.toJson().dump(),
            R"({"id":"e","playlistId":"p","presentationId":null,"sortOrder":0,"labelOverride":null,)"
            R"("snapshotJson":null,"entryType":"presentation","createdAt":0,"updatedAt":0})");
  TivroDataExportManifest manifest;
  // copyWith changes just the named flag, so the other three stay false in the dump below.
  manifest.selection = TivroDataExportSelection{}.copyWith({.media = true});
  EXPECT_EQ(manifest.toJson().dump(),
            R"({"schemaVersion":0,"packageKind":"","exportedAt":0,"sourceWorkspaceId":"","sourceWorkspaceName":"",)"
            R"("selection":{"shows":false,"media":true,"scripture":false,"settings":false},)"
            R"("contentFile":"data/export.json","counts":{"libraries":0,"presentations":0,"playlists":0,)"
            R"("playlistEntries":0,"slides":0,"mediaItems":0,"lyricsDocuments":0,"bibleVersions":0,"bibleVerses":0}})");
  // Round trip of a content object with every part.
  TivroDataExportContent content;
  content.shows = TivroExportedShows{};
  content.shows->presentations << ExportedPresentation{.id = "p", .songJson = "{}"};
  content.media << TivroExportedMediaItem{.mediaKey = "k", .sizeBytes = 4};
  content.scripture = TivroExportedScripture{{ExportedBibleVersion{.version = "KJV", .verses = {{"Genesis", 1, 1, "In"}}}}};
  // One of the two settings is left unset, so the round trip also proves that an absent setting
  // comes back absent.
  content.settings = TivroExportedSettings{ExportJson{{"a", 1}}, std::nullopt};
  EXPECT_EQ(TivroDataExportContent::fromJson(content.toJson()), content);
}

TEST(ExportFormat, SafeStemsAndDestinations) {
  // A run of other characters becomes one underscore and underscores at the ends go: " (" in the
  // song name gives one, and the ")" before ".mp4" stays as one because it is not at the end. "Ä"
  // is replaced too, then trimmed, leaving "rger". When nothing remains, the stem is "item".
  const std::vector<std::pair<QString, QString>> stems{
      {"Sunrise Hills!", "Sunrise_Hills"}, {"???", "item"}, {"My Song (live).mp4", "My_Song_live_.mp4"},
      {"__a__b__", "a_b"}, {"  ", "item"}, {"Ärger", "rger"}};
  for (const auto& [in, out] : stems) EXPECT_EQ(safeArchiveStem(in), out) << in.toStdString();

  EXPECT_EQ(TivroDataExportService::withExportExtension("/x/Sunday"), "/x/Sunday.tivroexport");
  // Outer blanks are trimmed and the extension is recognised in any case, but its spelling is left
  // as typed.
  EXPECT_EQ(TivroDataExportService::withExportExtension(" /x/Sunday.TivroExport "), "/x/Sunday.TivroExport");
  // A different extension is kept and the export's own is appended after it.
  EXPECT_EQ(TivroDataExportService::withExportExtension("/x/backup.zip"), "/x/backup.zip.tivroexport");
  try {
    TivroDataExportService::withExportExtension("  ");
    // Reached when a blank destination is accepted without an exception, which would otherwise let
    // the test pass.
    ADD_FAILURE();
  } catch (const TivroDataExportException& e) {
    EXPECT_EQ(e.message(), "Choose an export destination.");
  }
}
