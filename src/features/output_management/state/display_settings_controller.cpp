/*
 * Holds one set of display preferences, loaded once from the constructor. A change waits for that
 * load, edits a copy of the preferences and passes it to save, which publishes before it writes;
 * role changes then go on to the output model. A refresh runs the other way: discovered displays
 * enter the output model first, and the saved roles are matched against them afterwards. The
 * database is preferred over the plain store for both reading and writing.
 */
#include "features/output_management/state/display_settings_controller.h"

#include "features/output_management/services/output_display_refresh_service.h"
#include "features/output_management/state/output_management_controller.h"
#include "platform/async/errors.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "state/settings/stored_read_problems.h"

namespace tivro {

DisplaySettingsController::DisplaySettingsController(Ref ref)
    : StateController(DisplaySettingsState{}), ref_(ref) {
  // The returned task is dropped; waiting operations learn the result through load_, which its
  // member initialiser has already created at this point.
  load();
}

QCoro::Task<> DisplaySettingsController::load() {
  auto alive = guard();
  // Held here: the read can answer after the container, and this controller, have gone.
  std::shared_ptr<LoadOutcome> outcome = load_;
  // The database's own reader when there is one; the plain store otherwise.
  std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider);
  std::shared_ptr<AppSettingsStore> store = ref_.read(appSettingsStoreProvider);
  DisplayAssignmentPreferences preferences;
  // With neither a database nor a store nothing is read, and the load still succeeds with default
  // preferences.
  if (db || store) {
    try {
      AppSettingsStore& from = db ? *db : *store;
      QCoro::Task<StoredRead<DisplayAssignmentPreferences>> read =
          readSetting<DisplayAssignmentPreferences>(from, QString::fromLatin1(kDisplayPreferencesKey));
      const auto fetched = co_await std::move(read);
      // Noted before require(), so the read's outcome is on record even if require() throws.
      if (alive) noteStoredRead(ref_, fetched);
      preferences = fetched.require();
      // Tested after require(), so a failed read reaches the waiting operations as its own error
      // and not as a cancellation.
      if (!alive) {
        // Changes waiting for the load end now instead of waiting for ever.
        outcome->fail(std::make_exception_ptr(OperationCancelled()));
        co_return;
      }
    } catch (...) {
      // Failing the outcome comes first, because the status published below is taken from it.
      outcome->fail(std::current_exception());
      if (alive) {
        DisplaySettingsState failed = state();
        failed.load = outcome->status();
        setState(failed);
      }
      co_return;
    }
  }
  // Starts from the current state, so a refresh flag raised during the read is not lost.
  DisplaySettingsState next = state();
  next.preferences = preferences;
  next.load = LoadedStore::loaded();
  // Published before complete(), so operations that resume from whenLoaded() find the loaded
  // preferences in the state.
  setState(next);
  outcome->complete();
}

QCoro::Task<> DisplaySettingsController::whenLoaded() {
  std::shared_ptr<LoadOutcome> outcome = load_;
  co_await outcome->succeeded();
}

QCoro::Task<> DisplaySettingsController::update(std::function<void(DisplayAssignmentPreferences&)> change) {
  auto alive = guard();
  co_await whenLoaded();
  if (!alive) co_return;
  // Copied only after the wait, so the change applies to the loaded values. Because save publishes
  // before it suspends, a second update waiting on the same load builds on the first one's result
  // instead of overwriting it.
  DisplayAssignmentPreferences preferences = state().preferences;
  change(preferences);
  co_await save(preferences);
}

QCoro::Task<> DisplaySettingsController::setRestoreOnLaunch(bool on) {
  return update([on](DisplayAssignmentPreferences& p) { p.restoreOnLaunch = on; });
}

QCoro::Task<> DisplaySettingsController::setVovazovorDiagnosticsOverlay(bool shown) {
  return update([shown](DisplayAssignmentPreferences& p) { p.showVovazovorDiagnosticsOverlay = shown; });
}

QCoro::Task<> DisplaySettingsController::toggleVovazovorDiagnosticsOverlay() {
  return update([](DisplayAssignmentPreferences& p) {
    // The value is flipped inside the change, so it is the loaded setting that gets inverted and
    // not the default held before the load.
    p.showVovazovorDiagnosticsOverlay = !p.showVovazovorDiagnosticsOverlay;
  });
}

QCoro::Task<> DisplaySettingsController::save(DisplayAssignmentPreferences preferences) {
  auto alive = guard();
  DisplaySettingsState next = state();
  next.preferences = preferences;
  // Views see the change at once; a write that fails later does not take it back.
  setState(next);
  if (std::shared_ptr<TivroDatabase> db = ref_.read(appDatabaseProvider)) {
    QCoro::Task<> step1 = db->setDisplayAssignmentPreferences(preferences);
    co_await std::move(step1);
    co_return;
  }
  std::shared_ptr<AppSettingsStore> store = ref_.read(appSettingsStoreProvider);
  if (!store) co_return;
  const QString text = QString::fromStdString(preferences.toJson().dump());
  co_await store->setRawAppSetting(QString::fromLatin1(kDisplayPreferencesKey), text);
}

