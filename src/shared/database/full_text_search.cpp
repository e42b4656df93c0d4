#include "shared/database/full_text_search.h"

#include <QRegularExpression>

namespace tivro {
namespace {

struct FullTextTable {
  QString content;      // the content table; the index is named after it
  QStringList indexed;
  QStringList unindexed;
  QString fts() const { return content + QStringLiteral("_fts"); }
  QStringList columns() const { return indexed + unindexed; }
};

const std::vector<FullTextTable>& fullTextTables() {
  static const std::vector<FullTextTable> tables{
      {QStringLiteral("lyrics_lines"), {QStringLiteral("line_text")}, {QStringLiteral("doc_id")}},
      {QStringLiteral("bible_verses"),
       {QStringLiteral("verse_text")},
       {QStringLiteral("version"), QStringLiteral("book"), QStringLiteral("chapter"), QStringLiteral("verse")}},
      {QStringLiteral("media_items"),
       {QStringLiteral("display_name"), QStringLiteral("metadata_text")},
       {QStringLiteral("media_key")}},
  };
  return tables;
}

QString prefixed(const QString& prefix, const QStringList& columns) {
  QStringList out;
  for (const QString& c : columns) out << prefix + c;
  return out.join(QStringLiteral(", "));
}

QString createTableSql(const FullTextTable& t) {
  QStringList columns = t.indexed;
  for (const QString& c : t.unindexed) columns << c + QStringLiteral(" UNINDEXED");
  return QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, content='%3', content_rowid='id')")
      .arg(t.fts(), columns.join(QStringLiteral(", ")), t.content);
}

QString insertNew(const FullTextTable& t) {
  return QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (new.id, %3);")
      .arg(t.fts(), t.columns().join(QStringLiteral(", ")), prefixed(QStringLiteral("new."), t.columns()));
}

QString deleteOld(const FullTextTable& t) {
  return QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.id, %3);")
      .arg(t.fts(), t.columns().join(QStringLiteral(", ")), prefixed(QStringLiteral("old."), t.columns()));
}

QStringList triggerSql(const FullTextTable& t) {
  const QString head = QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_%2 AFTER %3 ON %4 BEGIN ");
  return {head.arg(t.content, QStringLiteral("ai"), QStringLiteral("INSERT"), t.content) + insertNew(t) +
              QStringLiteral(" END"),
          head.arg(t.content, QStringLiteral("ad"), QStringLiteral("DELETE"), t.content) + deleteOld(t) +
              QStringLiteral(" END"),
          head.arg(t.content, QStringLiteral("au"), QStringLiteral("UPDATE"), t.content) + deleteOld(t) +
              QLatin1Char(' ') + insertNew(t) + QStringLiteral(" END")};
}

}  // namespace

QCoro::Task<> createFullTextObjects(SqlExecutor on) {
  const SqlResult existing = co_await on.select(
      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%\\_fts' ESCAPE '\\'"));
  QStringList present;
  for (int i = 0; i < existing.rowCount(); ++i) present << existing.value(i, 0).text();
  for (const FullTextTable& t : fullTextTables()) {
    co_await on.execute(createTableSql(t));
    for (const QString& trigger : triggerSql(t)) co_await on.execute(trigger);
    if (!present.contains(t.fts())) {
      const SqlResult rows = co_await on.select(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(t.content));
      if (rows.value(0, 0).integer() != 0) co_await rebuildFullTextIndex(on, t.fts());
    }
  }
}

QCoro::Task<> dropMediaFullTextObjects(SqlExecutor on) {
  for (const char* trigger : {"media_items_ai", "media_items_ad", "media_items_au"})
    co_await on.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
  co_await on.execute(QStringLiteral("DROP TABLE IF EXISTS media_items_fts"));
}

QCoro::Task<> rebuildFullTextIndex(SqlExecutor on, QString ftsTable) {
  co_await on.execute(QStringLiteral("INSERT INTO %1(%1) VALUES('rebuild')").arg(ftsTable));
}

std::optional<QString> mediaMatchExpression(const QString& query) {
  static const QRegularExpression whitespace(QStringLiteral("\\s+"));
  const QStringList words = query.trimmed().split(whitespace, Qt::SkipEmptyParts);
  if (words.isEmpty()) return std::nullopt;
  QStringList terms;
  for (QString word : words) terms << QLatin1Char('"') + word.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\"*");
  return terms.join(QLatin1Char(' '));
}

}  // namespace tivro
