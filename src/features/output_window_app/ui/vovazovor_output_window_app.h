#pragma once
// The output window application: what an output window runs in its own engine instance. It
// answers "vovazovor.ready" once its window is set up, places itself over its display and
// replaces what it shows on every "vovazovor.configure", and closes on "vovazovor.close". It
// reads nothing but these messages. For the audience role it also drives, where this platform
// has them, the native projection engine as a child of its window and the native video players
// the engine draws (the native sync after every configure and when awaited media arrives).
//
//   runVovazovorOutputWindow(engine, ManagedOutputRole::stage);
//
// UI thread.
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_window_app/output_window_configure.h"
#include "features/output_window_app/output_window_host.h"
#include "features/output_window_app/output_window_native_projection.h"
#include "features/output_window_app/ui/projected_content.h"
#include "features/output_windows/services/native_audience_host.h"
#include "features/projection/models/native_projection_performance.h"
#include "features/projection/services/vovazovor_engine_controller.h"
#include "features/projection/services/vovazovor_video_controller.h"
#include "platform/async/timer_source.h"
#include "shared/media/media_presence.h"
#include "platform/channel/standard_method_codec.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

class EngineInstance;

struct VovazovorOutputWindowAppState {
  OutputWindowContent content{};  // of the last configure
  std::optional<double> lastWidth{};
  std::optional<double> lastHeight{};
  std::optional<double> displayScaleFactor{};
  std::optional<QRectF> lastAppliedBounds{};  // physical pixels
  QString lastAppliedDisplayId{};
  // The newest placement asked for; one in flight places it again when it ends.
  std::optional<QRectF> wantedBounds{};
  QString wantedDisplayId{};
  bool placing = false;
  qint64 placementSerial = 0;  // of the newest placement: an older one's later steps stop
  bool hiddenPrepared = false;
  bool shown = false;
  bool fullScreen = false;
  bool configured = false;
  std::optional<qint64> windowId{};
  bool nativeEngineActive = false;
  qint64 syncGeneration = 0;
  QSet<QString> nativeVideoElementIds{};
  AudienceBackgroundVideoRenderDecision backgroundDecision{};
  AudienceMediaLayerVideoRenderDecision mediaLayerDecision{};
  std::optional<AudiencePreparedSceneDescriptor> lastDescriptor{};
  std::optional<AudienceRenderPacket> lastPacket{};
  std::optional<VovazovorDiagnosticsOverlayData> diagnosticsData{};
};

class VovazovorOutputWindowApp : public QWidget {
  Q_OBJECT

 public:
  using Role = ManagedOutputRole;

  struct Options {
    std::shared_ptr<OutputWindowHost> host;
    SlideCanvasServices services = SlideCanvasServices::createDefault();
    // The window's own registry of media files on disk.
    std::shared_ptr<MediaPresence> mediaPresence = std::make_shared<MediaPresence>();
    std::shared_ptr<Clock> clock = systemClock();
    std::shared_ptr<TimerSource> timers = systemTimers();
    SlideCanvasMediaOptions media{};
    // Native video players and the native engine exist for this platform.
    bool nativeVideoPlatformSupported = false;
    // The engine and the video players of this window; without them the window draws
    // everything itself.
    std::optional<NativeAudiencePlatforms> native{};
  };

  VovazovorOutputWindowApp(Role role, Options options, QWidget* parent = nullptr);
  ~VovazovorOutputWindowApp() override;

  Role role() const { return role_; }
  const VovazovorOutputWindowAppState& state() const { return state_; }
  const ProjectedContent& projectedContent() const { return content_; }
  bool isWindowReady() const { return windowReady_.isDone(); }

  // A call of the main window. Unknown methods are answered with null.
  static QCoro::Task<MethodResult> handleWindowMethodCall(QPointer<VovazovorOutputWindowApp> app, MethodCall call);

  // The diagnostics lines and card of the current state; none unless switched on for the
  // audience role after a configure.
  std::optional<VovazovorDiagnosticsOverlayData> buildDiagnosticsOverlayData() const;

  // Test hooks.
  const VovazovorEngineController* engineController() const { return engine_.get(); }
  const VovazovorVideoController* videoController() const { return video_.get(); }
  bool isWatchingMediaArrival() const { return arrivalWatch_ != nullptr; }

