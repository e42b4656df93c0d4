/*
 * Turns a decoded snapshot into rows and settings that fit this device, then puts them in place of
 * one workspace's content. restoreText drives the path: it reads the local schema, has
 * prepareRestore build a PreparedRestore on a worker, collects what the delete would lose, then
 * checks, deletes and inserts in one transaction. prepareRestore handles media rows first, because
 * they yield the map from old to new paths that rewritePaths applies to slides, playlist entries
 * and settings. Translations follow after the transaction. localMediaFiles supplies the view of
 * the disk that preparation takes as input.
 */
#include "features/backup/data/library_restorer.h"

#include <QHash>
#include <QRegularExpression>

#include "features/backup/data/backup_files.h"
#include "features/backup/data/canonical_json.h"
#include "features/library_scope/data/library_registry_store.h"
#include "features/scripture/services/bible_translation_importer.h"
#include "platform/async/errors.h"
#include "platform/async/worker_task.h"
#include "platform/log/log.h"
#include "platform/state/stored_read.h"
#include "shared/database/tivro_database.h"
#include "state/settings/workspace_setting_key.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

constexpr int kIdChunk = 500;

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// A member value as the messages show it: a string as it is, anything else as JSON.
QString shown(const Json& value) { return value.is_string() ? fromStd(value.get<std::string>()) : fromStd(value.dump()); }

[[noreturn]] void formatError(const QString& message) { throw SnapshotFormatError(message.toStdString()); }

std::optional<QString> restoredText(const Json& row, const char* name) {
  const auto it = row.find(name);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return fromStd(it->get<std::string>());
}

QString typeName(const Json& value) {
  if (value.is_boolean()) return u"boolean"_s;
  if (value.is_array()) return u"array"_s;
  if (value.is_object()) return u"object"_s;
  return fromStd(value.type_name());
}

// Rewrites in place; true when something was replaced.
bool rewriteWalk(Json& value, const QHash<QString, QString>& paths) {
  // Strings match whole, never as a substring, and a replaced value isn't looked up again. Object
  // keys aren't visited, and JSON text nested inside a string isn't parsed a second time.
  if (value.is_string()) {
    const auto it = paths.constFind(fromStd(value.get<std::string>()));
    if (it == paths.constEnd()) return false;
    value = it->toStdString();
    return true;
  }
  // The recursive call stands before `|| changed`, so it runs for every child; the other way
  // round, the walk would stop replacing after the first hit.
  bool changed = false;
  if (value.is_array() || value.is_object())
    for (Json& child : value) changed = rewriteWalk(child, paths) || changed;
  return changed;
}

// Every library starts with a default library row of the same id on each computer, so the one a
// snapshot carries can belong to another library of this database. The target's own default id
// is used instead (the target's old rows are replaced anyway); other ids are kept.
QHash<QString, QString> renameDefaultLibraries(LibrarySnapshot::Rows& libraries, const QString& workspaceId) {
  // The first default id becomes `own`; a second distinct one becomes `own` with `_2` appended
  // (one entry in the map, plus 1). The caller must apply the returned map to each presentation's
  // library_id.
  const QString own = TivroDatabase::defaultLibraryRowId(
      workspaceId == kComputerWorkspaceId ? std::nullopt : std::optional<QString>(workspaceId));
  QHash<QString, QString> renamed;
  for (Json& row : libraries) {
    const auto id = restoredText(row, "id");
    if (!id || !TivroDatabase::isDefaultLibraryRowId(*id) || renamed.contains(*id)) continue;
    const QString to = renamed.isEmpty() ? own : own + u'_' + QString::number(renamed.size() + 1);
    renamed.insert(*id, to);
    row["id"] = to.toStdString();
  }
  return renamed;
}

QSet<QString> idSet(const LibrarySnapshot::Rows& rows) {
  QSet<QString> ids;
  for (const Json& row : rows)
    if (const auto id = restoredText(row, "id")) ids.insert(*id);
  return ids;
}

