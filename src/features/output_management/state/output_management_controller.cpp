/*
 * Keeps each role's display and switch in step with the list of discovered displays. Every
 * operation edits a copy of the assignments and publishes it in one setState, so watchers do not
 * see a move half done, and it returns early when nothing would change. The display list has to be
 * stored before a role can be given a display or switched on, because both check the id against
 * it.
 */
#include "features/output_management/state/output_management_controller.h"

namespace tivro {
namespace {

bool listHasDisplay(const QList<OutputDisplayInfo>& displays, const QString& id) {
  for (const OutputDisplayInfo& display : displays) {
    if (display.displayId == id) return true;
  }
  return false;
}

}  // namespace

void OutputManagementController::setDiscoveredDisplays(const QList<OutputDisplayInfo>& displays,
                                                       const std::optional<QString>& audienceDefaultId) {
  const OutputManagementState& current = state();
  auto assignments = current.assignments;
  for (ManagedOutputRole role : kManagedOutputRoles) {
    const ManagedOutputAssignment assignment = current.assignmentFor(role);
    // Covers a role that has no display yet as well as one whose display has gone, so the first
    // discovery already gives the audience a display.
    const bool missing = !assignment.displayId || !listHasDisplay(displays, *assignment.displayId);
    ManagedOutputAssignment next = assignment;
    if (missing && role == ManagedOutputRole::audience) {
      std::optional<QString> candidate;
      if (audienceDefaultId && listHasDisplay(displays, *audienceDefaultId)) {
        candidate = audienceDefaultId;
      } else if (!displays.isEmpty()) {
        candidate = displays.first().displayId;
      }
      // With the audience on "B", a new list of "A" and "C" and the default "C", it moves to "C"
      // and stays on if it was on. With an empty list there is no candidate, so the display is
      // cleared and the output switched off.
      next = assignment.copyWith({.displayId = candidate,
                                  .clearDisplayId = !candidate,
                                  .enabled = assignment.enabled && candidate.has_value()});
    } else if (missing) {
      // The stage output never moves to another display by itself.
      next = assignment.copyWith({.clearDisplayId = true, .enabled = false});
    }
    assignments[role] = next;
  }
  // Both parts are compared, so a refresh that finds the same displays and repairs nothing wakes
  // no watcher.
  if (current.discoveredDisplays == displays && current.assignments == assignments) return;
  setState(current.copyWith(std::move(assignments), displays));
}

void OutputManagementController::assignDisplay(ManagedOutputRole role,
                                               const std::optional<QString>& displayId) {
  const OutputManagementState& current = state();
  auto assignments = current.assignments;
  const ManagedOutputAssignment assignment = current.assignmentFor(role);
  if (displayId && !displayId->trimmed().isEmpty()) {
    bool heldElsewhere = false;
    for (ManagedOutputRole other : kManagedOutputRoles) {
      if (other != role && current.assignmentFor(other).displayId == displayId) heldElsewhere = true;
    }
    // Holding the display already is not enough to return: setDiscoveredDisplays can pick for the
    // audience a display the stage has, and assigning it again then takes it from the other role.
    if (assignment.displayId == displayId && !heldElsewhere) return;
    // An unknown id leaves the role as it is; only none or a blank id clears it.
    if (!current.hasDisplay(*displayId)) return;
    assignments[role] = assignment.copyWith({.displayId = displayId});
    for (ManagedOutputRole other : kManagedOutputRoles) {
      if (other == role) continue;
      const ManagedOutputAssignment otherAssignment = current.assignmentFor(other);
      if (otherAssignment.displayId == displayId) {
        assignments[other] = otherAssignment.copyWith({.clearDisplayId = true, .enabled = false});
      }
    }
  } else {
    if (!assignment.displayId && !assignment.enabled) return;
    assignments[role] = assignment.copyWith({.clearDisplayId = true, .enabled = false});
  }
  setState(current.copyWith(std::move(assignments)));
}

void OutputManagementController::setOutputEnabled(ManagedOutputRole role, bool requested) {
  const OutputManagementState& current = state();
  const ManagedOutputAssignment assignment = current.assignmentFor(role);
  // Switching off needs no display, but switching on without a discovered one gives false. For an
  // output that is already off, such a request publishes nothing.
  const bool effective =
      requested && assignment.displayId && current.hasDisplay(*assignment.displayId);
  if (effective == assignment.enabled) return;
  auto assignments = current.assignments;
  assignments[role] = assignment.copyWith({.enabled = effective});
  setState(current.copyWith(std::move(assignments)));
}

const ControllerProvider<OutputManagementController> outputManagementProvider(
    [](Ref&) { return std::make_shared<OutputManagementController>(); }, {.name = "outputManagement"});

}  // namespace tivro
