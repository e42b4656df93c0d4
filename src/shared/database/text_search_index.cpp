#include "shared/database/text_search_index.h"

#include <QStringList>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

// One source table of documents: its kind letter, the body of a row (`row` is new or old) and the
// one source column copied beside it, so that a search reads no source row.
struct DocumentSource {
  QString table;
  QString kind;
  QString column;  // the column whose change changes the body
  QString (*body)(const QString& row);
  QString copied;      // the document column ...
  QString copiedFrom;  // ... and the source column it holds
};

// Bodies are stored ASCII lower-cased, as the search compares them, so that the case-sensitive
// trigram index matches exactly what the plain scan's test matches.
QString detailsBody(const QString& row) {
  return u"LOWER((SELECT group_concat(d.value, char(10)) FROM %1 d))"_s.arg(songDetailsRowsSql(row + u".song_json"_s));
}

QString slideBody(const QString& row) {
  return u"LOWER((SELECT group_concat(%1, char(10)) FROM %2 e))"_s.arg(elementTextSql(u"e"_s),
                                                                      slideElementRowsSql(row + u".elements_json"_s));
}

const std::vector<DocumentSource>& sources() {
  static const std::vector<DocumentSource> all{
      {u"presentations"_s, u"p"_s, u"song_json"_s, detailsBody, u"workspace"_s, u"workspace_id"_s},
      {u"slides"_s, u"s"_s, u"elements_json"_s, slideBody, u"deck"_s, u"deck_id"_s},
  };
  return all;
}

const QStringList kTriggerKinds{u"ai"_s, u"ad"_s, u"au"_s};

QString triggerName(const DocumentSource& s, const QString& kind) { return u"%1_search_%2"_s.arg(s.table, kind); }

QString removeDocument(const DocumentSource& s, const QString& row) {
  return u"DELETE FROM text_search_docs WHERE kind = '%1' AND owner = %2.id;"_s.arg(s.kind, row);
}

QString addDocument(const DocumentSource& s, const QString& row) {
  return u"INSERT INTO text_search_docs(kind, owner, %4, body) SELECT '%1', %2.id, %2.%5, t FROM (SELECT %3 AS t) "
         u"WHERE t IS NOT NULL AND t <> '';"_s.arg(s.kind, row, s.body(row), s.copied, s.copiedFrom);
}

// A replacing insert deletes without firing delete triggers, so an insert first clears the
// owner's document.
QStringList triggerSql(const DocumentSource& s) {
  const QString head = u"CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 BEGIN "_s;
  return {head.arg(triggerName(s, u"ai"_s), u"INSERT"_s, s.table) + removeDocument(s, u"new"_s) +
              addDocument(s, u"new"_s) + u" END"_s,
          head.arg(triggerName(s, u"ad"_s), u"DELETE"_s, s.table) + removeDocument(s, u"old"_s) + u" END"_s,
          head.arg(triggerName(s, u"au"_s), u"UPDATE OF id, %1, %2"_s.arg(s.column, s.copiedFrom), s.table) +
              removeDocument(s, u"old"_s) + removeDocument(s, u"new"_s) + addDocument(s, u"new"_s) + u" END"_s};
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

QCoro::Task<QSet<QString>> schemaObjectNames(SqlExecutor on) {
  const SqlResult rows =
      co_await on.select(u"SELECT name FROM sqlite_master WHERE type IN ('table', 'trigger', 'index')"_s);
  QSet<QString> names;
  for (int i = 0; i < rows.rowCount(); ++i) names.insert(rows.value(i, 0).text());
  co_return names;
}

QCoro::Task<> createTextSearchDocuments(SqlExecutor on) {
  // A file still being upgraded has not all the columns yet; the upgrade's end makes the index.
  // Documents of an earlier form (bodies not lower-cased, no copied columns) are made again.
  const SqlResult columns = co_await on.select(
      u"SELECT (SELECT COUNT(*) FROM pragma_table_info('presentations') WHERE name IN ('song_json', 'workspace_id', "
      u"'deck_id')) + (SELECT COUNT(*) FROM pragma_table_info('slides') WHERE name IN ('elements_json', 'deck_id')), "
      u"(SELECT COUNT(*) FROM pragma_table_info('text_search_docs') WHERE name IN ('body', 'workspace', 'deck'))"_s);
  if (columns.value(0, 0).integer() != 5) co_return;
  const bool fresh = columns.value(0, 1).integer() != 3;
  // After the drop below nothing of the documents is left to keep.
  QSet<QString> present;
  if (!fresh) present = co_await schemaObjectNames(on);
  if (fresh) {
    // An index left without its documents would not match them: it is made again over them.
    co_await on.execute(u"DROP TABLE IF EXISTS text_search_docs_fts"_s);
    co_await on.execute(u"DROP TABLE IF EXISTS text_search_docs"_s);
    for (const DocumentSource& s : sources())
      for (const QString& kind : kTriggerKinds) co_await on.execute(u"DROP TRIGGER IF EXISTS %1"_s.arg(triggerName(s, kind)));
    co_await on.execute(
        u"CREATE TABLE text_search_docs (id INTEGER PRIMARY KEY, kind TEXT NOT NULL, owner TEXT NOT NULL, "
        u"workspace TEXT, deck TEXT, body TEXT NOT NULL, UNIQUE(kind, owner))"_s);
  }
  // Slide documents lead to their presentations by deck.
  if (!present.contains(u"presentations_by_deck"_s))
    co_await on.execute(u"CREATE INDEX IF NOT EXISTS presentations_by_deck ON presentations(deck_id)"_s);
  for (const DocumentSource& s : sources()) {
    const QStringList triggers = triggerSql(s);
    for (int i = 0; i < kTriggerKinds.size(); ++i)
      if (!present.contains(triggerName(s, kTriggerKinds[i]))) co_await on.execute(triggers[i]);
  }
  if (!fresh) co_return;
  for (const DocumentSource& s : sources()) {
    co_await on.execute(u"INSERT INTO text_search_docs(kind, owner, %4, body) SELECT '%1', id, copied, t FROM "
                        u"(SELECT r.id AS id, r.%5 AS copied, %2 AS t FROM %3 r) WHERE t IS NOT NULL AND t <> ''"_s
                            .arg(s.kind, s.body(u"r"_s), s.table, s.copied, s.copiedFrom));
  }
}

std::optional<QString> textSearchHitsSql(const QString& text, SqlParams& params) {
  // Bodies join their texts with line feeds: a query holding one could match across two texts.
  if (text.isEmpty() || text.contains(u'\n')) return std::nullopt;
  const QString columns = u"SELECT d.kind, d.owner, d.workspace, d.deck FROM "_s;
  // The trigram index looks up three characters or more; shorter texts read every body, which is
  // still far less than every JSON text.
  if (text.toUcs4().size() < 3) {
    params.push_back(text);
    return columns + u"text_search_docs d WHERE instr(d.body, ?) > 0"_s;
  }
  QString quoted = text;
  quoted.replace(u'"', u"\"\""_s);
  params.push_back(u'"' + quoted + u'"');
  return columns + u"text_search_docs_fts f JOIN text_search_docs d ON d.id = f.rowid WHERE text_search_docs_fts MATCH ?"_s;
}

}  // namespace tivro
