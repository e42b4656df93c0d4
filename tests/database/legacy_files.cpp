/*
 * Builds a database file at an older schema by taking the current table definitions and leaving
 * out what later versions added. Two lookups give the version in which a table or column appeared,
 * and tableAt uses them to cut each definition down. writeFile then creates the tables, sets up
 * the full-text search, inserts the sample rows and stamps the version, in that order, because the
 * insert triggers must exist before the rows do. Since the current schema is the starting point, a
 * new table or column has to be entered in the lookups, or it will appear in version 1 files too.
 */
#include "database/legacy_files.h"

#include "shared/database/full_text_search.h"
#include "shared/database/tivro_database.h"
#include "support/task_wait.h"

namespace tivro::test {
namespace {

using namespace Qt::StringLiterals;

// The version whose upgrade step added a column; absent columns were there from the start.
int versionAdding(const QString& table, const QString& column) {
  // The key includes the table because a column name can occur in several of them. A column not
  // listed counts as version 1, which would put it in the oldest files and leave its upgrade step
  // untested.
  static const std::map<std::pair<QString, QString>, int> added{
      {{u"presentations"_s, u"theme_id"_s}, 3},          {{u"slides"_s, u"theme_id"_s}, 3},
      {{u"slides"_s, u"theme_override_json"_s}, 3},      {{u"presentations"_s, u"transition_type"_s}, 4},
      {{u"presentations"_s, u"transition_duration_ms"_s}, 4}, {{u"media_items"_s, u"media_type"_s}, 5},
      {{u"media_items"_s, u"source_path"_s}, 5},         {{u"media_items"_s, u"mime_type"_s}, 5},
      {{u"slide_decks"_s, u"template_id"_s}, 7},         {{u"slides"_s, u"template_id"_s}, 7},
      {{u"media_items"_s, u"hash_checked_mtime_ms"_s}, 9}, {{u"presentations"_s, u"song_json"_s}, 11},
      {{u"slides"_s, u"notes"_s}, 11},                   {{u"playlist_entries"_s, u"arrangement_id"_s}, 11},
      {{u"presentations"_s, u"external_id"_s}, 12},      {{u"playlists"_s, u"external_id"_s}, 12},
  };
  // Holds for whichever table has the column, so workspace_id needs no entries in the map.
  if (column == u"workspace_id"_s) return 6;
  const auto it = added.find({table, column});
  return it == added.end() ? 1 : it->second;
}

// Tables not named here count as present from version 1.
int versionCreating(const QString& table) {
  if (table == u"libraries"_s || table == u"presentations"_s || table == u"playlists"_s ||
      table == u"playlist_entries"_s)
    return 2;
  return table == u"themes"_s ? 3 : 1;
}

TableInfo tableAt(const TableInfo& current, int version) {
  std::vector<ColumnDefinition> columns;
  for (const ColumnDefinition& c : current.columns())
    if (versionAdding(current.name(), c.sqlName) <= version) columns.push_back(c);
  QStringList primaryKey;
  // The key is stored as positions in the current column list. Leaving columns out shifts those
  // positions, so they are turned into names first.
  for (int i : current.primaryKey()) primaryKey << current.columns()[std::size_t(i)].sqlName;
  std::vector<QStringList> unique;
  // Before libraries had workspaces a media key was unique on its own.
  if (current.name() == u"media_items"_s)
    unique.push_back(version < 8 ? QStringList{u"media_key"_s} : QStringList{u"workspace_id"_s, u"media_key"_s});
  return TableInfo(current.name(), std::move(columns), primaryKey, unique, current.customConstraints());
}

// Before version 10: an older media index over fewer columns, with an insert trigger each.
QStringList olderFullTextStatements() {
  // These indexes keep their text in the content table and learn of a row only when something is
  // inserted into them. The lyrics and media indexes have a trigger for that. The Bible index has
  // none here, so the sample verses are in their table but not in its index.
  QStringList sql{
      u"CREATE VIRTUAL TABLE lyrics_lines_fts USING fts5(line_text, doc_id UNINDEXED, content='lyrics_lines', "
      "content_rowid='id')"_s,
      u"CREATE TRIGGER lyrics_lines_ai AFTER INSERT ON lyrics_lines BEGIN INSERT INTO lyrics_lines_fts(rowid, "
      "line_text, doc_id) VALUES (new.id, new.line_text, new.doc_id); END"_s,
      u"CREATE VIRTUAL TABLE bible_verses_fts USING fts5(verse_text, version UNINDEXED, book UNINDEXED, chapter "
      "UNINDEXED, verse UNINDEXED, content='bible_verses', content_rowid='id')"_s,
  };
  sql << u"CREATE VIRTUAL TABLE media_items_fts USING fts5(display_name, media_key UNINDEXED, "
           "content='media_items', content_rowid='id')"_s
        << u"CREATE TRIGGER media_items_ai AFTER INSERT ON media_items BEGIN INSERT INTO media_items_fts(rowid, "
           "display_name, media_key) VALUES (new.id, new.display_name, new.media_key); END"_s;
  return sql;
}

// The order of the checks matters: rules for particular names come first, and the column kind
// decides only what is left. A text column "title" in row 1 gets "title 1".
SqlValue sampleValue(const QString& table, const ColumnDefinition& c, int n) {
  static const std::map<QString, QString> references{{u"deck_id"_s, u"slide_decks"_s},
                                                     {u"library_id"_s, u"libraries"_s},
                                                     {u"playlist_id"_s, u"playlists"_s},
                                                     {u"presentation_id"_s, u"presentations"_s},
                                                     {u"doc_id"_s, u"lyrics_documents"_s}};
  const QString& name = c.sqlName;
  if (name == u"id"_s) return table + u"_"_s + QString::number(n);
  // Two presentations: deck 2 has none.
  if (name == u"presentation_id"_s) return u"presentations_"_s + QString::number(n % 2);
  // Rows refer to the first three parents in turn, so row 4 of slides points to slide_decks_1. The
  // parent table therefore needs three rows as soon as its child has three. presentation_id is
  // handled earlier because presentations_2 is never written.
  if (const auto it = references.find(name); it != references.end()) return it->second + u"_"_s + QString::number(n % 3);
  if (name == u"workspace_id"_s) return n == 0 ? SqlValue() : SqlValue(u"church.a"_s);
  // Without a theme, no row depends on the themes table, which older files do not have.
  if (name == u"theme_id"_s) return SqlValue();
  if (name == u"media_key"_s) return u"media_"_s + QString::number(n);
  if (name == u"display_name"_s) return u"Sunrise photo "_s + QString::number(n);
  if (name == u"version"_s) return u"KJV"_s;
  if (name == u"type"_s || name == u"entry_type"_s) return u"presentation"_s;
  if (name == u"media_type"_s) return u"image"_s;
  if (name == u"is_built_in"_s) return false;
  switch (c.kind) {
    case ColumnKind::text: return name + u" "_s + QString::number(n);
    case ColumnKind::real: return 1.5;
    default: return qint64(n);
  }
}

// The table definition is taken by value because the column pointers collected below point into
// it; the coroutine keeps its own copy until the batch is done.
QCoro::Task<> fillTable(SqlDatabase* raw, TableInfo info, int rows) {
  QStringList names;
  QStringList marks;
  std::vector<const ColumnDefinition*> columns;
  for (const ColumnDefinition& c : info.columns()) {
    // SQLite numbers these itself, starting at 1, so sample row 0 of media_items gets id 1.
    if (c.autoNumbered) continue;
    names << quoteIdentifier(c.sqlName);
    marks << u"?"_s;
    columns.push_back(&c);
  }
  const QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(info.name(), names.join(u", "_s), marks.join(u", "_s));
  const QString table = info.name();
  // A deck without a presentation, for the repair to find.
  const int count = table == u"presentations"_s ? std::min(rows, 2) : rows;
  const std::function<void(SqlBatch&)> build = [&](SqlBatch& batch) {
    for (int n = 0; n < count; ++n) {
      SqlParams params;
      for (const ColumnDefinition* c : columns) params.push_back(sampleValue(table, *c, n));
      batch.execute(sql, params);
    }
  };
  co_await raw->batch(build);
}

QCoro::Task<> writeFile(QString path, int version, LegacyRows rows) {
  // Version 13 gives the tables of version 12 with 13 as the stamp.
  const int schemaAt = std::min(version, 12);
  SqlDatabase raw({path, version, {}, {}});
  // Serves only as a source for the list of current tables; the sample data goes to the raw
  // database.
  auto scratch = TivroDatabase::openAtPath(path + u".unused"_s, [] {});
  std::vector<TableInfo> tables;
  for (const SqlTable* t : scratch->allSchemaEntities())
    if (versionCreating(t->actualTableName()) <= schemaAt) tables.push_back(tableAt(t->info(), schemaAt));
  for (const TableInfo& t : tables) co_await raw.execute(t.createTableStatement());
  // The text search is set up before the rows are inserted, so that the triggers index them as
  // they arrive.
  if (schemaAt < 10) {
    const QStringList fullText = olderFullTextStatements();
    for (const QString& sql : fullText) co_await raw.execute(sql);
  } else {
    co_await createFullTextObjects(raw);
  }
  for (const TableInfo& t : tables) co_await fillTable(&raw, t, rows.count(t.name()));
  co_await raw.execute(u"PRAGMA user_version = %1"_s.arg(version));
  co_await raw.close();
}

}  // namespace

// Returns only when the file is complete and closed, so a test can open it straight away.
void writeLegacyFile(const QString& path, int version, const LegacyRows& rows) {
  await(writeFile(path, version, rows));
}

}  // namespace tivro::test
