#pragma once
#include <memory>

#include "features/content/data/content_repositories.h"
#include "features/content/data/content_scope.h"

namespace tivro {

// The one reader and writer of a workspace's libraries, presentations (with their decks),
// playlists and entries. Bound to one database and one workspace id; keeps no cache. Every
// operation carries copies of what it needs, so it may outlive the repository.
// Thread affinity: the UI thread; statements run on the database's worker.
class SqlContentRepository final : public LibrariesRepository,
                                   public PresentationsRepository,
                                   public PlaylistsRepository,
                                   public PlaylistEntriesRepository {
 public:
  SqlContentRepository(std::shared_ptr<TivroDatabase> db, const QString& workspaceId,
                       std::shared_ptr<const Clock> clock = systemClock());

  const QString& workspaceId() const { return scope_.workspaceId; }
  bool hasWorkspace() const { return scope_.hasWorkspace(); }
  const ContentScope& scope() const { return scope_; }
  // The same repository with its statements inside the transaction `tx`.
  SqlContentRepository inTransaction(const SqlExecutor& tx) const;

  // The base when no name in `existing` equals it, else "base 2", "base 3", ...
  static QString nextUniqueName(const QString& base, const QStringList& existing);

  // Libraries.
  QCoro::Task<QList<ContentLibrary>> getLibraries() const override;
  SqlWatch watchLibraries(ContentListener<QList<ContentLibrary>> onValue, ContentErrorListener onError = {}) const override;
  QCoro::Task<ContentLibrary> createLibrary(QString name, std::optional<QString> iconName = {}) const override;
  QCoro::Task<> renameLibrary(QString libraryId, QString name) const override;
  QCoro::Task<> setLibraryIcon(QString libraryId, std::optional<QString> iconName) const override;
  QCoro::Task<> reorderLibraries(QStringList libraryIds) const override;
  QCoro::Task<> deleteLibrary(QString libraryId) const override;
  // Who takes over the presentations of a deleted library (may create one).
  QCoro::Task<QString> fallbackLibraryId(QString deletedLibraryId) const;

  // Presentations.
  QCoro::Task<ContentPresentation> createPresentation(NewPresentation presentation) const override;
  QCoro::Task<std::optional<ContentPresentation>> getPresentation(QString presentationId) const override;
  SqlWatch watchPresentation(QString presentationId, ContentListener<std::optional<ContentPresentation>> onValue,
                             ContentErrorListener onError = {}) const override;
  QCoro::Task<> updatePresentation(ContentPresentation presentation) const override;
  QCoro::Task<> deletePresentation(QString presentationId) const override;
  QCoro::Task<std::optional<QString>> getSongJson(QString presentationId) const override;
  QCoro::Task<> updateSongJson(QString presentationId, std::optional<QString> songJson) const override;
  QCoro::Task<std::optional<ContentPresentation>> findPresentationByExternalId(QString externalId) const;
  // Keeps a presentation row for a listed deck; fails when the deck id is another workspace's
  // presentation.
  QCoro::Task<> ensurePresentationForDeck(QString deckId, QString title, qint64 timeMs) const;
  // The same on a scope, which may carry the caller's transaction.
  static QCoro::Task<> ensurePresentationIn(ContentScope scope, QString deckId, QString title, qint64 timeMs);

  // Lists, counts and search.
  SqlWatch watchPresentationsForLibrary(QString libraryId, ContentListener<QList<ContentPresentation>> onValue,
                                        ContentErrorListener onError = {}) const override;
  SqlWatch watchPresentationsOfTypes(PresentationTypeSet types, ContentListener<QList<ContentPresentation>> onValue,
                                     ContentErrorListener onError = {}) const override;
  SqlWatch watchPresentationTypeCounts(ContentListener<PresentationTypeCounts> onValue,
                                       ContentErrorListener onError = {}) const override;
  SqlWatch watchLibraryPresentationCounts(ContentListener<LibraryPresentationCounts> onValue,
                                          ContentErrorListener onError = {}) const override;
  QCoro::Task<QSet<QString>> searchPresentationIdsByText(QString query) const override;
  // The same answer without the index, reading every details value and slide text: the form a
  // query below three characters takes.
  QCoro::Task<QSet<QString>> scanPresentationIdsByText(QString query) const;

  // Playlists and entries.
  QCoro::Task<QList<ContentPlaylist>> getPlaylists() const override;
  SqlWatch watchPlaylists(ContentListener<QList<ContentPlaylist>> onValue, ContentErrorListener onError = {}) const override;
  QCoro::Task<ContentPlaylist> createPlaylist(std::optional<QString> name = {},
                                              std::optional<QString> externalId = {}) const override;
  QCoro::Task<> renamePlaylist(QString playlistId, QString name) const override;
  QCoro::Task<> deletePlaylist(QString playlistId) const override;
  QCoro::Task<std::optional<ContentPlaylist>> findPlaylistByExternalId(QString externalId) const;
  SqlWatch watchEntriesForPlaylist(QString playlistId, ContentListener<QList<ContentPlaylistEntryRecord>> onValue,
                                   ContentErrorListener onError = {}) const override;
  // The entries as they stand now, once.
  QCoro::Task<QList<ContentPlaylistEntryRecord>> getEntriesForPlaylist(QString playlistId) const;
  QCoro::Task<ContentPlaylistEntry> addPresentationToPlaylist(QString playlistId, QString presentationId) const override;
  QCoro::Task<ContentPlaylistEntry> addHeaderToPlaylist(QString playlistId, QString label,
                                                        std::optional<qint64> headerColor = {}) const;
  QCoro::Task<> removePlaylistEntry(QString entryId) const override;
  QCoro::Task<> setPlaylistEntryArrangement(QString entryId, std::optional<QString> arrangementId) const override;
  QCoro::Task<> updatePlaylistEntryLabel(QString entryId, QString label) const override;

 private:
  ContentScope scope_;
};

// Row mapping shared by the repository's files.
ContentLibrary contentLibraryFromRow(const LibraryRow& row);
ContentPresentation contentPresentationFromRow(const PresentationRow& row);
// The name a presentation's stored song goes by in what the operator is told.
QString storedSongKey(const QString& title);
ContentPlaylistEntry contentPlaylistEntryFromRow(const PlaylistEntryRow& row);

// The list filter: the transient scripture deck and scripture template decks stay out.
QString listedPresentationSql(const QString& deckColumn);

// The query lower-cased the way SQLite's LOWER and LIKE fold case: ASCII letters only.
QString asciiLower(const QString& text);
// "%" + text + "%" with "\", "%" and "_" escaped by "\".
QString likeContainsPattern(const QString& text);

}  // namespace tivro
