#pragma once
// The two outputs, which display each is assigned to and whether it is switched on, with the
// displays found at the last refresh.
#include <QList>
#include <QString>
#include <map>
#include <optional>

#include "shared/settings/output_display.h"

namespace tivro {

// Where a role's picture comes from.
enum class OutputSceneSource { liveAudience, stageConfidence };

struct ManagedOutputAssignmentChanges {
  std::optional<QString> displayId{};
  bool clearDisplayId = false;  // wins over displayId
  std::optional<bool> enabled{};
};

struct ManagedOutputAssignment {
  QString key{};  // "output_audience" / "output_stage"
  ManagedOutputRole role = ManagedOutputRole::audience;
  std::optional<QString> displayId{};
  bool enabled = false;  // the operator has the output switched on
  OutputSceneSource source = OutputSceneSource::liveAudience;

  bool operator==(const ManagedOutputAssignment&) const = default;

  // Key, role and source never change.
  ManagedOutputAssignment copyWith(const ManagedOutputAssignmentChanges& changes) const;

  // The role's key and source, no display, switched off.
  static ManagedOutputAssignment defaultFor(ManagedOutputRole role);
};

struct OutputManagementState {
  QList<OutputDisplayInfo> discoveredDisplays{};  // as the last refresh ordered them
  std::map<ManagedOutputRole, ManagedOutputAssignment> assignments{
      {ManagedOutputRole::audience, ManagedOutputAssignment::defaultFor(ManagedOutputRole::audience)},
      {ManagedOutputRole::stage, ManagedOutputAssignment::defaultFor(ManagedOutputRole::stage)}};

  bool operator==(const OutputManagementState&) const = default;

  OutputManagementState copyWith(std::map<ManagedOutputRole, ManagedOutputAssignment> assignments,
                                 std::optional<QList<OutputDisplayInfo>> displays = std::nullopt) const;

  // The stored assignment, or the role's default when none is stored.
  ManagedOutputAssignment assignmentFor(ManagedOutputRole role) const;
  // The discovered display the role is assigned to; none when unassigned or not connected.
  std::optional<OutputDisplayInfo> displayForRole(ManagedOutputRole role) const;
  bool hasDisplay(const QString& displayId) const;

  ManagedOutputAssignment audienceOutput() const { return assignmentFor(ManagedOutputRole::audience); }
  ManagedOutputAssignment stageOutput() const { return assignmentFor(ManagedOutputRole::stage); }
  std::optional<OutputDisplayInfo> assignedAudienceDisplay() const {
    return displayForRole(ManagedOutputRole::audience);
  }
  std::optional<OutputDisplayInfo> assignedStageDisplay() const {
    return displayForRole(ManagedOutputRole::stage);
  }
};

}  // namespace tivro
