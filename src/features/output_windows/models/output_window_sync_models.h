/*
 * Value types for judging whether one role's output window needs a sync. The wanted state travels
 * with a signature of its display and one of its content, next to the signatures of the last
 * successful sync; a difference in either, or the force flag, makes the request relevant. The
 * counters are advanced by building a new value from the old one and a sparse set of replacements.
 */
#pragma once
// What one role's output should show now, and one judged request to bring it up to date.
#include <QString>
#include <QtGlobal>
#include <optional>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/models/output_management_state.h"

namespace tivro {

struct ManagedOutputWindowState {
  ManagedOutputRole role = ManagedOutputRole::audience;
  std::optional<OutputDisplayInfo> display{};
  std::optional<ManagedOutputScene> scene{};

  bool operator==(const ManagedOutputWindowState&) const = default;
};

struct OutputWindowSyncAssessment {
  ManagedOutputWindowState state{};
  bool force = false;
  QString displaySignature{};
  QString contentSignature{};
  // Of the last successful sync of the role; none before the first or after a clear.
  std::optional<QString> lastDisplaySignature{};
  std::optional<QString> lastContentSignature{};

  bool operator==(const OutputWindowSyncAssessment&) const = default;

  // An empty optional is unequal to any string, even an empty one, so a role that has not been
  // synced yet counts as changed.
  bool displayChanged() const { return lastDisplaySignature != displaySignature; }
  bool contentChanged() const { return lastContentSignature != contentSignature; }
  bool hasRelevantChange() const { return force || displayChanged() || contentChanged(); }
};

// Values that replace the counters, not amounts to add: with attempts at 4, counting one more
// means passing attempts = 5. An unset field keeps the old value, while a set 0 resets it.
struct OutputWindowSyncDiagnosticsChanges {
  std::optional<qint64> assessments{};
  std::optional<qint64> forcedSyncs{};
  std::optional<qint64> skippedIdenticalSyncs{};
  std::optional<qint64> debouncedRequests{};
  std::optional<qint64> coalescedRequests{};
  std::optional<qint64> flushes{};
  std::optional<qint64> attempts{};
  std::optional<qint64> successfulSyncs{};
};

// Counters for diagnostics only; nothing behaves differently by them.
struct OutputWindowSyncDiagnostics {
  qint64 assessments = 0;
  qint64 forcedSyncs = 0;
  qint64 skippedIdenticalSyncs = 0;
  qint64 debouncedRequests = 0;
  qint64 coalescedRequests = 0;
  qint64 flushes = 0;
  qint64 attempts = 0;
  qint64 successfulSyncs = 0;

  bool operator==(const OutputWindowSyncDiagnostics&) const = default;

  OutputWindowSyncDiagnostics copyWith(const OutputWindowSyncDiagnosticsChanges& changes) const {
    // Filled by position, so the order must follow the field declarations; as the fields share one
    // type, a swapped pair would still compile.
    return {changes.assessments.value_or(assessments),
            changes.forcedSyncs.value_or(forcedSyncs),
            changes.skippedIdenticalSyncs.value_or(skippedIdenticalSyncs),
            changes.debouncedRequests.value_or(debouncedRequests),
            changes.coalescedRequests.value_or(coalescedRequests),
            changes.flushes.value_or(flushes),
            changes.attempts.value_or(attempts),
            changes.successfulSyncs.value_or(successfulSyncs)};
  }
};

}  // namespace tivro