// A reference that must name a row of the snapshot.
void requireIn(const Json& row, const char* column, const QSet<QString>& ids) {
  // Absent, null, non-string and unknown values all end in SnapshotFormatError, so one child row
  // without its parent fails the whole restore while the database is still unchanged.
  const auto it = row.find(column);
  const bool present = it != row.end() && it->is_string() && ids.contains(fromStd(it->get<std::string>()));
  if (!present) {
    const Json none;
    formatError(u"Row "_s + shown(row.value("id", none)) + u" names "_s + QString::fromLatin1(column) + u' ' +
                shown(it == row.end() ? none : *it) + u", which is not in the snapshot"_s);
  }
}

// An optional reference that must name a row of the snapshot, else becomes null.
void nullUnless(Json& row, const char* column, const QSet<QString>& ids) {
  const auto it = row.find(column);
  if (it == row.end() || it->is_null()) return;
  if (!it->is_string() || !ids.contains(fromStd(it->get<std::string>()))) *it = nullptr;
}

void rewriteMembers(Json& row, std::initializer_list<const char*> columns, const QHash<QString, QString>& paths) {
  for (const char* column : columns)
    if (auto it = row.find(column); it != row.end()) *it = rewritePaths(*it, paths);
}

// The empty value at the end stands for null. Booleans, arrays and objects don't get this far,
// since prepareRestore refuses them.
SqlValue sqlValueOf(const Json& value) {
  if (value.is_string()) return fromStd(value.get<std::string>());
  if (value.is_number_integer()) return qint64(value.get<qint64>());
  if (value.is_number_unsigned()) return qint64(value.get<quint64>());
  if (value.is_number_float()) return value.get<double>();
  return {};
}

struct Stamp {
  QString hash;
  qint64 mtimeMs = 0;
};

// The hash stamps of the workspace's media rows whose files are still there: a file that stays
// in place keeps its stamp through the restore and is not read again.
QCoro::Task<QHash<QString, Stamp>> stampsStillValid(std::shared_ptr<TivroDatabase> db, QString workspaceId) {
  const SqlParams params{workspaceId};
  const SqlResult rows = co_await db->select(
      u"SELECT file_path, hash, hash_checked_mtime_ms FROM media_items WHERE workspace_id = ?1 AND hash IS NOT NULL "
      u"AND hash_checked_mtime_ms IS NOT NULL"_s,
      params);
  QHash<QString, Stamp> stamps;
  for (int r = 0; r < rows.rowCount(); ++r) {
    const QString path = rows.value(r, 0).toString();
    if (!isRegularFile(path)) continue;
    stamps.insert(path, Stamp{rows.value(r, 1).toString(), rows.value(r, 2).isInteger() ? rows.value(r, 2).integer() : 0});
  }
  co_return stamps;
}

// One clash query. `statement` must end inside its WHERE clause and hold the workspace id as its
// only placeholder, because ` AND idColumn IN (...)` is appended to it.
struct IdLookup {
  const char* table;
  const char* statement;
  const char* idColumn;
};

// The tables whose ids a restore writes; lyrics_lines and media_items are left out because
// prepareRestore drops their ids. `IS NOT` also matches rows whose workspace_id is null, which
// `<>` would pass over. Slides find their workspace through the deck, and that join is why the id
// is qualified as `s.id`.
const IdLookup kIdLookups[] = {
    {"libraries", "SELECT id FROM libraries WHERE workspace_id IS NOT ?", "id"},
    {"slide_decks", "SELECT id FROM slide_decks WHERE workspace_id IS NOT ?", "id"},
    {"slides", "SELECT s.id FROM slides s JOIN slide_decks d ON d.id = s.deck_id WHERE d.workspace_id IS NOT ?", "s.id"},
    {"presentations", "SELECT id FROM presentations WHERE workspace_id IS NOT ?", "id"},
    {"playlists", "SELECT id FROM playlists WHERE workspace_id IS NOT ?", "id"},
    {"playlist_entries", "SELECT id FROM playlist_entries WHERE workspace_id IS NOT ?", "id"},
    {"lyrics_documents", "SELECT id FROM lyrics_documents WHERE workspace_id IS NOT ?", "id"},
};