QCoro::Task<> DisplaySettingsController::restoreSavedAssignments(QList<OutputDisplayInfo> displays) {
  auto alive = guard();
  co_await whenLoaded();
  if (!alive) co_return;
  const DisplayAssignmentPreferences preferences = state().preferences;
  if (!preferences.restoreOnLaunch) co_return;
  auto& outputs = ref_.read(outputManagementProvider.controller());
  for (ManagedOutputRole role : kManagedOutputRoles) {
    const auto& saved = preferences.displayFor(role);
    if (!saved) continue;
    const auto match = matchSavedDisplay(displays, saved);
    // assignDisplay ignores an id the output model does not know, so the caller must have stored
    // these displays there first. If both saved roles match one display, the later role in the
    // loop takes it from the earlier.
    outputs.assignDisplay(role, match ? std::optional(match->displayId) : std::nullopt);
  }
}

QCoro::Task<> DisplaySettingsController::assignDisplay(ManagedOutputRole role, OutputDisplayInfo display) {
  auto alive = guard();
  co_await whenLoaded();
  if (!alive) co_return;
  DisplayAssignmentPreferences preferences = state().preferences;
  const ManagedOutputRole other = role == ManagedOutputRole::audience ? ManagedOutputRole::stage
                                                                      : ManagedOutputRole::audience;
  preferences.displayFor(role) = SavedDisplayPreference::fromDisplay(display);
  // For example, when "A" is remembered for the stage and is now given to the audience, the
  // stage's entry is emptied in the same save.
  if (preferences.displayFor(other) && preferences.displayFor(other)->id == display.displayId) {
    preferences.displayFor(other).reset();
  }
  // A write that throws ends the operation here, before the output model is changed.
  co_await save(preferences);
  if (!alive) co_return;
  ref_.read(outputManagementProvider.controller()).assignDisplay(role, display.displayId);
}

QCoro::Task<> DisplaySettingsController::clearAssignment(ManagedOutputRole role) {
  auto alive = guard();
  co_await whenLoaded();
  if (!alive) co_return;
  DisplayAssignmentPreferences preferences = state().preferences;
  preferences.displayFor(role).reset();
  co_await save(preferences);
  if (!alive) co_return;
  ref_.read(outputManagementProvider.controller()).assignDisplay(role, std::nullopt);
}

QCoro::Task<> DisplaySettingsController::refreshDisplays() {
  // Nothing suspends between this test and raising the flag, so two calls cannot both get through.
  if (state().isRefreshingDisplays) co_return;
  auto alive = guard();
  DisplaySettingsState refreshing = state();
  refreshing.isRefreshingDisplays = true;
  refreshing.refreshError.reset();
  setState(refreshing);
  QCoro::Task<OutputDisplayRefreshResult> read = OutputDisplayRefreshService::refresh(
      ref_.read(displayEnumeratorProvider), ref_.read(timerSourceProvider));
  const OutputDisplayRefreshResult result = co_await std::move(read);
  if (!alive) co_return;
  std::exception_ptr restoreError;
  if (!result.error) {
    // Must come before the restore, which can only assign displays the output model already has.
    ref_.read(outputManagementProvider.controller()).setDiscoveredDisplays(result.displays, result.audienceDefaultDisplayId);
    try {
      co_await restoreSavedAssignments(result.displays);
    } catch (...) {
      restoreError = std::current_exception();
    }
    if (!alive) co_return;
  }
  // Read afresh, since preferences may have changed during the waits.
  DisplaySettingsState done = state();
  done.isRefreshingDisplays = false;
  done.refreshError = result.error;
  setState(done);
  // A failed load fails the restore; the refresh guard must not stay up because of it.
  if (restoreError) std::rethrow_exception(restoreError);
}

const ControllerProvider<DisplaySettingsController> displaySettingsProvider(
    [](Ref& ref) { return std::make_shared<DisplaySettingsController>(ref); }, {.name = "displaySettings"});

const Provider<DisplayAssignmentRestoreSummary> displayAssignmentRestoreSummaryProvider(
    [](Ref& ref) {
      // Selecting single fields keeps the summary from being recomputed when only the refresh flag
      // or error changes.
      const DisplayAssignmentPreferences preferences =
          ref.watch(displaySettingsProvider.select(&DisplaySettingsState::preferences));
      const QList<OutputDisplayInfo> displays =
          ref.watch(outputManagementProvider.select(&OutputManagementState::discoveredDisplays));
      return DisplayAssignmentPreferencesService::summarize(displays, preferences);
    },
    {.name = "displayAssignmentRestoreSummary"});

}  // namespace tivro
