/*
 * Declares the rows, companions and typed tables that the SQL tests share, with a database that
 * owns both tables and a temporary path to open it on. A row holds what was read, with an optional
 * for each nullable column; a companion holds what is to be written and can leave a column out.
 * The table classes join the two with a static column description and give columns by position.
 * The printers at the top let GoogleTest show the values when a comparison fails.
 */
#pragma once
// Two small tables written with the layer's own machinery: `notes` (auto-numbered id, a
// default, a boolean, a real) and `tags` (text key with a foreign key to notes).
#include "platform/sql/sql_database.h"
#include "support/sql_failure.h"
#include "support/task_wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json_fwd.hpp>

#include <ostream>

// Readable test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tivro {
// GoogleTest finds these through argument-dependent lookup, so they belong in the namespace of the
// types they print.
inline void PrintTo(const SqlValue& v, std::ostream* os) { *os << v.toString().toStdString(); }
inline void PrintTo(const IntegrityFailure& f, std::ostream* os) {
  *os << f.fieldName.toStdString() << ": " << f.message.toStdString();
}
}  // namespace tivro

namespace tivro::test {

// Tests build rows by position, as in NoteRow{1, "Title", std::nullopt, 5, false, 0.5}, so
// reordering the fields would change what those lists mean.
struct NoteRow {
  qint64 id = 0;
  QString title{};
  // Empty means NULL; an empty text is a value of its own.
  std::optional<QString> body{};
  qint64 rank = 0;
  bool pinned = false;
  std::optional<double> weight{};

  bool operator==(const NoteRow&) const = default;
  nlohmann::ordered_json toJson() const;
  QString toString() const;
  static NoteRow read(const RowReader& reader);
};
// Has to agree with operator==: equal rows need equal hashes for the same seed.
size_t qHash(const NoteRow& row, size_t seed = 0);

// Each field can be absent, null or a value: {} leaves title out, while {.title = std::nullopt}
// sets it to NULL. Designated initializers must follow the order of declaration here.
struct NotesCompanion {
  ColumnValue<qint64> id{};
  ColumnValue<QString> title{};
  ColumnValue<QString> body{};
  ColumnValue<qint64> rank{};
  ColumnValue<bool> pinned{};
  ColumnValue<double> weight{};

  bool operator==(const NotesCompanion&) const = default;
  void appendValues(std::vector<SqlValue>& out, PresentColumns& present) const;
  ColumnMap toColumns() const;
  QString toString() const;
};

class NotesTable : public TypedTable<NoteRow, NotesCompanion> {
 public:
  // The database may be null when a test needs only statement text, checks or row mapping. An
  // alias replaces the table name in the CREATE statement.
  explicit NotesTable(SqlDatabase* db, QString alias = {}) : TypedTable(db, tableInfo(), std::move(alias)) {}
  static const TableInfo& tableInfo();
  // The positions follow the column list in tableInfo(); inserting a column there means
  // renumbering these. Position 2, body, has no accessor.
  ColumnRef id() const { return column(0); }
  ColumnRef title() const { return column(1); }
  ColumnRef rank() const { return column(3); }
};

struct TagRow {
  QString key{};
  QString label{};
  std::optional<qint64> noteId{};

  bool operator==(const TagRow&) const = default;
  nlohmann::ordered_json toJson() const;
  QString toString() const;
  static TagRow read(const RowReader& reader);
};

struct TagsCompanion {
  ColumnValue<QString> key{};
  ColumnValue<QString> label{};
  ColumnValue<qint64> noteId{};
  ColumnValue<qint64> rowid{};

  bool operator==(const TagsCompanion&) const = default;
  void appendValues(std::vector<SqlValue>& out, PresentColumns& present) const;
  ColumnMap toColumns() const;
  QString toString() const;
};

class TagsTable : public TypedTable<TagRow, TagsCompanion> {
 public:
  explicit TagsTable(SqlDatabase* db, QString alias = {}) : TypedTable(db, tableInfo(), std::move(alias)) {}
  static const TableInfo& tableInfo();
  ColumnRef key() const { return column(0); }
  ColumnRef label() const { return column(1); }
  ColumnRef noteId() const { return column(2); }
};

// A database of the two tables at schema version 3 whose migration steps can be replaced.
class NotesDatabase : public SqlDatabase {
 public:
  // An empty migration function selects defaultMigration().
  explicit NotesDatabase(QString path, int schemaVersion = 3, std::function<MigrationStrategy()> migration = {});

  // Both tables are built after the base class, which by then already holds the callback that uses
  // them, so that callback may run only once construction has finished.
  NotesTable notes{this};
  TagsTable tags{this};

  MigrationStrategy defaultMigration();
};

QCoro::Task<qint64> countNotes(SqlExecutor ex);
QCoro::Task<int> storedVersion(SqlExecutor ex);

// A fresh folder with the path of a database file in it.
struct TempDatabasePath {
  // Qt deletes the folder with this object, so declare it before the database that uses the path.
  QTemporaryDir dir;
  QString path() const { return dir.filePath(QStringLiteral("test.db")); }
};

}  // namespace tivro::test