// `prepared` is borrowed and used again after each co_await, so the caller has to keep it alive
// until the task is done.
QCoro::Task<QStringList> idsInOtherLibraries(SqlExecutor tx, QString workspaceId, const PreparedRestore* prepared) {
  QStringList clashes;
  for (const IdLookup& lookup : kIdLookups) {
    const QString table = QString::fromLatin1(lookup.table);
    QStringList ids;
    for (const auto& [name, rows] : prepared->rows)
      if (name == table)
        for (const Json& row : rows)
          if (const auto id = restoredText(row, "id")) ids.append(*id);
    // 1,200 ids run as three queries of 500, 500 and 200, each binding the workspace id first. A
    // table without ids runs none, which also avoids an empty IN list.
    for (qsizetype start = 0; start < ids.size(); start += kIdChunk) {
      const QStringList chunk = ids.mid(start, kIdChunk);
      QStringList marks(chunk.size(), u"?"_s);
      const QString sql = QString::fromLatin1(lookup.statement) + u" AND "_s + QString::fromLatin1(lookup.idColumn) +
                          u" IN ("_s + marks.join(u", "_s) + u')';
      SqlParams params{workspaceId};
      for (const QString& id : chunk) params.emplace_back(id);
      const SqlResult found = co_await tx.select(sql, params);
      for (int r = 0; r < found.rowCount(); ++r) clashes.append(found.value(r, 0).toString());
    }
  }
  co_return clashes;
}

QCoro::Task<> installTranslations(std::shared_ptr<TivroDatabase> db, std::shared_ptr<const LibrarySnapshot> snapshot,
                                  TranslationFetch fetch) {
  if (snapshot->translations.empty()) co_return;
  QSet<QString> installed;
  const std::vector<BibleTranslationInstall> installs = co_await db->getBibleTranslationInstalls();
  for (const BibleTranslationInstall& install : installs) installed.insert(install.version);
  // The set grows after each success, so a version listed twice is fetched once, while a failed
  // one stays out of the set.
  for (const SnapshotTranslation& translation : snapshot->translations) {
    if (installed.contains(translation.version)) continue;
    try {
      BibleSeedBundle bundle = co_await fetch(translation);
      co_await installTranslationBundle(db, translation.version, std::move(bundle));
      installed.insert(translation.version);
    } catch (...) {
      // It stays missing; the caller retries what is still due.
      logError(u"backup.translationNotInstalled"_s, std::current_exception());
    }
  }
}

}  // namespace

// The base class is built first, so the message reads `ids` before the move into `ids_`. With 12
// clashes the text says 12 but names the first 10; ids() returns them all.
RestoreConflict::RestoreConflict(QStringList ids)
    : std::runtime_error((u"RestoreConflict: "_s + QString::number(ids.size()) + u" id(s) belong to another library: "_s +
                          ids.mid(0, 10).join(u", "_s))
                             .toStdString()),
      ids_(std::move(ids)) {}

// restoreText collects columns just for these names, and prepareRestore refuses any member of a
// table whose columns it doesn't know. A table added to the prepared rows therefore has to be
// added here too.
const QStringList& restoredTables() {
  static const QStringList tables{u"libraries"_s,       u"slide_decks"_s,     u"slides"_s,
                                  u"presentations"_s,   u"playlists"_s,       u"playlist_entries"_s,
                                  u"lyrics_documents"_s, u"lyrics_lines"_s,   u"media_items"_s};
  return tables;
}

