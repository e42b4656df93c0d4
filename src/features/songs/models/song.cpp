/*
 * Converts a song to and from its stored JSON text and keeps its references by id consistent:
 * sections list slide ids, arrangements list section ids. encode writes through the toJson
 * methods, and read goes back through the fromJson methods, which give defaults for mistyped
 * members and refuse items without an id. Reading does not check that the ids lead anywhere, so a
 * decoded song may name slides or sections that do not exist until pruned is called. pruned and
 * withSlideIdsMapped return changed copies and leave their own song as it was.
 */
#include "features/songs/models/song.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// A missing member and one of another kind both read as empty, so callers cannot tell them from a
// stored empty string.
QString songText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

// Items that are not strings are skipped and the rest keep their order: ["a", 3, "b"] gives "a"
// and "b".
QList<QString> songStrings(const Json& object, const char* key) {
  QList<QString> out;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return out;
  for (const Json& item : *it) {
    if (item.is_string()) out.push_back(QString::fromStdString(item.get<std::string>()));
  }
  return out;
}

Json songStringArray(const QList<QString>& values) {
  // A plain Json starts as null, so without this an empty list would be stored as null and not as
  // [].
  Json array = Json::array();
  for (const QString& value : values) array.push_back(value.toStdString());
  return array;
}

// A non-empty string "id" or none.
std::optional<QString> songItemId(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const QString id = songText(json, "id");
  if (id.isEmpty()) return std::nullopt;
  return id;
}

}  // namespace

// ordered_json writes keys in the order they are assigned, so moving a line here changes the
// stored text.
Json SongDetails::toJson() const {
  Json json = Json::object();
  json["artist"] = artist.toStdString();
  json["author"] = author.toStdString();
  json["publisher"] = publisher.toStdString();
  json["copyrightYear"] = copyrightYear.toStdString();
  json["ccliNumber"] = ccliNumber.toStdString();
  json["notes"] = notes.toStdString();
  return json;
}

SongDetails SongDetails::fromJson(const Json& json) {
  if (!json.is_object()) return {};
  // Values meet members by position, so this list must follow the declaration order in
  // SongDetails. All six are strings, and a swapped pair would still compile.
  return {songText(json, "artist"),        songText(json, "author"),     songText(json, "publisher"),
          songText(json, "copyrightYear"), songText(json, "ccliNumber"), songText(json, "notes")};
}

Json SongSection::toJson() const {
  Json json = Json::object();
  json["id"] = id.toStdString();
  json["name"] = name.toStdString();
  json["color"] = color;
  json["slideIds"] = songStringArray(slideIds);
  return json;
}

std::optional<SongSection> SongSection::fromJson(const Json& json) {
  const auto id = songItemId(json);
  if (!id) return std::nullopt;
  SongSection section{.id = *id, .name = songText(json, "name")};
  const auto color = json.find("color");
  // Without an integer here the section keeps the default colour from its declaration; a number
  // with a fraction part, such as 1.0, is refused too.
  if (color != json.end() && color->is_number_integer()) {
    section.color = color->is_number_unsigned() ? static_cast<qint64>(color->get<quint64>())
                                                : color->get<qint64>();
  }
  section.slideIds = songStrings(json, "slideIds");
  return section;
}

Json SongArrangement::toJson() const {
  Json json = Json::object();
  json["id"] = id.toStdString();
  json["name"] = name.toStdString();
  json["sectionIds"] = songStringArray(sectionIds);
  return json;
}

std::optional<SongArrangement> SongArrangement::fromJson(const Json& json) {
  const auto id = songItemId(json);
  if (!id) return std::nullopt;
  // Also filled by position: id, name, section ids.
  return SongArrangement{*id, songText(json, "name"), songStrings(json, "sectionIds")};
}

// The pointer leads into this song's own list, so it is valid only while the song lives and its
// arrangements are not changed. An unset or unknown id gives null.
const SongArrangement* Song::arrangementById(const std::optional<QString>& id) const {
  if (!id) return nullptr;
  for (const SongArrangement& arrangement : arrangements) {
    if (arrangement.id == *id) return &arrangement;
  }
  return nullptr;
}

