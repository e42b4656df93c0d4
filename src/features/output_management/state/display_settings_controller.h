#pragma once
// Remembers the display each role was given, writes every change to the device-wide settings
// and puts the saved roles back after a display refresh.
#include <QList>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

#include "shared/settings/display_assignment_preferences.h"
#include "features/output_management/state/output_management_controller.h"
#include "platform/state/loaded_store.h"
#include "platform/state/state.h"
#include "state/settings/one_shot_signal.h"

namespace tivro {

struct DisplaySettingsState {
  DisplayAssignmentPreferences preferences{};
  LoadedStore load{};  // changes are saved only once loaded
  bool isRefreshingDisplays = false;
  std::optional<QString> refreshError{};

  bool operator==(const DisplaySettingsState&) const = default;
};

// Every operation but refreshDisplays first waits for the one load; a load that failed fails
// them all, and one that answered after this controller went fails them with
// `OperationCancelled`. Without a settings store changes are published but not written. A
// refresh that fails keeps the displays and roles the output model has and only reports its
// error: a slow display query must not switch the outputs off.
// Thread: UI thread only.
class DisplaySettingsController : public StateController<DisplaySettingsState> {
 public:
  explicit DisplaySettingsController(Ref ref);

  // Assigns each remembered role the display matching it (or clears it when none does), when
  // restoring on launch is on; roles with nothing remembered are left alone.
  QCoro::Task<> restoreSavedAssignments(QList<OutputDisplayInfo> displays);
  // Saves first (one display is never remembered for both roles), then assigns.
  QCoro::Task<> assignDisplay(ManagedOutputRole role, OutputDisplayInfo display);
  QCoro::Task<> clearAssignment(ManagedOutputRole role);
  // The settings page's own refresh: at most one at a time; restores after every refresh.
  QCoro::Task<> refreshDisplays();
  QCoro::Task<> setRestoreOnLaunch(bool on);
  QCoro::Task<> setVovazovorDiagnosticsOverlay(bool shown);
  QCoro::Task<> toggleVovazovorDiagnosticsOverlay();

  // The end of the load; fails when the load did.
  QCoro::Task<> whenLoaded();

 private:
  QCoro::Task<> load();
  QCoro::Task<> save(DisplayAssignmentPreferences preferences);
  QCoro::Task<> update(std::function<void(DisplayAssignmentPreferences&)> change);

  Ref ref_;
  std::shared_ptr<LoadOutcome> load_ = std::make_shared<LoadOutcome>();
};

extern const ControllerProvider<DisplaySettingsController> displaySettingsProvider;

// The saved displays against the ones the output model discovered; recomputed when either
// changes.
extern const Provider<DisplayAssignmentRestoreSummary> displayAssignmentRestoreSummaryProvider;

}  // namespace tivro
