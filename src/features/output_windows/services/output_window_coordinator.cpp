/*
 * Keeps the audience and stage outputs in step with the output state by opening, syncing,
 * recovering and stopping them. State changes reach handleOutputStateChange(), which syncs active
 * roles through the sync service, opens the audience by itself and leaves the stage to
 * toggleOutputWindow(). The audience goes to the native host first and to an output window when no
 * engine starts; nativeHostActive_ tells which one draws it, and registry_ holds windows, active
 * flags and errors. init() runs once, after create(). The work is done in coroutines over this
 * shared state, so the order of flag changes matters and disposed_ is read again after waits.
 */
#include "features/output_windows/services/output_window_coordinator.h"

#include "features/commands/shortcuts_providers.h"
#include "features/live_inputs/live_inputs.h"
#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_display_discovery.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_windows/ndi/ndi_audience_output_controller.h"
#include "features/output_windows/services/native_audience_host.h"
#include "features/output_windows/services/output_window_messages.h"
#include "features/output_windows/services/vovazovor_configure_payload.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "platform/async/clock.h"
#include "platform/async/detail/completion.h"
#include "platform/async/timeout.h"
#include "platform/async/timer_source.h"
#include "platform/log/log.h"
#include "state/boot/startup_providers.h"
#include "state/settings/general_settings.h"

#include <QScopeGuard>
#include <stdexcept>