// A whole match gives the new path, JSON text is parsed and walked, and anything else comes back
// as it was. With /a/x.png mapped to /b/x.png, {"bg": "/a/x.png"} becomes {"bg":"/b/x.png"}; the
// spacing goes because a changed document is dumped afresh. A string always yields a string, which
// prepareRestore relies on for settings.
Json rewritePaths(const Json& value, const QHash<QString, QString>& paths) {
  if (!value.is_string() || paths.isEmpty()) return value;
  const QString text = fromStd(value.get<std::string>());
  if (const auto it = paths.constFind(text); it != paths.constEnd()) return it->toStdString();
  const QString lead = QString(text).remove(QRegularExpression(u"^\\s+"_s));
  if (!lead.startsWith(u'{') && !lead.startsWith(u'[')) return value;
  // Text that only looks like JSON is a plain string: it is kept as it is.
  StoredRead<StoredJson> json = parseStoredJson(QString(), text);
  if (!json.hasValue()) return value;
  Json parsed = std::move(json).value();
  if (!rewriteWalk(parsed, paths)) return value;
  return parsed.dump();
}

PreparedRestore prepareRestore(const LibrarySnapshot& snapshot, const MediaPathPlanner& planner, const QString& workspaceId,
                               const MediaColumns& columns, const QSet<QString>& blobIds,
                               const QHash<QString, LocalMediaFile>& local) {
  PreparedRestore out;
  // Holds only entries whose blob is in blobIds, the first one per media key; an entry without its
  // blob counts as not backed up. The pointers lead into snapshot.media, which must stay unchanged
  // while they are in use.
  QHash<QString, const SnapshotMedia*> cloud;
  for (const SnapshotMedia& entry : snapshot.media)
    if (blobIds.contains(entry.sha256) && !cloud.contains(entry.mediaKey)) cloud.insert(entry.mediaKey, &entry);

  QHash<QString, QString> paths;
  // The first mapping of an old path wins, so when two media rows name the same old file,
  // references follow the earlier row.
  const auto mapPath = [&paths](const QString& from, const QString& to) {
    if (!paths.contains(from)) paths.insert(from, to);
  };
  LibrarySnapshot::Rows media;
  for (const Json& row : snapshot.mediaItems) {
    const auto key = restoredText(row, "media_key");
    const auto filePath = restoredText(row, "file_path");
    if (!key || !filePath) formatError(u"Media row without media_key/file_path: "_s + fromStd(row.dump()));
    const SnapshotMedia* entry = cloud.value(*key);
    const auto found = local.constFind(*key);
    const std::optional<LocalMediaFile> file = found == local.constEnd() ? std::nullopt : std::optional(*found);
    QString newPath;
    std::optional<QString> thumbnail;
    Json hash;
    if (!entry) {
      // Without a cloud copy, a file that is already here keeps its path and its hash, if one is
      // known. Otherwise the row gets a path planned from the old file name and a null hash.
      const QString type = restoredText(row, "media_type").value_or(QString());
      newPath = file ? file->path : planner.plannedPathFor(lastPathComponent(*filePath), *key, type, workspaceId);
      if (file && file->hash) hash = file->hash->toStdString();
      out.notInBackup.append(*key);
    } else {
      newPath = keptMediaPath(*entry, file).value_or(planner.plannedPath(*entry, workspaceId));
      mapPath(entry->originalFilePath, newPath);
      thumbnail = keptThumbnailPath(*entry, file);
      // A thumbnail path is planned only when its blob exists; otherwise thumbnail_path becomes
      // null.
      if (!thumbnail && entry->thumbnailSha256 && blobIds.contains(*entry->thumbnailSha256))
        thumbnail = planner.plannedThumbnailPath(*entry, workspaceId);
      if (thumbnail && entry->originalThumbnailPath && !entry->originalThumbnailPath->isEmpty())
        mapPath(*entry->originalThumbnailPath, *thumbnail);
      hash = entry->sha256.toStdString();
    }
    if (!filePath->isEmpty()) mapPath(*filePath, newPath);
    Json prepared = row;
    prepared["file_path"] = newPath.toStdString();
    prepared["source_path"] = nullptr;
    prepared["thumbnail_path"] = thumbnail ? Json(thumbnail->toStdString()) : Json(nullptr);
    prepared["hash"] = hash;
    // The old id could already be taken by a row of another workspace, so the INSERT leaves it
    // out.
    prepared.erase("id");
    media.push_back(std::move(prepared));
  }

  const QSet<QString> decks = idSet(snapshot.slideDecks), libraries = idSet(snapshot.libraries),
                      presentations = idSet(snapshot.presentations), playlists = idSet(snapshot.playlists),
                      documents = idSet(snapshot.lyricsDocuments);
  LibrarySnapshot::Rows slides = snapshot.slides;
  for (Json& row : slides) {
    requireIn(row, "deck_id", decks);
    rewriteMembers(row, {"background_image", "elements_json", "theme_override_json"}, paths);
  }
  LibrarySnapshot::Rows libraryRows = snapshot.libraries;
  const QHash<QString, QString> renamedLibraries = renameDefaultLibraries(libraryRows, workspaceId);
  LibrarySnapshot::Rows shows = snapshot.presentations;
  for (Json& row : shows) {
    requireIn(row, "deck_id", decks);
    // The check runs against the old ids and the rename follows. In the other order, a renamed
    // library_id would miss the set and become null.
    nullUnless(row, "library_id", libraries);
    if (const auto library = restoredText(row, "library_id"))
      if (const auto it = renamedLibraries.constFind(*library); it != renamedLibraries.constEnd())
        row["library_id"] = it->toStdString();
  }
  LibrarySnapshot::Rows entries = snapshot.playlistEntries;
  for (Json& row : entries) {
    requireIn(row, "playlist_id", playlists);
    nullUnless(row, "presentation_id", presentations);
    rewriteMembers(row, {"snapshot_json"}, paths);
  }
  LibrarySnapshot::Rows lines = snapshot.lyricsLines;
  for (Json& row : lines) {
    requireIn(row, "doc_id", documents);
    row.erase("id");
  }
  // Parents stand before the rows that name them: decks before slides, libraries before
  // presentations, playlists and presentations before playlist entries, documents before lines.
  // restoreText inserts in this order.
  out.rows = {{u"libraries"_s, std::move(libraryRows)},
              {u"slide_decks"_s, snapshot.slideDecks},
              {u"slides"_s, std::move(slides)},
              {u"presentations"_s, std::move(shows)},
              {u"playlists"_s, snapshot.playlists},
              {u"playlist_entries"_s, std::move(entries)},
              {u"lyrics_documents"_s, snapshot.lyricsDocuments},
              {u"lyrics_lines"_s, std::move(lines)},
              {u"media_items"_s, std::move(media)}};

  // Member names go into the INSERT text as they are, so each must be a column of the local
  // schema. workspace_id is refused because the write sets it itself. A column unknown here fails
  // the whole snapshot instead of being dropped silently.
  for (const auto& [table, rows] : out.rows) {
    const QStringList known = columns.value(table);
    for (const Json& row : rows) {
      for (auto it = row.begin(); it != row.end(); ++it) {
        const QString member = fromStd(it.key());
        if (member == u"workspace_id" || !known.contains(member))
          formatError(u"Unknown column "_s + table + u'.' + member + u" in the snapshot"_s);
        if (!it->is_null() && !it->is_string() && !it->is_number())
          formatError(table + u'.' + member + u" holds a "_s + typeName(*it));
      }
    }
  }

  // This device's own settings are left out here; restoreText carries them across the delete.
  for (auto it = snapshot.settings.constBegin(); it != snapshot.settings.constEnd(); ++it) {
    if (kDeviceLocalLibrarySettings.contains(it.key())) continue;
    const Json value = rewritePaths(Json(it.value().toStdString()), paths);
    out.settings.emplace_back(it.key(), fromStd(value.get<std::string>()));
  }
  return out;
}

