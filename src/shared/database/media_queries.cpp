// Media search and the queries that serve deleting media: usage by slide backgrounds, deletes
// by key, single-row updates and the files only one workspace uses.
#include "shared/database/tivro_database.h"

#include "shared/database/full_text_search.h"

#include <QSet>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kBackgroundMediaEntries[] = {"imageMediaKey", "videoMediaKey"};

// A background entry names a media key when its value, as text and trimmed, is not empty.
std::optional<QString> mediaKeyOf(const Json& background, const char* entry) {
  const auto it = background.find(entry);
  if (it == background.end() || it->is_null()) return std::nullopt;
  // A value that isn't a string is read by its JSON form, so 42 names the key "42".
  const QString key = QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump()).trimmed();
  if (key.isEmpty()) return std::nullopt;
  return key;
}

// Drops blanks and repeats and keeps the order: " a ", "a" and "" give the one key a.
// summarizeMediaUsage needs this, since it finds a key's count by its position.
QStringList trimmedKeys(const QStringList& keys) {
  QStringList out;
  for (const QString& key : keys) {
    const QString trimmed = key.trimmed();
    if (!trimmed.isEmpty() && !out.contains(trimmed)) out << trimmed;
  }
  return out;
}

// NULL and empty text name no file.
void addPath(const SqlValue& value, QStringList& into) {
  if (value.isText() && !value.text().isEmpty()) into << value.text();
}

}  // namespace

QCoro::Task<> TivroDatabase::rebuildMediaFtsIndex() { return rebuildFullTextIndex(*this, u"media_items_fts"_s); }

QCoro::Task<> TivroDatabase::rebuildBibleFtsIndex() { return rebuildFullTextIndex(*this, u"bible_verses_fts"_s); }

// Until endBibleVerseBulkWrite runs, newly inserted verses are missing from the search index.
QCoro::Task<> TivroDatabase::beginBibleVerseBulkWrite(const SqlExecutor& on) {
  return suspendFullTextInserts(on, bibleVerses().info().name());
}

// rowsAdded decides on the rebuild; false fits only when no verse was inserted since the begin
// call.
QCoro::Task<> TivroDatabase::endBibleVerseBulkWrite(const SqlExecutor& on, bool rowsAdded) {
  return resumeFullTextInserts(on, bibleVerses().info().name(), rowsAdded);
}

QCoro::Task<std::vector<MediaSearchHit>> TivroDatabase::searchMedia(QString query, int limit,
                                                                    std::optional<QString> workspaceId) {
  std::vector<MediaSearchHit> hits;
  const std::optional<QString> match = mediaMatchExpression(query);
  if (!match) co_return hits;
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  // The values follow the order of the placeholders: match, workspace if there is one, limit.
  // Without a workspace the condition is IS NULL and takes no value, since = NULL matches no row.
  SqlParams params{*match};
  if (w) params.push_back(*w);
  params.push_back(limit);
  // bm25 gives better matches lower numbers, so ascending order puts the best first.
  const QString sql = u"SELECT m.media_key, m.file_path, m.display_name, "
                          "snippet(media_items_fts, -1, '<b>', '</b>', ' ... ', 12) "
                          "FROM media_items_fts JOIN media_items m ON m.id = media_items_fts.rowid "
                          "WHERE media_items_fts MATCH ? AND %1 "
                          "ORDER BY bm25(media_items_fts) LIMIT ?"_s
                          .arg(w ? u"m.workspace_id = ?"_s : u"m.workspace_id IS NULL"_s);
  const SqlResult rows = co_await select(sql, std::move(params));
  hits.reserve(std::size_t(rows.rowCount()));
  for (int i = 0; i < rows.rowCount(); ++i) hits.push_back({rows.value(i, 0).toString()});
  co_return hits;
}

