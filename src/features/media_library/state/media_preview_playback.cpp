/*
 * Plays one library video at a time for the preview and reports changes through `changed`. sync()
 * takes the item and drops the player if its file, key or kind differs; toggle() marks the item
 * activated, lets reload() make a controller, waits for initialize() and then plays or pauses.
 * generation_ ties a running initialize() to the reload that began it, so a load that ends late is
 * disposed of and leaves the current player alone. The libmpv controller forwards its player's
 * signals and ends a pending load when disposed.
 */
#include "features/media_library/state/media_preview_playback.h"

#include <QFileInfo>
#include <QPointer>
#include <stdexcept>

#include <qcoro/qcorosignal.h>

#include "features/media/models/media_duration.h"
#include "platform/log/log.h"

namespace tivro {
namespace {

class MpvPreviewController final : public MediaPreviewController {
 public:
  MpvPreviewController(QString path, MpvOpenOptions options) : path_(std::move(path)), options_(options) {}

  // Opens the file and waits until loading ends, then throws unless the player still exists and
  // has loaded. The caller must hold the controller until this finishes, since it goes on using
  // members after the wait.
  QCoro::Task<> initialize() override {
    player_ = MpvVideoPlayer::open(path_, options_);
    if (!player_) throw std::runtime_error("The video could not be opened.");
    connect(player_.get(), &MpvVideoPlayer::frameReady, this, &MediaPreviewController::frameChanged);
    connect(player_.get(), &MpvVideoPlayer::progressChanged, this, &MediaPreviewController::valueChanged);
    connect(player_.get(), &MpvVideoPlayer::loadFinished, this, &MediaPreviewController::settled);
    // `settled` also comes from dispose(), so a wait never outlives the player.
    if (player_->loadState() == MpvVideoPlayer::LoadState::loading) co_await qCoro(this, &MediaPreviewController::settled);
    // A dispose() during the wait resets player_ before it emits `settled`, so a null player here
    // means closed, not failed.
    if (!player_ || player_->loadState() != MpvVideoPlayer::LoadState::loaded) {
      throw std::runtime_error(player_ ? player_->errorText().toStdString() : "The preview was closed.");
    }
    initialized_ = true;
    emit valueChanged();
  }

  // Without a player all fields are zero or false. A size of 1920×1080 gives 1920 / 1080, about
  // 1.78; an empty size gives 0, which also avoids a division by zero.
  MediaPreviewPlayerValue value() const override {
    if (!player_) return {};
    const QSize size = player_->naturalSize();
    return {.initialized = initialized_,
            .playing = player_->isPlaying(),
            .durationMs = player_->durationMs(),
            .positionMs = player_->positionMs(),
            .aspectRatio = size.isEmpty() ? 0.0 : double(size.width()) / size.height()};
  }
  QImage frame() const override { return player_ ? player_->frame() : QImage(); }
  void play() override {
    if (player_) player_->play();
  }
  void pause() override {
    if (player_) player_->pause();
  }
  void seekTo(qint64 positionMs) override {
    if (player_) player_->seekTo(positionMs);
  }
  void setLooping(bool loop) override {
    if (player_) player_->setLooping(loop);
  }
  QCoro::Task<> dispose() override {
    // The player shuts libmpv down off this thread.
    player_.reset();
    initialized_ = false;
    emit settled();
    co_return;
  }

