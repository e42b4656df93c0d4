// What every open guarantees: a new file's default library, sample Bible and search objects;
// presentations for listed decks, libraries for presentations; default libraries per workspace.
#include "database/database_fixture.h"

using namespace tivro;
using namespace tivro::test;

TEST_F(DatabaseTest, ANewFileHasTheDefaultLibraryTheSampleBibleAndTheSearchObjects) {
  // This first statement opens the new file, and the rows it sees were put there by the open
  // itself.
  const auto libraries = await(db().selectRows(db().libraries()));
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_EQ(libraries[0].id, "library_default");
  EXPECT_EQ(libraries[0].name, "Default");
  // The default library belongs to no workspace. Libraries for a workspace get an id with a
  // suffix, as the later tests show.
  EXPECT_FALSE(libraries[0].workspaceId.has_value());
  EXPECT_EQ(libraries[0].sortOrder, 0);

  EXPECT_EQ(column("SELECT book || ' ' || chapter || ':' || verse FROM bible_verses WHERE version = 'Tivro Sample'"),
            (QStringList{"John 3:16", "John 3:17", "John 3:18"}));
  const auto installs = await(db().getBibleTranslationInstalls());
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].version, "Tivro Sample");
  EXPECT_EQ(installs[0].displayName, "Tivro Sample");
  EXPECT_EQ(installs[0].source, "Built-in fallback sample");
  EXPECT_TRUE(installs[0].isBundled && installs[0].isPublicDomain);
  // The recorded count has to match the three verses above. The next test shows that a readable
  // record with another count is rewritten.
  EXPECT_EQ(installs[0].rowCount, 3);

  // An underscore in LIKE matches any single character, so it is escaped to stand for itself. The
  // pattern must match at the end of the name, which leaves out shadow tables such as
  // bible_verses_fts_data.
  EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%\\_fts' ESCAPE '\\' ORDER BY name"),
            (QStringList{"bible_verses_fts", "lyrics_lines_fts", "media_items_fts", "text_search_docs_fts"}));
  // Six tables have three triggers each, which makes the eighteen names. They are compared sorted
  // by name, so the order of creation plays no part.
  EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"),
            (QStringList{"bible_verses_ad", "bible_verses_ai", "bible_verses_au", "lyrics_lines_ad", "lyrics_lines_ai",
                         "lyrics_lines_au", "media_items_ad", "media_items_ai", "media_items_au", "presentations_search_ad",
                         "presentations_search_ai", "presentations_search_au", "slides_search_ad", "slides_search_ai",
                         "slides_search_au", "text_search_docs_ad", "text_search_docs_ai", "text_search_docs_au"}));
  EXPECT_EQ(scalar("PRAGMA foreign_keys"), 1);
}