 signals:
  // A frame was painted showing the configure with this activation token.
  void framePainted(const QString& activationToken);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static QCoro::Task<> initWindow(QPointer<VovazovorOutputWindowApp> app);
  static QCoro::Task<> configure(QPointer<VovazovorOutputWindowApp> app, EncodableMap payload);
  // `displayId` names the display the bounds belong to (empty when the payload has none).
  static QCoro::Task<> applyFullscreenBounds(QPointer<VovazovorOutputWindowApp> app, QRectF bounds, QString displayId);
  static QCoro::Task<> applyWindowedBounds(QPointer<VovazovorOutputWindowApp> app, QRectF bounds, QString displayId);
  static QCoro::Task<> applyBoundsCommon(QPointer<VovazovorOutputWindowApp> app, QRectF bounds, QString displayId);
  static QCoro::Task<bool> coverDisplay(std::shared_ptr<OutputWindowHost> host, QRectF bounds, double heightAdjust);
  static QCoro::Task<> rebuildRenderSurface(QPointer<VovazovorOutputWindowApp> app, QRectF bounds);
  static QCoro::Task<> applyNonInteractiveStyle(std::shared_ptr<OutputWindowHost> host);
  // `arrivalFade`: the re-sync after awaited media arrived, with this fade in place of the
  // configured transition.
  static QCoro::Task<> syncNativeProjection(QPointer<VovazovorOutputWindowApp> app,
                                            std::optional<PresentationTransition> arrivalFade = std::nullopt);
  static QCoro::Task<> ensureNativeEngineInitialized(QPointer<VovazovorOutputWindowApp> app,
                                                     NativeProjectionPerformanceConfig performance);
  static QCoro::Task<> closeSelf(QPointer<VovazovorOutputWindowApp> app);
  static QCoro::Task<> refreshDiagnosticsOverlay(QPointer<VovazovorOutputWindowApp> app);
  void watchArrivals(qint64 generation, bool engineScene, const std::optional<Slide>& slide);
  void prepareHiddenWindow();
  void syncDiagnosticsOverlayTimer();
  // The players have no windows of their own: without the engine's host in this window nobody
  // would see them, so native video counts as available only while the engine is ready.
  bool nativeVideoAvailable() const;
  // One engine sync at a time: arrival re-syncs and diagnostics refreshes meet configures. A
  // turn ends when it is destroyed.
  class EngineTurn {
   public:
    EngineTurn(std::shared_ptr<OneShotSignal> previous, std::shared_ptr<OneShotSignal> mine)
        : previous_(std::move(previous)), mine_(std::move(mine)) {}
    EngineTurn(const EngineTurn&) = delete;
    EngineTurn& operator=(const EngineTurn&) = delete;
    ~EngineTurn();
    // Completes once the syncs before this one have ended.
    QCoro::Task<> waitForTurn() const;

   private:
    std::shared_ptr<OneShotSignal> previous_;
    std::shared_ptr<OneShotSignal> mine_;
  };
  EngineTurn takeEngineTurn();
  void rebuildView();
  double pixelScale() const;

  Role role_;
  Options options_;
  VovazovorOutputWindowAppState state_;
  OneShotSignal windowReady_;
  ProjectedContent content_;
  quint64 contentSerial_ = 0;  // which configure the content came from
  TimerHandle diagnosticsTimer_;
  bool diagnosticsRefreshing_ = false;
  std::unique_ptr<VovazovorEngineController> engine_;
  std::unique_ptr<VovazovorVideoController> video_;
  std::unique_ptr<MediaArrivalWatch> arrivalWatch_;
  std::shared_ptr<OneShotSignal> engineTail_;  // the last engine sync's end
};

// The canvases' view of a window's media registry: pending paths are downloading.
std::shared_ptr<SlideMediaPresence> slideMediaPresenceOf(std::shared_ptr<MediaPresence> registry);

// Makes the application the engine's content and answers the main window's calls with it.
VovazovorOutputWindowApp* runVovazovorOutputWindow(EngineInstance& engine, ManagedOutputRole role);

}  // namespace tivro