 private:
  QString path_;
  MpvOpenOptions options_;
  std::unique_ptr<MpvVideoPlayer> player_;
  bool initialized_ = false;
};

}  // namespace

std::shared_ptr<MediaPreviewController> makeMpvPreviewController(const QString& path, MpvOpenOptions options) {
  return std::make_shared<MpvPreviewController>(path, options);
}

std::optional<QString> existingMediaPreviewPath(const MediaItemRecord& item) {
  const QString still = item.thumbnailPath.value_or(QString()).trimmed();
  if (!still.isEmpty() && QFileInfo(still).isFile()) return still;
  if (item.type == MediaItemType::image && !item.filePath.isEmpty() && QFileInfo(item.filePath).isFile()) {
    return item.filePath;
  }
  return std::nullopt;
}

QString za4MediaClock(qint64 durationMs) {
  // The badges' wording, with a zero clock where a badge would show nothing.
  return formatMediaDuration(durationMs).value_or(QStringLiteral("00:00"));
}

MediaPreviewPlayback::MediaPreviewPlayback(MediaPreviewControllerFactory factory, QObject* parent)
    : QObject(parent), factory_(std::move(factory)) {
  if (!factory_) factory_ = [](const QString& path) { return makeMpvPreviewController(path); };
}

MediaPreviewPlayback::~MediaPreviewPlayback() { dispose(); }

void MediaPreviewPlayback::sync(const MediaItemRecord& item) {
  if (disposed_) return;
  const bool isVideo = item.type == MediaItemType::video;
  if (item_ && item_->filePath == item.filePath && item_->mediaKey == item.mediaKey &&
      (item_->type == MediaItemType::video) == isVideo) {
    item_ = item;  // the newer record's other fields, same player
    return;
  }
  item_ = item;
  activated_ = false;
  reload();
}

// Replaces the player and returns the load for toggle() to wait on, or none when there is nothing
// to play: no video, a blank path, an item not activated, or a factory that gave null.
std::optional<QCoro::Task<>> MediaPreviewPlayback::reload() {
  std::shared_ptr<MediaPreviewController> previous = std::move(controller_);
  controller_.reset();
  ++generation_;
  std::optional<QCoro::Task<>> initializing;
  const QString path = item_ ? item_->filePath.trimmed() : QString();
  if (item_ && item_->type == MediaItemType::video && !path.isEmpty() && activated_) {
    controller_ = factory_(path);
    if (controller_) {
      MediaPreviewController* made = controller_.get();
      // Connected before initialize() starts, so early signals are heard; the comparison drops a
      // signal from a player that has been replaced meanwhile.
      connect(made, &MediaPreviewController::valueChanged, this, [this, made] {
        if (controller_.get() == made) notify();
      });
      connect(made, &MediaPreviewController::frameChanged, this, [this, made] {
        if (controller_.get() == made) notify();
      });
      // QCoro tasks start at once, so loading is under way here even if nobody awaits the task.
      initializing.emplace(initialize(QPointer<MediaPreviewPlayback>(this), controller_, generation_));
    }
  }
  disposeController(std::move(previous));
  notify();
  return initializing;
}

void MediaPreviewPlayback::notify() {
  if (!disposed_) emit changed();
}

// Static, with a QPointer to the playback and its own hold on the controller, because the load can
// outlast both the playback object and its controller_.
QCoro::Task<> MediaPreviewPlayback::initialize(QPointer<MediaPreviewPlayback> self,
                                                std::shared_ptr<MediaPreviewController> controller, int generation) {
  // `self` is tested first, since the members exist only as long as the playback object does. A
  // load begun at generation 3 is stale once another reload() has made it 4.
  const auto stale = [&] { return !self || self->disposed_ || self->generation_ != generation; };
  try {
    QCoro::Task<> starting = controller->initialize();
    co_await std::move(starting);
    if (stale()) {
      disposeController(controller);
      co_return;
    }
    controller->setLooping(false);
    controller->pause();
  } catch (...) {
    if (stale()) {
      disposeController(controller);
      co_return;
    }
    logError(u"media.previewFailed", std::current_exception());
    // Back to the still; play tries again, since the item stays activated.
    if (self->controller_ == controller) self->controller_.reset();
    disposeController(controller);
  }
  if (!stale()) self->notify();
}

void MediaPreviewPlayback::disposeController(std::shared_ptr<MediaPreviewController> controller) {
  if (!controller) return;
  // Its pictures and values go unheard; `settled` stays connected, since a pending initialize()
  // waits for it and would otherwise never end.
  QObject::disconnect(controller.get(), &MediaPreviewController::valueChanged, nullptr, nullptr);
  QObject::disconnect(controller.get(), &MediaPreviewController::frameChanged, nullptr, nullptr);
  // The controller is a parameter, not a capture, so the coroutine's own frame keeps it alive
  // until dispose() ends; the lambda itself is gone after this statement.
  [](std::shared_ptr<MediaPreviewController> c) -> QCoro::Task<> {
    try {
      QCoro::Task<> disposing = c->dispose();
      co_await std::move(disposing);
    } catch (...) {
      // A player that fails to close is gone all the same.
    }
  }(std::move(controller));
}

QCoro::Task<> MediaPreviewPlayback::toggle() {
  QPointer<MediaPreviewPlayback> self(this);
  if (!controller_ && item_ && !activated_ && !disposed_) {
    activated_ = true;
    std::optional<QCoro::Task<>> initializing = reload();
    if (initializing) co_await std::move(*initializing);
    if (!self) co_return;
  } else if (!controller_ && item_ && activated_ && !disposed_) {
    // A failed start left the item activated: try again.
    std::optional<QCoro::Task<>> initializing = reload();
    if (initializing) co_await std::move(*initializing);
    if (!self) co_return;
  }
  // The load may have failed, or sync() may have changed the item during the wait, so the
  // controller is read afresh through `self`.
  MediaPreviewController* controller = self->controller_.get();
  if (!controller) co_return;
  const MediaPreviewPlayerValue value = controller->value();
  // A press while the player still loads ends here; the press that started the load plays it.
  if (!value.initialized) co_return;
  if (value.playing) {
    controller->pause();
    co_return;
  }
  if (value.durationMs > 0 && value.positionMs >= value.durationMs) controller->seekTo(0);
  controller->play();
}

void MediaPreviewPlayback::seekTo(qint64 positionMs) {
  if (!controller_) return;
  const MediaPreviewPlayerValue value = controller_->value();
  if (!value.initialized || value.durationMs <= 0) return;
  // For a 65000 ms video, 70000 becomes 65000 and -5 becomes 0; the check above rules out an upper
  // bound below 0.
  controller_->seekTo(std::clamp<qint64>(positionMs, 0, value.durationMs));
}

void MediaPreviewPlayback::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // The flag and the new generation each make a load in flight stale, and notify() is silent from
  // here on.
  ++generation_;
  disposeController(std::move(controller_));
  controller_.reset();
}

}  // namespace tivro

#include "moc_media_preview_playback.cpp"
