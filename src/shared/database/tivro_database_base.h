#pragma once
#include "platform/sql/sql_database.h"
#include "shared/database/schema/app_settings_table.h"
#include "shared/database/schema/bible_verses_table.h"
#include "shared/database/schema/library_tables.h"
#include "shared/database/schema/lyrics_tables.h"
#include "shared/database/schema/media_items_table.h"
#include "shared/database/schema/playlist_tables.h"
#include "shared/database/schema/slide_tables.h"
#include "shared/database/schema/themes_table.h"

namespace tivro {

// The twelve tables of the schema on one connection. Each getter makes its table object the
// first time it is asked and gives that same object afterwards.
// Thread affinity: the thread that owns the database (the UI thread).
class TivroDatabaseBase : public SqlDatabase {
 public:
  AppSettingsTable& appSettings() const { return lazy(appSettings_); }
  SlideDecksTable& slideDecks() const { return lazy(slideDecks_); }
  LibrariesTable& libraries() const { return lazy(libraries_); }
  ThemesTable& themes() const { return lazy(themes_); }
  PresentationsTable& presentations() const { return lazy(presentations_); }
  PlaylistsTable& playlists() const { return lazy(playlists_); }
  PlaylistEntriesTable& playlistEntries() const { return lazy(playlistEntries_); }
  SlidesTable& slides() const { return lazy(slides_); }
  LyricsDocumentsTable& lyricsDocuments() const { return lazy(lyricsDocuments_); }
  LyricsLinesTable& lyricsLines() const { return lazy(lyricsLines_); }
  BibleVersesTable& bibleVerses() const { return lazy(bibleVerses_); }
  MediaItemsTable& mediaItems() const { return lazy(mediaItems_); }

  // The twelve tables in creation order: every table a foreign key refers to comes first.
  std::vector<const SqlTable*> allSchemaEntities() const;

  // How a deletion in one table changes rows of another through a foreign key.
  static const std::vector<TableUpdateRule>& updateRules();

 protected:
  TivroDatabaseBase(QString path, int schemaVersion, std::function<MigrationStrategy()> migration);

 private:
  template <class T>
  T& lazy(std::unique_ptr<T>& slot) const {
    if (!slot) slot = std::make_unique<T>(const_cast<TivroDatabaseBase*>(this));
    return *slot;
  }

  mutable std::unique_ptr<AppSettingsTable> appSettings_;
  mutable std::unique_ptr<SlideDecksTable> slideDecks_;
  mutable std::unique_ptr<LibrariesTable> libraries_;
  mutable std::unique_ptr<ThemesTable> themes_;
  mutable std::unique_ptr<PresentationsTable> presentations_;
  mutable std::unique_ptr<PlaylistsTable> playlists_;
  mutable std::unique_ptr<PlaylistEntriesTable> playlistEntries_;
  mutable std::unique_ptr<SlidesTable> slides_;
  mutable std::unique_ptr<LyricsDocumentsTable> lyricsDocuments_;
  mutable std::unique_ptr<LyricsLinesTable> lyricsLines_;
  mutable std::unique_ptr<BibleVersesTable> bibleVerses_;
  mutable std::unique_ptr<MediaItemsTable> mediaItems_;
};

}  // namespace tivro
