#include "shared/database/text_search_index.h"

#include <QStringList>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

// One source table of documents: its kind letter and the body of a row (`row` is new or old).
struct DocumentSource {
  QString table;
  QString kind;
  QString column;  // the column whose change changes the body
  QString (*body)(const QString& row);
};

QString detailsBody(const QString& row) {
  return u"(SELECT group_concat(d.value, char(10)) FROM %1 d)"_s.arg(songDetailsRowsSql(row + u".song_json"_s));
}

QString slideBody(const QString& row) {
  return u"(SELECT group_concat(%1, char(10)) FROM %2 e)"_s.arg(elementTextSql(u"e"_s),
                                                               slideElementRowsSql(row + u".elements_json"_s));
}

const std::vector<DocumentSource>& sources() {
  static const std::vector<DocumentSource> all{
      {u"presentations"_s, u"p"_s, u"song_json"_s, detailsBody},
      {u"slides"_s, u"s"_s, u"elements_json"_s, slideBody},
  };
  return all;
}

QString removeDocument(const DocumentSource& s, const QString& row) {
  return u"DELETE FROM text_search_docs WHERE kind = '%1' AND owner = %2.id;"_s.arg(s.kind, row);
}

QString addDocument(const DocumentSource& s, const QString& row) {
  return u"INSERT INTO text_search_docs(kind, owner, body) SELECT '%1', %2.id, t FROM (SELECT %3 AS t) "
         u"WHERE t IS NOT NULL AND t <> '';"_s.arg(s.kind, row, s.body(row));
}

// A replacing insert deletes without firing delete triggers, so an insert first clears the
// owner's document.
QStringList triggerSql(const DocumentSource& s) {
  const QString head = u"CREATE TRIGGER IF NOT EXISTS %1_search_%2 AFTER %3 ON %1 BEGIN "_s;
  return {head.arg(s.table, u"ai"_s, u"INSERT"_s) + removeDocument(s, u"new"_s) + addDocument(s, u"new"_s) + u" END"_s,
          head.arg(s.table, u"ad"_s, u"DELETE"_s) + removeDocument(s, u"old"_s) + u" END"_s,
          head.arg(s.table, u"au"_s, u"UPDATE OF id, "_s + s.column) + removeDocument(s, u"old"_s) +
              removeDocument(s, u"new"_s) + addDocument(s, u"new"_s) + u" END"_s};
}

}  // namespace

QString songDetailsRowsSql(const QString& songJsonColumn) {
  return u"json_each(CASE WHEN json_valid(%1) THEN %1 ELSE '{}' END, '$.details')"_s.arg(songJsonColumn);
}

QString slideElementRowsSql(const QString& elementsJsonColumn) {
  return u"json_each(CASE WHEN json_valid(%1) THEN %1 ELSE '[]' END)"_s.arg(elementsJsonColumn);
}

QString elementTextSql(const QString& elementRow) {
  return u"json_extract(CASE WHEN %1.type = 'object' THEN %1.value END, '$.text')"_s.arg(elementRow);
}

QCoro::Task<> createTextSearchDocuments(SqlExecutor on) {
  // A file still being upgraded has not all the columns yet; the upgrade's end makes the index.
  const SqlResult columns = co_await on.select(
      u"SELECT (SELECT COUNT(*) FROM pragma_table_info('presentations') WHERE name = 'song_json') + "
      u"(SELECT COUNT(*) FROM pragma_table_info('slides') WHERE name = 'elements_json')"_s);
  if (columns.value(0, 0).integer() != 2) co_return;
  const SqlResult existing =
      co_await on.select(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'text_search_docs'"_s);
  const bool fresh = existing.rowCount() == 0;
  if (fresh) {
    // An index left without its documents would not match them: it is made again over them.
    co_await on.execute(u"DROP TABLE IF EXISTS text_search_docs_fts"_s);
    co_await on.execute(
        u"CREATE TABLE text_search_docs (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, owner TEXT NOT NULL, "
        u"body TEXT NOT NULL, UNIQUE(kind, owner))"_s);
  }
  for (const DocumentSource& s : sources())
    for (const QString& trigger : triggerSql(s)) co_await on.execute(trigger);
  if (!fresh) co_return;
  for (const DocumentSource& s : sources()) {
    co_await on.execute(u"INSERT INTO text_search_docs(kind, owner, body) SELECT '%1', id, t FROM "
                        u"(SELECT r.id AS id, %2 AS t FROM %3 r) WHERE t IS NOT NULL AND t <> ''"_s
                            .arg(s.kind, s.body(u"r"_s), s.table));
  }
}

std::optional<QString> textSearchPhrase(const QString& text) {
  if (text.toUcs4().size() < 3) return std::nullopt;
  QString quoted = text;
  quoted.replace(u'"', u"\"\""_s);
  return u'"' + quoted + u'"';
}

}  // namespace tivro
