// Playlists of a workspace and their entries.
#include "features/content/data/sql_content_repository.h"
#include "features/content/models/content_ids.h"

#include <nlohmann/json.hpp>

namespace tivro {
namespace {

// Playlists are listed by creation time and carry no position of their own, unlike libraries and
// entries.
SqlQuery playlistsQuery(const ContentScope& scope) {
  const PlaylistsTable& t = scope.db->playlists();
  return {.where = scope.in(t.workspaceId()), .orderBy = {{t.createdAt()}}};
}

QList<ContentPlaylist> playlistsFromRows(const std::vector<PlaylistRow>& rows) {
  QList<ContentPlaylist> out;
  for (const PlaylistRow& row : rows) out << ContentPlaylist{row.id, row.name};
  return out;
}

QCoro::Task<QList<ContentPlaylist>> selectPlaylists(ContentScope scope) {
  const SqlQuery query = playlistsQuery(scope);
  const std::vector<PlaylistRow> rows = co_await scope.run().selectRows(scope.db->playlists(), query);
  co_return playlistsFromRows(rows);
}

// Reads the workspace's playlists to keep the name unique among them: a second unnamed playlist
// becomes "Playlist 2". The external id is stored as given; a caller that wants to reuse a
// playlist looks it up first with findPlaylistByExternalId.
QCoro::Task<ContentPlaylist> insertPlaylist(ContentScope scope, std::optional<QString> name,
                                            std::optional<QString> externalId) {
  const qint64 now = scope.now();
  const QList<ContentPlaylist> existing = co_await selectPlaylists(scope);
  // A missing name and a name of spaces both end up empty here and take the same fallback.
  const QString trimmed = name.value_or(QString()).trimmed();
  QStringList names;
  for (const ContentPlaylist& p : existing) names << p.name;
  const QString unique =
      SqlContentRepository::nextUniqueName(trimmed.isEmpty() ? QStringLiteral("Playlist") : trimmed, names);
  const QString id = generateContentId(QStringLiteral("playlist"));
  const PlaylistsCompanion row =
      PlaylistsCompanion::insert(id, unique, now, now, {.externalId = externalId, .workspaceId = scope.workspaceValue()});
  co_await scope.run().insert(scope.db->playlists(), row);
  co_return ContentPlaylist{id, unique};
}

// Limited to the current workspace, so the same external id in another one is not found. With no
// ordering and a limit of one, it gives one arbitrary match if several share the id.
QCoro::Task<std::optional<ContentPlaylist>> selectPlaylistByExternalId(ContentScope scope, QString externalId) {
  const PlaylistsTable& t = scope.db->playlists();
  const SqlQuery query{.where = t.externalId().equals(externalId) && scope.in(t.workspaceId()), .limit = 1};
  const std::vector<PlaylistRow> rows = co_await scope.run().selectRows(t, query);
  if (rows.empty()) co_return std::nullopt;
  co_return ContentPlaylist{rows.front().id, rows.front().name};
}

// Appends either kind of entry: a presentation entry comes with a presentation id, a header with a
// label and perhaps a snapshot. The entry returned is built from the values written, not read
// back.
QCoro::Task<ContentPlaylistEntry> appendEntry(ContentScope scope, QString playlistId, std::optional<QString> label,
                                              PlaylistEntryType type, std::optional<QString> presentationId,
                                              std::optional<QString> snapshotJson) {
  // The order of the parameters must follow the question marks: the playlist id is first, and
  // inSql adds the workspace second. Without a workspace it adds "IS NULL" and no parameter, so
  // the list keeps one value.
  SqlParams params{playlistId};
  const QString ws = scope.inSql(QStringLiteral("workspace_id"), params);
  const QString countSql = QStringLiteral("SELECT COUNT(*) FROM playlist_entries WHERE playlist_id = ? AND ") + ws;
  const SqlResult counted = co_await scope.run().select(countSql, params);
  // Entries are numbered from 0 without gaps, so the count is the next free position: after 0, 1
  // and 2 comes 3. removeEntryAndRenumber keeps this true by closing gaps. An empty or non-integer
  // answer counts as 0.
  const qint64 position = !counted.isEmpty() && counted.value(0, 0).isInteger() ? counted.value(0, 0).integer() : 0;
  const qint64 now = scope.now();
  const QString id = generateContentId(QStringLiteral("playlist_entry"));
  const QString trimmed = label.value_or(QString()).trimmed();
  // A blank label is stored as none, so that readers need to test for one case and not two.
  const std::optional<QString> storedLabel = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
  const PlaylistEntriesCompanion row =
      PlaylistEntriesCompanion::insert(id, playlistId, position, now, now,
                                       {.workspaceId = scope.workspaceValue(),
                                        .presentationId = presentationId,
                                        .labelOverride = storedLabel,
                                        .snapshotJson = snapshotJson,
                                        .entryType = playlistEntryTypeToString(type)});
  co_await scope.run().insert(scope.db->playlistEntries(), row);
  co_return ContentPlaylistEntry{id,  playlistId,     position,    type,         now,
                                 now, presentationId, storedLabel, snapshotJson, std::nullopt};
}

// Deletes the entry and closes the gap it leaves, together.
QCoro::Task<> removeEntryAndRenumber(SqlExecutor tx, ContentScope scope, QString entryId, QString playlistId) {
  // Every statement here goes through tx and not through scope.run(), or it would run outside the
  // transaction; the scope serves for the tables and the workspace condition.
  const PlaylistEntriesTable& t = scope.db->playlistEntries();
  const SqlWhere own = t.id().equals(entryId) && scope.in(t.workspaceId());
  // Deleted first, so that the query below returns the entries that stay.
  co_await tx.deleteWhere(t, own);
  const SqlQuery remaining{.where = t.playlistId().equals(playlistId) && scope.in(t.workspaceId()),
                           .orderBy = {{t.sortOrder()}}};
  const std::vector<PlaylistEntryRow> rows = co_await tx.selectRows(t, remaining);
  qint64 position = 0;
  for (const PlaylistEntryRow& row : rows) {
    // Writes just the rows whose number changes. From 0, 1, 2, 3 with 1 removed, the rows 0, 2, 3
    // remain: the first is left alone, 2 becomes 1 and 3 becomes 2. Their updatedAt stays as it
    // was.
    if (row.sortOrder != position) {
      const PlaylistEntriesCompanion changes{.sortOrder = position};
      // The id is enough here, since the row was read under the workspace condition.
      const SqlWhere byId = t.id().equals(row.id);
      co_await tx.update(t, changes, byId);
    }
    ++position;
  }
}

// Looks the entry up before deleting it, because its row is what tells which playlist has to be
// renumbered. An unknown id, or one from another workspace, ends here without opening a
// transaction.
QCoro::Task<> removeEntry(ContentScope scope, QString entryId) {
  const PlaylistEntriesTable& t = scope.db->playlistEntries();
  const SqlQuery own{.where = t.id().equals(entryId) && scope.in(t.workspaceId()), .limit = 1};
  const std::vector<PlaylistEntryRow> found = co_await scope.run().selectRows(t, own);
  if (found.empty()) co_return;
  const QString playlistId = found.front().playlistId;
  // The lambda merely starts the coroutine, which takes its parameters by value and so owns its
  // copies, the executor included, after the lambda has returned.
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [scope, entryId, playlistId](SqlExecutor& tx) {
    return removeEntryAndRenumber(tx, scope, entryId, playlistId);
  };
  co_await scope.run().transaction(body);
}

// Shared by the arrangement and label setters, which supply updatedAt. An id outside the workspace
// matches no row, and the task still finishes normally.
QCoro::Task<> writeEntry(ContentScope scope, QString entryId, PlaylistEntriesCompanion changes) {
  const PlaylistEntriesTable& t = scope.db->playlistEntries();
  const SqlWhere where = t.id().equals(entryId) && scope.in(t.workspaceId());
  co_await scope.run().update(t, changes, where);
}

QCoro::Task<> writePlaylist(ContentScope scope, QString playlistId, PlaylistsCompanion changes) {
  const PlaylistsTable& t = scope.db->playlists();
  const SqlWhere where = t.id().equals(playlistId) && scope.in(t.workspaceId());
  co_await scope.run().update(t, changes, where);
}

// Nothing is renumbered afterwards, as playlists hold no position. An id from another workspace
// deletes nothing.
QCoro::Task<> removePlaylist(ContentScope scope, QString playlistId) {
  const PlaylistsTable& t = scope.db->playlists();
  const SqlWhere where = t.id().equals(playlistId) && scope.in(t.workspaceId());
  co_await scope.run().deleteWhere(t, where);
}

// The entries of a playlist with their presentations, loaded in one more query.
QCoro::Task<QList<ContentPlaylistEntryRecord>> selectEntryRecords(ContentScope scope, QString playlistId) {
  const PlaylistEntriesTable& entries = scope.db->playlistEntries();
  const SqlQuery query{.where = entries.playlistId().equals(playlistId) && scope.in(entries.workspaceId()),
                       .orderBy = {{entries.sortOrder()}}};
  const std::vector<PlaylistEntryRow> rows = co_await scope.run().selectRows(entries, query);
  // A presentation used twice in the playlist puts its id in twice; that does no harm, since IN
  // tests membership. Headers have no presentation id and add nothing.
  SqlParams ids;
  for (const PlaylistEntryRow& row : rows)
    if (row.presentationId) ids.push_back(*row.presentationId);
  // Keyed by id because the second query has no ordering; the playlist's order comes from walking
  // the entry rows again below.
  QHash<QString, ContentPresentation> presentations;
  // A playlist that is empty or holds just headers needs no second query.
  if (!ids.empty()) {
    const PresentationsTable& t = scope.db->presentations();
    // The workspace is checked here too, so an entry that points at a presentation of another
    // workspace gets none.
    const SqlQuery byIds{.where = t.id().isIn(ids) && scope.in(t.workspaceId())};
    const std::vector<PresentationRow> found = co_await scope.run().selectRows(t, byIds);
    for (const PresentationRow& p : found) presentations.insert(p.id, contentPresentationFromRow(p));
  }
  QList<ContentPlaylistEntryRecord> records;
  for (const PlaylistEntryRow& row : rows) {
    // The record starts without a presentation and is added either way, so an entry whose
    // presentation is missing still appears in its place and the list matches the stored rows one
    // to one.
    ContentPlaylistEntryRecord record{contentPlaylistEntryFromRow(row), std::nullopt};
    if (row.presentationId) {
      if (const auto it = presentations.constFind(*row.presentationId); it != presentations.constEnd())
        record.presentation = *it;
    }
    records << record;
  }
  co_return records;
}

}  // namespace

QCoro::Task<QList<ContentPlaylist>> SqlContentRepository::getPlaylists() const { return selectPlaylists(scope_); }

// The query is the one getPlaylists uses, and each set of rows is converted before the listener
// sees it. The listener moves into the lambda, as the watch calls it after this function has
// returned.
SqlWatch SqlContentRepository::watchPlaylists(ContentListener<QList<ContentPlaylist>> onValue,
                                              ContentErrorListener onError) const {
  const SqlQuery query = playlistsQuery(scope_);
  return scope_.db->watchRows(
      scope_.db->playlists(), query,
      [onValue = std::move(onValue)](std::vector<PlaylistRow> rows) { onValue(playlistsFromRows(rows)); },
      std::move(onError));
}

QCoro::Task<ContentPlaylist> SqlContentRepository::createPlaylist(std::optional<QString> name,
                                                                  std::optional<QString> externalId) const {
  return insertPlaylist(scope_, std::move(name), std::move(externalId));
}

// A blank name leaves the playlist unchanged and gives a task that is already done. A new name is
// written as trimmed, without the numbering that createPlaylist applies.
QCoro::Task<> SqlContentRepository::renamePlaylist(QString playlistId, QString name) const {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return []() -> QCoro::Task<> { co_return; }();
  return writePlaylist(scope_, std::move(playlistId), {.name = trimmed, .updatedAt = scope_.now()});
}

QCoro::Task<> SqlContentRepository::deletePlaylist(QString playlistId) const {
  return removePlaylist(scope_, std::move(playlistId));
}

QCoro::Task<std::optional<ContentPlaylist>> SqlContentRepository::findPlaylistByExternalId(QString externalId) const {
  return selectPlaylistByExternalId(scope_, std::move(externalId));
}

SqlWatch SqlContentRepository::watchEntriesForPlaylist(QString playlistId,
                                                       ContentListener<QList<ContentPlaylistEntryRecord>> onValue,
                                                       ContentErrorListener onError) const {
  // Copied so that the query, which the watch keeps and runs later, does not refer back to this
  // repository.
  const ContentScope scope = scope_;
  std::function<QCoro::Task<QList<ContentPlaylistEntryRecord>>(SqlExecutor)> query = [scope, playlistId](SqlExecutor) {
    return selectEntryRecords(scope, playlistId);
  };
  return scope_.db->watch<QList<ContentPlaylistEntryRecord>>({QStringLiteral("playlist_entries")}, std::move(query),
                                                             std::move(onValue), std::move(onError));
}

// The same records as the watch gives, read once; inside a transaction copy they include what that
// transaction has written.
QCoro::Task<QList<ContentPlaylistEntryRecord>> SqlContentRepository::getEntriesForPlaylist(QString playlistId) const {
  return selectEntryRecords(scope_, std::move(playlistId));
}

// Passes no label, so the entry has no override of its own until updatePlaylistEntryLabel sets
// one. The same presentation may be added more than once, each time as a new entry with its own
// id.
QCoro::Task<ContentPlaylistEntry> SqlContentRepository::addPresentationToPlaylist(QString playlistId,
                                                                                  QString presentationId) const {
  return appendEntry(scope_, std::move(playlistId), std::nullopt, PlaylistEntryType::presentation,
                     std::move(presentationId), std::nullopt);
}

// The colour has no column here; it travels as JSON in the snapshot, so 255 is stored as
// {"headerColor":255}. Without a colour the snapshot stays empty, not an empty object.
QCoro::Task<ContentPlaylistEntry> SqlContentRepository::addHeaderToPlaylist(QString playlistId, QString label,
                                                                            std::optional<qint64> headerColor) const {
  std::optional<QString> snapshot;
  if (headerColor) snapshot = QString::fromStdString(nlohmann::json{{"headerColor", *headerColor}}.dump());
  return appendEntry(scope_, std::move(playlistId), std::move(label), PlaylistEntryType::header, std::nullopt,
                     std::move(snapshot));
}

QCoro::Task<> SqlContentRepository::removePlaylistEntry(QString entryId) const {
  return removeEntry(scope_, std::move(entryId));
}

// The arrangement belongs to the entry, not to the presentation, so two entries of one
// presentation can use different arrangements.
QCoro::Task<> SqlContentRepository::setPlaylistEntryArrangement(QString entryId,
                                                                std::optional<QString> arrangementId) const {
  return writeEntry(scope_, std::move(entryId), {.arrangementId = std::move(arrangementId), .updatedAt = scope_.now()});
}

// Trims as appendEntry does, so a label of spaces is passed on as no label rather than as empty
// text.
QCoro::Task<> SqlContentRepository::updatePlaylistEntryLabel(QString entryId, QString label) const {
  const QString trimmed = label.trimmed();
  const std::optional<QString> stored = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
  return writeEntry(scope_, std::move(entryId), {.labelOverride = stored, .updatedAt = scope_.now()});
}

}  // namespace tivro
