/*
 * Turns a video path into the path of a PNG still, sharing one generation among overlapping
 * requests. ensureThumbnailForVideo checks the path, settles the folder, answers a file that is
 * already there, and only then calls the generator, which either writes the picture on a pool
 * thread or asks a method channel. Running generations are kept by path in the shared State, and a
 * later request for such a path waits on its Pending entry. That table has no lock, so requests
 * must all come from one thread.
 */
#include "features/media/services/video_thumbnail_service.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "platform/media/local_media_file.h"
#include "features/media/services/video_frame_grabber.h"
#include "platform/async/detail/completion.h"
#include "platform/log/log.h"

namespace tivro {

using ThumbnailResult = std::optional<QString>;

// The request that starts a generation is not in this list; it has the result at first hand. Those
// that arrive while it runs add one completion apiece.
struct VideoThumbnailService::Pending {
  std::vector<std::shared_ptr<detail::Completion<ThumbnailResult>>> waiters;
};

VideoThumbnailGenerator ffmpegVideoThumbnailGenerator() {
  return [](QString videoPath, QString outputPath) -> QCoro::Task<ThumbnailResult> {
    // A named future: GCC 12 destroys some temporaries of a co_await operand twice.
    QFuture<bool> job = QtConcurrent::run(&writeVideoThumbnailPng, videoPath, outputPath);
    const bool written = co_await job;
    co_return written ? ThumbnailResult(outputPath) : std::nullopt;
  };
}

VideoThumbnailGenerator channelVideoThumbnailGenerator(std::shared_ptr<MethodChannel> channel) {
  return [channel](QString videoPath, QString outputPath) -> QCoro::Task<ThumbnailResult> {
    EncodableMap arguments{{"videoPath", videoPath}, {"outputPath", outputPath}};
    // A named task: GCC 12 destroys some temporaries of a co_await operand twice.
    QCoro::Task<MethodResult> call = channel->invokeMethod(QStringLiteral("generateVideoThumbnail"), arguments);
    const MethodResult result = co_await call;
    // The pointer refers into result, which must stay alive until the trimmed copy is made. An
    // unsuccessful call, a null here and a blank text all end as no picture.
    const QString* answer = result.isSuccess() ? result.value.asString() : nullptr;
    const QString written = answer ? answer->trimmed() : QString();
    co_return written.isEmpty() ? std::nullopt : ThumbnailResult(written);
  };
}

QString defaultVideoThumbnailFolder() {
  QString root = qEnvironmentVariable("TIVRO_DATA_DIR").trimmed();
  if (root.isEmpty()) {
    root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tivro/Tivro");
  }
  return QDir(root).filePath(QStringLiteral("media/thumbnails"));
}

VideoThumbnailService::VideoThumbnailService(QString thumbnailFolder, VideoThumbnailGenerator generator)
    : state_(std::make_shared<State>(State{std::move(thumbnailFolder), nullptr, std::move(generator), {}})) {}

VideoThumbnailService::VideoThumbnailService(std::shared_ptr<MediaStorageService> storage, VideoThumbnailGenerator generator)
    : state_(std::make_shared<State>(State{{}, std::move(storage), std::move(generator), {}})) {}

QString VideoThumbnailService::stablePathSignature(const QString& videoPath) {
  quint32 hash = 0x811C9DC5u;
  for (const QChar unit : videoPath.trimmed()) {
    // A whole 16-bit code unit goes in per round, and the product wraps modulo 2^32. Changing
    // either step gives videos new file names, so stills already made would no longer be found.
    hash ^= unit.unicode();
    hash *= 0x01000193u;
  }
  return QString::number(hash, 16);
}

QString VideoThumbnailService::thumbnailFolder() const {
  if (!state_->storage) return state_->folder;
  const QString data = state_->storage->dataFolder();
  if (data.isEmpty()) return defaultVideoThumbnailFolder();
  return QDir(data).filePath(QStringLiteral("media/thumbnails"));
}

QString VideoThumbnailService::thumbnailFileName(const QString& videoPath) {
  static const QRegularExpression disallowed(QStringLiteral("[^A-Za-z0-9._-]+"));
  static const QRegularExpression underscores(QStringLiteral("_+"));
  // For "/v/My clip (1).mp4" the stem "My clip (1)" becomes "My_clip_1_" and, once the outer
  // underscores are cut, "My_clip_1". A "clip.mp4" in another folder has the same stem; the
  // signature of the whole path tells the two apart.
  QString stem = QFileInfo(videoPath).completeBaseName();
  stem.replace(disallowed, QStringLiteral("_"));
  stem.replace(underscores, QStringLiteral("_"));
  while (stem.startsWith(u'_')) stem.remove(0, 1);
  while (stem.endsWith(u'_')) stem.chop(1);
  if (stem.isEmpty()) stem = QStringLiteral("video");
  return stem + u'_' + stablePathSignature(videoPath) + QStringLiteral(".png");
}

QCoro::Task<ThumbnailResult> VideoThumbnailService::ensureThumbnailForVideo(QString videoPath) {
  const QString path = videoPath.trimmed();
  if (path.isEmpty() || !isLocalMediaFile(path)) co_return std::nullopt;
  // The service may be destroyed while this waits, so from here on only this local copy of the
  // state is used, not the member.
  std::shared_ptr<State> state = state_;
  QString folder = state->folder;
  if (state->storage) {
    QCoro::Task<QString> making = state->storage->thumbnailDirectory();
    folder = co_await std::move(making);
  } else if (!QDir().mkpath(folder)) {
    logWarning(u"video.thumbnailFolderFailed");
    co_return std::nullopt;
  }
  const QString output = QDir(folder).filePath(thumbnailFileName(path));
  if (QFileInfo(output).isFile()) co_return output;

  // No co_await stands between this lookup and the insert below, so two requests on one thread
  // cannot both find the path free and start a generation.
  if (auto running = state->pendingByPath.value(path)) {
    auto waiter = std::make_shared<detail::Completion<ThumbnailResult>>();
    running->waiters.push_back(waiter);
    co_return co_await *waiter;
  }
  auto pending = std::make_shared<Pending>();
  state->pendingByPath.insert(path, pending);
  ThumbnailResult result;
  try {
    QCoro::Task<ThumbnailResult> generation = state->generator(path, output);
    result = co_await std::move(generation);
    if (result && result->trimmed().isEmpty()) result.reset();
    if (result) result = result->trimmed();
  } catch (...) {
    // The error stops here: it is logged and becomes none, so the waiters below still get their
    // answer.
    logError(u"video.thumbnailFailed", std::current_exception());
    result.reset();
  }
  // The entry goes before the waiters are answered. A request made by a resumed waiter then finds
  // no finished entry to join, and the list is not appended to while it is being walked.
  if (state->pendingByPath.value(path) == pending) state->pendingByPath.remove(path);
  for (const auto& waiter : pending->waiters) waiter->setValue(result);
  co_return result;
}

const Provider<std::shared_ptr<VideoThumbnailService>> videoThumbnailServiceProvider(
    [](Ref& ref) { return std::make_shared<VideoThumbnailService>(ref.watch(mediaStorageServiceProvider)); },
    {.name = "videoThumbnailService"});

}  // namespace tivro
