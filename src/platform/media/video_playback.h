#pragma once
// The video playback back end (libmpv): one player per playing video, drawn in software into
// QImages, so it works the same in windows and offscreen.
//
//   ensureVideoPlaybackReady();                       // once per process, after the app object
//   auto player = MpvVideoPlayer::open(path, {.muted = true});
//   connect(player.get(), &MpvVideoPlayer::loadFinished, ...);
//
// Only existing local regular files are opened (localMediaFilePath), and libmpv runs without
// configuration files, scripts, youtube-dl hooks, key bindings or network protocols. Without
// the media runtime a player still comes, and fails to load with the reason.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "platform/modules/media_runtime.h"

namespace tivro {

// Readies the process for the playback back end; later calls do nothing. libmpv parses numbers
// with the C locale, so LC_NUMERIC is set to "C" here (after the Qt application object was made,
// which may have changed it). The back end itself (the media runtime) opens with the first player.
void ensureVideoPlaybackReady();

struct MpvOpenOptions {
  bool muted = false;  // no audio track is decoded at all
};

// The one way this program starts a player (PlayerSetup says what every player runs without):
// the process readied first. Null, with the reason in `error`, when the media runtime is missing
// or libmpv cannot start. Only local regular files may then be loaded.
std::unique_ptr<PlayerSession> createPlayerSession(const PlayerSetup& setup, QString& error);

// Lives on the UI thread. Destroying it stops playback at once; libmpv is shut down on a
// worker thread, so that never blocks the caller.
class MpvVideoPlayer : public QObject {
  Q_OBJECT

 public:
  enum class LoadState { loading, loaded, failed };

  // None when the path is not an existing local regular file. The file starts loading paused
  // on its first picture; when libmpv cannot start, the load fails (soon after, like any other).
  static std::unique_ptr<MpvVideoPlayer> open(const QString& path, MpvOpenOptions options = {});
  ~MpvVideoPlayer() override;

  LoadState loadState() const { return loadState_; }
  QString errorText() const { return errorText_; }
  // The picture size (display aspect applied); empty until known or for a file without video.
  QSize naturalSize() const { return naturalSize_; }
  // The latest picture (RGB32); null until the first one was drawn.
  QImage frame() const { return frame_; }

  void setLooping(bool loop);
  void setVolume(double volume);  // 0..1
  void play();
  void pause();
  // To a position in milliseconds from the start, exactly.
  void seekTo(qint64 positionMs);

  // What libmpv last reported: 0 until known. At the end of the file the position reads as the
  // duration (the last picture starts a little before it).
  qint64 durationMs() const { return durationMs_; }
  qint64 positionMs() const;
  bool isPlaying() const { return !paused_; }

 signals:
  // The file loaded or failed: see loadState().
  void loadFinished();
  void frameReady();
  // Position, duration, pause or the end of the file changed.
  void progressChanged();

 private:
  struct Wakeup;
  MpvVideoPlayer(std::unique_ptr<PlayerSession> session, std::shared_ptr<Wakeup> wakeup);
  void drainEvents();
  void renderFrame();
  void fail(const QString& error);
  void updateNaturalSize();

  std::unique_ptr<PlayerSession> session_;  // null when none could start
  std::shared_ptr<Wakeup> wakeup_;
  LoadState loadState_ = LoadState::loading;
  QString errorText_;
  QSize naturalSize_;
  QImage frame_;
  qint64 durationMs_ = 0;
  qint64 timePosMs_ = 0;
  bool paused_ = true;
  bool atEnd_ = false;
};

}  // namespace tivro
