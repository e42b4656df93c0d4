/*
 * Builds and maintains the full-text tables from one list of descriptions, each of which yields
 * the SQL for a table and its three triggers. createFullTextObjects makes what the schema lacks
 * and fills a new index from existing rows. Around a bulk insert, suspendFullTextInserts and
 * resumeFullTextInserts take the insert trigger away and put it back from the same SQL. The index
 * keeps no copy of the text, so the triggers must hand it the row's exact values.
 */
#include "shared/database/full_text_search.h"

#include "shared/database/text_search_index.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tivro {

using namespace Qt::StringLiterals;
namespace {

struct FullTextTable {
  QString content;      // the content table; the index is named after it
  QStringList indexed;
  QStringList unindexed;
  QString tokenize{};   // the default tokenizer when empty
  QString fts() const { return content + u"_fts"_s; }
  // Indexed columns come first, then the unindexed. The table and the trigger statements all use
  // this order, so names and values pair up.
  QStringList columns() const { return indexed + unindexed; }
};

const std::vector<FullTextTable>& fullTextTables() {
  static const std::vector<FullTextTable> tables{
      {u"lyrics_lines"_s, {u"line_text"_s}, {u"doc_id"_s}, {}},
      {u"bible_verses"_s,
       {u"verse_text"_s},
       {u"version"_s, u"book"_s, u"chapter"_s, u"verse"_s},
       {}},
      {u"media_items"_s,
       {u"display_name"_s, u"metadata_text"_s},
       {u"media_key"_s},
       {}},
      // Substrings of any length from three characters, as the library's text search asks; the
      // bodies are lower-cased already, and folding more than ASCII would match more than the search.
      {u"text_search_docs"_s, {u"body"_s}, {}, u"trigram case_sensitive 1"_s},
  };
  return tables;
}

// The reference points into a static list, so the coroutines below may hold it across a co_await.
// An unknown name throws.
const FullTextTable& fullTextTable(const QString& content) {
  for (const FullTextTable& t : fullTextTables())
    if (t.content == content) return t;
  throw std::invalid_argument("no full-text index over " + content.toStdString());
}

QString prefixed(const QString& prefix, const QStringList& columns) {
  QStringList out;
  for (const QString& c : columns) out << prefix + c;
  return out.join(u", "_s);
}

// For text_search_docs this gives fts5(body, content='text_search_docs', content_rowid='id',
// tokenize='trigram case_sensitive 1'). FTS5 reads the columns from the content table by name, so
// they must exist there.
QString createTableSql(const FullTextTable& t) {
  QStringList columns = t.indexed;
  for (const QString& c : t.unindexed) columns << c + u" UNINDEXED"_s;
  const QString tokenize = t.tokenize.isEmpty() ? QString() : u", tokenize='%1'"_s.arg(t.tokenize);
  return u"CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content='%3', content_rowid='id'%4)"_s
      .arg(t.fts(), columns.join(u", "_s), t.content, tokenize);
}

QString insertNew(const FullTextTable& t) {
  return u"INSERT INTO %1(rowid, %2) VALUES (new.id, %3);"_s
      .arg(t.fts(), t.columns().join(u", "_s), prefixed(u"new."_s, t.columns()));
}

// FTS5's delete command, written as an insert into the column named after the table. The index
// finds the entries to remove from the old values, so other values would leave it wrong.
QString deleteOld(const FullTextTable& t) {
  return u"INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.id, %3);"_s
      .arg(t.fts(), t.columns().join(u", "_s), prefixed(u"old."_s, t.columns()));
}

// The triggers of a content table, in the order of triggerSql: insert, delete, update.
const QStringList kTriggerSuffixes{u"_ai"_s, u"_ad"_s, u"_au"_s};

QString triggerHead() { return u"CREATE TRIGGER IF NOT EXISTS %1_%2 AFTER %3 ON %4 BEGIN "_s; }

QString insertTriggerName(const FullTextTable& t) { return t.content + u"_ai"_s; }

QString insertTriggerSql(const FullTextTable& t) {
  return triggerHead().arg(t.content, u"ai"_s, u"INSERT"_s, t.content) + insertNew(t) + u" END"_s;
}

// The update trigger removes the old entry before it adds the new one under the same row id.
QStringList triggerSql(const FullTextTable& t) {
  const QString head = triggerHead();
  return {insertTriggerSql(t),
          head.arg(t.content, u"ad"_s, u"DELETE"_s, t.content) + deleteOld(t) +
              u" END"_s,
          head.arg(t.content, u"au"_s, u"UPDATE"_s, t.content) + deleteOld(t) +
              QLatin1Char(' ') + insertNew(t) + u" END"_s};
}

}  // namespace