// Counts how often slide backgrounds name each key. The result has one entry per distinct key, in
// the order asked, unused keys included. Without a workspace the slides of all workspaces are
// counted, whereas searchMedia then takes only rows that have none.
QCoro::Task<MediaUsageByKey> TivroDatabase::summarizeMediaUsage(QStringList mediaKeys, std::optional<QString> workspaceId) {
  const QStringList wanted = trimmedKeys(mediaKeys);
  MediaUsageByKey usage;
  if (wanted.isEmpty()) co_return usage;
  for (const QString& key : wanted) usage.push_back({key, {}});
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  SqlParams params;
  QString sql = u"SELECT background_image, id FROM slides WHERE background_image IS NOT NULL"_s;
  // The workspace is read from the deck, hence the join.
  if (w) {
    sql = u"SELECT s.background_image, s.id FROM slides s JOIN slide_decks d ON d.id = s.deck_id "
                         "WHERE d.workspace_id = ? AND s.background_image IS NOT NULL"_s;
    params.push_back(*w);
  }
  const SqlResult backgrounds = co_await select(sql, std::move(params));
  for (int i = 0; i < backgrounds.rowCount(); ++i) {
    const QString text = backgrounds.value(i, 0).toString().trimmed();
    if (text.isEmpty()) continue;
    // A bare path (the older form) names no media key; a damaged background counts nothing and
    // never fails the count.
    const StoredRead<StoredJson> read = parseStoredJson(u"background of slide "_s + backgrounds.value(i, 1).toString(), text);
    // Text that starts like an object was meant as JSON, so a failure there is worth a log entry;
    // a bare path is not.
    if (text.startsWith(u'{')) logIfUnreadable(u"media.usageBackgroundUnreadable", read);
    if (!read.hasValue() || !read.value().is_object()) continue;
    const StoredJson& background = read.value();
    // A slide that names the same key for both image and video counts twice.
    for (const char* entry : kBackgroundMediaEntries) {
      const std::optional<QString> key = mediaKeyOf(background, entry);
      if (!key) continue;
      // wanted and usage share positions, so the index found in one is the slot in the other.
      const qsizetype at = wanted.indexOf(*key);
      if (at >= 0) ++usage[std::size_t(at)].second.slideBackgroundReferences;
    }
  }
  co_return usage;
}

// Returns the number of rows deleted, 0 for a list with no usable key. The delete trigger on
// media_items takes the rows out of the search index too.
QCoro::Task<qint64> TivroDatabase::deleteMediaItemsByKeys(QStringList mediaKeys, std::optional<QString> workspaceId) {
  const QStringList keys = trimmedKeys(mediaKeys);
  if (keys.isEmpty()) co_return 0;
  SqlParams values;
  for (const QString& key : keys) values.push_back(key);
  MediaItemsTable& t = mediaItems();
  const SqlWhere where = t.mediaKey().isIn(values) && inWorkspace(t.workspaceId(), normalizeWorkspaceId(workspaceId));
  const qint64 deleted = co_await deleteWhere(t, where);
  co_return deleted;
}

QCoro::Task<bool> TivroDatabase::updateMediaItemById(qint64 id, MediaItemsCompanion changes) {
  co_return co_await updateMediaItemById(*this, id, std::move(changes));
}

QCoro::Task<bool> TivroDatabase::updateMediaItemById(const SqlExecutor& onRef, qint64 id, MediaItemsCompanion changes) {
  const SqlExecutor on = onRef;
  // An id below 1 is turned away before any SQL and reports false, as an id without a row does.
  if (id < 1) co_return false;
  const qint64 changed = co_await on.update(mediaItems(), changes, mediaItems().id().equals(id));
  co_return changed > 0;
}

// Lists the files that no media row outside this workspace names. Own rows (a.mp4, a.png) and
// (a.mp4, b.png), with a.png also used elsewhere, give a.mp4 and b.png. Paths are compared as
// exact text.
QCoro::Task<QStringList> TivroDatabase::mediaFilePathsOnlyIn(std::optional<QString> workspaceId) {
  const std::optional<QString> w = normalizeWorkspaceId(workspaceId);
  QStringList paths;
  if (!w) co_return paths;
  const SqlParams params{*w};
  const SqlResult own =
      co_await select(u"SELECT file_path, thumbnail_path FROM media_items WHERE workspace_id = ? ORDER BY id"_s, params);
  // IS NULL is asked for separately because <> is never true for NULL; without it, files of media
  // that have no workspace would be listed as unshared.
  const SqlResult others = co_await select(
      u"SELECT file_path, thumbnail_path FROM media_items WHERE workspace_id IS NULL OR workspace_id <> ?"_s, params);
  QStringList sharedList;
  for (int i = 0; i < others.rowCount(); ++i) {
    addPath(others.value(i, 0), sharedList);
    addPath(others.value(i, 1), sharedList);
  }
  const QSet<QString> shared(sharedList.begin(), sharedList.end());
  QSet<QString> seen;
  for (int i = 0; i < own.rowCount(); ++i) {
    QStringList candidates;
    addPath(own.value(i, 0), candidates);
    addPath(own.value(i, 1), candidates);
    // seen keeps a path to one entry, while the list keeps the order of the rows.
    for (const QString& path : candidates) {
      if (shared.contains(path) || seen.contains(path)) continue;
      seen.insert(path);
      paths << path;
    }
  }
  co_return paths;
}

}  // namespace tivro
