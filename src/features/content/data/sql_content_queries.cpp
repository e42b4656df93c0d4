// The reading side the library views live on: list streams, counts and text search.
#include "features/content/data/sql_content_repository.h"
#include "shared/database/text_search_index.h"

#include <algorithm>

namespace tivro {
namespace {

// SQL text with the values for its "?" marks. The two must stay in step: the first value belongs
// to the first mark, and so on.
struct ListQuery {
  QString sql;
  SqlParams params;
};

// Listed presentations matching `condition` in the workspace; newest first.
ListQuery presentationList(const ContentScope& scope, const QString& condition, SqlParams params) {
  // The caller's values are already in `params` and the workspace's values are added after them.
  // The text below must therefore keep `condition` ahead of `ws`, or the values would land on the
  // wrong marks.
  const QString ws = scope.inSql(QStringLiteral("workspace_id"), params);
  return {QStringLiteral("SELECT * FROM presentations WHERE ") + condition + QStringLiteral(" AND ") +
              listedPresentationSql(QStringLiteral("deck_id")) + QStringLiteral(" AND ") + ws +
              QStringLiteral(" ORDER BY updated_at ASC, created_at ASC"),
          std::move(params)};
}

QCoro::Task<QList<ContentPresentation>> runPresentationList(ContentScope scope, ListQuery query) {
  const QString noPrefix;
  const std::vector<PresentationRow> rows =
      co_await scope.run().selectMapped(scope.db->presentations(), query.sql, query.params, noPrefix);
  QList<ContentPresentation> out;
  out.reserve(qsizetype(rows.size()));
  // The statement sorts oldest first and this loop walks the rows backwards, which gives newest
  // first: rows updated at 10, 20 and 30 come out as 30, 20, 10. Changing only the sort or only
  // the loop would turn the list around.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) out << contentPresentationFromRow(*it);
  co_return out;
}

SqlWatch watchPresentationList(const ContentScope& scope, ListQuery query,
                               ContentListener<QList<ContentPresentation>> onValue, ContentErrorListener onError) {
  // Scope and query are captured by value because the watch can run them long after this function
  // has returned. Each run hands fresh copies to the coroutine.
  std::function<QCoro::Task<QList<ContentPresentation>>(SqlExecutor)> run = [scope, query](SqlExecutor) {
    return runPresentationList(scope, query);
  };
  return scope.db->watch<QList<ContentPresentation>>({QStringLiteral("presentations")}, std::move(run),
                                                     std::move(onValue), std::move(onError));
}

// One grouped count over listed presentations: each group's key text and its count.
QCoro::Task<QList<QPair<QString, qint64>>> runGroupedCount(ContentScope scope, QString groupColumn, QString extra) {
  // `groupColumn` and `extra` are put into the SQL as they stand, so they must be fixed text from
  // this code, never input. A non-empty `extra` has to begin with " AND ", since it directly
  // follows the workspace condition.
  SqlParams params;
  const QString ws = scope.inSql(QStringLiteral("workspace_id"), params);
  const QString sql = QStringLiteral("SELECT ") + groupColumn + QStringLiteral(", COUNT(id) FROM presentations WHERE ") +
                      listedPresentationSql(QStringLiteral("deck_id")) + QStringLiteral(" AND ") + ws + extra +
                      QStringLiteral(" GROUP BY ") + groupColumn;
  const SqlResult result = co_await scope.run().select(sql, params);
  QList<QPair<QString, qint64>> groups;
  for (int r = 0; r < result.rowCount(); ++r) {
    const SqlValue& key = result.value(r, 0);
    const SqlValue& count = result.value(r, 1);
    // A group whose key is null comes back with an empty string as its key.
    groups.append({key.isText() ? key.text() : QString(), count.isInteger() ? count.integer() : 0});
  }
  co_return groups;
}

// Counts listed presentations by type; a type without rows has no group and so adds nothing here.
QCoro::Task<PresentationTypeCounts> runTypeCounts(ContentScope scope) {
  const QString column = QStringLiteral("type");
  const QString noFilter;
  const QList<QPair<QString, qint64>> groups = co_await runGroupedCount(scope, column, noFilter);
  PresentationTypeCounts counts;
  // Adding, not assigning, matters here because several stored texts can mean one type. With 3
  // rows stored as "song" and 2 as "Song", SQL yields two groups and the result for song is 5.
  // Unknown texts are added to the plain presentations.
  for (const auto& [type, count] : groups) counts[presentationTypeFromString(type)] += count;
  co_return counts;
}

QCoro::Task<LibraryPresentationCounts> runLibraryCounts(ContentScope scope) {
  const QString column = QStringLiteral("library_id");
  // Presentations without a library are left out; otherwise they would show up as a count under an
  // empty library id.
  const QString filter = QStringLiteral(" AND library_id IS NOT NULL");
  const QList<QPair<QString, qint64>> groups = co_await runGroupedCount(scope, column, filter);
  LibraryPresentationCounts counts;
  for (const auto& [library, count] : groups) counts[library] += count;
  co_return counts;
}

// A presentation matches when a value of its song's details or a text of one of its deck's slides
// holds the query, ASCII case folded. The slide side is one uncorrelated set of deck ids: the
// schema has no index on slides.deck_id, so a per-presentation EXISTS would read every slide once
// for every presentation.
QString detailsMatchSql() {
  // Expects the outer query to name the presentations table `p` and takes one value, the LIKE
  // pattern. The doubled backslash is a single one in the SQL, the same escape sign
  // likeContainsPattern puts in.
  return QStringLiteral("EXISTS (SELECT 1 FROM ") + songDetailsRowsSql(QStringLiteral("p.song_json")) +
         QStringLiteral(" d WHERE LOWER(d.value) LIKE ? ESCAPE '\\')");
}

// Also relies on the alias `p` and takes one pattern value of its own, so a statement that joins
// both tests must supply the pattern twice.
QString slideTextMatchSql() {
  return QStringLiteral("p.deck_id IN (SELECT s.deck_id FROM slides s, ") +
         slideElementRowsSql(QStringLiteral("s.elements_json")) + QStringLiteral(" e WHERE ") +
         QStringLiteral("LOWER(") + elementTextSql(QStringLiteral("e")) + QStringLiteral(") LIKE ? ESCAPE '\\')");
}

// Finds the presentations whose song details or slide texts contain the query, through the index
// when it can answer and by a full scan otherwise. Both ways must give the same ids, so a change
// to what counts as a match has to be made on both sides.
QCoro::Task<QSet<QString>> runTextSearch(ContentScope scope, QString query, bool useIndex) {
  const QString text = asciiLower(query.trimmed());
  // Length is counted in whole characters, not UTF-16 units: a single emoji takes two units but
  // counts as one, so it finds nothing. Trimming comes first, so " a " is too short as well.
  if (text.toUcs4().size() < 2) co_return QSet<QString>();
  SqlParams params;
  QString sql;
  // No SQL from the index means it cannot serve this text, and the scan below takes over.
  const std::optional<QString> hits = useIndex ? textSearchHitsSql(text, params) : std::nullopt;
  if (hits) {
    // The documents decide alone: their bodies are the lower-cased texts, so holding the query is
    // exactly the scan's test. They carry the presentation's workspace and the slide's deck, so
    // only the presentations of matching slides are read, by deck.
    const QString detailsWs = scope.inSql(QStringLiteral("workspace"), params);
    // The order of these calls matters: the values for the hits come first, then those for the
    // details side, then those for the slide side, just as their marks appear in the statement.
    const QString slidesWs = scope.inSql(QStringLiteral("p.workspace_id"), params);
    // Both halves read `hits`, so it is materialized to run the index search once. A details hit
    // already names its presentation, while a slide hit names only a deck and needs the
    // presentations table.
    sql = QStringLiteral("WITH hits AS MATERIALIZED (") + *hits +
          QStringLiteral(") SELECT owner FROM hits WHERE kind = 'p' AND ") + detailsWs +
          QStringLiteral(" UNION ALL SELECT p.id FROM presentations p WHERE ") + slidesWs +
          QStringLiteral(" AND p.deck_id IN (SELECT deck FROM hits WHERE kind = 's')");
  } else {
    const QString pattern = likeContainsPattern(text);
    const QString ws = scope.inSql(QStringLiteral("p.workspace_id"), params);
    // Pushed twice, after the workspace values: once for the details test and once for the slide
    // test. Searching "50%" gives the pattern "%50\%%", so the typed percent sign is matched
    // literally.
    params.push_back(pattern);
    params.push_back(pattern);
    sql = QStringLiteral("SELECT p.id FROM presentations p WHERE ") + ws + QStringLiteral(" AND (") +
          detailsMatchSql() + QStringLiteral(" OR ") + slideTextMatchSql() + u')';
  }
  const SqlResult result = co_await scope.run().select(sql, params);
  // A presentation that matches in both its details and its slides can come back twice from UNION
  // ALL; the set keeps one.
  QSet<QString> ids;
  for (int r = 0; r < result.rowCount(); ++r) ids.insert(result.value(r, 0).text());
  co_return ids;
}

// Turns a one-shot count into a watch. `run` is a plain function pointer and the scope is copied,
// so the stored query depends on nothing that may go away.
template <class T>
SqlWatch watchCounts(const ContentScope& scope, QCoro::Task<T> (*run)(ContentScope), ContentListener<T> onValue,
                     ContentErrorListener onError) {
  std::function<QCoro::Task<T>(SqlExecutor)> query = [scope, run](SqlExecutor) { return run(scope); };
  return scope.db->watch<T>({QStringLiteral("presentations")}, std::move(query), std::move(onValue), std::move(onError));
}

}  // namespace

SqlWatch SqlContentRepository::watchPresentationsForLibrary(QString libraryId,
                                                            ContentListener<QList<ContentPresentation>> onValue,
                                                            ContentErrorListener onError) const {
  return watchPresentationList(scope_, presentationList(scope_, QStringLiteral("library_id = ?"), {libraryId}),
                               std::move(onValue), std::move(onError));
}

SqlWatch SqlContentRepository::watchPresentationsOfTypes(PresentationTypeSet types,
                                                         ContentListener<QList<ContentPresentation>> onValue,
                                                         ContentErrorListener onError) const {
  QStringList names;
  for (PresentationType t : types) names << presentationTypeToString(t);
  // Sorting makes the statement's values independent of the order in which the set gives its
  // types.
  names.sort();
  SqlParams params;
  QStringList marks;
  for (const QString& n : names) {
    params.push_back(n);
    marks << QStringLiteral("?");
  }
  // One mark for each type: song and lyrics give "type IN (?,?)" with the values "lyrics", "song".
  // An empty set gives "type IN ()", which SQLite accepts and which matches no row.
  const QString condition = QStringLiteral("type IN (") + marks.join(u',') + u')';
  return watchPresentationList(scope_, presentationList(scope_, condition, std::move(params)), std::move(onValue),
                               std::move(onError));
}

SqlWatch SqlContentRepository::watchPresentationTypeCounts(ContentListener<PresentationTypeCounts> onValue,
                                                           ContentErrorListener onError) const {
  return watchCounts<PresentationTypeCounts>(scope_, runTypeCounts, std::move(onValue), std::move(onError));
}

SqlWatch SqlContentRepository::watchLibraryPresentationCounts(ContentListener<LibraryPresentationCounts> onValue,
                                                              ContentErrorListener onError) const {
  return watchCounts<LibraryPresentationCounts>(scope_, runLibraryCounts, std::move(onValue), std::move(onError));
}

QCoro::Task<QSet<QString>> SqlContentRepository::searchPresentationIdsByText(QString query) const {
  return runTextSearch(scope_, std::move(query), true);
}

// Skips the index whatever the length of the query; the two-character minimum still applies.
QCoro::Task<QSet<QString>> SqlContentRepository::scanPresentationIdsByText(QString query) const {
  return runTextSearch(scope_, std::move(query), false);
}

}  // namespace tivro
