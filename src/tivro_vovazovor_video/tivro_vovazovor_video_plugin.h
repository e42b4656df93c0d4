#pragma once
// The video player of one engine instance: players keyed by id, each a libmpv handle playing one
// local file, driven over "tivro_vovazovor_video" and reporting on
// "tivro_vovazovor_video/events". Players have no windows of their own: their frames are drawn
// by the projection engine's host that the window given to "init" is (detached) or holds
// (child), at the player's rectangle. With no such host a player plays unseen.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/modules/media_runtime.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/method_channel.h"
#include "platform/channel/plugin_registrar.h"
#include "platform/os/host_video_pictures.h"
#include "tivro_vovazovor_video/video_fit.h"

namespace tivro_vovazovor_video {

inline constexpr char kVideoChannel[] = "tivro_vovazovor_video";
inline constexpr char kVideoEventsChannel[] = "tivro_vovazovor_video/events";

struct VideoPluginOptions {
  // Further libmpv options, after the program's own (tests: "ao" "null").
  std::vector<std::pair<QByteArray, QByteArray>> mpvOptions;
  // Whether libmpv can start; probed once per process (opening the media runtime) when empty.
  std::function<bool()> engineAvailable;
};

struct PlayerNotify;

// One player. Its rectangle is in pixels of the engine host, as the application placed it.
struct VideoPlayer {
  QString playerId;
  QString path;  // the last source set successfully
  QString fit = QStringLiteral("fill");
  quint64 generation = 0;
  std::unique_ptr<tivro::PlayerSession> session;  // made at the first setSource, kept for later sources
  std::shared_ptr<PlayerNotify> notify;
  int width = 0, height = 0;
  double frameRate = 0;
  bool loop = false;
  double volume = 1.0;
  bool rectSet = false;
  PixelRect rect;
  bool ended = false;  // the end of the current file was reported
  QSize frameSize;     // of the frames libmpv draws
  tivro::HostVideoPicture picture;
};

// Thread affinity: the UI thread.
class TivroVovazovorVideoPlugin final : public tivro::Plugin {
 public:
  explicit TivroVovazovorVideoPlugin(tivro::BinaryMessenger& messenger, VideoPluginOptions options = {});
  ~TivroVovazovorVideoPlugin() override;

  tivro::MethodResult HandleMethodCall(const tivro::MethodCall& call);

  // Test hooks.
  const VideoPlayer* player(const QString& id) const;
  bool detached() const { return detached_; }
  QPoint screenOffset() const { return {screenX_, screenY_}; }

 private:
  tivro::MethodResult init(const tivro::EncodableMap& args);
  tivro::MethodResult playerMethod(const QString& method, VideoPlayer& player, const tivro::EncodableMap& args);
  // The player of `args`, made when missing; or the reply refusing the call.
  std::variant<VideoPlayer*, tivro::MethodResult> FindOrCreatePlayer(const tivro::EncodableMap& args);
  void EnsureHost(VideoPlayer& player);
  bool EnsureMediaEngine(VideoPlayer& player);
  std::optional<tivro::MethodResult> SetPlayerSource(VideoPlayer& player, const QString& path);
  void ApplyFit(VideoPlayer& player);
  void DisposePlayer(VideoPlayer& player);
  void DisposeAllPlayers();
  bool engineAvailable();

  // Run on the UI thread for what libmpv's threads announced.
  void DispatchPlayerEvents(const QString& playerId, quint64 generation);
  void DispatchPlayerFrame(const QString& playerId, quint64 generation);
  VideoPlayer* current(const QString& playerId, quint64 generation);

  void SendEvent(tivro::EncodableMap event);
  void SendStateEvent(const VideoPlayer& player, const char* state);
  void SendErrorEvent(const VideoPlayer& player, const QString& message);
  void SendMetadataEvent(const VideoPlayer& player);

  std::recursive_mutex mutex_;
  VideoPluginOptions options_;
  std::optional<bool> engineAvailable_;
  QPointer<QObject> parentWindow_;
  bool detached_ = false;
  int screenX_ = 0, screenY_ = 0;
  // Where libmpv's notifications are delivered, on the UI thread.
  QObject eventTarget_;
  std::map<QByteArray, std::unique_ptr<VideoPlayer>> players_;  // by UTF-8 id, byte order
  quint64 nextGeneration_ = 0;
  std::unique_ptr<tivro::MethodChannel> channel_;
  std::unique_ptr<tivro::EventChannel> eventChannel_;
  std::optional<tivro::EventSink> eventSink_;
};

}  // namespace tivro_vovazovor_video

// Register the video player on an engine instance; the registrar owns it from then on.
extern "C" void TivroVovazovorVideoPluginRegisterWithRegistrar(tivro::PluginRegistrar* registrar);
extern "C" void TivroVovazovorVideoPluginCApiRegisterWithRegistrar(tivro::PluginRegistrar* registrar);
