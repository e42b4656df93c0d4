#pragma once
// Gives each output role its picture on its display. Where the native projection engine runs,
// the audience is the engine's own window over its display (the native audience host) with the
// native video players beneath its scene; when the engine cannot start, and for the stage, the
// output is an output window: a separate top-level window with its own engine instance, fed
// only with "vovazovor.configure" messages. The coordinator opens an output on demand (the
// audience as soon as its role is on with a display, the stage by the operator's toggle), keeps
// it fed with the role's scene through the sync service, reopens a window that stops answering,
// closes it when the role is switched off or loses its display, and closes every output before
// the program exits.
//
// Made by the main window's output panel, which calls init() at once and dispose() with itself.
// Thread: UI thread only; operations interleave at their awaits and check `isDisposed()` after.
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <map>
#include <set>

#include "features/output_windows/models/output_window_sync_models.h"
#include "features/output_windows/services/main_window_lifecycle.h"
#include "features/output_windows/services/native_audience_host.h"
#include "features/output_windows/services/output_window_registry.h"
#include "features/output_windows/services/output_window_sync_service.h"
#include "state/settings/one_shot_signal.h"
#include "platform/channel/standard_method_codec.h"
#include "platform/state/state.h"

namespace tivro {

class ProviderContainer;

inline const QString kChooseDisplayFirst = QStringLiteral("Choose a display first.");
inline const QString kFailedToOpenOutputWindow = QStringLiteral("Failed to open output window.");
inline const QString kRebindingOutputWindow = QStringLiteral("Rebinding output window...");
inline const QString kFailedToRecoverOutputWindow = QStringLiteral("Failed to recover output window.");
inline const QString kFailedToOpenNativeProjector = QStringLiteral("Failed to open native projector.");
inline const QString kNativeProjectorFailedToSync = QStringLiteral("Native projector failed to sync.");

class OutputWindowCoordinator : public std::enable_shared_from_this<OutputWindowCoordinator> {
 public:
  static constexpr int kReadyAttempts = 12;
  static constexpr std::chrono::milliseconds kReadyInterval{50};
  static constexpr std::chrono::milliseconds kExitStopLimit{1500};
  static constexpr std::chrono::milliseconds kExitGoneLimit{1500};
  static constexpr std::chrono::milliseconds kExitGonePoll{25};
  // A failed opening started by a state change is tried again after this, doubling up to the
  // limit; success or switching the role off starts again from the first.
  static constexpr std::chrono::milliseconds kRetryFirst{250};
  static constexpr std::chrono::milliseconds kRetryLimit{5000};

  // `onChanged` is the host view's rebuild, called by notifyHost().
  static std::shared_ptr<OutputWindowCoordinator> create(std::shared_ptr<ProviderContainer> container,
                                                         std::function<void()> onChanged);
  ~OutputWindowCoordinator();

  // Once; a second call throws std::logic_error.
  void init();
  void dispose();
  bool isDisposed() const { return disposed_; }

  bool isOutputActive(ManagedOutputRole role) const { return registry_.isActive(role); }
  ManagedOutputWindowState currentOutputWindowState(ManagedOutputRole role) const;
  bool showVovazovorDiagnosticsOverlay() const;
  // None while the hint "Choose a display first." is all there is.
  std::optional<QString> displayDetectionError() const;
  std::optional<QString> outputErrorFor(ManagedOutputRole role) const { return registry_.errorFor(role); }
  // Switched on with a display, waiting for the operator to open them.
  const std::set<ManagedOutputRole>& waitingRoles() const { return waitingRoles_; }
  const OutputWindowRegistry& registry() const { return registry_; }
  OutputWindowSyncService& syncService() { return *sync_; }

