/*
 * Turns the export's value types into JSON and back. Each toJson builds an ordered_json, so keys
 * appear in the order they are set, and the matching fromJson reads the same keys again. The
 * conversions nest: the content object calls its parts, and lists of records go through arrayOf
 * and listOf, or through a loop of their own for slides and lyrics lines. Raw bytes enter by
 * decodeExportJsonObject, whose object can then be handed to a fromJson. No state is kept between
 * calls, and a wrong type found by the transfer_json helpers leaves as a SlideFormatError.
 */
#include "features/data_transfer/models/tivro_export_format.h"

#include "features/data_transfer/models/transfer_json.h"
#include "features/media/services/media_storage.h"

#include <algorithm>

namespace tivro {

namespace sj = slide_json;
using transfer_json::objectsIn;
using transfer_json::optionalInteger;
using transfer_json::optionalNumber;
using transfer_json::text;

// An unset change keeps the current value, while an explicit false is a change like any other.
// With shows and media both true and only media set to false in the changes, the result has shows
// true and media false.
TivroDataExportSelection TivroDataExportSelection::copyWith(const TivroDataExportSelectionChanges& c) const {
  return {c.shows.value_or(shows), c.media.value_or(media), c.scripture.value_or(scripture),
          c.settings.value_or(settings)};
}

ExportJson TivroDataExportSelection::toJson() const {
  return {{"shows", shows}, {"media", media}, {"scripture", scripture}, {"settings", settings}};
}

TivroDataExportSelection TivroDataExportSelection::fromJson(const ExportJson& json) {
  // Filled by position, so the arguments must follow the field order in the header. All four are
  // bool: swapping two would still compile and exchange two parts unnoticed.
  return {sj::strictBool(json, "shows"), sj::strictBool(json, "media"), sj::strictBool(json, "scripture"),
          sj::strictBool(json, "settings")};
}

ExportJson TivroDataExportCounts::toJson() const {
  return {{"libraries", libraries},       {"presentations", presentations},
          {"playlists", playlists},       {"playlistEntries", playlistEntries},
          {"slides", slides},             {"mediaItems", mediaItems},
          {"lyricsDocuments", lyricsDocuments}, {"bibleVersions", bibleVersions},
          {"bibleVerses", bibleVerses}};
}

// The numbers are taken from the JSON alone and are not compared with the lists in the content. A
// stored -3 gives max(0, -3) = 0, the same result as a missing key.
TivroDataExportCounts TivroDataExportCounts::fromJson(const ExportJson& json) {
  // A count below zero is no count; it reads as none.
  const auto count = [&json](const char* key) { return std::max<qint64>(0, sj::integer(json, key, 0)); };
  // Nine integers matched to the fields purely by position, so the order here has to follow the
  // struct; the compiler cannot notice an exchange.
  return {count("libraries"),       count("presentations"), count("playlists"),
          count("playlistEntries"), count("slides"),        count("mediaItems"),
          count("lyricsDocuments"), count("bibleVersions"), count("bibleVerses")};
}

ExportJson TivroDataExportManifest::toJson() const {
  // Keys are set one at a time on an ordered object, so the order of these statements is the order
  // in the written text.
  ExportJson json = ExportJson::object();
  json["schemaVersion"] = schemaVersion;
  json["packageKind"] = text(packageKind);
  json["exportedAt"] = exportedAt;
  json["sourceWorkspaceId"] = text(sourceWorkspaceId);
  json["sourceWorkspaceName"] = text(sourceWorkspaceName);
  json["selection"] = selection.toJson();
  json["contentFile"] = text(contentFile);
  json["counts"] = counts.toJson();
  return json;
}

TivroDataExportManifest TivroDataExportManifest::fromJson(const ExportJson& json) {
  TivroDataExportManifest m;
  // The fallback 0 differs from kTivroExportSchemaVersion, and the empty packageKind below differs
  // from kTivroExportPackageKind, so a manifest without these keys does not look like a current
  // one. Both are only stored here; reading rejects neither.
  m.schemaVersion = sj::integer(json, "schemaVersion", 0);
  m.packageKind = sj::string(json, "packageKind", {});
  m.exportedAt = sj::integer(json, "exportedAt", 0);
  m.sourceWorkspaceId = sj::string(json, "sourceWorkspaceId", {});
  m.sourceWorkspaceName = sj::string(json, "sourceWorkspaceName", {});
  // A missing or null selection leaves the default, with all four parts false; a value of another
  // type throws.
  if (const ExportJson* s = transfer_json::object(json, "selection")) m.selection = TivroDataExportSelection::fromJson(*s);
  // A manifest that does not name its content file points to the standard entry,
  // "data/export.json".
  m.contentFile = sj::string(json, "contentFile", kTivroExportContentEntry);
  if (const ExportJson* c = transfer_json::object(json, "counts")) m.counts = TivroDataExportCounts::fromJson(*c);
  return m;
}

ExportJson ExportedLibrary::toJson() const {
  ExportJson json = ExportJson::object();
  json["id"] = text(id);
  json["name"] = text(name);
  // An unset number is written as null, not 0, so "no sort order" and "sort order 0" stay apart
  // after reading back.
  json["sortOrder"] = optionalNumber(sortOrder);
  json["colorValue"] = optionalNumber(colorValue);
  json["iconName"] = sj::optionalText(iconName);
  json["createdAt"] = createdAt;
  json["updatedAt"] = updatedAt;
  return json;
}

ExportedLibrary ExportedLibrary::fromJson(const ExportJson& json) {
  // Filled by position in the order of the struct's fields. The fallback name repeats the default
  // in the header, so the two have to change together.
  return {sj::string(json, "id", {}),         sj::string(json, "name", QStringLiteral("Library")),
          optionalInteger(json, "sortOrder"), optionalInteger(json, "colorValue"),
          sj::optionalString(json, "iconName"), sj::integer(json, "createdAt", 0),
          sj::integer(json, "updatedAt", 0)};
}

ExportJson ExportedPresentation::toJson() const {
  ExportJson json = ExportJson::object();
  json["id"] = text(id);
  json["deckId"] = text(deckId);
  json["libraryId"] = sj::optionalText(libraryId);
  json["title"] = text(title);
  // The enum is stored as text. What presentationTypeToString writes must stay readable by
  // presentationTypeFromString, or the type is lost on the way back.
  json["type"] = text(presentationTypeToString(type));
  json["notes"] = sj::optionalText(notes);
  json["transitionType"] = text(transitionType);
  json["transitionDurationMs"] = transitionDurationMs;
  json["createdAt"] = createdAt;
  json["updatedAt"] = updatedAt;
  // Left out entirely when unset, unlike libraryId and notes, which are written as null. Both
  // forms read back as unset.
  if (songJson) json["songJson"] = text(*songJson);
  return json;
}

ExportedPresentation ExportedPresentation::fromJson(const ExportJson& json) {
  ExportedPresentation p;
  p.id = sj::string(json, "id", {});
  p.deckId = sj::string(json, "deckId", {});
  p.libraryId = sj::optionalString(json, "libraryId");
  p.title = sj::string(json, "title", QStringLiteral("Presentation"));
  // A missing type becomes the text "presentation" and takes the same conversion as a stored one,
  // so there is one path for both.
  p.type = presentationTypeFromString(sj::string(json, "type", QStringLiteral("presentation")));
  p.notes = sj::optionalString(json, "notes");
  p.transitionType = sj::string(json, "transitionType", QStringLiteral("cut"));
  p.transitionDurationMs = sj::integer(json, "transitionDurationMs", 0);
  p.createdAt = sj::integer(json, "createdAt", 0);
  p.updatedAt = sj::integer(json, "updatedAt", 0);
  // Kept as a string and not parsed, so broken JSON inside it does not fail the read here.
  p.songJson = sj::optionalString(json, "songJson");
  return p;
}

ExportJson ExportedPlaylist::toJson() const {
  return {{"id", text(id)}, {"name", text(name)}, {"createdAt", createdAt}, {"updatedAt", updatedAt}};
}

ExportedPlaylist ExportedPlaylist::fromJson(const ExportJson& json) {
  return {sj::string(json, "id", {}), sj::string(json, "name", QStringLiteral("Playlist")),
          sj::integer(json, "createdAt", 0), sj::integer(json, "updatedAt", 0)};
}

ExportJson ExportedPlaylistEntry::toJson() const {
  ExportJson json = ExportJson::object();
  json["id"] = text(id);
  json["playlistId"] = text(playlistId);
  json["presentationId"] = sj::optionalText(presentationId);
  json["sortOrder"] = sortOrder;
  json["labelOverride"] = sj::optionalText(labelOverride);
  // The snapshot is JSON text held in a string. It is written as an escaped string value, not as a
  // nested object.
  json["snapshotJson"] = sj::optionalText(snapshotJson);
  json["entryType"] = text(playlistEntryTypeToString(entryType));
  json["createdAt"] = createdAt;
  json["updatedAt"] = updatedAt;
  // As with songJson, the key appears only when there is a value; the other optional fields of an
  // entry are written as null.
  if (arrangementId) json["arrangementId"] = text(*arrangementId);
  return json;
}

ExportedPlaylistEntry ExportedPlaylistEntry::fromJson(const ExportJson& json) {
  ExportedPlaylistEntry e;
  e.id = sj::string(json, "id", {});
  e.playlistId = sj::string(json, "playlistId", {});
  e.presentationId = sj::optionalString(json, "presentationId");
  e.sortOrder = sj::integer(json, "sortOrder", 0);
  e.labelOverride = sj::optionalString(json, "labelOverride");
  e.snapshotJson = sj::optionalString(json, "snapshotJson");
  // Spaces around the word and its case are ignored, so " Header " still gives a header.
  // Everything else, including a missing or unknown type, falls back to a presentation entry and
  // raises no error.
  e.entryType = sj::string(json, "entryType", {}).trimmed().toLower() == u"header" ? PlaylistEntryType::header
                                                                                  : PlaylistEntryType::presentation;
  e.createdAt = sj::integer(json, "createdAt", 0);
  e.updatedAt = sj::integer(json, "updatedAt", 0);
  e.arrangementId = sj::optionalString(json, "arrangementId");
  return e;
}

ExportJson ExportedSlideDeck::toJson() const {
  // Starting from an explicit array makes a deck without slides write [] and not null, which is
  // what a default-built JSON value would be.
  ExportJson items = ExportJson::array();
  for (const Slide& s : slides) items.push_back(s.toJson());
  // Moving the finished array spares a second copy of all the slides.
  return {{"id", text(id)}, {"name", text(name)}, {"updatedAt", updatedAt}, {"slides", std::move(items)}};
}

ExportedSlideDeck ExportedSlideDeck::fromJson(const ExportJson& json) {
  ExportedSlideDeck d;
  d.id = sj::string(json, "id", {});
  d.name = sj::string(json, "name", QStringLiteral("Deck"));
  d.updatedAt = sj::integer(json, "updatedAt", 0);
  // The pointers from objectsIn point into json, which outlives this loop. One element that is not
  // an object fails the whole deck; it is not skipped.
  for (const ExportJson* s : objectsIn(json, "slides")) d.slides << Slide::fromJson(*s);
  return d;
}

ExportJson ExportedLyricsLine::toJson() const { return {{"lineOrder", lineOrder}, {"lineText", text(lineText)}}; }

ExportedLyricsLine ExportedLyricsLine::fromJson(const ExportJson& json) {
  // A line keeps its stored lineOrder, while its place in the list comes from the array. Neither
  // is sorted or checked against the other.
  return {sj::integer(json, "lineOrder", 0), sj::string(json, "lineText", {})};
}

ExportJson ExportedLyricsDocument::toJson() const {
  ExportJson items = ExportJson::array();
  for (const ExportedLyricsLine& l : lines) items.push_back(l.toJson());
  return {{"id", text(id)},
          {"title", text(title)},
          {"source", sj::optionalText(source)},
          {"updatedAt", updatedAt},
          {"lines", std::move(items)}};
}

ExportedLyricsDocument ExportedLyricsDocument::fromJson(const ExportJson& json) {
  ExportedLyricsDocument d;
  d.id = sj::string(json, "id", {});
  d.title = sj::string(json, "title", QStringLiteral("Lyrics"));
  d.source = sj::optionalString(json, "source");
  d.updatedAt = sj::integer(json, "updatedAt", 0);
  // Lines are appended in array order; a missing or null "lines" gives an empty document.
  for (const ExportJson* l : objectsIn(json, "lines")) d.lines << ExportedLyricsLine::fromJson(*l);
  return d;
}

namespace {

// Works for any element type with a const toJson, and keeps the order of the list. The result is
// an array even when the list is empty.
template <class T>
ExportJson arrayOf(const QList<T>& items) {
  ExportJson out = ExportJson::array();
  for (const T& item : items) out.push_back(item.toJson());
  return out;
}

// The counterpart of arrayOf: T needs a static fromJson taking one JSON object. A missing or null
// key gives an empty list, a non-array or a non-object element throws, and an exception from one
// item abandons the whole list.
template <class T>
QList<T> listOf(const ExportJson& json, const char* key) {
  QList<T> out;
  for (const ExportJson* item : objectsIn(json, key)) out << T::fromJson(*item);
  return out;
}

}  // namespace

// All six lists are written even when empty, so a shows part that was selected but holds nothing
// still differs from one that is absent.
ExportJson TivroExportedShows::toJson() const {
  return {{"libraries", arrayOf(libraries)}, {"presentations", arrayOf(presentations)},
          {"playlists", arrayOf(playlists)}, {"playlistEntries", arrayOf(playlistEntries)},
          {"decks", arrayOf(decks)},         {"lyricsDocuments", arrayOf(lyricsDocuments)}};
}

// Links between records, such as deckId or playlistId, are plain text at this point. Reading does
// not check that the target exists in another list or that ids are unique.
TivroExportedShows TivroExportedShows::fromJson(const ExportJson& json) {
  return {listOf<ExportedLibrary>(json, "libraries"),         listOf<ExportedPresentation>(json, "presentations"),
          listOf<ExportedPlaylist>(json, "playlists"),        listOf<ExportedPlaylistEntry>(json, "playlistEntries"),
          listOf<ExportedSlideDeck>(json, "decks"),           listOf<ExportedLyricsDocument>(json, "lyricsDocuments")};
}

ExportJson TivroExportedMediaItem::toJson() const {
  ExportJson json = ExportJson::object();
  json["mediaKey"] = text(mediaKey);
  // The name written here has to be one that mediaItemTypeFromStorage understands, since fromJson
  // passes it straight on.
  json["type"] = text(mediaItemTypeName(type));
  json["displayName"] = text(displayName);
  json["relativePath"] = text(relativePath);
  json["originalFilePath"] = sj::optionalText(originalFilePath);
  json["originalSourcePath"] = sj::optionalText(originalSourcePath);
  json["mimeType"] = sj::optionalText(mimeType);
  json["metadataText"] = sj::optionalText(metadataText);
  // Unknown sizes and durations are written as null. Writing 0 would turn "not known" into a real
  // measurement when read back.
  json["sizeBytes"] = optionalNumber(sizeBytes);
  json["widthPx"] = optionalNumber(widthPx);
  json["heightPx"] = optionalNumber(heightPx);
  json["durationMs"] = optionalNumber(durationMs);
  json["hash"] = sj::optionalText(hash);
  json["createdAt"] = createdAt;
  json["updatedAt"] = updatedAt;
  return json;
}

TivroExportedMediaItem TivroExportedMediaItem::fromJson(const ExportJson& json) {
  TivroExportedMediaItem m;
  m.mediaKey = sj::string(json, "mediaKey", {});
  // A missing type is converted from "image", matching the default of the field.
  m.type = mediaItemTypeFromStorage(sj::string(json, "type", QStringLiteral("image")));
  m.displayName = sj::string(json, "displayName", QStringLiteral("Media"));
  m.relativePath = sj::string(json, "relativePath", {});
  m.originalFilePath = sj::optionalString(json, "originalFilePath");
  m.originalSourcePath = sj::optionalString(json, "originalSourcePath");
  m.mimeType = sj::optionalString(json, "mimeType");
  m.metadataText = sj::optionalString(json, "metadataText");
  // optionalInteger keeps missing and null as unset, so the four measurements can tell "not given"
  // from 0.
  m.sizeBytes = optionalInteger(json, "sizeBytes");
  m.widthPx = optionalInteger(json, "widthPx");
  m.heightPx = optionalInteger(json, "heightPx");
  m.durationMs = optionalInteger(json, "durationMs");
  m.hash = sj::optionalString(json, "hash");
  m.createdAt = sj::integer(json, "createdAt", 0);
  m.updatedAt = sj::integer(json, "updatedAt", 0);
  return m;
}

ExportJson ExportedBibleVerse::toJson() const {
  return {{"book", text(book)}, {"chapter", chapter}, {"verse", verse}, {"verseText", text(verseText)}};
}

ExportedBibleVerse ExportedBibleVerse::fromJson(const ExportJson& json) {
  // A missing chapter or verse number reads as 0, which afterwards cannot be told from a stored 0.
  return {sj::string(json, "book", {}), sj::integer(json, "chapter", 0), sj::integer(json, "verse", 0),
          sj::string(json, "verseText", {})};
}

ExportJson ExportedBibleVersion::toJson() const {
  return {{"version", text(version)},
          {"displayName", sj::optionalText(displayName)},
          {"source", sj::optionalText(source)},
          {"isBundled", isBundled},
          {"isPublicDomain", isPublicDomain},
          {"importedAt", importedAt},
          {"verses", arrayOf(verses)}};
}

ExportedBibleVersion ExportedBibleVersion::fromJson(const ExportJson& json) {
  // Filled by position. The two flags stand next to each other and share a type, as do displayName
  // and source, so an exchange would compile without complaint.
  return {sj::string(json, "version", {}),         sj::optionalString(json, "displayName"),
          sj::optionalString(json, "source"),      sj::strictBool(json, "isBundled"),
          sj::strictBool(json, "isPublicDomain"),  sj::integer(json, "importedAt", 0),
          listOf<ExportedBibleVerse>(json, "verses")};
}

// Both pairs of braces matter: the inner pair is one key with its value, the outer one the object.
// With a single pair the result would be a two-element array.
ExportJson TivroExportedScripture::toJson() const { return {{"versions", arrayOf(versions)}}; }

TivroExportedScripture TivroExportedScripture::fromJson(const ExportJson& json) {
  return {listOf<ExportedBibleVersion>(json, "versions")};
}

ExportJson TivroExportedSettings::toJson() const {
  // Has to start as an object. With neither setting present a default-built value would stay null,
  // and TivroDataExportContent::fromJson would then read the whole part as absent.
  ExportJson json = ExportJson::object();
  if (presentationSettings) json["presentationSettings"] = *presentationSettings;
  if (scriptureSettings) json["scriptureSettings"] = *scriptureSettings;
  return json;
}

TivroExportedSettings TivroExportedSettings::fromJson(const ExportJson& json) {
  TivroExportedSettings s;
  // The object is copied as it stands, including keys this code does not know. A missing or null
  // member leaves the setting unset; a value of another type throws.
  if (const ExportJson* p = transfer_json::object(json, "presentationSettings")) s.presentationSettings = *p;
  if (const ExportJson* p = transfer_json::object(json, "scriptureSettings")) s.scriptureSettings = *p;
  return s;
}

ExportJson TivroDataExportContent::toJson() const {
  ExportJson json = ExportJson::object();
  // An unset part leaves no key behind, while a part that is set but empty still writes an object.
  // That difference survives a round trip.
  if (shows) json["shows"] = shows->toJson();
  // Media is a plain list, not an optional, so the key is written even when there are no items.
  json["media"] = arrayOf(media);
  if (scripture) json["scripture"] = scripture->toJson();
  if (settings) json["settings"] = settings->toJson();
  return json;
}

TivroDataExportContent TivroDataExportContent::fromJson(const ExportJson& json) {
  TivroDataExportContent c;
  // A part that is not an object counts as absent; only "media" is held to its type.
  const auto part = [&json](const char* key) -> const ExportJson* {
    // Uses find and not transfer_json::object, which would throw on a wrong type. With "shows": []
    // the pointer is null and shows stays unset. The pointer refers into json and is used only
    // during this call.
    const auto it = json.find(key);
    return it != json.end() && it->is_object() ? &*it : nullptr;
  };
  // The leniency covers the part itself, not what it contains: "shows": {"decks": 5} is an object,
  // so reading goes on and then throws on "decks".
  if (const ExportJson* s = part("shows")) c.shows = TivroExportedShows::fromJson(*s);
  // Missing or null media gives an empty list, but "media": {} throws because it is not an array.
  c.media = listOf<TivroExportedMediaItem>(json, "media");
  if (const ExportJson* s = part("scripture")) c.scripture = TivroExportedScripture::fromJson(*s);
  if (const ExportJson* s = part("settings")) c.settings = TivroExportedSettings::fromJson(*s);
  return c;
}

// The second argument is the name used when nothing usable remains. By the rule in the header, "My
// Song (1)!" becomes "My_Song_1".
QString safeArchiveStem(const QString& text) { return sanitizeStem(text, QStringLiteral("item")); }

// Checks only that the bytes hold a JSON object. Field types are checked later, by the fromJson
// that reads the result.
ExportJson decodeExportJsonObject(const QByteArray& utf8) {
  std::optional<ExportJson> object = transfer_json::parseObject(utf8);
  // Broken text, nesting past the limit and a top-level array or number all arrive here as an
  // empty optional, so they share one message and the parser's own words are dropped.
  if (!object) throw TivroDataExportException(QStringLiteral("Export data is malformed."));
  // The dereferenced optional is an lvalue; without the move the whole JSON tree would be copied.
  return std::move(*object);
}

}  // namespace tivro