// Sections come first, because the ids gathered from them decide what the arrangements may keep.
// Order and repeats survive: with only s1 given, a section listing s1, s2, s1 keeps s1, s1. A
// section left without slides stays, and so does an arrangement left without sections.
Song Song::pruned(const QSet<QString>& slideIds) const {
  Song song = *this;
  QSet<QString> sectionIds;
  for (SongSection& section : song.sections) {
    sectionIds.insert(section.id);
    QList<QString> kept;
    for (const QString& id : section.slideIds) {
      if (slideIds.contains(id)) kept.push_back(id);
    }
    section.slideIds = kept;
  }
  for (SongArrangement& arrangement : song.arrangements) {
    QList<QString> kept;
    for (const QString& id : arrangement.sectionIds) {
      if (sectionIds.contains(id)) kept.push_back(id);
    }
    arrangement.sectionIds = kept;
  }
  // An unset default also finds nothing here and simply stays unset.
  if (!song.arrangementById(song.defaultArrangementId)) song.defaultArrangementId.reset();
  return song;
}

// Order and repeats are kept, and two ids mapped to the same new id give it twice. Section ids do
// not change, so the arrangements need no update.
Song Song::withSlideIdsMapped(const QHash<QString, QString>& map) const {
  Song song = *this;
  for (SongSection& section : song.sections) {
    QList<QString> mapped;
    for (const QString& id : section.slideIds) {
      const auto it = map.constFind(id);
      if (it != map.constEnd()) mapped.push_back(*it);
    }
    section.slideIds = mapped;
  }
  return song;
}

QString Song::encode() const {
  Json json = Json::object();
  json["v"] = 1;
  json["details"] = details.toJson();
  Json sectionArray = Json::array();
  for (const SongSection& section : sections) sectionArray.push_back(section.toJson());
  json["sections"] = sectionArray;
  Json arrangementArray = Json::array();
  for (const SongArrangement& arrangement : arrangements) arrangementArray.push_back(arrangement.toJson());
  json["arrangements"] = arrangementArray;
  // An unset default is written as an explicit null, which read takes as unset because it accepts
  // only a string.
  json["defaultArrangementId"] =
      defaultArrangementId ? Json(defaultArrangementId->toStdString()) : Json(nullptr);
  // Invalid UTF-8 is replaced and does not throw, so encoding cannot fail on odd characters.
  return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<Song> Song::decode(const std::optional<QString>& text) {
  StoredRead<Song> song = read(QStringLiteral("song"), text);
  if (!song.hasValue()) return std::nullopt;
  return std::move(song).value();
}

StoredRead<Song> Song::read(const QString& key, const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return StoredRead<Song>::absent(key);
  const StoredRead<StoredJson> stored = parseStoredJson(key, text);
  // The failed result is typed for StoredJson; map serves to return it as a StoredRead of Song.
  if (!stored.hasValue()) return stored.map([](const StoredJson&) { return Song{}; });
  const Json& json = stored.value();
  if (!json.is_object()) return StoredRead<Song>::unreadable(key, *text, QStringLiteral("not a JSON object"));
  Song song;
  const auto details = json.find("details");
  if (details != json.end() && details->is_object()) song.details = SongDetails::fromJson(*details);
  const auto sections = json.find("sections");
  if (sections != json.end() && sections->is_array()) {
    for (const Json& item : *sections) {
      // An item that fromJson refuses is dropped alone, so one bad entry does not cost the rest of
      // the song.
      if (auto section = SongSection::fromJson(item)) song.sections.push_back(*section);
    }
  }
  const auto arrangements = json.find("arrangements");
  if (arrangements != json.end() && arrangements->is_array()) {
    for (const Json& item : *arrangements) {
      if (auto arrangement = SongArrangement::fromJson(item)) song.arrangements.push_back(*arrangement);
    }
  }
  const auto defaultId = json.find("defaultArrangementId");
  if (defaultId != json.end() && defaultId->is_string()) {
    // Kept even when it names no arrangement; pruned is what clears such a default.
    song.defaultArrangementId = QString::fromStdString(defaultId->get<std::string>());
  }
  return StoredRead<Song>::of(key, std::move(song));
}

}  // namespace tivro
