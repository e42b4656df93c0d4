#pragma once
#include "shared/database/tivro_database.h"
#include "support/sql_failure.h"
#include "support/task_wait.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tivro::test {


// A database file in a fresh folder, opened by its first statement.
class DatabaseTest : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath(QStringLiteral("tivro.db")); }
  std::unique_ptr<TivroDatabase> open(std::function<void()> onUpgradeStarted = [] {}) {
    return TivroDatabase::openAtPath(path(), std::move(onUpgradeStarted));
  }
  TivroDatabase& db() {
    if (!db_) db_ = open();
    return *db_;
  }
  // The values of the first column of a query.
  QStringList column(const QString& sql, SqlParams params = {});
  qint64 scalar(const QString& sql, SqlParams params = {});

  // A deck with one presentation, two slides and a playlist entry that plays it.
  void addDeckWithPresentation(const QString& deck, const QString& library = {});

  QTemporaryDir dir;
  std::unique_ptr<TivroDatabase> db_;
};

}  // namespace tivro::test
