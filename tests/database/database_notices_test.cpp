// Change notices: a write tells the watchers of its table and of the tables SQLite changes
// through foreign keys; raw statements tell only what they declare.
#include "database/database_fixture.h"

#include <map>

using namespace tivro;
using namespace tivro::test;

namespace {
// Puts one watch on each table of the schema and counts its runs, so a test sees which tables a
// write told and also which it did not.
class DatabaseNoticesTest : public DatabaseTest {
 protected:
  void SetUp() override {
    addDeckWithPresentation("d", "lib");
    await(db().execute(QStringLiteral("INSERT INTO themes (id, name, category, text_style_json, background_json, "
                                      "layout_json, created_at, updated_at) VALUES ('th', 'T', 'c', '{}', '{}', "
                                      "'{}', 1, 1)")));
    await(db().insert(db().lyricsDocuments(), LyricsDocumentsCompanion::insert("doc", "Song", 1)));
    for (const SqlTable* table : db().allSchemaEntities()) {
      const QString name = table->actualTableName();
      // The query reads nothing, as only the fact that it ran matters. The name is captured by
      // value because it ends with the loop pass.
      watches.push_back(db().watch<int>(
          {name}, [](SqlExecutor) -> QCoro::Task<int> { co_return 0; }, [this, name](int) { ++runs[name]; }));
    }
    // Lets runs caused by the setup itself arrive before the counts are cleared, or the first
    // told() would report them.
    settle();
    runs.clear();
  }
  void settle() {
    // Reads no table and declares none, so waiting for it adds no notice of its own.
    await(db().execute(QStringLiteral("SELECT 1")));
    drainEvents();
  }
  // The tables whose watchers were told since the last call.
  QStringList told() {
    settle();
    QStringList tables;
    for (const auto& [table, count] : runs) tables << table;
    runs.clear();
    tables.sort();
    return tables;
  }

  // Declared before the watches, whose callbacks write here, so that it is destroyed after them.
  std::map<QString, int> runs;
  std::vector<SqlWatch> watches;
};
}  // namespace

TEST_F(DatabaseNoticesTest, DeletionsTellTheTablesTheirForeignKeysChange) {
  TivroDatabase& d = db();
  await(d.deleteWhere(d.themes(), d.themes().id().equals("th")));
  // playlist_entries is not told: the presentations are changed but not deleted, so the chain ends
  // there.
  EXPECT_EQ(told(), (QStringList{"presentations", "slides", "themes"}));

  await(d.deleteWhere(d.libraries(), d.libraries().id().equals("lib")));
  EXPECT_EQ(told(), (QStringList{"libraries", "presentations"}));

  await(d.deleteWhere(d.slideDecks(), d.slideDecks().id().equals("d")));
  // Here the presentations go with the deck, so the notice travels one step further, to the
  // playlist entries that refer to them.
  EXPECT_EQ(told(), (QStringList{"playlist_entries", "presentations", "slide_decks", "slides"}));

  await(d.deleteWhere(d.lyricsDocuments(), d.lyricsDocuments().id().equals("doc")));
  EXPECT_EQ(told(), (QStringList{"lyrics_documents", "lyrics_lines"}));
}

TEST_F(DatabaseNoticesTest, InsertsAndUpdatesTellOnlyTheirTable) {
  TivroDatabase& d = db();
  await(d.insert(d.lyricsDocuments(), LyricsDocumentsCompanion::insert("doc2", "Song", 1)));
  EXPECT_EQ(told(), QStringList{"lyrics_documents"});
  await(d.update(d.presentations(), {.title = QStringLiteral("New")}, d.presentations().id().equals("d")));
  // The playlist entries refer to this presentation, but an update of its title does not reach
  // them.
  EXPECT_EQ(told(), QStringList{"presentations"});
}

TEST_F(DatabaseNoticesTest, RawStatementsTellWhatTheyDeclare) {
  TivroDatabase& d = db();
  await(d.execute(QStringLiteral("DELETE FROM playlists")));
  EXPECT_EQ(told(), QStringList{});
  // A declared table has no kind of change, so it counts as a deletion for the rules.
  await(d.execute(QStringLiteral("UPDATE playlists SET name = 'x'"), {}, {QStringLiteral("playlists")}));
  // The playlists were deleted above, so the update matches no row. The notice follows the
  // declaration, not the rows changed.
  EXPECT_EQ(told(), (QStringList{"playlist_entries", "playlists"}));
}