  // Runs on every change of the output model and of either scene.
  void handleOutputStateChange();
  QCoro::Task<bool> activateOutputWindow(ManagedOutputRole role, QString reason, bool reportErrors,
                                         bool enableOnSuccess);
  QCoro::Task<bool> waitForOutputWindowReady(WindowController window, ManagedOutputRole role);
  // True when the payload was delivered.
  QCoro::Task<bool> trySyncOutputWindow(OutputWindowSyncAssessment assessment, OutputWindowSyncFlags flags);
  QCoro::Task<> recoverOutputWindow(ManagedOutputWindowState state, QString reason);
  // `syncProvider`: also switch the role off in the output model.
  QCoro::Task<> stopOutputWindow(ManagedOutputRole role, bool syncProvider = true);
  // The operator's on/off switch of a role.
  QCoro::Task<> toggleOutputWindow(ManagedOutputRole role);
  QCoro::Task<> refreshDisplays();
  void notifyHost();

  // Always answers exit: no output window ever keeps the program from ending.
  QCoro::Task<AppExitResponse> closeOutputWindowsBeforeExit();
  QCoro::Task<> waitForManagedWindowsGone(QSet<QString> windowIds);
  // Calls other windows make to the main window: only "output.requestClose".
  QCoro::Task<MethodResult> handleHostWindowCall(MethodCall call);
  void handleVovazovorDiagnosticsSettingChange();

  // ---- the native audience host
  bool hasNativeAudienceHost() const { return native_ != nullptr; }
  bool isNativeHostActive() const { return nativeHostActive_; }
  const VovazovorEngineController* engineController() const { return native_ ? &native_->engine() : nullptr; }
  const VovazovorVideoController* videoController() const { return native_ ? &native_->video() : nullptr; }
  const std::optional<AudienceRenderPacket>& lastAudiencePacket() const;
  bool isWatchingMediaArrival() const { return native_ && native_->isWatchingMediaArrival(); }
  bool isNativeDiagnosticsTimerRunning() const { return native_ && native_->isDiagnosticsTimerRunning(); }
  // Opens and first syncs the host. Without an engine that starts, it fails and tells nothing:
  // the caller opens the output window instead.
  QCoro::Task<bool> activateNativeAudienceHost(QString reason, bool reportErrors, bool enableOnSuccess);
  // Brings the host up to date with the audience scene; `requestFocus` has no effect here.
  QCoro::Task<bool> trySyncNativeAudienceHost(OutputWindowSyncAssessment assessment, OutputWindowSyncFlags flags);
  // The main window's held-back close: the outputs first, then the window.
  QCoro::Task<> onWindowClose();

 private:
  OutputWindowCoordinator(std::shared_ptr<ProviderContainer> container, std::function<void()> onChanged);

  OutputManagementState outputState() const;
  WindowController hostWindow() const;
  void syncActiveRole(ManagedOutputRole role);
  void requestRoleSync(const OutputWindowSyncAssessment& assessment);
  void setDisplayDetectionError(const std::optional<QString>& error);
  void setOutputEnabled(ManagedOutputRole role, bool enabled);
  QCoro::Task<> activateFromStateChange(ManagedOutputRole role);
  QCoro::Task<bool> syncNativeAudienceHost(OutputWindowSyncAssessment assessment, OutputWindowSyncFlags flags);
  void handleNativeAudienceStateChange();
  void resyncNativeAudienceOnArrival();
  void resetRetry(ManagedOutputRole role);

  // A role's back-off after failed openings: the next wait, and the timer of the one running.
  struct Retry {
    std::chrono::milliseconds next{kRetryFirst};
    TimerHandle timer{};
  };

  std::shared_ptr<ProviderContainer> container_;
  std::function<void()> onChanged_;
  std::shared_ptr<MainWindowLifecycle> lifecycle_;
  OutputWindowRegistry registry_;
  std::unique_ptr<OutputWindowSyncService> sync_;
  std::vector<ProviderSubscription> subscriptions_;
  std::set<ManagedOutputRole> waitingRoles_;
  std::map<ManagedOutputRole, Retry> retries_;
  bool initialised_ = false;
  bool disposed_ = false;
  bool switching_ = false;

  std::shared_ptr<NativeAudienceHost> native_;  // none: no native host here
  bool nativeHostActive_ = false;
  std::shared_ptr<OneShotSignal> nativeOpening_;  // the opening of the host that runs
};

}  // namespace tivro
