#pragma once
// The projection engine of one engine instance: one host window, the scene on screen, the
// preload queue, the image and text caches and the statistics, driven over the method channel
// "tivro_vovazovor_engine" and reporting on "tivro_vovazovor_engine/events".
#include <QPointer>
#include <QRect>
#include <QThreadPool>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "platform/async/clock.h"
#include "platform/async/timer_source.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/method_channel.h"
#include "platform/channel/plugin_registrar.h"
#include "tivro_vovazovor_engine/engine_host.h"
#include "tivro_vovazovor_engine/frame_statistics.h"
#include "tivro_vovazovor_engine/image_cache.h"
#include "tivro_vovazovor_engine/scene.h"
#include "tivro_vovazovor_engine/text_layers.h"
#include "tivro_vovazovor_engine/transitions.h"
#include "tivro_vovazovor_engine/video_frames.h"

namespace tivro_vovazovor_engine {

inline constexpr char kEngineChannel[] = "tivro_vovazovor_engine";
inline constexpr char kEngineEventsChannel[] = "tivro_vovazovor_engine/events";
inline constexpr int kDefaultPreloadBudgetMs = 24;
// The scenes last sent ahead keep their pictures whatever the budget: the slides next up go live
// at once.
inline constexpr int kKeptUpcomingScenes = 3;
// A live scene waits this long at most for its pictures; then it shows without those still
// decoding, which come in as they are ready.
inline constexpr std::chrono::milliseconds kLivePictureWait{1000};

// Where pictures are decoded: `decode` away from the UI thread, then `done` on it with the
// result. `live`: a picture of the scene going live, ahead of the others.
using PictureDecodeRunner =
    std::function<void(std::function<QImage()> decode, std::function<void(QImage)> done, bool live)>;
// Decodes at once, in the caller: for tests.
PictureDecodeRunner InlinePictureDecodes();

struct EngineOptions {
  HostFactory hostFactory;                   // the OpenGL hosts when empty
  std::shared_ptr<tivro::Clock> clock;       // a steady clock when null
  std::shared_ptr<tivro::TimerSource> timers;  // Qt timers when null
  std::function<void(const QString&)> logLine;  // the frame-time lines; stderr when empty
  ImageCache::Decoder decoder;               // DecodeImageFile when empty
  PictureDecodeRunner decodeRunner;          // two threads of the engine's own when empty
  VideoOpener videoOpener;                   // OpenVideoFile when empty
  // Where the program's fonts lie (the slide typeface in its own folder below); the install
  // folder's when absent.
  std::optional<QStringList> fontFolders;
};

// Thread affinity: the UI thread.
class TivroVovazovorEnginePlugin final : public tivro::Plugin, private HostClient {
 public:
  explicit TivroVovazovorEnginePlugin(tivro::BinaryMessenger& messenger, EngineOptions options = {});
  ~TivroVovazovorEnginePlugin() override;

  tivro::MethodResult HandleMethodCall(const tivro::MethodCall& call);

  // Test hooks: the host in use, whether the frame timer runs, and a fake device loss that the
  // next frame's presentation reports.
  EngineHost* host() const { return host_.get(); }
  bool frameTimerActive() const { return frameTimer_.isActive(); }
  void simulateDeviceLoss() { deviceLossPending_ = true; }
  const std::set<QString>& pinnedMediaKeys() const { return pinnedMediaKeys_; }
  const std::optional<TransitionState>& transition() const { return transition_; }
  const Scene* currentScene() const { return hasScene_ ? &currentScene_ : nullptr; }
  const std::optional<Scene>& underScene() const { return underScene_; }
  const std::optional<Scene>& overScene() const { return overScene_; }
  const VideoFrameSources& videoSources() const { return videoSources_; }
  // A live scene waits for its pictures.
  bool liveSceneWaiting() const { return waitingLive_.has_value(); }

 private:
  tivro::MethodResult init(const tivro::EncodableMap& args, bool standaloneCall);
  tivro::MethodResult setScene(const tivro::EncodableMap& args);
  tivro::MethodResult transitionTo(const tivro::EncodableMap& args);
  tivro::MethodResult setAudienceLayers(const tivro::EncodableMap& args);
  void ShowAtOnce(Scene scene);
  // A new live scene: at once, or with a transition of that type and length.
  struct LiveTransition {
    QString type;
    int durationMs = 0;
  };
  void GoLive(Scene scene, const std::optional<LiveTransition>& transition);
  void ShowLive(Scene scene, const std::optional<LiveTransition>& transition);
  // A live scene whose pictures are still to be decoded waits for them, the picture on screen
  // staying meanwhile: true when it waits.
  bool WaitForPictures(const Scene& scene, const std::optional<LiveTransition>& transition);
  void GoLiveWithWaitingScene();
  tivro::MethodResult resize(const tivro::EncodableMap& args);
  void setPerformanceMode(const QString& mode);

