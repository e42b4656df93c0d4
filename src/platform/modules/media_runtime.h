#pragma once
// The program's libmpv and FFmpeg code lives in a module of its own (libtivro_media_runtime.so,
// beside the plug-ins), opened the first time a video, a sound, a still or a probe needs it:
// the two libraries and the ~230 libraries they pull in then cost nothing to a start that
// plays no media. Nothing else in the program links them.
//
//   const MediaRuntimeLoad& media = loadMediaRuntime();
//   if (!media.runtime) show(media.error);
//
// The types below are the whole interface: plain values, Qt types and abstract classes, so the
// module and the program only need to be built by one compiler, from one tree.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/media/media_file_probe.h"
#include "platform/modules/runtime_module.h"

namespace tivro {

// Pictures are rendered at the video's own size, but never larger than this.
inline constexpr QSize kMaxVideoFrameSize{1920, 1080};

// How a player starts. Every player runs without configuration files, scripts, youtube-dl
// hooks, key bindings or network protocols, paused, kept open at the end of a file.
struct PlayerSetup {
  bool video = true;   // draws pictures in software; false: audio only, idle between files
  bool muted = false;  // no audio track is decoded at all
  QString audioOutput{};      // libmpv's audio output driver; empty: its own choice
  bool errorLog = false;      // error lines of libmpv's log come as events
  std::vector<std::pair<QByteArray, QByteArray>> extraOptions{};  // (name, value), set last
};

struct PlayerEvent {
  enum class Kind { none, shutdown, fileStarted, fileLoaded, fileEnded, videoReconfigured, propertyChanged, logMessage, other };
  Kind kind = Kind::none;
  // propertyChanged: the id and name it was observed with, and its value (none: unavailable).
  quint64 propertyId = 0;
  QByteArray name{};
  std::optional<double> number{};
  std::optional<bool> flag{};
  // fileStarted, fileEnded
  qint64 entryId = -1;
  // fileEnded: whether it ended by an error, libmpv's error code and its text.
  bool failed = false;
  int error = 0;
  QString errorText{};
  // logMessage
  bool errorLevel = false;
  QByteArray prefix{};
  QString text{};
};

enum class PropertyFormat { flag, number };

// One libmpv player. Thread affinity: the thread that made it; only the wakeups run elsewhere.
// Destroying it stops playback at once and shuts libmpv down on a worker thread, so that never
// blocks the caller.
class PlayerSession {
 public:
  virtual ~PlayerSession() = default;

  // Called from libmpv's threads: `events` when nextEvent() has news, `frame` when a new picture
  // can be drawn. Set once, before loading; both live until libmpv is shut down.
  virtual void setWakeups(std::function<void()> events, std::function<void()> frame) = 0;
  // The playlist entry of the file, or none when libmpv refused the command.
  virtual std::optional<qint64> loadFile(const QString& file) = 0;
  virtual bool command(const QList<QByteArray>& arguments) = 0;
  virtual void commandAsync(const QList<QByteArray>& arguments) = 0;
  virtual bool setString(const char* name, const char* value) = 0;
  virtual bool setDouble(const char* name, double value) = 0;
  virtual std::optional<double> getDouble(const char* name) = 0;
  virtual std::optional<bool> getFlag(const char* name) = 0;
  virtual std::optional<QString> getString(const char* name) = 0;
  virtual bool observe(quint64 id, const char* name, PropertyFormat format) = 0;
  virtual void unobserve(quint64 id) = 0;
  // The next event, Kind::none when there is none now.
  virtual PlayerEvent nextEvent() = 0;
  // (name, description) of each output device.
  virtual std::vector<std::pair<QString, QString>> audioDevices() = 0;

  // Video players only. The picture size (display aspect applied), else the container's; empty
  // when unknown.
  virtual QSize naturalSize() = 0;
  // Whether a new picture waits to be drawn (clears the news).
  virtual bool frameUpdated() = 0;
  // The current picture drawn at `naturalSize`, bounded by kMaxVideoFrameSize, opaque RGB32;
  // null when there is none.
  virtual QImage renderFrame(QSize naturalSize) = 0;
};

struct VideoStreamFacts {
  int width = 0;
  int height = 0;
  double frameRate = 0;  // 0 when the file does not say
};

struct FrameRational {
  int num = 0;
  int den = 0;
};

// A file's best video stream, positioned at its next picture.
class DecodedVideo {
 public:
  virtual ~DecodedVideo() = default;
  // The decoder's picture size (its visible aperture).
  virtual QSize size() const = 0;
  virtual FrameRational averageRate() const = 0;
  virtual FrameRational baseRate() const = 0;
  // Decodes the next picture into `frame` (reusing its pixels when it is not shared), opaque,
  // Format_RGB32. False at the end of the file or when decoding fails.
  virtual bool readFrame(QImage& frame) = 0;
};

// What the module offers. Paths given to it are already checked local regular files
// (localMediaFilePath). Every call may come from any thread.
class MediaRuntime {
 public:
  virtual unsigned long mpvClientApiVersion() = 0;
  // Null, with the reason in `error`, when libmpv cannot start.
  virtual std::unique_ptr<PlayerSession> createPlayer(const PlayerSetup& setup, QString& error) = 0;
  // Whether libmpv can make a player at all.
  virtual bool playerAvailable() = 0;
  // The first picture, scaled down (never up) to fit `bounds` with its display aspect kept.
  virtual std::optional<QImage> firstVideoFrame(const QString& file, QSize bounds) = 0;
  virtual std::optional<MediaFileFacts> probe(const QString& file) = 0;
  virtual std::optional<VideoStreamFacts> videoStreamFacts(const QString& file) = 0;
  // `threaded`: the decoder uses its own threads, for playing rather than one still.
  virtual std::unique_ptr<DecodedVideo> openVideo(const QString& file, bool threaded) = 0;

 protected:
  ~MediaRuntime() = default;
};

// Raised whenever the interface above changes, so a module of another build is refused.
inline constexpr int kMediaRuntimeInterface = 1;
inline constexpr char kMediaRuntimeFileName[] = "libtivro_media_runtime.so";
inline constexpr char kMediaRuntimeEntryName[] = "tivroMediaRuntimeEntry";
using MediaRuntimeLoad = RuntimeModule<MediaRuntime>::Load;

// The module, opened at the first call (from any thread) and kept for the life of the process;
// the failure is kept too. Linked in (tests and benchmarks), it is used as it is.
const MediaRuntimeLoad& loadMediaRuntime();
// Opens the module on a worker thread `after` this long, so that the first video or sound does
// not wait on the window's thread for the ~230 libraries the player and the decoders bring.
void preloadMediaRuntime(std::chrono::milliseconds after);
// Opens the module at `path`; the caller keeps it. For the loader and its tests.
MediaRuntimeLoad openMediaRuntime(const QString& path);

// Replaces what loadMediaRuntime() gives, for tests of the program without the module; null
// restores the module.
void overrideMediaRuntime(const MediaRuntimeLoad* load);

}  // namespace tivro
