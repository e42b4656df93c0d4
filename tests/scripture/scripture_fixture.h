#pragma once
// A database file in a fresh folder, and seed bundles written by the tests.
#include "features/scripture/services/bible_translation_importer.h"
#include "support/task_wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tivro::test {

using Json = nlohmann::ordered_json;

inline Json verseRow(const char* book, Json chapter, Json verse, const char* text) {
  return Json{{"book", book}, {"chapter", std::move(chapter)}, {"verse", std::move(verse)}, {"verse_text", text}};
}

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
    if (!db_) db_ = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {}));
    return db_;
  }
  qint64 scalar(const QString& sql, SqlParams params = {}) {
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

  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db_;
};

}  // namespace tivro::test