// The open rewrites the sample's record when it is out of date, and leaves one it cannot read as
// it was found.
TEST_F(DatabaseTest, AnOpenLeavesASampleRecordItCannotReadAsFound) {
  const QString key = QStringLiteral("bible.translation.tivro sample");
  // Storing the text, dropping the connection and reading again forces a full open, with its
  // repairs, between the write and the read.
  const auto reopened = [&](const QString& stored) {
    await(db().setRawAppSetting(key, stored));
    db_.reset();
    return await(db().getRawAppSetting(key));
  };
  // The three forms fail at different depths: JSON that is cut off, an object whose count is text
  // instead of a number, and valid JSON that is not an object.
  for (const char* damaged : {R"({"version": "Tivro Sam)", R"({"version": "Tivro Sample", "row_count": "3"})", "[3]"})
    EXPECT_EQ(reopened(QString::fromUtf8(damaged)), QString::fromUtf8(damaged));
  // This record can be read but says 1 where the sample has 3 verses, so it counts as out of date
  // and is rewritten.
  const std::optional<QString> repaired = reopened(QStringLiteral(R"({"version": "Tivro Sample", "row_count": 1})"));
  ASSERT_TRUE(repaired);
  EXPECT_TRUE(repaired->contains(QStringLiteral(R"("row_count":3)"))) << repaired->toStdString();
}

TEST_F(DatabaseTest, OpeningGivesListedDecksPresentationsAndPresentationsLibraries) {
  // A value far from the present time shows later that the new presentation took its times from
  // the deck and not from the clock.
  const qint64 updated = 1234;
  // Of these four decks only deck_a is listed. The ids of the other three mark them as templates
  // or a passing deck, and the row count below shows that they get no presentation.
  for (const char* deck : {"deck_a", "slide_template_x", "scripture_template_y", "transient_scripture_deck"})
    await(db().insert(db().slideDecks(), SlideDecksCompanion::insert(deck, "Name of deck", updated)));
  await(db().insert(db().slideDecks(),
                    SlideDecksCompanion::insert("deck_w", "Church deck", updated, {.workspaceId = QStringLiteral("church.b")})));
  await(db().insert(db().slideDecks(), SlideDecksCompanion::insert("deck_n", "Orphan", updated)));
  // This deck already has a presentation, but one without a library, so the open has one thing to
  // add and must not create a second presentation.
  await(db().insert(db().presentations(),
                    PresentationsCompanion::insert("p_n", "deck_n", "Orphan", "song", 1, 1,
                                                   {.workspaceId = QStringLiteral("church.c")})));
  // The repairs run as part of an open, so the rows written above are picked up once the database
  // is closed and opened again.
  db_.reset();

  const SqlResult r = await(db().select(QStringLiteral(
      "SELECT id, deck_id, library_id, title, workspace_id, type, created_at, updated_at FROM presentations ORDER BY id")));
  // The three are deck_a, deck_w and p_n. Their ids sort in that order, which fixes the row
  // numbers used below.
  ASSERT_EQ(r.rowCount(), 3);
  // A presentation made for a deck takes the deck's id as its own and the deck's name as its
  // title.
  EXPECT_EQ(r.value(0, 0).text(), "deck_a");
  EXPECT_EQ(r.value(0, 2).text(), "library_default");
  EXPECT_EQ(r.value(0, 3).text(), "Name of deck");
  EXPECT_EQ(r.value(0, 5).text(), "presentation");
  EXPECT_EQ(r.value(0, 6).integer(), updated);
  EXPECT_EQ(r.value(0, 7).integer(), updated);
  EXPECT_EQ(r.value(1, 0).text(), "deck_w");
  // The library id is built from the workspace: church.b gives library_default_church.b, and a
  // deck without a workspace falls to plain library_default.
  EXPECT_EQ(r.value(1, 2).text(), "library_default_church.b");
  EXPECT_EQ(r.value(1, 4).text(), "church.b");
  // Only the missing library changes; the kind stays.
  EXPECT_EQ(r.value(2, 0).text(), "p_n");
  EXPECT_EQ(r.value(2, 2).text(), "library_default_church.c");
  EXPECT_EQ(r.value(2, 5).text(), "song");
}

TEST_F(DatabaseTest, TheDefaultLibraryOfAWorkspaceIsFoundOrMade) {
  const auto library = [&](const char* id, const char* workspace, std::optional<qint64> sortOrder, qint64 created) {
    LibrariesCompanion optional{.workspaceId = QString::fromLatin1(workspace)};
    // When no position is given the member stays absent and the column is stored as NULL, which
    // differs from position 0.
    if (sortOrder) optional.sortOrder = *sortOrder;
    await(db().insert(db().libraries(), LibrariesCompanion::insert(id, "L", created, created, optional)));
  };
  // In w1 the plain library has the lower position, yet the one with a default id must win, so the
  // id is weighed before the sort order.
  library("first", "w1", 0, 5);
  library("library_default_old", "w1", 1, 1);
  library("b", "w2", 2, 1);
  library("a", "w2", std::nullopt, 9);  // a missing position sorts first
  // The id that w3 would normally get is taken by another workspace, so a new library has to find
  // a different one.
  library("library_default_w3", "elsewhere", 0, 1);

  EXPECT_EQ(await(db().ensureDefaultLibrary(QStringLiteral(" w1 "))), "library_default_old");
  EXPECT_EQ(await(db().ensureDefaultLibrary(QStringLiteral("w2"))), "a");
  const QString made = await(db().ensureDefaultLibrary(QStringLiteral("w3")));
  // Only the start can be checked, since the part added to avoid the taken id is not fixed.
  EXPECT_TRUE(made.startsWith("library_default_w3_")) << made.toStdString();
  // The second call must find the library made by the first and not add another.
  EXPECT_EQ(await(db().ensureDefaultLibrary(QStringLiteral("w3"))), made);
  // A blank workspace is treated as none and leads to the library that the open itself made.
  EXPECT_EQ(await(db().ensureDefaultLibrary(QStringLiteral("  "))), "library_default");

  EXPECT_TRUE(TivroDatabase::isDefaultLibraryRowId("library_default"));
  EXPECT_TRUE(TivroDatabase::isDefaultLibraryRowId("library_default_x"));
  // The id has to be library_default itself or continue with an underscore. Matching the bare
  // prefix would wrongly accept this one.
  EXPECT_FALSE(TivroDatabase::isDefaultLibraryRowId("library_defaults"));
}
