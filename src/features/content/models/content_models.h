#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "features/songs/models/song.h"
#include "shared/settings/presentation_transition.h"

namespace tivro {

enum class PresentationType { song, presentation, announcement, countdown, media, scripture, lyrics };
inline constexpr PresentationType kAllPresentationTypes[] = {
    PresentationType::song,  PresentationType::presentation, PresentationType::announcement,
    PresentationType::countdown, PresentationType::media, PresentationType::scripture, PresentationType::lyrics};

QString presentationTypeToString(PresentationType type);
// Trimmed, lower-cased; anything unknown is `presentation`.
PresentationType presentationTypeFromString(const QString& text);
QString toString(PresentationType type);  // "PresentationType.song"

enum class PlaylistEntryType { presentation, header };
QString playlistEntryTypeToString(PlaylistEntryType type);
PlaylistEntryType playlistEntryTypeFromString(const QString& text);
QString toString(PlaylistEntryType type);

inline size_t qHash(PresentationType type, size_t seed = 0) { return ::qHash(int(type), seed); }
using PresentationTypeSet = QSet<PresentationType>;

struct ContentLibrary {
  QString id{};
  QString name{};
  std::optional<qint64> colorValue{};
  std::optional<QString> iconName{};

  bool operator==(const ContentLibrary&) const = default;
};

struct ContentPresentationChanges {
  std::optional<QString> title{};
  std::optional<PresentationType> type{};
  std::optional<PresentationTransition> transition{};
  std::optional<QString> libraryId{};
  std::optional<QString> notes{};
  std::optional<Song> song{};
  bool clearSong = false;  // wins over `song`
};

struct ContentPresentation {
  QString id{};
  QString deckId{};
  QString title{};
  PresentationType type = PresentationType::presentation;
  PresentationTransition transition{};
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  std::optional<QString> libraryId{};
  std::optional<QString> notes{};
  std::optional<Song> song{};
  // Why the stored song could not be read (then `song` is none); empty when it could. A write
  // that would replace such a song is refused, and one that leaves `song` alone keeps it as found.
  QString songProblem{};
  std::optional<QString> externalId{};

  bool operator==(const ContentPresentation&) const = default;

  ContentPresentation copyWith(const ContentPresentationChanges& changes) const;
};

struct ContentPlaylist {
  QString id{};
  QString name{};

  bool operator==(const ContentPlaylist&) const = default;
};

struct ContentPlaylistEntry {
  QString id{};
  QString playlistId{};
  qint64 sortOrder = 0;
  PlaylistEntryType entryType = PlaylistEntryType::presentation;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  std::optional<QString> presentationId{};
  std::optional<QString> labelOverride{};
  std::optional<QString> snapshotJson{};
  std::optional<QString> arrangementId{};

  bool operator==(const ContentPlaylistEntry&) const = default;

  // A header's "headerColor" integer from its snapshot; none otherwise. Never throws.
  std::optional<qint64> headerColorValue() const;
};

struct ContentPlaylistEntryRecord {
  ContentPlaylistEntry entry{};
  std::optional<ContentPresentation> presentation{};

  bool operator==(const ContentPlaylistEntryRecord&) const = default;

  // The trimmed label, else the presentation's title, else "Untitled entry".
  QString displayTitle() const;
};

// The fixed categories of the library sidebar.
class LibraryCategory {
 public:
  enum Value { all, recent, songs, scripture, announcements, presentations, media, props, stageLayouts, audio };

  constexpr LibraryCategory(Value value) : value_(value) {}
  constexpr Value value() const { return value_; }
  bool operator==(const LibraryCategory&) const = default;

  QString id() const;
  QString label() const;
  // The presentation types the category lists; none for categories that list no presentations.
  std::optional<PresentationTypeSet> presentationTypes() const;
  // The type of an item created while the category is open; none where none is offered.
  std::optional<PresentationType> newItemType() const;
  QString toString() const;  // "LibraryCategory.songs"

  static std::optional<LibraryCategory> fromId(const QString& id);
  static QList<LibraryCategory> values();

 private:
  Value value_;
};

}  // namespace tivro
