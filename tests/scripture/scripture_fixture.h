/*
 * Gives the scripture tests real database files and small seed bundles to work on. The JSON
 * helpers nest into one another, from verse rows to a translation to a bundle, which is decoded as
 * JSON like any other. `BibleDatabaseTest` opens a new database for each test, while `Kjv`
 * installs the bundled translation once and shares that database, with anything written to it,
 * among all tests of the suite. Database tasks are run to their end with `await`, so the helpers
 * return plain values.
 */
#pragma once
// A database file in a fresh folder, seed bundles written by the tests, and one database with
// the bundled King James Version shared by a whole suite.
#include "features/account/state/current_workspace_scope.h"
#include "features/scripture/services/bible_translation_importer.h"
#include "features/scripture/services/scripture_reference_resolver.h"
#include "shared/database/app_database_provider.h"
#include "support/task_wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by the type of its argument, so it has to stand in the global namespace
// beside QString.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tivro::test {

using namespace Qt::StringLiterals;

using Json = nlohmann::ordered_json;

// Chapter and verse are taken as JSON, so a test can also pass values that are not whole numbers.
inline Json verseRow(const char* book, Json chapter, Json verse, const char* text) {
  return Json{{"book", book}, {"chapter", std::move(chapter)}, {"verse", std::move(verse)}, {"verse_text", text}};
}

// The source is padded with spaces, so a stored install shows whether it was trimmed.
inline Json translation(const char* version, Json rows, const char* displayName = "") {
  return Json{{"id", version},         {"version", version}, {"display_name", displayName},
              {"source", " Tests "},   {"bundled", true},    {"public_domain", true},
              {"rows", std::move(rows)}};
}

inline BibleSeedBundle bundleOf(Json translations) {
  return BibleSeedBundle::fromJson(Json{{"translations", std::move(translations)}});
}

class BibleDatabaseTest : public ::testing::Test {
 protected:
  std::shared_ptr<TivroDatabase> db() {
    // Opened on first use and then kept, so all calls within one test reach the same database.
    if (!db_) db_ = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {}));
    return db_;
  }
  qint64 scalar(const QString& sql, SqlParams params = {}) {
    // Reads the first cell of the first row, so the query should be one that returns a row, such
    // as a COUNT.
    return await(db()->select(sql, std::move(params))).value(0, 0).integer();
  }
  QStringList column(const QString& sql, SqlParams params = {}) {
    const SqlResult r = await(db()->select(sql, std::move(params)));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, 0).text();
    return out;
  }
  std::optional<BibleTranslationInstall> installOf(const QString& version) {
    for (const BibleTranslationInstall& i : await(db()->getBibleTranslationInstalls()))
      if (i.version == version) return i;
    return std::nullopt;
  }

  // Declared before `db_`, so it is destroyed after it: the fixture lets go of the database before
  // the folder is removed.
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db_;
};

// A container over the database, the library scope ready for `workspace`.
inline std::unique_ptr<ProviderContainer> containerFor(std::shared_ptr<TivroDatabase> db, const QString& workspace = {}) {
  std::vector<Override> overrides{
      appDatabaseProvider.overrideWithValue(db),
      currentWorkspaceScopeProvider.overrideWithValue(CurrentWorkspaceScope{workspace, {}, !workspace.isEmpty()})};
  return std::make_unique<ProviderContainer>(std::move(overrides));
}

// One database with the KJV for the whole suite: installing it takes a moment.
class Kjv : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    db_ = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir_->filePath("tivro.db"), [] {}));
    BibleTranslationImporter importer(db_);
    await(importer.ensureBundledPublicDomainTranslationsInstalled());
    // A translation that spells a book its own way and lacks a verse, written as another
    // program might have stored it.
    await(db_->execute(u"INSERT INTO bible_verses (version, book, chapter, verse, verse_text) VALUES "
                       u"('Old', 'Psalms', 23, 1, 'one'), ('Old', 'Psalms', 23, 2, 'two'), "
                       u"('Old', 'Psalms', 23, 4, 'four')"_s));
  }
  static void TearDownTestSuite() {
    // The database is closed and released before its folder is deleted, since the file lies inside
    // it.
    await(db_->close());
    db_.reset();
    delete dir_;
  }

  static ScriptureReference ref(const char* typed) {
    // The text must parse as a reference, because the result is dereferenced unchecked.
    return *ScriptureReferenceParser().parse(QString::fromUtf8(typed)).reference();
  }
  ScriptureResolveResult resolve(const char* typed, const QString& version = u"KJV"_s) {
    return await(resolver.resolve(ref(typed), version));
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline std::shared_ptr<TivroDatabase> db_;
  // Built anew for each test, which happens after the suite's set-up, so `db_` is already open
  // here. The resolver below takes it and must stay below it.
  std::shared_ptr<SqlProductionContentRepository> repository =
      std::make_shared<SqlProductionContentRepository>(db_, QString());
  ScriptureReferenceResolver resolver{repository};
};

}  // namespace tivro::test
