/*
 * Gives the connection its list of tables and the side effects a deletion has through foreign
 * keys, the latter handed over while the connection is still being constructed.
 */
#include "shared/database/tivro_database_base.h"

namespace tivro {

// updateRules() has to be static: it runs before the base class exists, when the table slots are
// not yet constructed either.
TivroDatabaseBase::TivroDatabaseBase(QString path, int schemaVersion, std::function<MigrationStrategy()> migration)
    : SqlDatabase(SqlDatabaseOptions{std::move(path), schemaVersion, std::move(migration), updateRules(), true}) {}

std::vector<const SqlTable*> TivroDatabaseBase::allSchemaEntities() const {
  // Makes any table object not asked for before; the pointers stay owned by this database and die
  // with it.
  return {&appSettings(),    &slideDecks(),      &libraries(),       &themes(),
          &presentations(),  &playlists(),       &playlistEntries(), &slides(),
          &lyricsDocuments(), &lyricsLines(),    &bibleVerses(),     &mediaItems()};
}

const std::vector<TableUpdateRule>& TivroDatabaseBase::updateRules() {
  using K = TableUpdateKind;
  // Names tables the deleting statement doesn't mention: deleting a theme counts as an update of
  // presentations and slides, deleting a slide deck as a deletion in both.
  static const std::vector<TableUpdateRule> rules{
      {QStringLiteral("slide_decks"), {QStringLiteral("presentations"), K::deletion}},
      {QStringLiteral("libraries"), {QStringLiteral("presentations"), K::update}},
      {QStringLiteral("themes"), {QStringLiteral("presentations"), K::update}},
      {QStringLiteral("playlists"), {QStringLiteral("playlist_entries"), K::deletion}},
      {QStringLiteral("presentations"), {QStringLiteral("playlist_entries"), K::update}},
      {QStringLiteral("slide_decks"), {QStringLiteral("slides"), K::deletion}},
      {QStringLiteral("themes"), {QStringLiteral("slides"), K::update}},
      {QStringLiteral("lyrics_documents"), {QStringLiteral("lyrics_lines"), K::deletion}},
  };
  return rules;
}

}  // namespace tivro
