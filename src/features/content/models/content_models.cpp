/*
 * Turns presentation types, playlist entry types and library categories into text and back, and
 * holds the small rules of the content models. Names sit in tables indexed by the enum value, so
 * table and enum must keep the same order. Unknown type text falls back to a plain presentation,
 * while an unknown category id gives no result. The header colour is parsed from an entry's stored
 * JSON at each call, so damaged JSON costs the colour and not the entry.
 */
#include "features/content/models/content_models.h"
#include "platform/state/stored_read.h"

#include <array>
#include <nlohmann/json.hpp>

namespace tivro {
namespace {

// These names are also what the database stores. Changing one would make existing rows with the
// old name read back as plain presentations.
const std::array<const char*, 7> kTypeNames = {"song",      "presentation", "announcement", "countdown",
                                               "media",     "scripture",    "lyrics"};

struct CategoryInfo {
  const char* id;
  const char* label;
};
// Position is the category's value, and values() makes one category for each row here. A new
// category therefore needs its row at the matching place.
const std::array<CategoryInfo, 10> kCategories = {{{"all", "All"},
                                                   {"recent", "Recent"},
                                                   {"songs", "Songs"},
                                                   {"scripture", "Scripture"},
                                                   {"announcements", "Announcements"},
                                                   {"presentations", "Presentations"},
                                                   {"media", "Media"},
                                                   {"props", "Props"},
                                                   {"stageLayouts", "Stage Layouts"},
                                                   {"audio", "Audio"}}};

PresentationTypeSet everyType() {
  PresentationTypeSet set;
  for (PresentationType t : kAllPresentationTypes) set.insert(t);
  return set;
}

}  // namespace

QString presentationTypeToString(PresentationType type) { return QString::fromLatin1(kTypeNames[size_t(type)]); }

// Ignores case and outer blanks, so " Song " reads as song. Empty or unknown text gives a plain
// presentation, so a row with an odd type can still be shown.
PresentationType presentationTypeFromString(const QString& text) {
  const QString key = text.trimmed().toLower();
  for (PresentationType t : kAllPresentationTypes)
    if (key == QLatin1String(kTypeNames[size_t(t)])) return t;
  return PresentationType::presentation;
}

// Not the stored form: passing "PresentationType.song" to presentationTypeFromString would give a
// plain presentation, not a song.
QString toString(PresentationType type) { return QStringLiteral("PresentationType.") + presentationTypeToString(type); }

QString playlistEntryTypeToString(PlaylistEntryType type) {
  return type == PlaylistEntryType::header ? QStringLiteral("header") : QStringLiteral("presentation");
}

// Only "header", in any case and with outer blanks ignored, gives a header. Other text counts as a
// presentation entry.
PlaylistEntryType playlistEntryTypeFromString(const QString& text) {
  return text.trimmed().toLower() == u"header" ? PlaylistEntryType::header : PlaylistEntryType::presentation;
}

QString toString(PlaylistEntryType type) { return QStringLiteral("PlaylistEntryType.") + playlistEntryTypeToString(type); }

// Returns a changed copy and leaves this object as it was. A change that is not set keeps the
// present value, so the library and the notes can be replaced here but not emptied.
ContentPresentation ContentPresentation::copyWith(const ContentPresentationChanges& c) const {
  ContentPresentation copy = *this;
  if (c.title) copy.title = *c.title;
  if (c.type) copy.type = *c.type;
  if (c.transition) copy.transition = *c.transition;
  if (c.libraryId) copy.libraryId = c.libraryId;
  if (c.notes) copy.notes = c.notes;
  // Clearing wins when a change both clears the song and brings a new one.
  if (c.clearSong) {
    copy.song.reset();
  } else if (c.song) {
    copy.song = c.song;
  }
  // The note about an unreadable song belongs to the song that was loaded, so it goes once the
  // song is replaced or cleared. A copy that leaves the song alone keeps it, and saving then
  // leaves the stored song untouched.
  if (c.clearSong || c.song) copy.songProblem.clear();
  return copy;
}

std::optional<qint64> ContentPlaylistEntry::headerColorValue() const {
  if (entryType != PlaylistEntryType::header || !snapshotJson) return std::nullopt;
  // The colour is decoration: a header whose stored colour cannot be read shows without one.
  const QString key = QStringLiteral("header colour of playlist entry ") + id;
  const StoredRead<StoredJson> read = parseStoredJson(key, snapshotJson);
  logIfUnreadable(u"playlist.headerColorUnreadable", read);
  if (!read.hasValue()) return std::nullopt;
  const StoredJson& json = read.value();
  if (!json.is_object()) {
    logUnreadableOnce(u"playlist.headerColorUnreadable", key, QStringLiteral("not a JSON object"));
    return std::nullopt;
  }
  const auto it = json.find("headerColor");
  // Only a whole number counts: {"headerColor": 255} gives 255, while "255" as text or 255.5 gives
  // no colour, without a log entry.
  if (it == json.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}

// An override of blanks counts as none, so "  " falls through to the presentation's title. The
// fixed text is for an entry that has neither.
QString ContentPlaylistEntryRecord::displayTitle() const {
  const QString label = entry.labelOverride.value_or(QString()).trimmed();
  if (!label.isEmpty()) return label;
  if (presentation) return presentation->title;
  return QStringLiteral("Untitled entry");
}

QString LibraryCategory::id() const { return QString::fromLatin1(kCategories[size_t(value_)].id); }
QString LibraryCategory::label() const { return QString::fromLatin1(kCategories[size_t(value_)].label); }
QString LibraryCategory::toString() const { return QStringLiteral("LibraryCategory.") + id(); }

// No result means the category does not hold presentations at all, which differs from an empty
// set. The media category is one of these: presentations of type media are listed under
// presentations.
std::optional<PresentationTypeSet> LibraryCategory::presentationTypes() const {
  using T = PresentationType;
  switch (value_) {
    case all:
    case recent:
      return everyType();
    case songs:
      return PresentationTypeSet{T::song, T::lyrics};
    case scripture:
      return PresentationTypeSet{T::scripture};
    case announcements:
      return PresentationTypeSet{T::announcement, T::countdown};
    case presentations:
      return PresentationTypeSet{T::presentation, T::media};
    default:
      return std::nullopt;
  }
}

// The type a new item gets when made from this category. Mixed categories give a plain
// presentation, and those without presentation types give no result.
std::optional<PresentationType> LibraryCategory::newItemType() const {
  switch (value_) {
    case all:
    case recent:
    case presentations:
      return PresentationType::presentation;
    case songs:
      return PresentationType::song;
    case scripture:
      return PresentationType::scripture;
    case announcements:
      return PresentationType::announcement;
    default:
      return std::nullopt;
  }
}

// The match is exact, case included: "stageLayouts" is found and "stagelayouts" is not.
std::optional<LibraryCategory> LibraryCategory::fromId(const QString& id) {
  for (LibraryCategory c : values())
    if (c.id() == id) return c;
  return std::nullopt;
}

QList<LibraryCategory> LibraryCategory::values() {
  QList<LibraryCategory> out;
  for (size_t i = 0; i < kCategories.size(); ++i) out << LibraryCategory(Value(i));
  return out;
}

}  // namespace tivro
