/*
 * Declares the interfaces through which libraries, presentations, playlists and playlist entries
 * are read and changed, with the value types they pass. One-off reads and all writes are
 * coroutines, while the watch methods take a listener for values and an optional one for errors
 * and hand back a SqlWatch. Records refer to each other by string id, so a caller keeps ids and
 * not pointers into the store. The methods are const because they change stored rows, not the
 * repository object.
 */
#pragma once
// The four faces of the content repository that the rest of the program holds.
#include <QList>
#include <QMap>
#include <QSet>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/content/models/content_models.h"
#include "platform/sql/sql_database.h"

namespace tivro {

// The listener receives its value by value, so it may keep or move it.
template <class T>
using ContentListener = std::function<void(T)>;
using ContentErrorListener = std::function<void(const SqlError&)>;

using PresentationTypeCounts = QMap<PresentationType, qint64>;
using LibraryPresentationCounts = QMap<QString, qint64>;

// What a caller knows of a presentation before it exists; id and timestamps are not part of it. An
// unset optional means "not given", which for the library and the transition leaves room for the
// workspace defaults.
struct NewPresentation {
  QString title{};
  std::optional<QString> libraryId{};
  PresentationType type = PresentationType::presentation;
  std::optional<PresentationTransition> transition{};
  std::optional<QString> notes{};
  std::optional<Song> song{};
  std::optional<QString> externalId{};
};

class LibrariesRepository {
 public:
  // Virtual, so that an implementation can be destroyed through a pointer to this interface.
  virtual ~LibrariesRepository() = default;
  virtual QCoro::Task<QList<ContentLibrary>> getLibraries() const = 0;
  // An omitted onError arrives as an empty std::function, which throws when called, so an
  // implementation must test it first.
  virtual SqlWatch watchLibraries(ContentListener<QList<ContentLibrary>> onValue,
                                  ContentErrorListener onError = {}) const = 0;
  // Use the name in the returned library, not the one passed in: the SQL repository trims it and
  // adds a number when it is taken.
  virtual QCoro::Task<ContentLibrary> createLibrary(QString name, std::optional<QString> iconName = {}) const = 0;
  virtual QCoro::Task<> renameLibrary(QString libraryId, QString name) const = 0;
  virtual QCoro::Task<> setLibraryIcon(QString libraryId, std::optional<QString> iconName) const = 0;
  // The place of an id in the list becomes its sort order; a library left out keeps the number it
  // had.
  virtual QCoro::Task<> reorderLibraries(QStringList libraryIds) const = 0;
  // The presentations of the library are moved to another one, not deleted with it.
  virtual QCoro::Task<> deleteLibrary(QString libraryId) const = 0;
};

class PresentationsRepository {
 public:
  virtual ~PresentationsRepository() = default;
  virtual QCoro::Task<ContentPresentation> createPresentation(NewPresentation presentation) const = 0;
  virtual QCoro::Task<std::optional<ContentPresentation>> getPresentation(QString presentationId) const = 0;
  virtual SqlWatch watchPresentation(QString presentationId, ContentListener<std::optional<ContentPresentation>> onValue,
                                     ContentErrorListener onError = {}) const = 0;
  virtual QCoro::Task<> updatePresentation(ContentPresentation presentation) const = 0;
  virtual QCoro::Task<> deletePresentation(QString presentationId) const = 0;
  virtual QCoro::Task<std::optional<QString>> getSongJson(QString presentationId) const = 0;
  virtual QCoro::Task<> updateSongJson(QString presentationId, std::optional<QString> songJson) const = 0;

  virtual SqlWatch watchPresentationsForLibrary(QString libraryId, ContentListener<QList<ContentPresentation>> onValue,
                                                ContentErrorListener onError = {}) const = 0;
  virtual SqlWatch watchPresentationsOfTypes(PresentationTypeSet types, ContentListener<QList<ContentPresentation>> onValue,
                                             ContentErrorListener onError = {}) const = 0;
  virtual SqlWatch watchPresentationTypeCounts(ContentListener<PresentationTypeCounts> onValue,
                                               ContentErrorListener onError = {}) const = 0;
  virtual SqlWatch watchLibraryPresentationCounts(ContentListener<LibraryPresentationCounts> onValue,
                                                  ContentErrorListener onError = {}) const = 0;
  // Gives ids alone; the caller matches them against presentations it already has or loads.
  virtual QCoro::Task<QSet<QString>> searchPresentationIdsByText(QString query) const = 0;
};

class PlaylistsRepository {
 public:
  virtual ~PlaylistsRepository() = default;
  virtual QCoro::Task<QList<ContentPlaylist>> getPlaylists() const = 0;
  virtual SqlWatch watchPlaylists(ContentListener<QList<ContentPlaylist>> onValue,
                                  ContentErrorListener onError = {}) const = 0;
  // Without a name, or with a blank one, the SQL repository falls back on "Playlist", numbered
  // when taken.
  virtual QCoro::Task<ContentPlaylist> createPlaylist(std::optional<QString> name = {},
                                                      std::optional<QString> externalId = {}) const = 0;
  virtual QCoro::Task<> renamePlaylist(QString playlistId, QString name) const = 0;
  virtual QCoro::Task<> deletePlaylist(QString playlistId) const = 0;
};

class PlaylistEntriesRepository {
 public:
  virtual ~PlaylistEntriesRepository() = default;
  // Each record pairs an entry with its presentation, which is empty for a header or when the
  // presentation is not found.
  virtual SqlWatch watchEntriesForPlaylist(QString playlistId, ContentListener<QList<ContentPlaylistEntryRecord>> onValue,
                                           ContentErrorListener onError = {}) const = 0;
  virtual QCoro::Task<ContentPlaylistEntry> addPresentationToPlaylist(QString playlistId,
                                                                      QString presentationId) const = 0;
  virtual QCoro::Task<> removePlaylistEntry(QString entryId) const = 0;
  virtual QCoro::Task<> setPlaylistEntryArrangement(QString entryId, std::optional<QString> arrangementId) const = 0;
  virtual QCoro::Task<> updatePlaylistEntryLabel(QString entryId, QString label) const = 0;
};

}  // namespace tivro
