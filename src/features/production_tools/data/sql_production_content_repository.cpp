/*
 * Answers lookups of media items and Bible text with SQL over one shared database; the media reads
 * are limited to a workspace, the Bible reads are not. Media rows are found either in order of
 * their update time or, when there is search text, through the search hits, and both ways end in
 * the same row conversion. The books of a version are cached in an object shared with a watch on
 * the verse table. The watch empties that cache, and a generation number keeps a query overtaken
 * by a change from filling it again.
 */
#include "features/production_tools/data/sql_production_content_repository.h"

#include "shared/database/workspace_scope.h"

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

// Audio rows, read as the stored type is read.
SqlWhere notAudio(const MediaItemsTable& t) {
  // Trimming and lowering happen in SQL, so a stored " Audio " is left out too. A NULL type makes
  // the comparison NULL, which drops that row as well. The literal is fixed, so there is nothing
  // to bind.
  return {u"lower(trim(%1)) <> 'audio'"_s.arg(t.mediaType().sql()), {}};
}

}  // namespace

// The type is the one field converted on the way; paths and names are passed on as stored,
// untrimmed.
MediaItemRecord mediaRecordOfRow(const MediaItemRow& row) {
  return {.id = row.id,
          .mediaKey = row.mediaKey,
          .type = mediaItemTypeFromStorage(row.mediaType),
          .filePath = row.filePath,
          .thumbnailPath = row.thumbnailPath,
          .displayName = row.displayName,
          .durationMs = row.durationMs,
          .createdAt = row.createdAt,
          .metadataText = row.metadataText,
          .sourcePath = row.sourcePath,
          .mimeType = row.mimeType,
          .sizeBytes = row.sizeBytes,
          .widthPx = row.widthPx,
          .heightPx = row.heightPx};
}

SqlProductionContentRepository::SqlProductionContentRepository(std::shared_ptr<TivroDatabase> database,
                                                               QString workspaceId)
    : database_(std::move(database)), workspaceId_(workspaceId.trimmed()) {
  // The watch runs its query as soon as a change is reported, before the writer goes on, so no
  // lookup after a change sees the books from before it. Nothing is read from the file.
  const std::shared_ptr<BookCache> cache = books_;
  // Captures the shared cache and not `this`, so a run of the watch never depends on the
  // repository object still being there.
  std::function<QCoro::Task<bool>(SqlExecutor)> forget = [cache](SqlExecutor) { return forgetBooks(cache); };
  versesChanged_ = database_->watch<bool>({database_->bibleVerses().actualTableName()}, std::move(forget), {});
}

QCoro::Task<bool> SqlProductionContentRepository::forgetBooks(std::shared_ptr<BookCache> cache) {
  // Clearing alone would not do: a book query already under way would put its old list back
  // afterwards. Raising the number tells that query its answer is out of date. Nothing is awaited
  // between the two steps, so no lookup on the same thread sees one without the other.
  ++cache->generation;
  cache->booksByVersion.clear();
  co_return true;
}

QCoro::Task<QList<MediaItemRecord>> SqlProductionContentRepository::getMediaItems(int limit, MediaItemsQuery options) {
  const MediaItemsTable& t = database_->mediaItems();
  const std::optional<QString> workspace = workspaceId_.isEmpty() ? std::nullopt : std::optional(workspaceId_);
  const QString text = options.query.value_or(QString()).trimmed();
  SqlWhere where = inWorkspace(t.workspaceId(), workspace);
  // Added to the shared condition before the paths split, so it holds for the plain list and for
  // the search alike.
  if (options.picturesAndVideosOnly) where = where && notAudio(t);
  QList<MediaItemRecord> records;
  if (text.isEmpty()) {
    if (options.type) where = where && t.mediaType().equals(mediaItemTypeName(*options.type));
    // A negative limit is taken as 0 and so never reaches the query.
    const SqlQuery query{.where = where, .orderBy = {{t.updatedAt(), true}}, .limit = qMax(0, limit)};
    const std::vector<MediaItemRow> rows = co_await database_->selectRows(t, query);
    records.reserve(qsizetype(rows.size()));
    for (const MediaItemRow& row : rows) records << mediaRecordOfRow(row);
    co_return records;
  }
  // Search hits, then their rows in one read, kept in the search's order. A hit whose row went
  // in the meantime is skipped.
  const std::vector<MediaSearchHit> hits = co_await database_->searchMedia(text, qMax(0, limit), workspace);
  // Without hits there are no keys to look up, so the second read, with its empty IN list, is left
  // out.
  if (hits.empty()) co_return records;
  SqlParams keys;
  for (const MediaSearchHit& hit : hits) keys.push_back(hit.mediaKey);
  const SqlQuery query{.where = where && t.mediaKey().isIn(keys)};
  const std::vector<MediaItemRow> rows = co_await database_->selectRows(t, query);
  // Holds pointers into `rows`, which must therefore stay alive and unchanged until the loop over
  // the hits is done.
  QHash<QString, const MediaItemRow*> byKey;
  for (const MediaItemRow& row : rows) byKey.insert(row.mediaKey, &row);
  // The read by keys asks for no order, so the hits are walked instead of the rows. With hits c,
  // a, b and only a and b still stored, c yields a null pointer and the records come out as a, b.
  for (const MediaSearchHit& hit : hits) {
    const MediaItemRow* row = byKey.value(hit.mediaKey);
    if (!row) continue;
    // Compares the type as it was read, so an item is filtered by the same type its record will
    // show.
    if (options.type && mediaItemTypeFromStorage(row->mediaType) != *options.type) continue;
    records << mediaRecordOfRow(*row);
  }
  co_return records;
}

