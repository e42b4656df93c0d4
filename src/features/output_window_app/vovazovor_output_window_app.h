#pragma once
// The output window application: what an output window runs in its own engine instance. It
// answers "vovazovor.ready" once its window is set up, places itself over its display and
// replaces what it shows on every "vovazovor.configure", and closes on "vovazovor.close". It
// reads nothing but these messages.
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
#include "features/output_window_app/projected_content.h"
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
  static QCoro::Task<> syncNativeProjection(QPointer<VovazovorOutputWindowApp> app);
  void prepareHiddenWindow();
  void closeSelf();
  void syncDiagnosticsOverlayTimer();
  void refreshDiagnosticsOverlay();
  void rebuildView();
  double pixelScale() const;

  Role role_;
  Options options_;
  VovazovorOutputWindowAppState state_;
  OneShotSignal windowReady_;
  ProjectedContent content_;
  quint64 contentSerial_ = 0;  // which configure the content came from
  TimerHandle diagnosticsTimer_;
};

// The canvases' view of a window's media registry: pending paths are downloading.
std::shared_ptr<SlideMediaPresence> slideMediaPresenceOf(std::shared_ptr<MediaPresence> registry);

// Makes the application the engine's content and answers the main window's calls with it.
VovazovorOutputWindowApp* runVovazovorOutputWindow(EngineInstance& engine, ManagedOutputRole role);

}  // namespace tivro