  bool EnsureHostWindow(QString& error);
  // False when the host could not be placed (nor made again on its display's X screen).
  bool ApplyHostPlacement();
  void BringToFront();
  void UpdateLayeredMode();
  void RequestRedraw();
  // The picture moves by itself: a transition runs, or an end of it or the scene on screen has a
  // background video the engine draws.
  bool ShowsBackgroundVideo() const;
  void StartFrameTimer();
  void StopFrameTimer() { frameTimer_.cancel(); }
  // Started when the picture moves, stopped otherwise.
  void UpdateFrameTimer();
  void Shutdown();
  void ReleaseDeviceResources();
  bool hostAlive() const { return host_ && host_->alive(); }

  void QueueScenePreload(const Scene& scene);
  // What a scene is loaded for: to come (its text laid out away from the UI thread, its textures
  // made as each is ready), to be drawn at once, or to go live (its pictures asked for already).
  enum class SceneUse { Upcoming, Shown, Live };
  void PreloadSceneNow(const Scene& scene, SceneUse use);
  // The scene going live, at once and ahead of the queue; the queue waits for its frame.
  void PrepareLiveScene(const Scene& scene);
  // The next step of the queue on an idle turn of the event loop.
  void SchedulePreloadStep();
  void RunPreloadStep(int budgetMs);
  void EnsureAssetFonts();
  VideoFrame GetVideoFrame(const QString& path);
  void RebuildPinnedMediaKeys();
  // The decoded picture, or null while it is decoded (its decode started when none runs).
  // `live`: for the scene going live, decoded ahead of the others. `drawnSize`: the size it is
  // drawn at, in the host's pixels (the host's own size when empty); a picture is decoded no
  // larger than it needs to cover that, and again, larger, when a larger one is asked for.
  QImage GetImageBitmap(const QString& path, bool live = false, QSize drawnSize = {});
  void PictureDecoded(const QString& path, quint64 generation, QImage image, QSize scaledFor);
  // The picture is drawn by a scene on screen (the live one, either end of its transition, or
  // the audience's layers around it).
  bool ShowsPicture(const QString& path) const;
  // Calls `each` with every text layer of the scene, its format and its box on the host. The
  // formats come from their cache; `uncounted`: without counting there, made aside when missing.
  void ForEachTextBox(const Scene& scene,
                      const std::function<void(const SceneLayer&, const QString& formatKey, const TextFormat&,
                                               const RectF& box)>& each,
                      bool uncounted = false);
  // The layer's coverage in that box: found, else laid out on the decode threads (ahead of the
  // others when `live`) and kept once it is done; null meanwhile. `key` is set to its key.
  QImage GetCoverageAway(const SceneLayer& layer, const QString& formatKey, const TextFormat& format,
                         const RectF& box, bool live, QString* key = nullptr);
  // The waiting live scene still waits for a picture or a text.
  bool LiveSceneStillWaits() const;
  void CoverageLaidOut(const QString& key, quint64 generation, InkedCoverage coverage);
  // Drops the coverages, those still being laid out too.
  void ClearCoverages();
  // The size a layer's picture is drawn at on the host.
  QSize LayerPictureSize(const Scene& scene, const SceneLayer& layer) const;
  bool PicturesDecoding(const Scene& scene) const;

  void SendEvent(tivro::EncodableMap event);
  void SendTypedEvent(const char* type, const tivro::EncodableMap& fields);
  void SendDisplayEvent();
  tivro::EncodableMap BuildDisplayStatus() const;
  tivro::EncodableMap BuildStatistics() const;
  void RecordFrameTime(double frameMs);

  // HostClient
  void hostPaint(FrameSurface& surface) override;
  void hostResized() override;
  void hostDisplayChanged() override;

