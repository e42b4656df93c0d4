/*
 * Converts library snapshots to and from JSON and decodes the gzip form. decode inflates the bytes
 * under a limit, checks the encoding, parses, accepts the format version and only then hands the
 * document to fromJson. The small readers above it check presence and type and throw on the first
 * mismatch, so a half-filled snapshot is never returned. The toJson methods write the same member
 * names that the fromJson methods read, so the two sides have to change together.
 */
#include "features/backup/data/library_snapshot.h"

#include "platform/async/outside_read.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// Throws a plain runtime_error. decode reports it as a SnapshotFormatError, but a direct caller of
// fromJson sees it as it is.
[[noreturn]] void malformed(const std::string& what) { throw std::runtime_error(what); }

// Tests presence alone: a null value passes here and is refused by the typed readers. The
// reference points into `json`, which must outlive it.
const Json& required(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end()) malformed(std::string("missing ") + key);
  return *it;
}

QString requiredString(const Json& json, const char* key) {
  const Json& v = required(json, key);
  if (!v.is_string()) malformed(std::string(key) + " is not a string");
  return QString::fromStdString(v.get<std::string>());
}

// A number written as 3.0 is parsed as floating point and refused; 3 is accepted.
qint64 requiredInteger(const Json& json, const char* key) {
  const Json& v = required(json, key);
  if (!v.is_number_integer()) malformed(std::string(key) + " is not an integer");
  return v.get<qint64>();
}

// An absent member and a null mean the same, but a value of another type is still an error.
std::optional<QString> optionalString(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) malformed(std::string(key) + " is not a string");
  return QString::fromStdString(it->get<std::string>());
}

Json nullable(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

const Json& requiredArray(const Json& json, const char* key) {
  const Json& v = required(json, key);
  if (!v.is_array()) malformed(std::string(key) + " is not an array");
  return v;
}

// Checks just that each row is an object. Its columns and values are judged later, against the
// local schema, by prepareRestore.
LibrarySnapshot::Rows readRows(const Json& json, const char* key) {
  LibrarySnapshot::Rows rows;
  for (const Json& row : requiredArray(json, key)) {
    if (!row.is_object()) malformed(std::string(key) + " holds a row that is not an object");
    rows.push_back(row);
  }
  return rows;
}

// Starting from an explicit array makes an empty table `[]`; a default Json would be null, which
// requiredArray refuses on reading.
Json rowsJson(const LibrarySnapshot::Rows& rows) {
  Json out = Json::array();
  for (const Json& row : rows) out.push_back(row);
  return out;
}

}  // namespace

// ordered_json keeps insertion order, so the order of these statements is the order of the members
// in the text.
Json SnapshotMedia::toJson() const {
  Json out = Json::object();
  out["mediaKey"] = mediaKey.toStdString();
  out["sha256"] = sha256.toStdString();
  out["mediaType"] = mediaType.toStdString();
  out["fileName"] = fileName.toStdString();
  out["sizeBytes"] = sizeBytes;
  out["originalFilePath"] = originalFilePath.toStdString();
  out["thumbnailSha256"] = nullable(thumbnailSha256);
  out["originalThumbnailPath"] = nullable(originalThumbnailPath);
  return out;
}

SnapshotMedia SnapshotMedia::fromJson(const Json& json) {
  if (!json.is_object()) malformed("a media entry is not an object");
  SnapshotMedia m;
  m.mediaKey = requiredString(json, "mediaKey");
  m.sha256 = requiredString(json, "sha256");
  m.mediaType = requiredString(json, "mediaType");
  m.fileName = requiredString(json, "fileName");
  m.sizeBytes = requiredInteger(json, "sizeBytes");
  m.originalFilePath = requiredString(json, "originalFilePath");
  m.thumbnailSha256 = optionalString(json, "thumbnailSha256");
  m.originalThumbnailPath = optionalString(json, "originalThumbnailPath");
  return m;
}

Json SnapshotTranslation::toJson() const {
  // A braced list made up of pairs that start with a string becomes a JSON object, not an array.
  return Json{{"version", version.toStdString()}, {"sha256", sha256.toStdString()}, {"rowCount", rowCount}};
}

SnapshotTranslation SnapshotTranslation::fromJson(const Json& json) {
  if (!json.is_object()) malformed("a translation entry is not an object");
  // Filled by position, so the order must follow the struct's members; two swapped strings would
  // still compile.
  return {requiredString(json, "version"), requiredString(json, "sha256"), requiredInteger(json, "rowCount")};
}

