/*
 * Gives each test a fresh database and fresh folders, and builds the services on top of them.
 * SetUp points TMPDIR at a folder of the test before opening the database and the media storage.
 * The factories then hand out new services that share both, so what one workspace's service writes
 * can be read through another's or through the SQL helpers. TearDown puts the environment back and
 * drains events while the members are still alive.
 */
#pragma once
// A real database file, a data folder for managed media, files made on the spot, and the
// services bound to a workspace of that database.
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/data_transfer/services/tivro_data_export_service.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "support/zip_fixture.h"

// Lets GoogleTest print a QString as text in failure messages. It sits in the global namespace,
// where QString is declared, because the lookup goes by the argument's type.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tivro::test {

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Staging folders land here, so a test sees what an import leaves behind.
    previousTmp_ = qgetenv("TMPDIR");
    // The variable is process-wide, so the old value is saved first and restored in TearDown.
    qputenv("TMPDIR", tmp_.path().toUtf8());
    db_ = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
    storage_ = std::make_shared<MediaStorageService>(data_.path());
  }
  void TearDown() override {
    qputenv("TMPDIR", previousTmp_);
    drainEvents();
  }

  std::shared_ptr<MediaImportService> mediaImport(const QString& workspace) {
    return std::make_shared<MediaImportService>(
        MediaImportService::Dependencies{.database = db_, .workspaceId = workspace, .storage = storage_});
  }
  std::shared_ptr<TivroDataExportService> service(const QString& workspace, const QString& name = QStringLiteral("Church")) {
    return std::make_shared<TivroDataExportService>(
        TivroDataExportService::Dependencies{.database = db_, .mediaImport = mediaImport(workspace),
                                             .workspaceId = workspace, .workspaceName = name});
  }

  // In a folder of its own outside the data folder, unless `folder` is given.
  QString picture(const QString& name, QColor colour = Qt::darkCyan, const QString& folder = {}) {
    // The default folder files_ is separate from data_, so a picture made without a folder counts
    // as lying outside the managed media.
    const QString path = QDir(folder.isEmpty() ? files_.path() : folder).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }
  MediaItemRecord importPicture(const QString& workspace, const QString& name, QColor colour = Qt::darkCyan) {
    MediaImportOptions options;
    options.reuseExistingBySourcePath = false;
    return await(mediaImport(workspace)->importFile(picture(name, colour), options));
  }

  // Reads the first cell of the first row as an integer, which suits COUNT queries.
  qint64 scalar(const QString& sql, SqlParams params = {}) {
    return await(db_->select(sql, std::move(params))).value(0, 0).integer();
  }
  QStringList column(const QString& sql, SqlParams params = {}) {
    const SqlResult r = await(db_->select(sql, std::move(params)));
    QStringList values;
    for (int i = 0; i < r.rowCount(); ++i) values << r.value(i, 0).toString();
    return values;
  }
  // Matches staging folders by their name prefix; an empty list after an import means that it
  // cleaned up.
  QStringList stagingFolders() const {
    return QDir(tmp_.path()).entryList({QStringLiteral("tivro_import_media_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  }

  // Members are destroyed in reverse order, so the fixture lets go of the storage and the database
  // before these folders are deleted. Keep the folders declared first.
  QTemporaryDir dir_, data_, files_, out_, tmp_;
  QByteArray previousTmp_;
  std::shared_ptr<TivroDatabase> db_;
  std::shared_ptr<MediaStorageService> storage_;
};

}  // namespace tivro::test