QCoro::Task<MediaItemCounts> SqlProductionContentRepository::countPicturesAndVideos() {
  const MediaItemsTable& t = database_->mediaItems();
  const std::optional<QString> workspace = workspaceId_.isEmpty() ? std::nullopt : std::optional(workspaceId_);
  const SqlWhere where = inWorkspace(t.workspaceId(), workspace) && notAudio(t);
  // Groups by the stored text, so one kind of item may come back as several groups. The
  // three-argument arg() fills its places in a single pass, so a percent sign inside the condition
  // is not taken for a place marker.
  const QString sql = u"SELECT %1, COUNT(*) FROM %2%3 GROUP BY 1"_s.arg(
      t.mediaType().sql(), quoteIdentifier(t.actualTableName()), where.sql.isEmpty() ? QString() : u" WHERE "_s + where.sql);
  const SqlResult rows = co_await database_->select(sql, where.params);
  MediaItemCounts counts;
  for (int i = 0; i < rows.rowCount(); ++i) {
    const SqlValue type = rows.value(i, 0);
    const int n = int(rows.value(i, 1).integer());
    // Read as a listed row's type is read: anything but a video counts as a picture.
    if (mediaItemTypeFromStorage(type.isText() ? type.text() : QString()) == MediaItemType::video) {
      // Adds instead of assigning because several groups can fall to the same side: 3 rows typed
      // 'image' and 2 typed 'picture' make 5 images.
      counts.videos += n;
    } else {
      counts.images += n;
    }
  }
  co_return counts;
}

QCoro::Task<QStringList> SqlProductionContentRepository::getBibleVersions() {
  co_return co_await database_->getVisibleBibleVersions();
}

QCoro::Task<QStringList> SqlProductionContentRepository::getBibleBooks(QString version) {
  // The local pointer keeps the cache alive across the await; after it, only this copy and the
  // coroutine's own values are used.
  const std::shared_ptr<BookCache> cache = books_;
  const QStringList* known = nullptr;
  // An empty list counts as known too: a version without verses is asked for once and then
  // remembered until the table changes.
  if (const auto it = cache->booksByVersion.constFind(version); it != cache->booksByVersion.constEnd()) known = &*it;
  if (known) {
    QStringList books = *known;
    co_return books;
  }
  // Must be read before the query starts. If it is 4 here and a change makes it 5 while the query
  // runs, the caller still gets this answer, but it is not stored and the next lookup asks again.
  const quint64 generation = cache->generation;
  const SqlParams params{version};
  // Ordering by the lowest id of each book gives the order in which the books were stored, not the
  // alphabet.
  const SqlResult r = co_await database_->select(
      u"SELECT book, MIN(id) AS first_row FROM bible_verses WHERE version = ? GROUP BY book ORDER BY first_row"_s,
      params);
  QStringList books;
  for (int i = 0; i < r.rowCount(); ++i) books << r.value(i, 0).text();
  // A change while the query ran may have made this answer old: keep it only when none came.
  if (cache->generation == generation) cache->booksByVersion.insert(version, books);
  co_return books;
}

// Not cached, unlike the books: each call reads the verse table.
QCoro::Task<QList<int>> SqlProductionContentRepository::getBibleChapters(QString version, QString book) {
  const SqlParams params{version, book};
  const SqlResult r = co_await database_->select(
      u"SELECT DISTINCT chapter FROM bible_verses WHERE version = ? AND book = ? ORDER BY chapter"_s, params);
  QList<int> chapters;
  for (int i = 0; i < r.rowCount(); ++i) chapters << int(r.value(i, 0).integer());
  co_return chapters;
}

QCoro::Task<std::vector<ScriptureVerse>> SqlProductionContentRepository::getBibleVerses(QString version, QString book,
                                                                                        qint64 chapter,
                                                                                        qint64 startVerse,
                                                                                        qint64 endVerse) {
  // The values are bound by position, so their order must match the question marks. BETWEEN
  // includes both ends: 3 to 5 gives up to three verse numbers, and a start above the end gives
  // none.
  const SqlParams params{version, book, chapter, startVerse, endVerse};
  const SqlResult r = co_await database_->select(
      u"SELECT chapter, verse, verse_text FROM bible_verses WHERE version = ? AND book = ? AND chapter = ? "
      u"AND verse BETWEEN ? AND ? ORDER BY verse"_s,
      params);
  std::vector<ScriptureVerse> verses;
  verses.reserve(std::size_t(r.rowCount()));
  // Version and book are filled in from the arguments, since the query selects only chapter, verse
  // and text, read here as columns 0, 1 and 2.
  for (int i = 0; i < r.rowCount(); ++i)
    verses.push_back({version, book, int(r.value(i, 0).integer()), int(r.value(i, 1).integer()), r.value(i, 2).text()});
  co_return verses;
}

}  // namespace tivro
