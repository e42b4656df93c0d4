// The rules every table class follows, on two small tables: statement text, integrity check,
// reading rows, and the value forms of rows and companions.
#include "platform/sql/statement_sql.h"
#include "platform/sql/table_updates.h"
#include "sql/test_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

using namespace tivro;
using namespace tivro::test;

TEST(TableRules, CreateTableAndAddColumnText) {
  // An auto-numbered id carries PRIMARY KEY in its own column definition, so no separate key
  // clause follows. The text key of tags below gets that clause at the end, ahead of the table
  // constraints.
  EXPECT_EQ(NotesTable::tableInfo().createTableStatement(),
            "CREATE TABLE IF NOT EXISTS \"notes\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"title\" TEXT NOT NULL, \"body\" TEXT NULL, \"rank\" INTEGER NOT NULL DEFAULT 5, "
            "\"pinned\" INTEGER NOT NULL DEFAULT 0 CHECK (\"pinned\" IN (0, 1)), \"weight\" REAL NULL);");
  EXPECT_EQ(TagsTable::tableInfo().createTableStatement(),
            "CREATE TABLE IF NOT EXISTS \"tags\" (\"key\" TEXT NOT NULL, \"label\" TEXT NOT NULL, "
            "\"note_id\" INTEGER NULL REFERENCES notes (id) ON DELETE CASCADE, PRIMARY KEY (\"key\"), UNIQUE(label));");
  // A rebuild creates the copy under the alias, with the same definition.
  EXPECT_TRUE(TagsTable(nullptr, QStringLiteral("tags_new")).createTableStatement().startsWith(
      "CREATE TABLE IF NOT EXISTS \"tags_new\" (\"key\" TEXT NOT NULL"));
  // Index 3 is rank. The column text is the same as in CREATE TABLE, default included; SQLite
  // needs that default to add a NOT NULL column to an existing table.
  EXPECT_EQ(addColumnStatement(QStringLiteral("notes"), NotesTable::tableInfo().columns()[3]),
            "ALTER TABLE \"notes\" ADD COLUMN \"rank\" INTEGER NOT NULL DEFAULT 5;");
}