namespace tivro {
namespace {

// Completes when every stop started for the exit has finished.
struct ExitStops {
  int remaining = 0;
  std::shared_ptr<detail::Completion<std::monostate>> done = std::make_shared<detail::Completion<std::monostate>>();
};

QCoro::Task<> stopForExit(std::shared_ptr<OutputWindowCoordinator> coordinator, ManagedOutputRole role,
                          std::shared_ptr<ExitStops> stops) {
  // A stop that throws must still be counted below; otherwise the exit would sit out its whole
  // time limit.
  try {
    QCoro::Task<> stopping = coordinator->stopOutputWindow(role, false);
    co_await std::move(stopping);
  } catch (...) {
  }
  if (--stops->remaining == 0) stops->done->setValue({});
}

// The parameter keeps the shared counter and its completion alive for as long as someone waits on
// them.
QCoro::Task<> allStopped(std::shared_ptr<ExitStops> stops) { co_await *stops->done; }

}  // namespace

std::shared_ptr<OutputWindowCoordinator> OutputWindowCoordinator::create(std::shared_ptr<ProviderContainer> container,
                                                                         std::function<void()> onChanged) {
  auto coordinator =
      std::shared_ptr<OutputWindowCoordinator>(new OutputWindowCoordinator(std::move(container), std::move(onChanged)));
  // The host is made after the coordinator because its callbacks need this pointer, which exists
  // only once a shared_ptr owns the object. It is weak because the coordinator owns the host:
  // strong pointers would form a cycle, and neither would be destroyed.
  std::weak_ptr<OutputWindowCoordinator> weak = coordinator;
  coordinator->native_ = NativeAudienceHost::create(
      coordinator->container_,
      {.isShowing =
           [weak] {
             auto self = weak.lock();
             return self && !self->disposed_ && self->nativeHostActive_ &&
                    self->registry_.isActive(ManagedOutputRole::audience);
           },
       .audienceState =
           [weak] {
             auto self = weak.lock();
             return self ? self->currentOutputWindowState(ManagedOutputRole::audience) : ManagedOutputWindowState{};
           },
       .onMediaArrived =
           [weak] {
             if (auto self = weak.lock()) self->resyncNativeAudienceOnArrival();
           }});
  return coordinator;
}

OutputWindowCoordinator::OutputWindowCoordinator(std::shared_ptr<ProviderContainer> container,
                                                 std::function<void()> onChanged)
    : container_(std::move(container)),
      onChanged_(std::move(onChanged)),
      sync_(std::make_unique<OutputWindowSyncService>(container_->read(timerSourceProvider))) {}

OutputWindowCoordinator::~OutputWindowCoordinator() { dispose(); }

void OutputWindowCoordinator::init() {
  // A second run would subscribe to everything twice and handle each change twice.
  if (initialised_) throw std::logic_error("The output window coordinator was initialised twice.");
  initialised_ = true;
  // Works only on an object owned by a shared_ptr, as create() returns it; otherwise this pointer
  // is empty and no callback does anything.
  std::weak_ptr<OutputWindowCoordinator> weak = weak_from_this();
  const auto onStateChange = [weak](const auto&) {
    if (auto self = weak.lock()) self->handleOutputStateChange();
  };
  subscriptions_.push_back(container_->listen(outputManagementProvider, onStateChange));
  subscriptions_.push_back(container_->listen(audienceOutputSceneProvider, onStateChange));
  subscriptions_.push_back(container_->listen(stageOutputSceneProvider, onStateChange));
  subscriptions_.push_back(container_->listen(
      displaySettingsProvider.select(
          [](const DisplaySettingsState& state) { return state.preferences.showVovazovorDiagnosticsOverlay; }),
      [weak](const bool* previous, const bool& next) {
        // A null previous value counts as a change.
        if (previous && *previous == next) return;
        if (auto self = weak.lock()) self->handleVovazovorDiagnosticsSettingChange();
      }));

  if (const WindowController host = hostWindow(); !host.isNull()) {
    // The handler is not a coroutine itself: it returns the member's task, or one from a lambda
    // without captures. A coroutine lambda would read weak from the closure, which may be gone by
    // the time it resumes. The exit hook below is built the same way.
    host.setMethodHandler([weak](MethodCall call) -> QCoro::Task<MethodResult> {
      if (auto self = weak.lock()) return self->handleHostWindowCall(std::move(call));
      return []() -> QCoro::Task<MethodResult> { co_return MethodResult::success(); }();
    });
  }

  lifecycle_ = container_->read(mainWindowLifecycleProvider);
  if (lifecycle_) {
    lifecycle_->setExitHook([weak]() -> QCoro::Task<AppExitResponse> {
      if (auto self = weak.lock()) return self->closeOutputWindowsBeforeExit();
      return []() -> QCoro::Task<AppExitResponse> { co_return AppExitResponse::exit; }();
    });
    lifecycle_->setCloseListener([weak] {
      if (auto self = weak.lock()) self->onWindowClose();
    });
    // Switched on after the listener is in place; a close held back before that would reach
    // nobody.
    lifecycle_->setPreventClose(true);
  }
  container_->read(outputDisplayDiscoveryProvider.controller()).scheduleStartupRefresh();
}

void OutputWindowCoordinator::dispose() {
  // The owner and the destructor may both come here; the second call does nothing.
  if (disposed_) return;
  disposed_ = true;
  if (lifecycle_) {
    // With hook and listener gone and the prevention off, the main window closes directly again.
    lifecycle_->setExitHook(nullptr);
    lifecycle_->setCloseListener(nullptr);
    lifecycle_->setPreventClose(false);
  }
  // init() schedules the refresh, so a coordinator that never ran it has none to cancel.
  if (initialised_ && container_->exists(outputDisplayDiscoveryProvider)) {
    container_->read(outputDisplayDiscoveryProvider.controller()).cancelStartupRefresh();
  }
  subscriptions_.clear();
  sync_->dispose();
  retries_.clear();
  if (native_) native_->close();
}

// ---- state

OutputManagementState OutputWindowCoordinator::outputState() const { return container_->read(outputManagementProvider); }

WindowController OutputWindowCoordinator::hostWindow() const { return container_->read(currentWindowControllerProvider); }

ManagedOutputWindowState OutputWindowCoordinator::currentOutputWindowState(ManagedOutputRole role) const {
  ManagedOutputWindowState state{.role = role, .display = outputState().displayForRole(role)};
  if (role == ManagedOutputRole::audience) {
    state.scene = container_->read(audienceOutputSceneProvider);
  } else {
    state.scene = container_->read(stageOutputSceneProvider);
  }
  return state;
}

bool OutputWindowCoordinator::showVovazovorDiagnosticsOverlay() const {
  return container_->read(displaySettingsProvider).preferences.showVovazovorDiagnosticsOverlay;
}

std::optional<QString> OutputWindowCoordinator::displayDetectionError() const {
  std::optional<QString> error = container_->read(outputDisplayDiscoveryProvider).displayDetectionError;
  // The hint to choose a display is kept in the same field, but it is not a fault of the detection
  // and is not reported as one.
  if (error == kChooseDisplayFirst) return std::nullopt;
  return error;
}

void OutputWindowCoordinator::setDisplayDetectionError(const std::optional<QString>& error) {
  container_->read(outputDisplayDiscoveryProvider.controller()).setDisplayDetectionError(error);
}

void OutputWindowCoordinator::setOutputEnabled(ManagedOutputRole role, bool enabled) {
  container_->read(outputManagementProvider.controller()).setOutputEnabled(role, enabled);
}

void OutputWindowCoordinator::notifyHost() {
  if (!disposed_ && onChanged_) onChanged_();
}

QCoro::Task<> OutputWindowCoordinator::refreshDisplays() {
  if (disposed_) co_return;
  auto self = shared_from_this();
  QCoro::Task<> refresh = container_->read(outputDisplayDiscoveryProvider.controller()).refreshDisplays();
  // Notifies twice: now, with the refresh under way, and again below with its result.
  notifyHost();
  co_await std::move(refresh);
  notifyHost();
}

// ---- state changes

void OutputWindowCoordinator::handleOutputStateChange() {
  // Goes through both roles and brings each to what the output state asks for. It runs on every
  // change of outputs or scenes, and again after an opening or a retry, so it must be harmless
  // when nothing has changed.
  if (disposed_) return;
  const OutputManagementState output = outputState();
  for (const ManagedOutputRole role : kManagedOutputRoles) {
    const bool enabled = output.assignmentFor(role).enabled;
    const bool hasDisplay = output.displayForRole(role).has_value();
    // Comes before the tests on enabled and display, because syncActiveRole() is also what stops a
    // role that was switched off or lost its display.
    if (registry_.isActive(role)) {
      resetRetry(role);
      syncActiveRole(role);
      continue;
    }
    if (!enabled) {
      waitingRoles_.erase(role);
      // Switching the role off ends its back-off, so switching it on again tries at once instead
      // of waiting out the old timer.
      resetRetry(role);
    }
    if (!enabled || !hasDisplay) continue;
    if (role == ManagedOutputRole::audience) {
      // The audience opens as soon as it is on with a display, one opening at a time; after a
      // failure only when its back-off has passed.
      const auto retry = retries_.find(role);
      const bool waiting = retry != retries_.end() && retry->second.timer.isActive();
      // A recovery reopens the role itself, so no second opening is started beside it.
      if (!switching_ && !registry_.isRecovering(role) && !waiting) activateFromStateChange(role);
    } else if (!registry_.controllerFor(role)) {
      // The stage waits for the operator's toggle.
      waitingRoles_.insert(role);
    }
  }
}

QCoro::Task<> OutputWindowCoordinator::activateFromStateChange(ManagedOutputRole role) {
  auto self = shared_from_this();
  // Set before the first wait: state changes that arrive while the audience opens see it and do
  // not start another opening.
  switching_ = true;
  QCoro::Task<bool> opening = activateOutputWindow(role, QStringLiteral("state_enabled"), true, false);
  const bool opened = co_await std::move(opening);
  switching_ = false;
  if (disposed_) co_return;
  if (opened) {
    resetRetry(role);
  } else {
    Retry& retry = retries_[role];
    const std::chrono::milliseconds wait = retry.next;
    // The wait doubles with each failure up to kRetryLimit. If the first were 1 s and the limit 5
    // s, the waits would run 1, 2, 4, 5, 5. A success, or switching the role off, erases the entry
    // and the series starts over.
    retry.next = std::min(wait * 2, kRetryLimit);
    std::weak_ptr<OutputWindowCoordinator> weak = weak_from_this();
    retry.timer = container_->read(timerSourceProvider)->singleShot(wait, [weak] {
      if (auto self = weak.lock(); self && !self->isDisposed()) self->handleOutputStateChange();
    });
  }
  // Catches up with changes that were passed over while switching_ was set. After a failure the
  // timer above must already be running; otherwise this call would find no wait and open again at
  // once, without end.
  handleOutputStateChange();
}

// Erasing the entry drops the timer handle and the grown wait together.
void OutputWindowCoordinator::resetRetry(ManagedOutputRole role) { retries_.erase(role); }

void OutputWindowCoordinator::syncActiveRole(ManagedOutputRole role) {
  // The native host has no window controller, so it must branch off before the test for a missing
  // one, which would start a recovery.
  if (role == ManagedOutputRole::audience && nativeHostActive_) {
    handleNativeAudienceStateChange();
    return;
  }
  const OutputManagementState output = outputState();
  const bool enabled = output.assignmentFor(role).enabled;
  const bool hasDisplay = output.displayForRole(role).has_value();
  if (enabled && hasDisplay && !registry_.controllerFor(role)) {
    // The role counts as open but there is no window to send to, so it is reopened instead of
    // synced.
    recoverOutputWindow(currentOutputWindowState(role), QStringLiteral("controller missing during sync"));
    return;
  }
  if (!enabled || !hasDisplay) {
    // Passing false leaves the role's enabled flag alone. After a lost display the role is still
    // on, so the audience opens again by itself when the display returns.
    stopOutputWindow(role, false);
    return;
  }
  // The sync service judges it: a move is weighed against one still on its way, which the last
  // finished sync does not know of.
  requestRoleSync(sync_->assess(currentOutputWindowState(role), false));
}

void OutputWindowCoordinator::requestRoleSync(const OutputWindowSyncAssessment& assessment) {
  std::weak_ptr<OutputWindowCoordinator> weak = weak_from_this();
  // The way to sync is chosen when the operation runs, not when it is requested: the audience may
  // have moved between native host and window in the meantime.
  OutputWindowSyncOperation sync = [weak](OutputWindowSyncAssessment judged,
                                          OutputWindowSyncFlags flags) -> QCoro::Task<bool> {
    auto self = weak.lock();
    if (!self) return []() -> QCoro::Task<bool> { co_return false; }();
    if (judged.state.role == ManagedOutputRole::audience && self->nativeHostActive_) {
      return self->trySyncNativeAudienceHost(std::move(judged), flags);
    }
    return self->trySyncOutputWindow(std::move(judged), flags);
  };
  sync_->requestSync(
      assessment, std::move(sync),
      [weak] {
        auto self = weak.lock();
        // A coordinator that no longer exists counts as disposed, which ends the sync service's
        // interest in the role.
        return !self || self->isDisposed();
      },
      [weak](ManagedOutputRole role) {
        auto self = weak.lock();
        return self && self->isOutputActive(role);
      });
}

// ---- one output window's life

QCoro::Task<bool> OutputWindowCoordinator::activateOutputWindow(ManagedOutputRole role, QString reason,
                                                                bool reportErrors, bool enableOnSuccess) {
  // Opens one output and tells whether it is shown. For a window the steps are create, wait until
  // ready, configure, mark active; a step that fails sets failure and drops to the common end,
  // which logs it and, with reportErrors, records an error for the role.
  auto self = shared_from_this();
  if (!outputState().displayForRole(role)) {
    if (reportErrors && !disposed_) {
      setDisplayDetectionError(kChooseDisplayFirst);
      notifyHost();
    }
    co_return false;
  }
  if (role == ManagedOutputRole::audience) {
    // Opening the audience shows the previewed slide at once.
    const PresentationRuntimeState runtime = container_->read(presentationRuntimeProvider);
    // Slides that are already live stay; the preview is taken only when nothing is.
    if (!runtime.liveContent && runtime.previewContent) {
      const PresentationTransition transition = container_->read(openPresentationProvider).transition;
      container_->read(presentationRuntimeProvider.controller())
          .goLive({.transition = transition, .source = kTransitionSourceOutputWindowActivate});
    }
    if (native_) {
      QCoro::Task<bool> native = activateNativeAudienceHost(reason, reportErrors, enableOnSuccess);
      if (co_await std::move(native)) co_return true;
      if (disposed_ || !native_->engineUnavailable()) co_return false;
      // No engine here (no GL, a failed start): the audience is drawn by an output window
      // until the next activation tries the engine again.
      logEvent(u"outputs.nativeHostFallback", {{"reason", reason}});
      // The host lets go of its engine and players before a window takes over the display. It is
      // shut down, not closed, so a later activation can use it again.
      QCoro::Task<> released = native_->shutDown();
      co_await std::move(released);
      if (disposed_) co_return false;
    }
  }

  QString failure;
  // A window from an attempt that failed later on is still registered and is used again, so
  // repeated tries do not pile up windows.
  std::optional<WindowController> window = registry_.controllerFor(role);
  if (!window) window = hostWindow().createWindow(outputWindowConfiguration(role));
  if (!window) {
    failure = QStringLiteral("Vovazovor output window could not be created.");
  } else {
    // Registered before it is ready, so that a stop or the program's exit during the opening finds
    // the window and closes it.
    registry_.setController(role, *window);
    QCoro::Task<bool> waiting = waitForOutputWindowReady(*window, role);
    const bool ready = co_await std::move(waiting);
    if (!ready) {
      failure = QStringLiteral("Vovazovor output window did not become ready.");
    } else {
      // The same assessment is sent and then recorded, so the record holds what the window was
      // given even if the state moves on meanwhile. The sync is forced because the role is not
      // active yet and would be refused; it reports no errors because that would start a recovery
      // in the middle of the opening.
      const OutputWindowSyncAssessment assessment = sync_->assess(currentOutputWindowState(role), true);
      QCoro::Task<bool> configuring =
          trySyncOutputWindow(assessment, {.force = true, .requestFocus = false, .reportErrors = false});
      const bool configured = co_await std::move(configuring);
      if (!configured) {
        failure = QStringLiteral("Vovazovor output window could not be configured.");
      } else {
        sync_->recordSyncedAssessment(assessment);
        // The window is configured, but after disposal no state may be changed and nobody told.
        if (disposed_) co_return true;
        // Active before the role is switched on: the state change that follows must find the
        // window open, not open it a second time.
        registry_.markActive(role, true);
        ensureNdiForAudienceOutput(*container_, role);
        if (enableOnSuccess) setOutputEnabled(role, true);
        setDisplayDetectionError(std::nullopt);
        registry_.setError(role, std::nullopt);
        logEvent(u"outputs.windowOpened", {{"role", managedOutputRoleName(role)}, {"reason", reason}});
        notifyHost();
        // Changes that came while the configure was on its way found the role not yet active
        // and were dropped: bring the window up to date with them now.
        syncActiveRole(role);
        co_return true;
      }
    }
  }
  logEvent(u"outputs.windowOpenFailed",
           {{"role", managedOutputRoleName(role)}, {"reason", reason}, {"failure", failure}});
  if (reportErrors && !disposed_) {
    registry_.setError(role, kFailedToOpenOutputWindow);
    notifyHost();
  }
  co_return false;
}

// Asks the window until it gives the reply expected for this role or the attempts run out. A
// disposal ends the loop early and counts as not ready.
QCoro::Task<bool> OutputWindowCoordinator::waitForOutputWindowReady(WindowController window, ManagedOutputRole role) {
  auto self = shared_from_this();
  std::shared_ptr<TimerSource> timers = container_->read(timerSourceProvider);
  for (int attempt = 1; attempt <= kReadyAttempts && !disposed_; ++attempt) {
    QCoro::Task<MethodResult> asking = window.invokeMethod(kVovazovorReadyMethod);
    const MethodResult reply = co_await std::move(asking);
    if (isOutputWindowReadyReply(reply, role)) co_return true;
    // No pause follows the last attempt: three attempts would mean three questions with two pauses
    // between them.
    if (attempt < kReadyAttempts && !disposed_) {
      QCoro::Task<> pause = timers->sleep(kReadyInterval);
      co_await std::move(pause);
    }
  }
  co_return false;
}

QCoro::Task<bool> OutputWindowCoordinator::trySyncOutputWindow(OutputWindowSyncAssessment assessment,
                                                               OutputWindowSyncFlags flags) {
  auto self = shared_from_this();
  const ManagedOutputWindowState state = assessment.state;
  // An opening comes here before the role is active and passes with force; other syncs of a role
  // stopped in the meantime end here.
  if (!flags.force && !registry_.isActive(state.role)) co_return false;
  const std::optional<WindowController> window = registry_.controllerFor(state.role);
  if (!window || !state.display) co_return false;

  const WindowController host = hostWindow();
  VovazovorConfigureInputs inputs{
      // A new display moves the window, forced or not.
      .applyDisplay = flags.force || assessment.displayChanged(),
      .activateWindow = flags.requestFocus,
      .hostWindowId = host.isNull() ? std::nullopt : std::optional<QString>(host.windowId()),
      .performanceProfile = container_->read(generalSettingsProvider).performanceProfile,
      .diagnosticsOverlayEnabled = showVovazovorDiagnosticsOverlay(),
      .diagnosticsShortcut =
          container_->read(shortcutsServiceProvider)->primaryLabelForCommand(kToggleDiagnosticsCommandId).value_or(QString()),
  };
  QCoro::Task<MethodResult> sending =
      window->invokeMethod(kVovazovorConfigureMethod, buildVovazovorConfigurePayload(state, inputs));
  const MethodResult reply = co_await std::move(sending);
  if (reply.isSuccess()) co_return true;
  logEvent(u"outputs.configureFailed", {{"role", managedOutputRoleName(state.role)}, {"reply", reply.toDebugString()}});
  if (flags.reportErrors && !disposed_) {
    // Shown while the recovery replaces the window; a successful reopening clears it again.
    registry_.setError(state.role, kRebindingOutputWindow);
    notifyHost();
    // Started without waiting for it: this sync has failed either way and returns false.
    recoverOutputWindow(state, QStringLiteral("vovazovor.configure failed"));
  }
  co_return false;
}

QCoro::Task<> OutputWindowCoordinator::recoverOutputWindow(ManagedOutputWindowState state, QString reason) {
  auto self = shared_from_this();
  const ManagedOutputRole role = state.role;
  // Only one recovery runs per role. Several failing syncs may ask for one, and the later calls
  // end here; the mark is taken off on the last line.
  if (!registry_.beginRecovery(role)) co_return;
  sync_->clearRole(role);
  // The old window leaves the registry before the reopening, because activateOutputWindow() would
  // otherwise take it up again instead of creating a new one.
  if (const std::optional<WindowController> old = registry_.removeController(role)) {
    QCoro::Task<MethodResult> closing = old->invokeMethod(kVovazovorCloseMethod);
    co_await std::move(closing);
  }
  // Read after the wait for the old window: the role may have been switched off or have lost its
  // display by now, and then it is not reopened.
  const OutputManagementState output = outputState();
  if (output.assignmentFor(role).enabled && output.displayForRole(role)) {
    QCoro::Task<bool> reopening = activateOutputWindow(role, QStringLiteral("recovery:") + reason, false, false);
    const bool reopened = co_await std::move(reopening);
    if (!reopened && !disposed_) {
      // Switched off so that the next state change does not open the audience straight away again.
      // The error comes last, because switching off can lead through the state change to
      // stopOutputWindow(), which clears the role's state.
      setOutputEnabled(role, false);
      registry_.markActive(role, false);
      registry_.setError(role, kFailedToRecoverOutputWindow);
      notifyHost();
    }
  } else if (!disposed_) {
    registry_.markActive(role, false);
    notifyHost();
  }
  registry_.endRecovery(role);
}

// Takes the role out of all shared state first and waits for the window or the native host to
// close afterwards, so whatever runs during that wait already finds it stopped. With syncProvider
// the role is switched off as well; without it the enabled flag stays as it is.
QCoro::Task<> OutputWindowCoordinator::stopOutputWindow(ManagedOutputRole role, bool syncProvider) {
  auto self = shared_from_this();
  sync_->clearRole(role);
  const std::optional<WindowController> window = registry_.removeController(role);
  // Before the role is switched off: the state change that follows must not stop it again.
  const bool wasNativeHost = role == ManagedOutputRole::audience && nativeHostActive_;
  if (wasNativeHost) nativeHostActive_ = false;
  if (syncProvider) setOutputEnabled(role, false);
  if (!disposed_) {
    registry_.clearRoleState(role);
    notifyHost();
  }
  // Only one of the two draws a role, so only one is closed; a role with neither needs no wait.
  if (wasNativeHost) {
    QCoro::Task<> released = native_->shutDown();
    co_await std::move(released);
  } else if (window) {
    QCoro::Task<MethodResult> closing = window->invokeMethod(kVovazovorCloseMethod);
    co_await std::move(closing);
  }
}

QCoro::Task<> OutputWindowCoordinator::toggleOutputWindow(ManagedOutputRole role) {
  auto self = shared_from_this();
  if (registry_.isActive(role)) {
    QCoro::Task<> stopping = stopOutputWindow(role);
    co_await std::move(stopping);
    co_return;
  }
  // The operator has decided, so the role no longer counts as waiting for the toggle.
  waitingRoles_.erase(role);
  QCoro::Task<bool> opening = activateOutputWindow(role, QStringLiteral("operator_toggle"), true, true);
  const bool opened = co_await std::move(opening);
  // Fills in an error only where the activation left none. Without a display, for instance, it
  // records the hint to choose one but nothing for the role itself.
  if (!opened && !disposed_ && !registry_.errorFor(role)) {
    registry_.setError(role, kFailedToOpenOutputWindow);
    notifyHost();
  }
}

// ---- the native audience host

const std::optional<AudienceRenderPacket>& OutputWindowCoordinator::lastAudiencePacket() const {
  // The method returns a reference, so the empty value has to outlive the call.
  static const std::optional<AudienceRenderPacket> none;
  return native_ ? native_->lastPacket() : none;
}

QCoro::Task<bool> OutputWindowCoordinator::activateNativeAudienceHost(QString reason, bool reportErrors,
                                                                      bool enableOnSuccess) {
  // Declared before the scope guard below and therefore destroyed after it, which keeps the
  // guard's this valid.
  auto self = shared_from_this();
  constexpr ManagedOutputRole role = ManagedOutputRole::audience;
  const ManagedOutputWindowState state = currentOutputWindowState(role);
  if (!state.display || !native_) {
    if (!state.display && reportErrors && !disposed_) {
      setDisplayDetectionError(kChooseDisplayFirst);
      notifyHost();
    }
    co_return false;
  }
  // One opening at a time: a second one (the toggle during a state change's) waits for it.
  while (nativeOpening_) {
    // Held through its own pointer, because the opening that ends resets nativeOpening_ before it
    // completes the signal. The test is a loop since several may wait: if A fails while B and C
    // wait, B starts its own opening and C finds that one and waits again.
    const std::shared_ptr<OneShotSignal> running = nativeOpening_;
    QCoro::Task<> waited = running->wait();
    co_await std::move(waited);
    if (disposed_) co_return false;
    if (nativeHostActive_) co_return true;
  }
  const auto opening = std::make_shared<OneShotSignal>();
  nativeOpening_ = opening;
  // Runs on each way out, an exception included; without it those waiting for this opening would
  // never go on.
  const auto finished = qScopeGuard([this, opening] {
    if (nativeOpening_ == opening) nativeOpening_.reset();
    opening->complete();
  });
  // Drops the verdict of an earlier attempt, so that a failure below is judged by this attempt
  // alone.
  native_->forgetEngineUnavailable();
  const OutputWindowSyncAssessment assessment = sync_->assess(state, true);
  QCoro::Task<bool> syncing =
      syncNativeAudienceHost(assessment, {.force = true, .requestFocus = false, .reportErrors = false});
  const bool synced = co_await std::move(syncing);
  if (!synced) {
    const QString failure = native_->engineUnavailable() ? QStringLiteral("Native projector engine is unavailable.")
                                                     : QStringLiteral("Native projector host did not become ready.");
    logEvent(u"outputs.nativeHostOpenFailed", {{"reason", reason}, {"failure", failure}});
    // Without an engine the caller opens the output window; any other failure is the host's.
    if (!native_->engineUnavailable() && reportErrors && !disposed_) {
      registry_.setError(role, kFailedToOpenNativeProjector);
      notifyHost();
    }
    co_return false;
  }
  sync_->recordSyncedAssessment(assessment);
  if (disposed_) co_return true;
  registry_.markActive(role, true);
  // Must be true before the role is switched on or synced: with the role active and this still
  // false, syncActiveRole() would find no window controller and start a recovery.
  nativeHostActive_ = true;
  ensureNdiForAudienceOutput(*container_, role);
  if (enableOnSuccess) setOutputEnabled(role, true);
  setDisplayDetectionError(std::nullopt);
  registry_.setError(role, std::nullopt);
  logEvent(u"outputs.nativeHostOpened", {{"reason", reason}});
  // The host's own call at the end of its sync came too early: the audience was not marked active
  // then, isShowing() was false and no timer started.
  native_->ensureDiagnosticsTimer();
  notifyHost();
  // Changes that came while the host opened found the audience not yet active.
  syncActiveRole(role);
  co_return true;
}

QCoro::Task<bool> OutputWindowCoordinator::trySyncNativeAudienceHost(OutputWindowSyncAssessment assessment,
                                                                     OutputWindowSyncFlags flags) {
  return syncNativeAudienceHost(std::move(assessment), flags);
}

QCoro::Task<bool> OutputWindowCoordinator::syncNativeAudienceHost(OutputWindowSyncAssessment assessment,
                                                                  OutputWindowSyncFlags flags) {
  auto self = shared_from_this();
  const ManagedOutputWindowState state = assessment.state;
  if (state.role != ManagedOutputRole::audience || !native_) co_return false;
  // Force lets an opening through, which syncs before the role is active.
  if (!flags.force && !registry_.isActive(state.role)) co_return false;
  if (!state.display) co_return false;
  QCoro::Task<bool> syncing = native_->sync(*state.display, state.scene);
  if (co_await std::move(syncing)) co_return true;
  // Only an error is recorded; unlike a failed configure of an output window, this starts no
  // recovery.
  if (flags.reportErrors && !disposed_) {
    registry_.setError(ManagedOutputRole::audience, kNativeProjectorFailedToSync);
    notifyHost();
  }
  co_return false;
}

void OutputWindowCoordinator::resyncNativeAudienceOnArrival() {
  if (disposed_ || !nativeHostActive_) return;
  // The scene of the activation shown fades in complete: the provider makes it so.
  const std::optional<ManagedOutputScene> shown = container_->read(audienceOutputSceneProvider);
  // The token ties the fade to the activation on show. The count grows with each arrival, so a
  // second one within the same activation, going from 3 to 4, still changes the state.
  if (shown && shown->audience) {
    auto& arrivals = container_->read(audienceMediaArrivedProvider.controller());
    arrivals.setState({.activationToken = shown->audience->activationToken, .count = arrivals.state().count + 1});
  }
  // Read after the arrival was set above, so that the scene in it already carries the fade.
  const ManagedOutputWindowState audience = currentOutputWindowState(ManagedOutputRole::audience);
  if (!audience.display) return;
  const OutputWindowSyncAssessment assessment = sync_->assess(audience, true);
  // The lambda captures nothing and takes what it needs as parameters. These are copied into the
  // coroutine and survive its waits, whereas captures would vanish with the temporary lambda.
  [](std::shared_ptr<OutputWindowCoordinator> coordinator, OutputWindowSyncAssessment judged) -> QCoro::Task<> {
    QCoro::Task<bool> resync = coordinator->syncNativeAudienceHost(
        judged, {.force = true, .requestFocus = false, .reportErrors = true});
    if (co_await std::move(resync) && !coordinator->disposed_) coordinator->sync_->recordSyncedAssessment(judged);
    // Later syncs of the activation play its own transition again.
    auto& arrivals = coordinator->container_->read(audienceMediaArrivedProvider.controller());
    // Drops the token but keeps the count: after 4 the next arrival sets 5 instead of beginning at
    // 1 again.
    arrivals.setState({.count = arrivals.state().count});
  }(shared_from_this(), assessment);
}

void OutputWindowCoordinator::handleNativeAudienceStateChange() {
  const OutputManagementState output = outputState();
  const bool enabled = output.assignmentFor(ManagedOutputRole::audience).enabled;
  const bool hasDisplay = output.displayForRole(ManagedOutputRole::audience).has_value();
  if (!enabled || !hasDisplay) {
    stopOutputWindow(ManagedOutputRole::audience, false);
    return;
  }
  // Passing false lets the sync service decide whether the state differs enough to be sent.
  requestRoleSync(sync_->assess(currentOutputWindowState(ManagedOutputRole::audience), false));
}

// ---- the program's exit, close requests and the diagnostics switch

QCoro::Task<AppExitResponse> OutputWindowCoordinator::closeOutputWindowsBeforeExit() {
  // Stops whatever is open and then waits, within limits, for the windows to vanish. The answer is
  // exit on every path, so outputs that hang can delay the end of the program but not prevent it.
  auto self = shared_from_this();
  QSet<QString> windowIds;
  std::vector<ManagedOutputRole> roles;
  for (const ManagedOutputRole role : kManagedOutputRoles) {
    if (const std::optional<WindowController> window = registry_.controllerFor(role)) {
      roles.push_back(role);
      // Collected before the stops begin, because each stop removes its window from the registry.
      windowIds.insert(window->windowId());
    } else if (role == ManagedOutputRole::audience && nativeHostActive_) {
      // The native host is stopped too but adds no window id, so the second wait does not look for
      // it.
      roles.push_back(role);
    }
  }
  if (roles.empty()) co_return AppExitResponse::exit;

  auto stops = std::make_shared<ExitStops>();
  // The full number is set before the first stop starts. A stop that finishes without waiting
  // would otherwise bring the count to 0 while others are still to come.
  stops->remaining = int(roles.size());
  for (const ManagedOutputRole role : roles) stopForExit(self, role, stops);
  try {
    std::shared_ptr<TimerSource> timers = container_->read(timerSourceProvider);
    // One limit covers all the stops together, as they run side by side. When it passes, only the
    // waiting ends, and the check for remaining windows is skipped.
    QCoro::Task<> stopped = withTimeout(allStopped(stops), kExitStopLimit, *timers);
    co_await std::move(stopped);
    QCoro::Task<> gone = waitForManagedWindowsGone(windowIds);
    co_await std::move(gone);
  } catch (...) {
    // Too slow or failed: the program exits all the same.
  }
  co_return AppExitResponse::exit;
}

// Closing a window is only a request to it, so this asks the host for its list until none of the
// given ids is left or the time is up. Other windows in the list do not matter, and with no ids at
// all the first look ends it.
QCoro::Task<> OutputWindowCoordinator::waitForManagedWindowsGone(QSet<QString> windowIds) {
  auto self = shared_from_this();
  std::shared_ptr<Clock> clock = container_->read(clockProvider);
  std::shared_ptr<TimerSource> timers = container_->read(timerSourceProvider);
  const qint64 deadline = clock->nowMs() + kExitGoneLimit.count();
  const WindowController host = hostWindow();
  while (clock->nowMs() < deadline) {
    const std::optional<QStringList> listed = host.allWindowIds();
    // Without a list there is nothing to compare with, so waiting longer would not help.
    if (!listed) co_return;
    const bool anyLeft = std::any_of(listed->begin(), listed->end(),
                                     [&](const QString& id) { return windowIds.contains(id); });
    if (!anyLeft) co_return;
    QCoro::Task<> pause = timers->sleep(kExitGonePoll);
    co_await std::move(pause);
  }
}

QCoro::Task<MethodResult> OutputWindowCoordinator::handleHostWindowCall(MethodCall call) {
  auto self = shared_from_this();
  const std::optional<OutputCloseRequest> request = outputCloseRequest(call);
  // Calls that are no close request are answered with a bare success and change nothing.
  if (!request) co_return MethodResult::success();
  // Stays empty for a role that is not active. The request names its window, so one from a window
  // that has since been replaced can be told from one of the current window.
  std::optional<QString> currentWindowId;
  if (registry_.isActive(request->role)) {
    if (const std::optional<WindowController> window = registry_.controllerFor(request->role)) {
      currentWindowId = window->windowId();
    }
  }
  if (!outputCloseRequestIsFor(currentWindowId, request->windowId)) co_return MethodResult::success(outputCloseReply(false));
  // The role is switched off as well, and the reply goes out only after the stop has finished.
  QCoro::Task<> stopping = stopOutputWindow(request->role);
  co_await std::move(stopping);
  co_return MethodResult::success(outputCloseReply(true));
}

void OutputWindowCoordinator::handleVovazovorDiagnosticsSettingChange() {
  if (disposed_) return;
  const ManagedOutputWindowState audience = currentOutputWindowState(ManagedOutputRole::audience);
  // Only the audience is re-synced; the stage gets the setting with its next sync.
  if (!isOutputActive(ManagedOutputRole::audience) || !audience.display) {
    // No sync will follow to stop the timer of an audience that is not shown, so it is stopped
    // here.
    if (!showVovazovorDiagnosticsOverlay() && native_) native_->stopDiagnosticsTimer();
    return;
  }
  // Assessed with true because neither display nor scene has changed, only the setting.
  requestRoleSync(sync_->assess(audience, true));
}

// Runs when a close of the main window was held back: the outputs go first, then the window
// itself. The answer is not looked at, since closeOutputWindowsBeforeExit() gives no other than
// exit.
QCoro::Task<> OutputWindowCoordinator::onWindowClose() {
  auto self = shared_from_this();
  QCoro::Task<AppExitResponse> closing = closeOutputWindowsBeforeExit();
  co_await std::move(closing);
  if (lifecycle_) {
    lifecycle_->setPreventClose(false);
    lifecycle_->destroyWindow();
  }
}

}  // namespace tivro
