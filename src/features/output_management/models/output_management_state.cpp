/*
 * Copies and queries the output assignments without changing the state they are called on. Role
 * lookups go through assignmentFor, so a role missing from the map behaves as its default,
 * unassigned and switched off. displayForRole then looks for that assignment's id among the
 * discovered displays.
 */
#include "features/output_management/models/output_management_state.h"

namespace tivro {

ManagedOutputAssignment ManagedOutputAssignment::copyWith(
    const ManagedOutputAssignmentChanges& changes) const {
  ManagedOutputAssignment copy = *this;
  if (changes.clearDisplayId) {
    copy.displayId.reset();
  } else if (changes.displayId) {
    copy.displayId = changes.displayId;
  }
  // The optional tells "off" from "not mentioned": an engaged false switches the output off, an
  // empty optional keeps the present value.
  if (changes.enabled) copy.enabled = *changes.enabled;
  return copy;
}

ManagedOutputAssignment ManagedOutputAssignment::defaultFor(ManagedOutputRole role) {
  if (role == ManagedOutputRole::stage) {
    return {.key = QStringLiteral("output_stage"),
            .role = role,
            .source = OutputSceneSource::stageConfidence};
  }
  return {.key = QStringLiteral("output_audience"), .role = role, .source = OutputSceneSource::liveAudience};
}

OutputManagementState OutputManagementState::copyWith(
    std::map<ManagedOutputRole, ManagedOutputAssignment> nextAssignments,
    std::optional<QList<OutputDisplayInfo>> displays) const {
  // The given map replaces all assignments and is not merged, so a role left out falls back to its
  // default. For displays, nullopt keeps the present list, while an engaged empty list clears it.
  OutputManagementState copy;
  copy.assignments = std::move(nextAssignments);
  copy.discoveredDisplays = displays ? std::move(*displays) : discoveredDisplays;
  return copy;
}

ManagedOutputAssignment OutputManagementState::assignmentFor(ManagedOutputRole role) const {
  const auto it = assignments.find(role);
  return it == assignments.end() ? ManagedOutputAssignment::defaultFor(role) : it->second;
}

std::optional<OutputDisplayInfo> OutputManagementState::displayForRole(ManagedOutputRole role) const {
  const auto id = assignmentFor(role).displayId;
  if (!id) return std::nullopt;
  for (const OutputDisplayInfo& display : discoveredDisplays) {
    if (display.displayId == *id) return display;
  }
  // The assignment still holds its id here, so the role resolves again once a refresh lists that
  // display.
  return std::nullopt;
}

bool OutputManagementState::hasDisplay(const QString& displayId) const {
  for (const OutputDisplayInfo& display : discoveredDisplays) {
    if (display.displayId == displayId) return true;
  }
  return false;
}

}  // namespace tivro
