#pragma once
#include "features/content/data/sql_content_repository.h"
#include "support/sql_failure.h"
#include "support/task_wait.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tivro::test {

// A real database file in a fresh folder, and repositories bound to workspaces of it.
class ContentTest : public ::testing::Test {
 protected:
  std::shared_ptr<TivroDatabase> db() {
    if (!db_) db_ = TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {});
    return db_;
  }
  SqlContentRepository repo(const QString& workspace = QStringLiteral("org.default")) {
    return SqlContentRepository(db(), workspace);
  }
  QStringList column(const QString& sql, SqlParams params = {}) {
    const SqlResult r = await(db()->select(sql, std::move(params)));
    QStringList values;
    for (int i = 0; i < r.rowCount(); ++i) values << r.value(i, 0).toString();
    return values;
  }
  qint64 scalar(const QString& sql, SqlParams params = {}) {
    return await(db()->select(sql, std::move(params))).value(0, 0).integer();
  }
  // A slide on `deck` whose one text element reads `text`.
  void addSlideText(const QString& deck, const QString& text, const QString& slideId = {}) {
    const QString id = slideId.isEmpty() ? deck + QStringLiteral("_s") : slideId;
    const QString elements = QStringLiteral(R"([{"id":"t","type":"text","text":"%1"}])").arg(text);
    await(db()->insert(db()->slides(), SlidesCompanion::insert(id, deck, 0, "Slide", 16.0 / 9, 0xff000000, elements, 1)));
  }
  // Runs a watched query once and gives its first answer.
  template <class T, class Start>
  T firstValue(Start start) {
    std::optional<T> value;
    SqlWatch watch = start([&](T v) { if (!value) value = std::move(v); });
    EXPECT_TRUE(waitUntil([&] { return value.has_value(); }));
    return value.value_or(T{});
  }

  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db_;
};

}  // namespace tivro::test