Json LibrarySnapshot::toJson() const {
  Json out = Json::object();
  out["formatVersion"] = formatVersion;
  out["slideDecks"] = rowsJson(slideDecks);
  out["slides"] = rowsJson(slides);
  out["libraries"] = rowsJson(libraries);
  out["presentations"] = rowsJson(presentations);
  out["playlists"] = rowsJson(playlists);
  out["playlistEntries"] = rowsJson(playlistEntries);
  out["lyricsDocuments"] = rowsJson(lyricsDocuments);
  out["lyricsLines"] = rowsJson(lyricsLines);
  out["mediaItems"] = rowsJson(mediaItems);
  Json settingsJson = Json::object();
  for (auto it = settings.begin(); it != settings.end(); ++it) settingsJson[it.key().toStdString()] = it.value().toStdString();
  out["settings"] = settingsJson;
  Json mediaJson = Json::array();
  for (const SnapshotMedia& m : media) mediaJson.push_back(m.toJson());
  out["media"] = mediaJson;
  Json translationsJson = Json::array();
  for (const SnapshotTranslation& t : translations) translationsJson.push_back(t.toJson());
  out["translations"] = translationsJson;
  return out;
}

// Every section is required, so an empty table must be present as `[]`. The version number is
// stored without being judged; decode has done that before calling.
LibrarySnapshot LibrarySnapshot::fromJson(const Json& json) {
  LibrarySnapshot s;
  s.formatVersion = requiredInteger(json, "formatVersion");
  s.slideDecks = readRows(json, "slideDecks");
  s.slides = readRows(json, "slides");
  s.libraries = readRows(json, "libraries");
  s.presentations = readRows(json, "presentations");
  s.playlists = readRows(json, "playlists");
  s.playlistEntries = readRows(json, "playlistEntries");
  s.lyricsDocuments = readRows(json, "lyricsDocuments");
  s.lyricsLines = readRows(json, "lyricsLines");
  s.mediaItems = readRows(json, "mediaItems");
  const Json& settings = required(json, "settings");
  if (!settings.is_object()) malformed("settings is not an object");
  for (const auto& [key, value] : settings.items()) {
    if (!value.is_string()) malformed("setting " + key + " is not a string");
    s.settings.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
  }
  for (const Json& m : requiredArray(json, "media")) s.media.push_back(SnapshotMedia::fromJson(m));
  for (const Json& t : requiredArray(json, "translations")) s.translations.push_back(SnapshotTranslation::fromJson(t));
  return s;
}

LibrarySnapshot LibrarySnapshot::decode(const QByteArray& bytes, qint64 inflateLimit, const WorkerStop* stop) {
  const QByteArray text = readOutside<SnapshotFormatError>(
      [&] { return gunzip(bytes, inflateLimit, stop); },
      [](const QString& why) { return SnapshotFormatError("Library snapshot is not gzip JSON: " + why.toStdString()); });
  // Stands outside the readOutside calls, so whatever it throws reaches the caller without their
  // message prefixes.
  requireUtf8(text);
  quint32 seen = 0;
  // Looks at `stop` once per 65536 parse events: 200000 events give three checks. It dereferences
  // `stop` without a test, so it may be passed to the parser only when `stop` is set, as the
  // choice below does. Returning true keeps the parsed value; false would discard it.
  const Json::parser_callback_t checkingStop = [stop, &seen](int, Json::parse_event_t, Json&) {
    if (++seen % 65536 == 0) stop->throwIfStopped();
    return true;
  };
  const Json parsed = readOutside<SnapshotFormatError>(
      [&] {
        return stop ? Json::parse(text.constData(), text.constData() + text.size(), checkingStop)
                    : Json::parse(text.constData(), text.constData() + text.size());
      },
      [](const QString& why) { return SnapshotFormatError("Invalid JSON: " + why.toStdString()); });
  if (!parsed.is_object()) throw SnapshotFormatError("Library snapshot must be a JSON object");
  const auto version = parsed.find("formatVersion");
  // Versions 1 and 2 go through the same fromJson. The type test comes before get, so a text or a
  // 2.0 counts as unsupported, and a missing version is reported as null.
  const bool supported = version != parsed.end() && version->is_number_integer() &&
                         (version->get<qint64>() == 1 || version->get<qint64>() == 2);
  if (!supported) throw SnapshotFormatError("Unsupported library snapshot format " + (version == parsed.end() ? "null" : version->dump()));
  return readOutside<SnapshotFormatError>(
      [&] { return fromJson(parsed); },
      [](const QString& why) { return SnapshotFormatError("Malformed library snapshot: " + why.toStdString()); });
}

}  // namespace tivro
