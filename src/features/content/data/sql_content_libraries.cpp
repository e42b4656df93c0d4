// Libraries of a workspace, and what the repository shares between its files.
#include "features/content/data/sql_content_repository.h"
#include "features/content/models/content_ids.h"

namespace tivro {
namespace {

// Shared by the one-off read and the watch, so both give the same order. Sort orders can tie: of
// libraries 0, 1 and 2 the first is deleted, the count is then 2, and the next library is stored
// with 2 as well. The creation time settles the order between such a pair.
SqlQuery librariesQuery(const ContentScope& scope) {
  const LibrariesTable& t = scope.db->libraries();
  return {.where = scope.in(t.workspaceId()), .orderBy = {{t.sortOrder()}, {t.createdAt()}}};
}

QList<ContentLibrary> librariesFromRows(const std::vector<LibraryRow>& rows) {
  QList<ContentLibrary> out;
  for (const LibraryRow& row : rows) out << contentLibraryFromRow(row);
  return out;
}

// The scope is taken by value, so the coroutine frame holds its own database pointer while the
// rows are fetched.
QCoro::Task<QList<ContentLibrary>> selectLibraries(ContentScope scope) {
  const SqlQuery query = librariesQuery(scope);
  const std::vector<LibraryRow> rows = co_await scope.run().selectRows(scope.db->libraries(), query);
  co_return librariesFromRows(rows);
}

// The existing libraries are read first because they give two things: the names the new one must
// not repeat and, by their count, its place at the end. With three libraries the new one gets sort
// order 3.
QCoro::Task<ContentLibrary> insertLibrary(ContentScope scope, QString name, std::optional<QString> iconName) {
  const qint64 now = scope.now();
  const QList<ContentLibrary> existing = co_await selectLibraries(scope);
  const QString base = name.trimmed().isEmpty() ? QStringLiteral("Library") : name.trimmed();
  QStringList names;
  for (const ContentLibrary& l : existing) names << l.name;
  const QString unique = SqlContentRepository::nextUniqueName(base, names);
  const QString id = generateContentId(QStringLiteral("library"));
  const LibrariesCompanion row = LibrariesCompanion::insert(
      id, unique, now, now,
      {.workspaceId = scope.workspaceValue(), .sortOrder = qint64(existing.size()), .iconName = iconName});
  co_await scope.run().insert(scope.db->libraries(), row);
  // Built from the values just written, without reading the row back; a new library has no colour
  // yet.
  co_return ContentLibrary{id, unique, std::nullopt, iconName};
}

// The workspace is part of the condition, so an id that belongs to another workspace matches no
// row and nothing changes. Callers put updatedAt into the changes themselves.
QCoro::Task<> writeLibrary(ContentScope scope, QString libraryId, LibrariesCompanion changes) {
  const LibrariesTable& t = scope.db->libraries();
  const SqlWhere where = t.id().equals(libraryId) && scope.in(t.workspaceId());
  co_await scope.run().update(t, changes, where);
}

// Finds a home for the presentations of a library about to be deleted. The default library is
// preferred; if that is the one going, the first other library in list order is taken, and failing
// that a new one is created. Deleting the default of two libraries therefore gives the other one.
QCoro::Task<QString> pickFallbackLibrary(ContentScope scope, QString deletedId) {
  const QString defaultId = co_await ensureDefaultLibraryId(scope);
  if (defaultId != deletedId) co_return defaultId;
  const QList<ContentLibrary> libraries = co_await selectLibraries(scope);
  for (const ContentLibrary& l : libraries)
    if (l.id != deletedId) co_return l.id;
  // Reached when the deleted library is the last one. Its row is still there while removeLibrary
  // waits for this answer, so if it is itself named "Default" the new one becomes "Default 2".
  const QString name = QStringLiteral("Default");
  const std::optional<QString> noIcon;
  const ContentLibrary created = co_await insertLibrary(scope, name, noIcon);
  co_return created.id;
}

QCoro::Task<> removeLibrary(ContentScope scope, QString libraryId) {
  const LibrariesTable& libraries = scope.db->libraries();
  const SqlQuery own{.where = libraries.id().equals(libraryId) && scope.in(libraries.workspaceId()), .limit = 1};
  const std::vector<LibraryRow> found = co_await scope.run().selectRows(libraries, own);
  // Leave before looking for a fallback, since that search can create a library.
  if (found.empty()) co_return;
  // Settled before the batch, because the search awaits queries of its own and the batch builder
  // is a plain function that cannot.
  const QString fallback = co_await pickFallbackLibrary(scope, libraryId);
  const qint64 now = scope.now();
  const PresentationsTable& presentations = scope.db->presentations();
  const SqlWhere moved = presentations.libraryId().equals(libraryId) && scope.in(presentations.workspaceId());
  const SqlWhere gone = own.where;
  const PresentationsCompanion refile{.libraryId = fallback, .updatedAt = now};
  // Capturing by reference works here because the locals live in this coroutine's frame, which
  // stays suspended until the batch is done. Presentations are refiled before the library row
  // goes, so no step leaves them pointing at a deleted library.
  const std::function<void(SqlBatch&)> build = [&](SqlBatch& batch) {
    batch.update(presentations, refile, moved);
    batch.deleteWhere(libraries, gone);
  };
  co_await scope.run().batch(build);
}

}  // namespace

// The id is trimmed here once, so an id of spaces counts as no workspace, and the scope then
// matches rows whose workspace is NULL.
SqlContentRepository::SqlContentRepository(std::shared_ptr<TivroDatabase> db, const QString& workspaceId,
                                           std::shared_ptr<const Clock> clock)
    : scope_{std::move(db), workspaceId.trimmed(), std::move(clock)} {}

// The copy shares the database and the clock but runs its statements in tx; this object goes on as
// before. Watches of the copy still go through the database. The copy must not be used for
// statements after the transaction ends.
SqlContentRepository SqlContentRepository::inTransaction(const SqlExecutor& tx) const {
  SqlContentRepository copy(*this);
  copy.scope_ = scope_.inTransaction(tx);
  return copy;
}

// Numbering starts at 2 and takes the first free number: "Song" beside "Song" and "Song 2" gives
// "Song 3", and beside "Song" and "Song 3" it gives "Song 2". The comparison is case-sensitive.
// The loop ends because the list is finite.
QString SqlContentRepository::nextUniqueName(const QString& base, const QStringList& existing) {
  if (!existing.contains(base)) return base;
  for (int n = 2;; ++n) {
    const QString candidate = base + u' ' + QString::number(n);
    if (!existing.contains(candidate)) return candidate;
  }
}

QCoro::Task<QList<ContentLibrary>> SqlContentRepository::getLibraries() const { return selectLibraries(scope_); }

SqlWatch SqlContentRepository::watchLibraries(ContentListener<QList<ContentLibrary>> onValue,
                                              ContentErrorListener onError) const {
  const SqlQuery query = librariesQuery(scope_);
  return scope_.db->watchRows(
      scope_.db->libraries(), query,
      [onValue = std::move(onValue)](std::vector<LibraryRow> rows) { onValue(librariesFromRows(rows)); },
      std::move(onError));
}

QCoro::Task<ContentLibrary> SqlContentRepository::createLibrary(QString name, std::optional<QString> iconName) const {
  return insertLibrary(scope_, std::move(name), std::move(iconName));
}

// A blank name leaves the library as it is. This function is not a coroutine, so it returns an
// empty one that finishes at once; the lambda captures nothing, as it is gone before the task is
// awaited.
QCoro::Task<> SqlContentRepository::renameLibrary(QString libraryId, QString name) const {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return []() -> QCoro::Task<> { co_return; }();
  return writeLibrary(scope_, std::move(libraryId), {.name = trimmed, .updatedAt = scope_.now()});
}

QCoro::Task<> SqlContentRepository::setLibraryIcon(QString libraryId, std::optional<QString> iconName) const {
  return writeLibrary(scope_, std::move(libraryId), {.iconName = std::move(iconName), .updatedAt = scope_.now()});
}

// Writes list positions as sort orders: for the ids B, A library B gets 0 and A gets 1. The lambda
// holds copies of the scope and the ids, so it does not depend on this repository once the task
// has been returned. The updatedAt of the rows is not touched.
QCoro::Task<> SqlContentRepository::reorderLibraries(QStringList libraryIds) const {
  const ContentScope scope = scope_;
  return scope.run().batch([scope, libraryIds](SqlBatch& batch) {
    const LibrariesTable& t = scope.db->libraries();
    for (qsizetype i = 0; i < libraryIds.size(); ++i)
      batch.update(t, LibrariesCompanion{.sortOrder = qint64(i)}, t.id().equals(libraryIds[i]) && scope.in(t.workspaceId()));
  });
}

QCoro::Task<> SqlContentRepository::deleteLibrary(QString libraryId) const {
  return removeLibrary(scope_, std::move(libraryId));
}

// Deletes nothing, but may create a library when no other is left.
QCoro::Task<QString> SqlContentRepository::fallbackLibraryId(QString deletedLibraryId) const {
  return pickFallbackLibrary(scope_, std::move(deletedLibraryId));
}

ContentLibrary contentLibraryFromRow(const LibraryRow& row) { return {row.id, row.name, row.colorValue, row.iconName}; }

QString storedSongKey(const QString& title) { return QStringLiteral("song of “%1”").arg(title); }

ContentPresentation contentPresentationFromRow(const PresentationRow& row) {
  ContentPresentation p;
  p.id = row.id;
  p.deckId = row.deckId;
  p.title = row.title;
  p.type = presentationTypeFromString(row.type);
  p.transition = PresentationTransition::fromPersistence(row.transitionType, row.transitionDurationMs);
  p.createdAt = row.createdAt;
  p.updatedAt = row.updatedAt;
  p.libraryId = row.libraryId;
  p.notes = row.notes;
  // A song that cannot be read does not cost the whole presentation: p.song stays empty and the
  // problem text travels with it for the caller to show.
  const StoredRead<Song> song = Song::read(storedSongKey(row.title), row.songJson);
  if (song.hasValue()) p.song = song.value();
  p.songProblem = song.problemText();
  p.externalId = row.externalId;
  return p;
}

ContentPlaylistEntry contentPlaylistEntryFromRow(const PlaylistEntryRow& row) {
  return {row.id,           row.playlistId,     row.sortOrder,     playlistEntryTypeFromString(row.entryType),
          row.createdAt,    row.updatedAt,      row.presentationId, row.labelOverride,
          row.snapshotJson, row.arrangementId};
}

// A condition to be joined into a larger WHERE. The column name goes into the SQL as it stands, so
// pass a name, possibly qualified, and not a value. A NULL in that column makes the condition
// NULL, which drops the row.
QString listedPresentationSql(const QString& deckColumn) {
  return deckColumn + QStringLiteral(" <> 'transient_scripture_deck' AND ") + deckColumn +
         QStringLiteral(" NOT LIKE 'scripture_template_%'");
}

// Changes A to Z and nothing else, whatever the locale: "ÉCOLE" becomes "École".
QString asciiLower(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
  return out;
}

// Backslashes are doubled first; done later, this would also double the ones added before % and _.
// The text 50%_a becomes %50\%\_a%. The LIKE that uses the pattern must have backslash as its
// escape character. Empty text gives %%, which matches every text that is not NULL.
QString likeContainsPattern(const QString& text) {
  QString escaped = text;
  escaped.replace(u'\\', QStringLiteral("\\\\"));
  escaped.replace(u'%', QStringLiteral("\\%"));
  escaped.replace(u'_', QStringLiteral("\\_"));
  return u'%' + escaped + u'%';
}

}  // namespace tivro