  // Drawing (scene_drawing.cpp).
  void RenderFrame(FrameSurface& surface);
  Color FrameClearColor() const;
  void DrawTransition(FramePainter& painter, const TransitionState& transition, float progress);
  void DrawScene(FramePainter& painter, const Scene& scene, float opacity, float offsetX, float offsetY, float scale,
                 const std::optional<RectF>& clip);
  void DrawBackground(FramePainter& painter, const Scene& scene, const RectF& canvasRect, float opacity);
  void DrawImageLayer(FramePainter& painter, const Scene& scene, const RectF& canvasRect, const SceneLayer& layer,
                      float opacity, float scale);
  void DrawShapeLayer(FramePainter& painter, const Scene& scene, const RectF& canvasRect, const SceneLayer& layer,
                      float opacity, float scale);
  void DrawTextLayer(FramePainter& painter, const Scene& scene, const RectF& canvasRect, const SceneLayer& layer,
                     float opacity, float scale);
  // The video players shown in this host, beneath the scene.
  void DrawVideoPlayers(FramePainter& painter);
  void DrawFpsOverlay(FramePainter& painter);
  void DrawDiagnosticsOverlay(FramePainter& painter, const Scene& scene);

  std::recursive_mutex mutex_;
  EngineOptions options_;
  std::unique_ptr<tivro::MethodChannel> channel_;
  std::unique_ptr<tivro::EventChannel> eventChannel_;
  std::optional<tivro::EventSink> eventSink_;

  QPointer<QWidget> parentWindow_;
  std::unique_ptr<EngineHost> host_;
  bool standalone_ = false;
  QRect hostRect_{0, 0, 1, 1};
  QString hostDisplayId_;  // a standalone host's display; empty: the rectangle decides
  bool initialized_ = false;
  double devicePixelRatio_ = 1.0;
  bool vsyncEnabled_ = true;  // stored only: every presentation waits for the display
  bool showFpsOverlay_ = false;
  bool logFrameTimes_ = false;
  bool layeredMode_ = false;
  bool hostCreatedStandalone_ = false;
  bool deviceLossPending_ = false;

  quint64 cacheUseCounter_ = 0;
  ImageCache imageCache_;
  TextFormatCache textFormatCache_;
  TextCoverageCache coverageCache_;
  QString diagnosticsKey_;  // what the diagnostics panel's text picture shows
  QImage diagnosticsCoverage_;

  bool hasScene_ = false;
  Scene currentScene_;
  std::optional<TransitionState> transition_;
  // Drawn beneath and over the live scene and its transitions (the audience's media, props and
  // message layers), each changed at once.
  std::optional<Scene> underScene_;
  std::optional<Scene> overScene_;
  std::deque<Scene> preloadQueue_;
  std::deque<Scene> upcomingScenes_;  // the last kKeptUpcomingScenes sent ahead
  tivro::TimerHandle preloadTimer_;
  std::chrono::milliseconds preloadTimerDelay_{0};
  bool liveFramePending_ = false;  // a new scene is not yet on screen
  std::set<QString> pinnedMediaKeys_;
  bool preloadEnabled_ = true;
  int preloadBudgetMs_ = kDefaultPreloadBudgetMs;
  QString performanceMode_ = QStringLiteral("quality");
  double preloadBudgetUsedMs_ = 0.0;
  VideoFrameSources videoSources_;
  bool assetFontsTried_ = false;

  FrameStatistics stats_;
  tivro::TimerHandle frameTimer_;

  // Pictures being decoded, and the live scene that waits for its own.
  std::set<QString> picturesDecoding_;
  std::optional<QString> inlineDecodePath_;  // a decode the runner finishes before it returns
  quint64 decodeGeneration_ = 0;             // a shutdown drops decodes still running
  // Coverages of upcoming scenes being laid out, by their key, likewise.
  std::set<QString> coveragesLayingOut_;
  std::optional<QString> inlineCoverageKey_;
  quint64 coverageGeneration_ = 0;  // bumped whenever the coverages are dropped
  struct WaitingLiveScene {
    Scene scene;
    std::optional<LiveTransition> transition;
    std::set<QString> coverageKeys;  // of its texts
  };
  std::optional<WaitingLiveScene> waitingLive_;
  tivro::TimerHandle waitingLiveTimer_;
  // The default decode runner's: its results arrive through the context, which outlives the
  // pool (members go in reverse order), so no result comes after the engine is gone.
  std::unique_ptr<QObject> decodeContext_;
  std::unique_ptr<QThreadPool> decodePool_;
  // Its pictures in the process's picture budget, which may take any not pinned. Last: gone first.
  std::unique_ptr<tivro::PictureMemory::Account> pictureAccount_;
};

}  // namespace tivro_vovazovor_engine

// Registers the engine on an engine instance; the registrar owns it from then on.
extern "C" void TivroVovazovorEnginePluginRegisterWithRegistrar(tivro::PluginRegistrar* registrar);
