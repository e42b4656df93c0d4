/*
 * Keeps the layout state in step with the stored settings. Creation starts a load that lays the
 * saved values over the defaults. Later changes copy the state, alter the copy and hand it to one
 * method that publishes it and, if asked, schedules a delayed save. A save waits for the load to
 * end and then writes the state as it is at that time. Window state, overlays and query texts are
 * published without scheduling a save.
 */
#include "state/app_layout/app_layout_controller.h"

#include "platform/log/log.h"
#include "state/settings/settings_section.h"
#include "state/settings/stored_read_problems.h"

#include <algorithm>

namespace tivro {
namespace {

using namespace std::chrono_literals;

constexpr double kZoomStep = 0.1;

// The limits are shared by restoring and by the setters, so a stored value and a live one obey the
// same range: a zoom step up from 1.4 asks for 1.5 and gets 1.4.
double clampZoom(double zoom) { return std::clamp(zoom, 0.7, 1.4); }
double clampMediaBin(double height) { return std::clamp(height, 96.0, 320.0); }
double clampInspectorWidth(double width) { return std::clamp(width, 260.0, 520.0); }
double clampInspectorHeight(double height) { return std::clamp(height, 220.0, 520.0); }

}  // namespace

// The two general settings act independently, and whatever they do not restore keeps the value of
// the state passed in. With only reopenLastActivity on, selectedActivity changes and all sizes,
// flags and zooms stay.
AppLayoutState restoreStateFromSettings(AppLayoutState state, const GeneralSettings& general,
                                        const AppLayoutSettings& saved) {
  if (general.restoreWorkspaceLayout) {
    state.sideBarWidth = saved.sideBarWidth;
    state.panelHeight = saved.panelHeight;
    state.rightBarWidth = saved.rightBarWidth;
    state.mediaBinHeight = clampMediaBin(saved.mediaBinHeight);
    state.isSideBarVisible = saved.isSideBarVisible;
    state.isPanelVisible = saved.isPanelVisible;
    state.isRightBarVisible = saved.isRightBarVisible;
    state.isMediaBinVisible = saved.isMediaBinVisible;
    state.isAudioSectionOpen = saved.isAudioSectionOpen;
    state.panelTab = panelTabFromStorage(saved.panelTab);
    state.zoomLevel = clampZoom(saved.zoomLevel);
    state.thumbnailZoom = std::clamp(saved.thumbnailZoom, 0.0, 1.0);
    state.editorInspectorWidth = clampInspectorWidth(saved.editorInspectorWidth);
    state.editorInspectorHeight = clampInspectorHeight(saved.editorInspectorHeight);
  }
  if (general.reopenLastActivity) state.selectedActivity = activityIdFromStorage(saved.selectedActivity);
  return state;
}

AppLayoutController::AppLayoutController(Ref ref) : StateController(AppLayoutState{}), ref_(ref) {
  // The setup section is kept with the layout, so Setup reopens where the operator left it.
  ref_.listen(settingsSectionProvider, [this](const SettingsSection&) {
    // The flag is up while load puts back the saved section; without it, restoring would schedule
    // a save of what was just read.
    if (!restoringSection_) schedulePersist();
  });
  // The task is dropped on purpose: a QCoro task starts at once and runs on without an owner.
  // Callers that need the result wait through loaded().
  load();
}

QCoro::Task<> AppLayoutController::load() {
  auto alive = guard();
  const std::shared_ptr<LoadOutcome> outcome = load_;
  try {
    if (auto store = ref_.read(appSettingsStoreProvider)) {
      const auto fetched = co_await takeGeneralSettings(ref_, store, &GeneralSettingsHandOver::forLayout);
      const auto fetched2 = co_await getLayoutSettings(store);
      // ref_ belongs to the controller, so after each wait it may be used only while the guard
      // still holds.
      if (alive) noteStoredRead(ref_, fetched2);
      const GeneralSettings general = fetched.require();
      const AppLayoutSettings saved = fetched2.require();
      // A controller disposed meanwhile may be gone already: nothing of it is touched.
      if (alive) setState(restoreStateFromSettings(state(), general, saved));
      const std::optional<SettingsSection> section = settingsSectionFromName(saved.settingsSection);
      // A stored name that matches no section gives none, and the current section stays.
      if (alive && general.reopenLastActivity && section) {
        restoringSection_ = true;
        ref_.read(settingsSectionProvider.controller()).setState(*section);
        restoringSection_ = false;
      }
    }
  } catch (...) {
    logError(u"layout.loadFailed", std::current_exception());
    // Marked as failed before it is completed, so a save waiting on the outcome sees the failure
    // when it resumes.
    outcome->fail(std::current_exception());
  }
  // Reached after success, failure and a missing store alike; otherwise loaded() and a pending
  // save would wait for ever.
  outcome->complete();
}

QCoro::Task<> AppLayoutController::loaded() {
  // The local copy keeps the outcome alive during the wait, even if the controller goes meanwhile.
  const std::shared_ptr<LoadOutcome> outcome = load_;
  co_await outcome->completed();
}

void AppLayoutController::change(AppLayoutState next, bool persist) {
  setState(std::move(next));
  if (persist) schedulePersist();
}

void AppLayoutController::schedulePersist() {
  if (!mounted() || !ref_.read(appSettingsStoreProvider)) return;
  // Replacing the handle leaves a single pending save: changes at 0, 100 and 200 ms lead to one
  // write at about 380 ms.
  saveTimer_ = ref_.read(timerSourceProvider)->singleShot(180ms, [this] { persistLayout(); });
}

QCoro::Task<> AppLayoutController::persistLayout() {
  auto alive = guard();
  const std::shared_ptr<LoadOutcome> outcome = load_;
  // A save that comes due during loading waits here, so defaults are not written over a layout
  // still being read.
  co_await outcome->completed();
  // After a failed load nothing is saved for the rest of the run, so a layout that could not be
  // read is never overwritten by defaults.
  if (!alive || outcome->failed()) co_return;
  auto store = ref_.read(appSettingsStoreProvider);
  if (!store) co_return;
  try {
    AppLayoutSettings settings = AppLayoutSettings::fromState(state());
    // The section lives in its own provider and fromState does not fill it; without this line each
    // save would store the default "displays".
    settings.settingsSection = settingsSectionName(ref_.read(settingsSectionProvider));
    co_await setLayoutSettings(store, std::move(settings));
  } catch (...) {
    // A failed save is only logged. The state in memory stays, and the next persisted change tries
    // again.
    logError(u"layout.saveFailed", std::current_exception());
  }
}

void AppLayoutController::selectActivity(ActivityId id) {
  AppLayoutState next = state();
  next.selectedActivity = id;
  // Choosing an activity also opens a hidden side bar, in the same state change.
  next.isSideBarVisible = true;
  change(next, true);
}

// NAME is the whole signature, so VALUE can use its parameters. VALUE may also read state(), which
// still holds the old layout because change runs last. Commas in VALUE must stay inside
// parentheses, or the preprocessor counts extra arguments.
#define TIVRO_LAYOUT_SETTER(NAME, FIELD, VALUE, PERSIST) \
  void AppLayoutController::NAME {                        \
    AppLayoutState next = state();                        \
    next.FIELD = VALUE;                                   \
    change(std::move(next), PERSIST);                     \
  }

// The last argument decides whether a change is scheduled for saving.
TIVRO_LAYOUT_SETTER(setSideBarWidth(double width), sideBarWidth, width, true)
TIVRO_LAYOUT_SETTER(setRightBarWidth(double width), rightBarWidth, width, true)
TIVRO_LAYOUT_SETTER(setMediaBinHeight(double height), mediaBinHeight, clampMediaBin(height), true)
TIVRO_LAYOUT_SETTER(setEditorInspectorWidth(double width), editorInspectorWidth, clampInspectorWidth(width), true)
TIVRO_LAYOUT_SETTER(setEditorInspectorHeight(double height), editorInspectorHeight, clampInspectorHeight(height), true)
TIVRO_LAYOUT_SETTER(toggleSideBar(), isSideBarVisible, !state().isSideBarVisible, true)
TIVRO_LAYOUT_SETTER(toggleRightBar(), isRightBarVisible, !state().isRightBarVisible, true)
TIVRO_LAYOUT_SETTER(togglePanel(), isPanelVisible, !state().isPanelVisible, true)
TIVRO_LAYOUT_SETTER(toggleMediaBin(), isMediaBinVisible, !state().isMediaBinVisible, true)
TIVRO_LAYOUT_SETTER(toggleAudioSection(), isAudioSectionOpen, !state().isAudioSectionOpen, true)
TIVRO_LAYOUT_SETTER(setSideBarVisible(), isSideBarVisible, true, true)
TIVRO_LAYOUT_SETTER(setRightBarVisible(), isRightBarVisible, true, true)
TIVRO_LAYOUT_SETTER(setPanelVisible(), isPanelVisible, true, true)
TIVRO_LAYOUT_SETTER(zoomIn(), zoomLevel, clampZoom(state().zoomLevel + kZoomStep), true)
TIVRO_LAYOUT_SETTER(zoomOut(), zoomLevel, clampZoom(state().zoomLevel - kZoomStep), true)
TIVRO_LAYOUT_SETTER(resetZoom(), zoomLevel, 1.0, true)
TIVRO_LAYOUT_SETTER(setThumbnailZoom(double zoom), thumbnailZoom, std::clamp(zoom, 0.0, 1.0), true)
TIVRO_LAYOUT_SETTER(setWindowMaximized(bool maximized), windowMaximized, maximized, false)
TIVRO_LAYOUT_SETTER(setWindowFullScreen(bool fullScreen), windowFullScreen, fullScreen, false)
TIVRO_LAYOUT_SETTER(setQuickOpenQuery(QString query), quickOpenQuery, std::move(query), false)
TIVRO_LAYOUT_SETTER(setCommandQuery(QString query), commandQuery, std::move(query), false)
TIVRO_LAYOUT_SETTER(hideOverlay(), overlay, OverlayType::none, false)
#undef TIVRO_LAYOUT_SETTER

void AppLayoutController::showQuickOpen() {
  AppLayoutState next = state();
  next.overlay = OverlayType::quickOpen;
  // hideOverlay leaves the query text in the state, so it is cleared on opening to start blank.
  next.quickOpenQuery.clear();
  change(next, false);
}

void AppLayoutController::showCommandPalette() {
  // Replaces any overlay already open, as there is one overlay field; the quick-open text is left
  // alone.
  AppLayoutState next = state();
  next.overlay = OverlayType::commandPalette;
  next.commandQuery.clear();
  change(next, false);
}

const ControllerProvider<AppLayoutController> appLayoutProvider(
    [](Ref& ref) { return std::make_shared<AppLayoutController>(ref); }, {.name = "appLayout"});

}  // namespace tivro
