/*
 * Defines the two tables, their row mappings and the database that the SQL tests run on. Each
 * table is described twice, once as a schema pairing row fields with companion fields and once as
 * column definitions, and both list the columns in the same order. The database constructor hands
 * the base class its migration steps and the rule that deletions in notes also reach tags. On top
 * of that sit two small coroutine queries for the row count and the stored schema version.
 */
#include "sql/test_tables.h"

#include "platform/sql/table_schema.h"

#include <gtest/gtest.h>

namespace tivro::test {

namespace {
using NoteSchema = TableSchema<NoteRow, NotesCompanion, Col<&NoteRow::id, &NotesCompanion::id>,
                               Col<&NoteRow::title, &NotesCompanion::title>, Col<&NoteRow::body, &NotesCompanion::body>,
                               Col<&NoteRow::rank, &NotesCompanion::rank>, Col<&NoteRow::pinned, &NotesCompanion::pinned>,
                               Col<&NoteRow::weight, &NotesCompanion::weight>>;
using TagSchema = TableSchema<TagRow, TagsCompanion, Col<&TagRow::key, &TagsCompanion::key>,
                              Col<&TagRow::label, &TagsCompanion::label>, Col<&TagRow::noteId, &TagsCompanion::noteId>>;
}  // namespace

const TableInfo& NotesTable::tableInfo() {
  using C = ColumnDefinition;
  // Built on the first call and shared afterwards, so returning a reference is fine. The order
  // matters: the accessors in the header and the column masks in the tests address columns by
  // position.
  static const TableInfo info(QStringLiteral("notes"),
                              {C::autoIncrementId(QStringLiteral("id")),
                               C::notNull(QStringLiteral("title"), ColumnKind::text),
                               C::nullableColumn(QStringLiteral("body"), ColumnKind::text),
                               C::notNull(QStringLiteral("rank"), ColumnKind::integer).withDefault(5),
                               C::notNull(QStringLiteral("pinned"), ColumnKind::boolean).withDefault(false),
                               C::nullableColumn(QStringLiteral("weight"), ColumnKind::real)},
                              {QStringLiteral("id")});
  return info;
}

const TableInfo& TagsTable::tableInfo() {
  using C = ColumnDefinition;
  // The constraint texts go into CREATE TABLE as written. The cascade also needs foreign keys
  // switched on, which beforeOpen does below.
  static const TableInfo info(
      QStringLiteral("tags"),
      {C::notNull(QStringLiteral("key"), ColumnKind::text), C::notNull(QStringLiteral("label"), ColumnKind::text),
       C::nullableColumn(QStringLiteral("note_id"), ColumnKind::integer)
           .withConstraint(QStringLiteral("REFERENCES notes (id) ON DELETE CASCADE"))},
      {QStringLiteral("key")}, {}, {QStringLiteral("UNIQUE(label)")});
  return info;
}

TIVRO_DEFINE_ROW(NoteRow, NoteSchema, NotesTable::tableInfo)
TIVRO_DEFINE_COMPANION(NotesCompanion, NoteSchema, NotesTable::tableInfo)
TIVRO_DEFINE_ROW(TagRow, TagSchema, TagsTable::tableInfo)
TIVRO_DEFINE_COMPANION(TagsCompanion, TagSchema, TagsTable::tableInfo)

NotesDatabase::NotesDatabase(QString path, int schemaVersion, std::function<MigrationStrategy()> migration)
    : SqlDatabase(SqlDatabaseOptions{
          std::move(path), schemaVersion,
          migration ? std::move(migration) : std::function<MigrationStrategy()>([this] { return defaultMigration(); }),
          {{QStringLiteral("notes"), {QStringLiteral("tags"), TableUpdateKind::deletion}}}}) {}

MigrationStrategy NotesDatabase::defaultMigration() {
  MigrationStrategy s;
  // Captures the database itself, so the strategy must not outlive it.
  s.onCreate = [this](Migrator& m) { return m.createAll({&notes, &tags}); };
  s.beforeOpen = [](SqlExecutor& ex, OpeningDetails) -> QCoro::Task<void> {
    co_await ex.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
  };
  return s;
}

// Takes the handle by value, so it lives in the coroutine's frame and stays valid across the
// suspension.
QCoro::Task<qint64> countNotes(SqlExecutor ex) {
  const SqlResult r = co_await ex.select(QString("SELECT COUNT(*) FROM notes"));
  // COUNT(*) yields one row even for an empty table, so the cell exists and reads 0.
  co_return r.value(0, 0).integer();
}

QCoro::Task<int> storedVersion(SqlExecutor ex) {
  // SQLite reports 0 for a file whose version was never set.
  const SqlResult r = co_await ex.select(QString("PRAGMA user_version"));
  co_return int(r.value(0, 0).integer());
}

}  // namespace tivro::test
