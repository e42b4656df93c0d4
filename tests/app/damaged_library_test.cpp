// A library file that turns out damaged: the open or the first read that meets the damage says
// so, a copy of the file as it was is kept, and nothing more is written into it.
#include "app/boot/library_opener.h"
#include "shared/database/tivro_database.h"
#include "app_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tivro;
using namespace tivro::test;

namespace {

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

qint64 scalarOf(TivroDatabase& db, const QString& sql) { return awaitTask(db.select(sql)).value(0, 0).integer(); }

// A library as the program leaves it: a show with enough slides to fill many pages, everything
// in the file itself (no write-ahead log left).
void makeLibrary(const QString& path) {
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(path, [] {});
  awaitTask(db->execute(QStringLiteral("INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES ('d', 'Easter', 'org.default', 1)")));
  awaitTask(db->execute(QStringLiteral("INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at)"
                                   " VALUES ('p', 'd', 'Easter', 'org.default', 'slides', 1, 1)")));
  for (int i = 0; i < 300; ++i)
    awaitTask(db->execute(QStringLiteral("INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, "
                                     "elements_json, updated_at) VALUES (?1, 'd', ?2, ?3, 1.5, 0, '[]', 1)"),
                      {QStringLiteral("s%1").arg(i), qint64(i), QStringLiteral("Slide %1 ").arg(i).repeated(8)}));
  awaitTask(db->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
  awaitTask(db->close());
}

// Overwrites the slides table's first page with other bytes.
void corruptSlidesPage(const QString& path) {
  qint64 root = 0;
  qint64 pageSize = 0;
  {
    std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(path, [] {});
    root = scalarOf(*db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'slides'"));
    pageSize = scalarOf(*db, QStringLiteral("PRAGMA page_size"));
    awaitTask(db->close());
  }
  QByteArray bytes = bytesOf(path);
  ASSERT_GT(root, 1);
  ASSERT_LE(root * pageSize, bytes.size());
  bytes.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, char(0xA5)));
  writeBytes(path, bytes);
}

struct Damage {
  const char* name;
  std::function<void(const QString& path)> apply;
};

}  // namespace

TEST(DamagedLibrary, IsReportedKeptByteForByteAndNeverWrittenTo) {
  const std::vector<Damage> damages{
      {"a table page overwritten", corruptSlidesPage},
      {"a truncated file", [](const QString& path) { writeBytes(path, bytesOf(path).left(bytesOf(path).size() / 3)); }},
      {"random bytes", [](const QString& path) {
         QByteArray noise(qsizetype(bytesOf(path).size()), Qt::Uninitialized);
         QRandomGenerator generator(90);
         for (char& c : noise) c = char(generator.bounded(256));
         writeBytes(path, noise);
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tivro.db"));
    makeLibrary(path);
    damage.apply(path);
    const QByteArray damaged = bytesOf(path);

    std::shared_ptr<TivroDatabase> db;
    QString reported;
    try {
      OpenedLibrary opened = awaitTask(openLibraryFile(path, [] {}));
      db = opened.database;
      // Opened: the first read that meets the damage fails as damage, never as no rows.
      for (const char* table : {"libraries", "slide_decks", "presentations", "slides", "playlists", "media_items"}) {
        try {
          awaitTask(db->select(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))));
        } catch (const SqlError& e) {
          EXPECT_TRUE(e.isDamage()) << e.what();
        }
      }
      ASSERT_TRUE(db->damage()) << "no read met the damage";
      const QByteArray logAtDamage = bytesOf(path + QStringLiteral("-wal"));
      try {
        awaitTask(db->execute(QStringLiteral("INSERT INTO playlists (id, name, workspace_id, created_at, updated_at) "
                                         "VALUES ('new', 'New', 'org.default', 1, 1)")));
        ADD_FAILURE() << "a write went into the damaged file";
      } catch (const SqlError& e) {
        EXPECT_TRUE(e.isDamage()) << e.what();
      }
      reported = db->damage()->keptCopy;
      awaitTask(db->close());
      EXPECT_EQ(bytesOf(path + QStringLiteral("-wal")), logAtDamage) << "written to after the damage was found";
    } catch (const std::runtime_error& e) {
      // The start-up card's words: the file, its copy and what to do.
      const QString text = QString::fromUtf8(e.what());
      EXPECT_TRUE(text.startsWith(QStringLiteral("The library file ") + path + QStringLiteral(" is damaged ("))) << e.what();
      EXPECT_TRUE(text.contains(QStringLiteral("move the file out of its folder"))) << e.what();
      const qsizetype at = text.indexOf(QStringLiteral("is kept at "));
      ASSERT_GE(at, 0) << e.what();
      reported = text.mid(at + 11, text.indexOf(QStringLiteral(". Quit")) - at - 11);
    }
    drainEvents();
    EXPECT_EQ(bytesOf(path), damaged) << "the damaged file was written to";
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_TRUE(QFileInfo(reported).fileName().startsWith(QStringLiteral("tivro-damaged-"))) << reported.toStdString();
    EXPECT_EQ(bytesOf(reported), damaged) << "the copy is not the file as it was";
  }
}
