#include "features/slides/ui/canvas/video_background_player.h"

#include <algorithm>

namespace tivro {

VideoBackgroundPlayer::VideoBackgroundPlayer(VideoBackgroundInputs inputs) : inputs_(std::move(inputs)) {
  load();
}

VideoBackgroundPlayer::~VideoBackgroundPlayer() = default;

void VideoBackgroundPlayer::setInputs(const VideoBackgroundInputs& inputs) {
  if (inputs == inputs_) return;
  inputs_ = inputs;
  load();
}

void VideoBackgroundPlayer::load() {
  const quint64 token = ++generation_;
  std::unique_ptr<MpvVideoPlayer> previous = std::move(player_);
  error_.clear();
  phase_ = Phase::none;
  const QString path = inputs_.path.trimmed();
  if (!path.isEmpty() && !inputs_.still) {
    player_ = MpvVideoPlayer::open(path, {.muted = !(inputs_.volume > 0)});
    if (!player_) {
      phase_ = Phase::failed;
      error_ = QStringLiteral("The video could not be opened.");
    } else {
      phase_ = Phase::loading;
      MpvVideoPlayer* player = player_.get();
      connect(player, &MpvVideoPlayer::loadFinished, this, [this, token] { finishLoad(token); });
      connect(player, &MpvVideoPlayer::frameReady, this, &VideoBackgroundPlayer::changed);
    }
  }
  // The old player goes only after the new one exists, as its picture may still be on screen.
  previous.reset();
  emit changed();
}

void VideoBackgroundPlayer::finishLoad(quint64 token) {
  // A stale load's player was released when the newer load began, so it cannot report here;
  // the token check keeps that true if releasing ever becomes lazy.
  if (token != generation_ || !player_) return;
  if (player_->loadState() != MpvVideoPlayer::LoadState::loaded) {
    error_ = player_->errorText();
    phase_ = Phase::failed;
    // We are inside the player's own signal: it must outlive this call.
    MpvVideoPlayer* failed = player_.release();
    failed->disconnect(this);
    failed->deleteLater();
    emit changed();
    return;
  }
  player_->setLooping(inputs_.loop);
  player_->setVolume(std::clamp(inputs_.volume, 0.0, 1.0));
  if (inputs_.autoplay) {
    player_->play();
  } else {
    player_->pause();
  }
  phase_ = Phase::ready;
  emit changed();
}

}  // namespace tivro

#include "moc_video_background_player.cpp"
