#pragma once
// The FTS5 tables over lyrics lines, Bible verses, media items and the library's text search
// documents. They are external-content tables kept current by triggers on their content tables.
#include "platform/sql/sql_executor.h"

#include <optional>

namespace tivro {

// Creates whatever full-text table or trigger is missing. A table created here over a
// content table that already holds rows is rebuilt at once: an empty index over existing rows
// would miss them in searches and be damaged by their later deletes.
QCoro::Task<> createFullTextObjects(SqlExecutor on);
QCoro::Task<> dropMediaFullTextObjects(SqlExecutor on);
QCoro::Task<> rebuildFullTextIndex(SqlExecutor on, QString ftsTable);

// For a bulk insert into `content` inside one transaction: indexing row by row through the
// insert trigger costs several times the insert itself, so the trigger is set aside and the
// index rebuilt once at the end (when rows were added). Both calls belong to the same
// transaction: a rollback brings the trigger back with everything else.
QCoro::Task<> suspendFullTextInserts(SqlExecutor on, QString content);
QCoro::Task<> resumeFullTextInserts(SqlExecutor on, QString content, bool rebuild);

// Every word of the query as a quoted prefix term, all required; none for a blank query.
std::optional<QString> mediaMatchExpression(const QString& query);

}  // namespace tivro