// Nothing is deleted until preparation, beforeWrite, the check and the clash search have passed.
// The args are taken by value, so they live in the coroutine frame across each suspension.
QCoro::Task<RestoreResult> restoreText(RestoreTextArgs args) {
  const QString workspaceId = args.targetWorkspaceId.trimmed();
  if (workspaceId.isEmpty()) throw ArgumentError(u"targetWorkspaceId"_s, u"targetWorkspaceId must not be empty"_s);
  const std::shared_ptr<TivroDatabase> db = args.db;

  MediaColumns columns;
  for (const SqlTable* table : db->allSchemaEntities()) {
    if (!restoredTables().contains(table->actualTableName())) continue;
    QStringList names;
    for (const ColumnRef& column : table->columns()) names.append(column.name());
    columns.insert(table->actualTableName(), names);
  }

  const auto snapshot = args.snapshot;
  const MediaPathPlanner planner = args.planner;
  const QSet<QString> blobIds = args.blobIds;
  const QHash<QString, LocalMediaFile> local = args.local;
  const auto build = [snapshot, planner, workspaceId, columns, blobIds, local] {
    return std::make_shared<const PreparedRestore>(prepareRestore(*snapshot, planner, workspaceId, columns, blobIds, local));
  };
  const std::shared_ptr<const PreparedRestore> prepared = co_await onWorker(build);

  const LibraryRegistryStore registryStore(db);
  // Both reads come before the write: the delete takes the registry as input, and the stamps sit
  // on media rows that are about to be replaced.
  const QStringList registry = co_await registryStore.storedWorkspaceIds();
  const QHash<QString, Stamp> stamps = co_await stampsStillValid(db, workspaceId);

  if (args.beforeWrite) co_await args.beforeWrite();

  const RestoreCheck check = args.check;
  // A coroutine lambda keeps its captures in the closure object, not in its own frame, so the
  // closure has to stay alive until the transaction is done.
  const auto write = [db, prepared, check, workspaceId, registry, stamps, columns](SqlExecutor& tx) -> QCoro::Task<> {
    if (check) check();
    const QStringList clashes = co_await idsInOtherLibraries(tx, workspaceId, prepared.get());
    if (!clashes.isEmpty()) throw RestoreConflict(clashes);

    // Saved before the delete and put back as the last step, so this device's values win over
    // anything written in between.
    QList<std::pair<QString, QString>> deviceLocal;
    for (const QString& key : kDeviceLocalLibrarySettings) {
      const QString full = workspaceSettingKey(key, workspaceId);
      if (const std::optional<QString> value = co_await db->getRawAppSetting(tx, full)) deviceLocal.append({full, *value});
    }
    const std::optional<QString> ws = workspaceId;
    co_await db->deleteWorkspaceContent(tx, ws, registry);

    QSet<QString> themes;
    // The snapshot carries no themes. A theme_id that names no theme in this database is cleared
    // below, while one that exists is kept.
    const SqlResult themeRows = co_await tx.select(u"SELECT id FROM themes"_s);
    for (int r = 0; r < themeRows.rowCount(); ++r) themes.insert(themeRows.value(r, 0).toString());

    for (const auto& [table, rows] : prepared->rows) {
      const bool scoped = columns.value(table).contains(u"workspace_id"_s);
      const bool media = table == u"media_items";
      for (const Json& source : rows) {
        Json row = source;
        if (scoped) row["workspace_id"] = workspaceId.toStdString();
        if (auto theme = row.find("theme_id"); theme != row.end() && !theme->is_null() &&
                                               !(theme->is_string() && themes.contains(fromStd(theme->get<std::string>()))))
          *theme = nullptr;
        if (media) {
          const auto path = restoredText(row, "file_path");
          // Path and hash must both match. If the snapshot has another hash for the file at that
          // path, the old modification time would vouch for the wrong bytes.
          const auto hash = restoredText(row, "hash");
          if (path && hash)
            if (const auto stamp = stamps.constFind(*path); stamp != stamps.constEnd() && stamp->hash == *hash)
              row["hash_checked_mtime_ms"] = stamp->mtimeMs;
        }
        QStringList names, marks;
        SqlParams values;
        // The column list is built per row, since rows of one table can have different members; a
        // column not named gets the table's default.
        for (auto it = row.begin(); it != row.end(); ++it) {
          names.append(u'"' + fromStd(it.key()) + u'"');
          marks.append(u"?"_s);
          values.push_back(sqlValueOf(*it));
        }
        const QString sql =
            u"INSERT INTO "_s + table + u" ("_s + names.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u')';
        const QStringList changed{table};
        co_await tx.execute(sql, values, changed);
      }
    }

    // Another library's settings prefix can begin with this one's. With prefixes `w.` and `w.x.`,
    // the full key `w.x.size` would land among the other library's settings, so it is skipped.
    QStringList nested;
    const QString own = workspaceSettingsPrefix(workspaceId);
    for (const QString& other : registry)
      if (other != workspaceId && workspaceSettingsPrefix(other).startsWith(own)) nested.append(workspaceSettingsPrefix(other));
    for (const auto& [key, value] : prepared->settings) {
      const QString full = workspaceSettingKey(key, workspaceId);
      if (std::any_of(nested.begin(), nested.end(), [&](const QString& p) { return full.startsWith(p); })) continue;
      co_await db->setRawAppSetting(tx, full, value);
    }
    for (const auto& [key, value] : deviceLocal) co_await db->setRawAppSetting(tx, key, value);
  };
  co_await db->transaction(write);

  // Runs once the transaction has ended, so fetching doesn't hold it open and a failed install
  // doesn't undo the restored text.
  co_await installTranslations(db, snapshot, args.fetchTranslation);
  co_return RestoreResult{prepared->notInBackup};
}