QCoro::Task<> createFullTextObjects(SqlExecutor on) {
  // Runs before the names are read, so a documents table made by this call is among them.
  co_await createTextSearchDocuments(on);
  const QSet<QString> present = co_await schemaObjectNames(on);
  for (const FullTextTable& t : fullTextTables()) {
    // The text search documents wait for the end of an upgrade.
    if (!present.contains(t.content)) continue;
    // The names were read before this loop made anything, so this tells a new, still empty index
    // from one that was already there.
    const bool made = !present.contains(t.fts());
    if (made) co_await on.execute(createTableSql(t));
    const QStringList triggers = triggerSql(t);
    for (int i = 0; i < triggers.size(); ++i)
      if (!present.contains(t.content + kTriggerSuffixes[i])) co_await on.execute(triggers[i]);
    if (made) {
      const SqlResult rows = co_await on.select(u"SELECT EXISTS (SELECT 1 FROM %1)"_s.arg(t.content));
      if (rows.value(0, 0).integer() != 0) co_await rebuildFullTextIndex(on, t.fts());
    }
  }
}

// The triggers go with the table: one left behind would make the next write to media_items fail
// for want of the index.
QCoro::Task<> dropMediaFullTextObjects(SqlExecutor on) {
  const QStringList triggers{u"media_items_ai"_s, u"media_items_ad"_s, u"media_items_au"_s};
  for (const QString& trigger : triggers) co_await on.execute(u"DROP TRIGGER IF EXISTS %1"_s.arg(trigger));
  co_await on.execute(u"DROP TABLE IF EXISTS media_items_fts"_s);
}

// Reads the whole content table again, so the cost grows with the table, not with the change.
QCoro::Task<> rebuildFullTextIndex(SqlExecutor on, QString ftsTable) {
  co_await on.execute(u"INSERT INTO %1(%1) VALUES('rebuild')"_s.arg(ftsTable));
}

QCoro::Task<> suspendFullTextInserts(SqlExecutor on, QString content) {
  co_await on.execute(u"DROP TRIGGER IF EXISTS %1"_s.arg(insertTriggerName(fullTextTable(content))));
}

// Pass true for rebuild if rows were added since the suspend: they were not indexed, and the
// restored trigger covers later rows only.
QCoro::Task<> resumeFullTextInserts(SqlExecutor on, QString content, bool rebuild) {
  const FullTextTable& t = fullTextTable(content);
  co_await on.execute(insertTriggerSql(t));
  if (rebuild) co_await rebuildFullTextIndex(on, t.fts());
}

// The quotes turn operators into plain words, and a quote inside a word is doubled: sun OR gives
// "sun"* "OR"*. FTS5 requires all terms that are separated by a space.
std::optional<QString> mediaMatchExpression(const QString& query) {
  static const QRegularExpression whitespace(u"\\s+"_s);
  const QStringList words = query.trimmed().split(whitespace, Qt::SkipEmptyParts);
  if (words.isEmpty()) return std::nullopt;
  QStringList terms;
  for (QString word : words) terms << QLatin1Char('"') + word.replace(QLatin1Char('"'), u"\"\""_s) + u"\"*"_s;
  return terms.join(QLatin1Char(' '));
}

}  // namespace tivro