TEST(TableRules, DefaultLiteralsAndFieldNames) {
  using C = ColumnDefinition;
  struct Case {
    ColumnDefinition column;
    QString literal;
  };
  // A quote inside a text is doubled, and a null QString becomes the empty text '' rather than
  // NULL. A whole real keeps its decimal point (2.0), and booleans are written as 1 and 0.
  const std::vector<Case> cases{
      {C::notNull("a", ColumnKind::text).withDefault(QStringLiteral("it's")), "'it''s'"},
      {C::notNull("a", ColumnKind::text).withDefault(QString()), "''"},
      {C::notNull("a", ColumnKind::integer).withDefault(-320), "-320"},
      {C::notNull("a", ColumnKind::real).withDefault(1.5), "1.5"},
      {C::notNull("a", ColumnKind::real).withDefault(2.0), "2.0"},
      {C::notNull("a", ColumnKind::boolean).withDefault(true), "1"},
      {C::notNull("a", ColumnKind::boolean).withDefault(false), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.column.defaultLiteral(), c.literal);
  // Each underscore is dropped and the letter after it raised; a name without underscores stays as
  // it is.
  EXPECT_EQ(C::fieldNameFor("hash_checked_mtime_ms"), "hashCheckedMtimeMs");
  EXPECT_EQ(C::fieldNameFor("id"), "id");
}

// A companion field is absent, null or a value, and the check treats the first two differently.
// Absent matters only when inserting, and only for a column that the database can't fill itself;
// null is refused in a NOT NULL column for inserts and updates alike.
TEST(TableRules, IntegrityCheckListsFailuresInColumnOrder) {
  const NotesTable notes(nullptr);
  const QString notNullMessage =
      "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.";
  const QString requiredMessage = "This value was required, but isn't present";
  struct Case {
    NotesCompanion companion;
    bool inserting;
    std::vector<IntegrityFailure> failures;
  };
  // In the sixth case body may be null, title is absent and therefore required, and pinned fails
  // although it has a default, because an explicit null doesn't fall back to it. The absent id and
  // rank raise nothing: one is numbered by SQLite, the other defaults to 5.
  const std::vector<Case> cases{
      {{.title = QStringLiteral("t")}, true, {}},
      {{}, true, {{"title", requiredMessage}}},
      {{}, false, {}},  // an update leaves absent columns as they are
      {{.title = std::nullopt}, false, {{"title", notNullMessage}}},
      {{.title = std::nullopt, .rank = std::nullopt}, true, {{"title", notNullMessage}, {"rank", notNullMessage}}},
      {{.body = std::nullopt, .pinned = std::nullopt}, true, {{"title", requiredMessage}, {"pinned", notNullMessage}}},
      {{.title = QStringLiteral("t"), .body = std::nullopt, .weight = std::nullopt}, true, {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(notes.validateIntegrity(cases[i].companion, cases[i].inserting), cases[i].failures) << "case " << i;

  const NotesCompanion bad{.body = QStringLiteral("b"), .rank = std::nullopt};
  // The message quotes the whole companion, absent fields included, and then gives one bullet per
  // failure in column order.
  EXPECT_EQ(integrityErrorMessage(bad.toString(), notes.validateIntegrity(bad, true)),
            QString::fromUtf8("Sorry, NotesCompanion(id: Value.absent(), title: Value.absent(), body: Value(b), "
                              "rank: Value(null), pinned: Value.absent(), weight: Value.absent()) cannot be used "
                              "for that because: \n\u2022 title: ") +
                requiredMessage + QString::fromUtf8("\n\u2022 rank: ") + notNullMessage + "\n");
}

TEST(TableRules, MapReadsColumnsByNameWithOrWithoutPrefix) {
  const TagsTable tags(nullptr);
  // One row that holds key and label twice, bare and under the prefix t, while note_id exists only
  // bare.
  const SqlResult result({"key", "label", "note_id", "t.key", "t.label"},
                         {SqlValue("bare"), SqlValue("Bare"), SqlValue(3.9), SqlValue("prefixed"), SqlValue("P")});
  // Without a prefix the bare names win, and the real 3.9 is cut to the integer 3.
  EXPECT_EQ(tags.map(result.row(0)), (TagRow{"bare", "Bare", 3}));
  // With a prefix only "t.<column>" counts: note_id is missing and reads as no value.
  EXPECT_EQ(tags.map(result.row(0), "t"), (TagRow{"prefixed", "P", std::nullopt}));
}

TEST(TableRules, MapConvertsValuesAndRefusesNullInNotNull) {
  const NotesTable notes(nullptr);
  const QStringList names{"id", "title", "body", "rank", "pinned", "weight"};
  // Numbers are cut toward zero, so -7.9 gives -7 and not -8. The integer 42 becomes the text
  // "42", the text "12" the number 12, and any boolean source other than zero, here 2, should read
  // as true.
  const SqlResult converted(names, {SqlValue(-7.9), SqlValue(42), SqlValue(), SqlValue("12"), SqlValue(2), SqlValue(3)});
  EXPECT_EQ(notes.map(converted.row(0)), (NoteRow{-7, "42", std::nullopt, 12, true, 3.0}));

  // The null is in title, which has no way to hold it; the nulls in body and weight are allowed.
  const SqlResult nullTitle(names, {SqlValue(1), SqlValue(), SqlValue(), SqlValue(0), SqlValue(0), SqlValue()});
  EXPECT_THROW(notes.map(nullTitle.row(0)), SqlError);
  const SqlResult badNumber(names, {SqlValue("one"), SqlValue("t"), SqlValue(), SqlValue(0), SqlValue(0), SqlValue()});
  // Written out instead of EXPECT_THROW because the kind of the error is checked too. A text that
  // isn't a number is refused, not read as 0.
  try {
    notes.map(badNumber.row(0));
    ADD_FAILURE() << "read a text id";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.kind(), SqlErrorKind::badRow);
  }
}

TEST(TableRules, RowValueForms) {
  const NoteRow a{1, "Title", std::nullopt, 5, false, 0.5};
  // The dump is compared as text, so the key order counts: toJson() returns an ordered_json, which
  // keeps the order of insertion, where plain json would sort the keys.
  EXPECT_EQ(a.toJson().dump(),
            R"({"id":1,"title":"Title","body":null,"rank":5,"pinned":false,"weight":0.5})");
  EXPECT_EQ(a.toString(), "NoteRow(id: 1, title: Title, body: null, rank: 5, pinned: false, weight: 0.5)");

  NoteRow b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  // The optional now holds a QString, even though a null one, and so differs from std::nullopt.
  b.body = QString();  // an empty text is a value, unlike no value
  EXPECT_NE(a, b);
  b = a;
  b.weight = 0.25;
  EXPECT_NE(a, b);
  // NaN is unequal to itself and the defaulted comparison goes through weight, so a row with NaN
  // doesn't even equal itself.
  b.weight = std::nan("");
  EXPECT_NE(b, b);
}

TEST(TableRules, CompanionValueForms) {
  const TagsCompanion tag{.key = QStringLiteral("k"), .noteId = std::nullopt};
  // The absent label has no entry at all, while the null noteId keeps one with a NULL value. An
  // update can thus tell "leave it" from "clear it".
  const ColumnMap expected{{"key", SqlValue("k")}, {"note_id", SqlValue()}};
  EXPECT_EQ(tag.toColumns(), expected);
  // The text form also lists absent fields, among them rowid, which the table definition doesn't
  // declare as a column.
  EXPECT_EQ(tag.toString(), "TagsCompanion(key: Value(k), label: Value.absent(), noteId: Value(null), "
                            "rowid: Value.absent())");
  EXPECT_EQ(tag, (TagsCompanion{.key = QStringLiteral("k"), .noteId = std::nullopt}));
  // Null and absent are different states, so the two companions differ although neither holds a
  // note id.
  EXPECT_NE(tag, (TagsCompanion{.key = QStringLiteral("k")}));
}

TEST(TableRules, StatementText) {
  const TableInfo& notes = NotesTable::tableInfo();
  // Bit n of the mask stands for column n, counted from the lowest bit: 0b000010 is column 1,
  // title.
  EXPECT_EQ(insertSql(notes, 0b000010, InsertMode::insert), "INSERT INTO \"notes\" (\"title\") VALUES (?)");
  // With no column present there is no list to write, and SQLite doesn't accept an empty one,
  // hence DEFAULT VALUES.
  EXPECT_EQ(insertSql(notes, 0, InsertMode::insertOrIgnore), "INSERT OR IGNORE INTO \"notes\" DEFAULT VALUES");
  // The list {0} names the conflict column, key. It is left out of the SET part, which takes the
  // new label from the excluded row.
  EXPECT_EQ(upsertSql(TagsTable::tableInfo(), 0b011, {0}),
            "INSERT INTO \"tags\" (\"key\", \"label\") VALUES (?, ?) ON CONFLICT (\"key\") DO UPDATE SET "
            "\"label\" = \"excluded\".\"label\"");
  // Only the key is present, so nothing remains to be set and the conflict clause becomes DO
  // NOTHING.
  EXPECT_EQ(upsertSql(TagsTable::tableInfo(), 0b001, {0}),
            "INSERT INTO \"tags\" (\"key\") VALUES (?) ON CONFLICT (\"key\") DO NOTHING");
  // Bits 1 and 3 pick title and rank. Their placeholders come before the one in WHERE, so values
  // must be bound in that order.
  EXPECT_EQ(updateSql(notes, 0b001010, "\"id\" = ?"), "UPDATE \"notes\" SET \"title\" = ?, \"rank\" = ? WHERE \"id\" = ?");
}

TEST(TableRules, PropagationFollowsChainsOfDeletions) {
  const std::vector<TableUpdateRule> rules{
      {"a", {"b", TableUpdateKind::deletion}},
      {"b", {"c", TableUpdateKind::update}},
      {"c", {"d", TableUpdateKind::deletion}},  // reached only from a deletion of c
  };
  using K = TableUpdateKind;
  struct Case {
    TableUpdates reported;
    QStringList told;
  };
  // A deletion of a deletes from b, which in turn updates c; the chain ends there because the rule
  // for d needs a deletion of c. An unknown change is followed like a deletion, since it may have
  // been one.
  const std::vector<Case> cases{
      {{{"a", K::deletion}}, {"a", "b", "c"}},
      {{{"a", K::unknown}}, {"a", "b", "c"}},
      {{{"a", K::insert}}, {"a"}},
      {{{"c", K::deletion}}, {"c", "d"}},
      {{{"b", K::update}}, {"b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(updatedTables(withPropagatedUpdates(c.reported, rules)), c.told);
}
