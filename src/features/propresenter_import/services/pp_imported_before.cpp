/*
 * Collects the external ids of all scanned presentations and playlists and asks the database for
 * any row that carries one of them, stopping at the first hit.
 */
#include "features/propresenter_import/services/pp_imported_before.h"

#include "features/propresenter_import/models/pp_presentation_mapper.h"

namespace tivro {
namespace {

// Well below SQLite's limit on bound variables, whatever the build's setting.
constexpr qsizetype kPpIdsPerQuery = 500;

// Asks in portions: 1200 ids make queries with 500, 500 and 200 marks. No ids means no query and
// false. The table name becomes part of the SQL text because names can't be bound, so callers must
// pass fixed ones.
QCoro::Task<bool> ppAnyRowWithId(std::shared_ptr<TivroDatabase> db, QString table, QString workspaceId, QStringList ids) {
  for (qsizetype start = 0; start < ids.size(); start += kPpIdsPerQuery) {
    const QStringList chunk = ids.mid(start, kPpIdsPerQuery);
    SqlParams params;
    QString sql = QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ");
    // In SQL a comparison with NULL is never true, so rows without a workspace need IS NULL. The
    // workspace is bound before the ids, matching the order of the marks.
    if (workspaceId.isEmpty()) {
      sql += QStringLiteral("workspace_id IS NULL");
    } else {
      sql += QStringLiteral("workspace_id = ?");
      params.push_back(workspaceId);
    }
    QStringList marks;
    for (const QString& id : chunk) {
      marks << QStringLiteral("?");
      params.push_back(id);
    }
    sql += QStringLiteral(" AND external_id IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(") LIMIT 1");
    const SqlResult found = co_await db->select(sql, params);
    if (!found.isEmpty()) co_return true;
  }
  co_return false;
}

}  // namespace

QCoro::Task<bool> ppImportedBefore(std::shared_ptr<TivroDatabase> db, QString targetWorkspaceId, PpScan scan) {
  // No database counts as nothing imported.
  if (!db) co_return false;
  const QString workspaceId = targetWorkspaceId.trimmed();
  QStringList presentations;
  for (const PpScannedPresentationPtr& scanned : scan.presentations) presentations << ppExternalId(scanned->presentation);
  QStringList playlists;
  for (const PpPlaylist& playlist : scan.playlists) playlists << ppExternalId(playlist);
  if (co_await ppAnyRowWithId(db, QStringLiteral("presentations"), workspaceId, presentations)) co_return true;
  co_return co_await ppAnyRowWithId(db, QStringLiteral("playlists"), workspaceId, playlists);
}

}  // namespace tivro
