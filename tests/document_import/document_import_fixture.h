#pragma once
// A real database and data folder in temporary folders, the import services built from the
// providers over them, and a private temporary folder to see what an import leaves behind.
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/account/state/current_workspace_scope.h"
#include "features/content/state/content_providers.h"
#include "features/document_import/state/document_import_providers.h"
#include "features/media/services/media_storage.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/slides/state/slides_providers.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "support/task_wait.h"
#include "support/test_support.h"

namespace tivro::test {

class DocumentImportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTmp_ = qgetenv("TMPDIR");
    // Qt looks up TMPDIR when it needs the temporary folder, so it is set before any service is
    // built. The fixture's own folders already exist by then and therefore lie outside this one.
    qputenv("TMPDIR", tmp_.path().toUtf8());
    qputenv("TIVRO_DATA_DIR", data_.path().toUtf8());
    db_ = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db_), appSettingsStoreProvider.overrideWithValue(settings_),
        mediaStorageServiceProvider.overrideWithValue(std::make_shared<MediaStorageService>(data_.path()))});
    // The workspace is determined asynchronously. A test that started sooner could read the id
    // before it is known.
    ASSERT_TRUE(waitUntil([&] { return container_->read(currentWorkspaceScopeProvider).isReady; }));
  }
  void TearDown() override {
    // The container goes first because its services use the database. Draining the events lets
    // work still queued finish before the database is closed.
    container_.reset();
    drainEvents();
    await(db_->close());
    qputenv("TMPDIR", savedTmp_);
  }

  QString workspace() { return container_->read(currentWorkspaceScopeProvider).workspaceId; }
  std::shared_ptr<SqlContentRepository> content() { return container_->read(sqlContentRepositoryProvider); }
  std::shared_ptr<SlidesRepository> slides() { return container_->read(slidesRepositoryProvider); }
  std::shared_ptr<ImportedPresentationCreator> creator() { return container_->read(importedPresentationCreatorProvider); }
  std::shared_ptr<TextDocumentImportService> texts() { return container_->read(textDocumentImportServiceProvider); }
  std::shared_ptr<DocumentSlideImportService> documents() { return container_->read(documentSlideImportServiceProvider); }

  // The table name is joined into the text because SQL cannot bind an identifier.
  qint64 count(const QString& table) {
    return await(db_->select(QStringLiteral("SELECT COUNT(*) FROM ") + table)).value(0, 0).integer();
  }
  // Whatever the imports left in the temporary folder.
  QStringList leftovers() { return QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
  // Looks exactly one level down and returns entries such as "folder/file". Files lying directly
  // in the media folder, or deeper, are not listed. Without a media folder the list is empty.
  QStringList mediaFiles() {
    QStringList found;
    QDir media(QDir(data_.path()).filePath(QStringLiteral("media")));
    for (const QString& folder : media.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& file : QDir(media.filePath(folder)).entryList(QDir::Files)) found << folder + u'/' + file;
    return found;
  }

  QString writeFile(const QString& name, const QByteArray& bytes) {
    // Source files have their own folder so that they do not appear among the leftovers.
    const QString path = files_.filePath(name);
    QFile file(path);
    // EXPECT is used because ASSERT returns without a value, which this function does not allow.
    // The file is closed, and so written out, when it goes out of scope.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // A PDF with one page per size (in points), each with a red square at its top left.
  QString pdf(const QString& name, const QList<QSizeF>& pageSizes) {
    const QString path = files_.filePath(name);
    QPdfWriter writer(path);
    // At 72 dots per inch one unit of the painter is one point, so the square below measures 20 by
    // 20 points.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The first size has to be set before the painter starts, and the list must not be empty.
    // ExactMatch keeps a size that is close to a standard format from being replaced by it.
    writer.setPageSize(QPageSize(pageSizes.first(), QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pageSizes.size(); ++i) {
      if (i > 0) {
        // A new size takes effect with the next page, so it is set before newPage.
        writer.setPageSize(QPageSize(pageSizes[i], QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.newPage();
      }
      painter.fillRect(QRectF(0, 0, 20, 20), Qt::red);
    }
    // Ending the painter completes the PDF; before that the file cannot be read as a whole
    // document.
    painter.end();
    return path;
  }
  // `source` encrypted by qpdf with these passwords; empty when qpdf is missing or fails.
  QString encrypted(const QString& source, const QString& name, const QString& user, const QString& owner) {
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty()) return {};
    const QString path = files_.filePath(name);
    QProcess process;
    process.start(qpdf, {QStringLiteral("--encrypt"), user, owner, QStringLiteral("256"), QStringLiteral("--"), source, path});
    // A nonzero exit code counts as failure, even if qpdf wrote a file. Callers have to check for
    // an empty path before they use the result.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return path;
  }

  // Members are destroyed in reverse order, so the folders, declared first, are removed after the
  // database and the container are gone.
  QTemporaryDir tmp_, dir_, data_, files_;
  QByteArray savedTmp_;
  std::shared_ptr<TivroDatabase> db_;
  std::shared_ptr<InMemorySettingsStore> settings_ = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<ProviderContainer> container_;
};

// Slides or playlist entries written through the real repository until told to fail.
class FailingSlides final : public SlidesRepository {
 public:
  // Calls other than upsertDeck go to the real repository, so a test can check what is stored
  // after the deck could not be saved.
  explicit FailingSlides(std::shared_ptr<SlidesRepository> real) : real_(std::move(real)) {}
  QCoro::Task<std::optional<SlideDeck>> getDeck(QString id) const override { return real_->getDeck(id); }
  SqlWatch watchDeck(QString id, ContentListener<SlideDeck> v, ContentErrorListener e) const override {
    return real_->watchDeck(id, v, e);
  }
  QCoro::Task<> upsertDeck(SlideDeck) const override {
    // The co_return after the throw is never reached, but it makes the function a coroutine. The
    // exception is therefore kept in the task and appears when it is awaited, not at the call.
    throw std::runtime_error("disk I/O error");
    co_return;
  }
  QCoro::Task<Slide> createSlide(QString d, std::optional<QString> t) const override { return real_->createSlide(d, t); }
  QCoro::Task<Slide> duplicateSlide(QString d, QString s) const override { return real_->duplicateSlide(d, s); }
  QCoro::Task<std::optional<Slide>> getSlide(QString s) const override { return real_->getSlide(s); }
  QCoro::Task<> updateSlide(QString d, Slide s) const override { return real_->updateSlide(d, s); }
  QCoro::Task<> updateSlides(QString d, QList<Slide> s) const override { return real_->updateSlides(d, s); }
  QCoro::Task<> deleteSlide(QString d, QString s) const override { return real_->deleteSlide(d, s); }
  QCoro::Task<QList<DeckSlide>> slidesUsingTemplate(QString t) const override { return real_->slidesUsingTemplate(t); }

 private:
  std::shared_ptr<SlidesRepository> real_;
};

// Works without a real repository: adding a presentation fails, watching returns an empty handle,
// and the remaining changes finish without doing anything.
class FailingEntries final : public PlaylistEntriesRepository {
 public:
  SqlWatch watchEntriesForPlaylist(QString, ContentListener<QList<ContentPlaylistEntryRecord>>,
                                   ContentErrorListener) const override {
    return {};
  }
  QCoro::Task<ContentPlaylistEntry> addPresentationToPlaylist(QString, QString) const override {
    throw std::runtime_error("playlist is gone");
    co_return ContentPlaylistEntry{};
  }
  QCoro::Task<> removePlaylistEntry(QString) const override { co_return; }
  QCoro::Task<> setPlaylistEntryArrangement(QString, std::optional<QString>) const override { co_return; }
  QCoro::Task<> updatePlaylistEntryLabel(QString, QString) const override { co_return; }
};

// The message of the DocumentImportException a task fails with, and its stage.
struct ImportFailure {
  QString message{};
  std::optional<DocumentImportStage> stage{};
  // Allows message and stage to be checked in one comparison.
  bool operator==(const ImportFailure&) const = default;
};

// The result of a task that succeeds is dropped and reported as "no failure". Another standard
// exception keeps its text behind a prefix: if "playlist is gone" came through unwrapped, the
// message would be "unexpected: playlist is gone", with no stage.
template <class T>
ImportFailure importFailureOf(QCoro::Task<T> task) {
  try {
    await(std::move(task));
  } catch (const DocumentImportException& e) {
    return {e.message(), e.stage()};
  } catch (const std::exception& e) {
    return {QStringLiteral("unexpected: ") + QString::fromUtf8(e.what()), std::nullopt};
  }
  return {QStringLiteral("no failure"), std::nullopt};
}

}  // namespace tivro::test
