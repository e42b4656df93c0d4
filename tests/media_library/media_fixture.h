#pragma once
// A real database in a temporary folder, the data folder beside it, and files made on the spot.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "features/account/state/current_workspace_scope.h"
#include "features/commands/commands_providers.h"
#include "features/media_library/state/media_commands.h"
#include "features/media/services/video_thumbnail_service.h"
#include "features/media_library/state/media_activity_actions.h"
#include "features/shell_actions/show_commands.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "support/fake_audio_engine.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_theme.h"

namespace tivro::test {

// Thumbnails "made" by writing a small picture, counting the requests.
struct FakeStills {
  int calls = 0;
  bool fail = false;
};

class MediaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("TIVRO_DATA_DIR", data_.path().toUtf8());
    db_ = TivroDatabase::openAtPath(dir_.filePath(QStringLiteral("tivro.db")), [] {});
    storage_ = std::make_shared<MediaStorageService>(data_.path());
    auto stills = stills_;
    VideoThumbnailGenerator generator = [stills](QString, QString output) -> QCoro::Task<std::optional<QString>> {
      ++stills->calls;
      if (stills->fail) co_return std::nullopt;
      QImage(32, 18, QImage::Format_RGB32).save(output);
      co_return output;
    };
    auto thumbnails = std::make_shared<VideoThumbnailService>(storage_, generator);
    auto picks = picks_;
    MediaFilePicker picker = [picks](MediaPickKind) -> QCoro::Task<QStringList> { co_return *picks; };
    std::vector<Override> overrides{
        appDatabaseProvider.overrideWithValue(db_), appSettingsStoreProvider.overrideWithValue(settings_),
        mediaStorageServiceProvider.overrideWithValue(storage_), videoThumbnailServiceProvider.overrideWithValue(thumbnails),
        mediaFilePickerProvider.overrideWithValue(picker),
        audioEngineFactoryProvider.overrideWithValue([audio = audio_]() -> std::shared_ptr<AudioEngine> { return audio; }),
        // The media library's own commands, as it registers them, and the show's, whose logo hold
        // takes its picture from the media the library imports.
        commandContributionsProvider.overrideWithValue(std::make_shared<const CommandContributions>(CommandContributions{
            .builtInParts = {std::make_shared<ShowCommandsModule>(), std::make_shared<MediaCommandsModule>()},
            .modules = {std::make_shared<AudioModule>()}}))};
    overrides.insert(overrides.end(), extraOverrides_.begin(), extraOverrides_.end());
    container_ = std::make_unique<ProviderContainer>(std::move(overrides));
    ASSERT_TRUE(waitUntil([&] { return container_->read(currentWorkspaceScopeProvider).isReady; }));
  }
  void TearDown() override {
    container_.reset();
    // Statements still on their way (a list the shell asked for) end before the next test.
    await(db_->close());
    drainEvents();
  }

  MediaImportService& service() { return *container_->read(mediaImportServiceProvider); }
  MediaActivityActions& actions() { return *container_->read(mediaActivityActionsProvider); }
  QString workspace() { return container_->read(currentWorkspaceScopeProvider).workspaceId; }

  // A picture of the given size, saved by extension.
  QString picture(const QString& name, QSize size = {40, 30}) {
    const QString path = files_.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }
  QString textFile(const QString& name, const QByteArray& bytes = "not a picture") {
    const QString path = files_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QString namedPipe(const QString& name) {
    const QString path = files_.filePath(name);
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
  }
  // Made by ffmpeg from its own test sources; empty without ffmpeg.
  QString ffmpegFile(const QString& name, QStringList arguments) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) return {};
    const QString path = files_.filePath(name);
    QProcess process;
    process.start(ffmpeg, QStringList{"-hide_banner", "-loglevel", "error", "-f", "lavfi"} + arguments + QStringList{"-y", path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return path;
  }
  // A one-second video of 160 × 90.
  QString clip(const QString& name) {
    return ffmpegFile(name, {"-i", "testsrc=size=160x90:rate=10", "-t", "1", "-c:v", "mpeg4"});
  }
  // A one-second tone.
  QString tone(const QString& name) { return ffmpegFile(name, {"-i", "sine=frequency=440:duration=1"}); }
  qint64 rowCount() {
    return await(db_->select(QStringLiteral("SELECT COUNT(*) FROM media_items"))).value(0, 0).integer();
  }
  QStringList filesIn(const QString& folder) {
    return QDir(QDir(data_.path()).filePath(QStringLiteral("media/") + folder)).entryList(QDir::Files, QDir::Name);
  }

  QTemporaryDir dir_, data_, files_;
  std::shared_ptr<TivroDatabase> db_;
  std::shared_ptr<MediaStorageService> storage_;
  std::shared_ptr<FakeStills> stills_ = std::make_shared<FakeStills>();
  std::shared_ptr<QStringList> picks_ = std::make_shared<QStringList>();
  std::shared_ptr<InMemorySettingsStore> settings_ = std::make_shared<InMemorySettingsStore>();
  // The audio channel plays through a recording engine.
  std::shared_ptr<FakeAudioEngine> audio_ = std::make_shared<FakeAudioEngine>();
  // Set by a fixture's constructor; they win over the ones above.
  std::vector<Override> extraOverrides_;
  std::unique_ptr<ProviderContainer> container_;
};

// The fixture with a themed, shown window for the views, and the routes (menus, dialogs) open
// over it.
class MediaWindowFixture : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    window_.resize(900, 500);
    za4ApplyTheme(&window_, buildZa4ThemeData(Za4Appearance::light, false, 1.0));
    window_.show();
  }
  void TearDown() override {
    QList<QPointer<QWidget>> children;
    for (QWidget* child : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) children << child;
    for (const QPointer<QWidget>& child : children) delete child.data();
    drainEvents();
    MediaFixture::TearDown();
  }
  // The topmost open route, waiting a moment for it to open; null when none did.
  QWidget* topRoute() {
    QWidget* found = nullptr;
    waitUntil([&] {
      drainEvents();
      const auto routes = Za4Route::openRoutes(&window_);
      found = routes.isEmpty() ? nullptr : routes.last();
      return found != nullptr;
    });
    return found;
  }

  QWidget window_;
};

}  // namespace tivro::test