// Rows whose file is gone get no entry, which prepareRestore takes as no local copy.
QCoro::Task<QHash<QString, LocalMediaFile>> localMediaFiles(std::shared_ptr<TivroDatabase> db, QString workspaceId,
                                                            ThumbnailHashFn thumbnailSha256) {
  const SqlParams params{workspaceId};
  const SqlResult rows = co_await db->select(
      u"SELECT media_key, file_path, hash, size_bytes, hash_checked_mtime_ms, thumbnail_path FROM media_items "
      u"WHERE workspace_id = ?1"_s,
      params);
  QHash<QString, LocalMediaFile> out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    const QString path = rows.value(r, 1).isNull() ? QString() : rows.value(r, 1).toString();
    const std::optional<FileStamp> stamp = path.isEmpty() ? std::nullopt : fileStamp(path);
    if (!stamp) continue;
    LocalMediaFile file;
    file.path = path;
    if (!rows.value(r, 2).isNull()) file.hash = rows.value(r, 2).toString();
    const QString thumbnail = rows.value(r, 5).isNull() ? QString() : rows.value(r, 5).toString();
    if (!thumbnail.isEmpty()) file.thumbnailPath = thumbnail;
    if (!thumbnail.isEmpty() && isRegularFile(thumbnail)) {
      // A thumbnail that can't be read costs only its hash; the media file still counts as local.
      // Other exception types go on to the caller.
      try {
        file.thumbnailSha256 = co_await thumbnailSha256(thumbnail);
      } catch (const FileSystemError&) {
      }
    }
    const SqlValue& size = rows.value(r, 3);
    const SqlValue& checked = rows.value(r, 4);
    // Verified means the recorded hash still speaks for the file, judged without reading its
    // contents: with 2048 recorded as size_bytes, a file of 2049 bytes, or one with another
    // modification time, is not verified. A null size or time also gives false.
    file.verified = file.hash && !file.hash->isEmpty() && size.isInteger() && size.integer() == stamp->size &&
                    checked.isInteger() && checked.integer() == stamp->mtimeMs;
    out.insert(rows.value(r, 0).toString(), file);
  }
  co_return out;
}

QCoro::Task<> installTranslationBundle(std::shared_ptr<TivroDatabase> db, QString version, BibleSeedBundle bundle) {
  // all_of is true for an empty list, so emptiness is tested separately. A bundle with a second
  // version beside the right one is refused too, before the importer starts.
  const bool fits = !bundle.translations.empty() &&
                    std::all_of(bundle.translations.begin(), bundle.translations.end(),
                                [&](const BibleTranslationSeed& t) { return t.version == version; });
  if (!fits) formatError(u"The blob is not translation "_s + version);
  BibleTranslationImporter importer(db);
  co_await importer.importBundle(std::move(bundle));
}

}  // namespace tivro
