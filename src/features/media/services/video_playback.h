#pragma once
// The video playback back end (libmpv): one player per playing video, drawn in software into
// QImages, so it works the same in windows and offscreen.
//
//   ensureVideoPlaybackReady();                       // once per process, after the app object
//   auto player = MpvVideoPlayer::open(path, {.muted = true});
//   connect(player.get(), &MpvVideoPlayer::loadFinished, ...);
//
// Only existing local regular files are opened (localMediaFilePath), and libmpv runs without
// configuration files, scripts, youtube-dl hooks, key bindings or network protocols.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_render_context;

namespace tivro {

// Starts the playback back end for the whole process; later calls do nothing. libmpv parses
// numbers with the C locale, so LC_NUMERIC is set to "C" here (after the Qt application object
// was made, which may have changed it).
void ensureVideoPlaybackReady();

// Pictures are rendered at the video's own size, but never larger than this.
inline constexpr QSize kMaxVideoFrameSize{1920, 1080};

struct MpvOpenOptions {
  bool muted = false;  // no audio track is decoded at all
};

// The one way this program starts libmpv: without configuration files, scripts, youtube-dl
// hooks, key bindings or network protocols, paused, kept open at the end of a file, drawing
// through the render API only. `extraOptions` (name, value) come last (tests set "ao" "null").
// Null when libmpv cannot start. Only local regular files may then be given to "loadfile".
mpv_handle* createRestrictedMpv(MpvOpenOptions options = {},
                                const std::vector<std::pair<QByteArray, QByteArray>>& extraOptions = {});
// A software render context on `mpv`; null when it cannot be made.
mpv_render_context* createSoftwareRenderContext(mpv_handle* mpv);
// Shuts libmpv down off the calling thread (it joins its threads, which can take a while).
// `keepAlive` lives until then.
void destroyMpvLater(mpv_handle* mpv, mpv_render_context* render, std::shared_ptr<void> keepAlive = {});
// The picture size libmpv reports (display aspect applied), else the container's; empty when
// unknown.
QSize mpvNaturalSize(mpv_handle* mpv);
// The current frame drawn at `naturalSize`, bounded by kMaxVideoFrameSize, opaque RGB32; null
// when there is none.
QImage renderMpvSoftwareFrame(mpv_render_context* render, QSize naturalSize);

// Lives on the UI thread. Destroying it stops playback at once; libmpv is shut down on a
// worker thread, so that never blocks the caller.
class MpvVideoPlayer : public QObject {
  Q_OBJECT

 public:
  enum class LoadState { loading, loaded, failed };

  // None when the path is not an existing local regular file or libmpv cannot start. The file
  // starts loading paused on its first picture.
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
  MpvVideoPlayer(mpv_handle* mpv, mpv_render_context* render, std::shared_ptr<Wakeup> wakeup);
  void drainEvents();
  void renderFrame();
  void fail(const QString& error);
  void updateNaturalSize();

  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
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
