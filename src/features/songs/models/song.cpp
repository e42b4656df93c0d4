#include "features/songs/models/song.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

QString stringMember(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

QStringList stringList(const Json& object, const char* key) {
  QStringList out;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return out;
  for (const Json& item : *it)
    if (item.is_string()) out << QString::fromStdString(item.get<std::string>());
  return out;
}

Json stringArray(const QStringList& list) {
  Json out = Json::array();
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

bool hasId(const Json& json) {
  if (!json.is_object()) return false;
  const auto it = json.find("id");
  return it != json.end() && it->is_string() && !it->get<std::string>().empty();
}

template <class T>
QList<T> readList(const Json& object, const char* key) {
  QList<T> out;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return out;
  for (const Json& item : *it)
    if (auto value = T::fromJson(item)) out << *value;
  return out;
}

}  // namespace

Json SongDetails::toJson() const {
  return Json{{"artist", artist.toStdString()},       {"author", author.toStdString()},
              {"publisher", publisher.toStdString()}, {"copyrightYear", copyrightYear.toStdString()},
              {"ccliNumber", ccliNumber.toStdString()}, {"notes", notes.toStdString()}};
}

SongDetails SongDetails::fromJson(const Json& json) {
  if (!json.is_object()) return {};
  return {stringMember(json, "artist"),        stringMember(json, "author"),     stringMember(json, "publisher"),
          stringMember(json, "copyrightYear"), stringMember(json, "ccliNumber"), stringMember(json, "notes")};
}

Json SongSection::toJson() const {
  return Json{{"id", id.toStdString()}, {"name", name.toStdString()}, {"color", color}, {"slideIds", stringArray(slideIds)}};
}

std::optional<SongSection> SongSection::fromJson(const Json& json) {
  if (!hasId(json)) return std::nullopt;
  SongSection section{stringMember(json, "id"), stringMember(json, "name")};
  const auto color = json.find("color");
  if (color != json.end() && color->is_number_integer()) section.color = color->get<qint64>();
  section.slideIds = stringList(json, "slideIds");
  return section;
}

Json SongArrangement::toJson() const {
  return Json{{"id", id.toStdString()}, {"name", name.toStdString()}, {"sectionIds", stringArray(sectionIds)}};
}

std::optional<SongArrangement> SongArrangement::fromJson(const Json& json) {
  if (!hasId(json)) return std::nullopt;
  return SongArrangement{stringMember(json, "id"), stringMember(json, "name"), stringList(json, "sectionIds")};
}

QString Song::encode() const {
  Json json;
  json["v"] = 1;
  json["details"] = details.toJson();
  json["sections"] = Json::array();
  for (const SongSection& s : sections) json["sections"].push_back(s.toJson());
  json["arrangements"] = Json::array();
  for (const SongArrangement& a : arrangements) json["arrangements"].push_back(a.toJson());
  json["defaultArrangementId"] = defaultArrangementId ? Json(defaultArrangementId->toStdString()) : Json(nullptr);
  return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<Song> Song::decode(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  const Json json = Json::parse(text->toStdString(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  Song song;
  if (const auto d = json.find("details"); d != json.end() && d->is_object()) song.details = SongDetails::fromJson(*d);
  song.sections = readList<SongSection>(json, "sections");
  song.arrangements = readList<SongArrangement>(json, "arrangements");
  if (const auto id = json.find("defaultArrangementId"); id != json.end() && id->is_string())
    song.defaultArrangementId = QString::fromStdString(id->get<std::string>());
  return song;
}

Song Song::withSlideIdsMapped(const QHash<QString, QString>& mapping) const {
  Song copy = *this;
  for (SongSection& section : copy.sections) {
    QStringList mapped;
    for (const QString& id : section.slideIds)
      if (const auto it = mapping.constFind(id); it != mapping.constEnd()) mapped << *it;
    section.slideIds = mapped;
  }
  return copy;
}

}  // namespace tivro
