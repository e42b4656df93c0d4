#include "shared/database/tivro_database.h"

#include "shared/database/full_text_search.h"
#include "shared/database/text_search_index.h"

namespace tivro {

using namespace Qt::StringLiterals;

std::unique_ptr<TivroDatabase> TivroDatabase::openAtPath(QString path, std::function<void()> onUpgradeStarted) {
  return std::unique_ptr<TivroDatabase>(new TivroDatabase(std::move(path), std::move(onUpgradeStarted)));
}

TivroDatabase::TivroDatabase(QString path, std::function<void()> onUpgradeStarted)
    : TivroDatabaseBase(std::move(path), kSchemaVersion, [this] { return migration(); }),
      onUpgradeStarted_(std::move(onUpgradeStarted)) {}

// The SQL layer runs the creation or upgrade step in one transaction together with the write
// of the new version, so an interrupted step leaves the file as it was.
MigrationStrategy TivroDatabase::migration() {
  MigrationStrategy strategy;
  strategy.onCreate = [this](Migrator& m) { return createSchema(m.executor()); };
  strategy.onUpgrade = [this](Migrator& m, int from, int) { return upgradeSchema(m.executor(), from); };
  strategy.beforeOpen = [this](SqlExecutor& executor, OpeningDetails) { return prepareOnOpen(executor); };
  return strategy;
}

QCoro::Task<> TivroDatabase::createSchema(SqlExecutor on) {
  Migrator migrator(on);
  co_await migrator.createAll(allSchemaEntities());
  co_await createFullTextObjects(on);
  co_await ensureContentDomainInitialized(on);
  co_await ensureSampleBibleDataInitialized(on);
}

QCoro::Task<> TivroDatabase::upgradeSchema(SqlExecutor on, int from) {
  if (onUpgradeStarted_) onUpgradeStarted_();
  Migrator migrator(on);
  if (from < 2) {
    const std::vector<const SqlTable*> contentTables{&libraries(), &presentations(), &playlists(), &playlistEntries()};
    for (const SqlTable* table : contentTables) co_await migrator.createTable(*table);
  }
  if (from < 3) {
    co_await migrator.createTable(themes());
    co_await addColumnIfMissing(on, presentations(), presentations().themeId());
    co_await addColumnIfMissing(on, slides(), slides().themeId());
    co_await addColumnIfMissing(on, slides(), slides().themeOverrideJson());
  }
  if (from < 4) {
    co_await addColumnIfMissing(on, presentations(), presentations().transitionType());
    co_await addColumnIfMissing(on, presentations(), presentations().transitionDurationMs());
  }
  if (from < 5) {
    co_await addColumnIfMissing(on, mediaItems(), mediaItems().mediaType());
    co_await addColumnIfMissing(on, mediaItems(), mediaItems().sourcePath());
    co_await addColumnIfMissing(on, mediaItems(), mediaItems().mimeType());
  }
  if (from < 6) {
    co_await addColumnIfMissing(on, slideDecks(), slideDecks().workspaceId());
    co_await addColumnIfMissing(on, libraries(), libraries().workspaceId());
    co_await addColumnIfMissing(on, presentations(), presentations().workspaceId());
    co_await addColumnIfMissing(on, playlists(), playlists().workspaceId());
    co_await addColumnIfMissing(on, playlistEntries(), playlistEntries().workspaceId());
    co_await addColumnIfMissing(on, lyricsDocuments(), lyricsDocuments().workspaceId());
    co_await addColumnIfMissing(on, mediaItems(), mediaItems().workspaceId());
  }
  if (from < 7) {
    co_await addColumnIfMissing(on, slideDecks(), slideDecks().templateId());
    co_await addColumnIfMissing(on, slides(), slides().templateId());
  }
  if (from < 8) co_await rebuildMediaItemsTable(on);
  if (from == 8) co_await addColumnIfMissing(on, mediaItems(), mediaItems().hashCheckedMtimeMs());
  if (from < 11) {
    co_await addColumnIfMissing(on, presentations(), presentations().songJson());
    co_await addColumnIfMissing(on, slides(), slides().notes());
    co_await addColumnIfMissing(on, playlistEntries(), playlistEntries().arrangementId());
  }
  if (from < 12) {
    co_await addColumnIfMissing(on, presentations(), presentations().externalId());
    co_await addColumnIfMissing(on, playlists(), playlists().externalId());
  }
  // Below 10 the media index had another form: dropped here, it is created again and, being
  // new over existing rows, rebuilt by the creation of the full-text objects.
  if (from < 10) co_await dropMediaFullTextObjects(on);
  co_await createFullTextObjects(on);
  co_await ensureContentDomainInitialized(on);
  co_await ensureSampleBibleDataInitialized(on);
}

QCoro::Task<> TivroDatabase::prepareOnOpen(SqlExecutor on) {
  co_await on.execute(u"PRAGMA foreign_keys = ON"_s);
  // A deck's slides are read by deck whenever a presentation opens, and a deleted deck takes its
  // slides with it: without this index each of those reads the whole table.
  // Looked for first: a statement that may write waits for the check of the file at open.
  const QSet<QString> present = co_await schemaObjectNames(on);
  if (!present.contains(u"slides_by_deck"_s)) co_await on.execute(u"CREATE INDEX IF NOT EXISTS slides_by_deck ON slides(deck_id)"_s);
  co_await createFullTextObjects(on);
  co_await ensureContentDomainInitialized(on);
  co_await ensureSampleBibleDataInitialized(on);
}

QCoro::Task<> TivroDatabase::addColumnIfMissing(SqlExecutor on, const SqlTable& table, ColumnRef column) {
  const SqlParams params{table.actualTableName()};
  const SqlResult names = co_await on.select(u"SELECT name FROM pragma_table_info(?)"_s, params);
  for (int i = 0; i < names.rowCount(); ++i)
    if (names.value(i, 0).text() == column.name()) co_return;
  Migrator migrator(on);
  co_await migrator.addColumn(table, column);
}

// A copy of the current definition under a temporary name takes every row, column by column
// of the same name; the new hash time stays NULL. The copy then replaces the table.
QCoro::Task<> TivroDatabase::rebuildMediaItemsTable(SqlExecutor on) {
  const QString temporary = u"media_items_rebuild"_s;
  const MediaItemsTable copy = mediaItems().createAlias(temporary);
  co_await on.execute(copy.createTableStatement());
  const SqlParams params{mediaItems().actualTableName()};
  const SqlResult existing = co_await on.select(u"SELECT name FROM pragma_table_info(?)"_s, params);
  QStringList old;
  for (int i = 0; i < existing.rowCount(); ++i) old << existing.value(i, 0).text();
  QStringList columns;
  for (const ColumnRef& c : copy.columns())
    if (c.name() != mediaItems().hashCheckedMtimeMs().name() && old.contains(c.name())) columns << c.sql();
  const QString list = columns.join(u", "_s);
  co_await on.execute(u"INSERT INTO \"%1\" (%2) SELECT %2 FROM \"media_items\""_s.arg(temporary, list));
  co_await on.execute(u"DROP TABLE \"media_items\""_s);
  co_await on.execute(u"ALTER TABLE \"%1\" RENAME TO \"media_items\""_s.arg(temporary));
}

}  // namespace tivro
