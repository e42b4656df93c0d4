#pragma once
// The inspector's monitor tallies, key hints and transport captions.
#include "shared/settings/presentation_transition.h"
#include "shared/services/shortcuts/shortcuts_service.h"
#include "platform/look/tally_state.h"

#include <QString>
#include <optional>

namespace tivro {

// The inspector itself makes only the first four; `monitorTally` takes all six.
enum class InspectorMonitorState { live, standby, closed, unassigned, preview, empty };

struct InspectorMonitorTally {
  std::optional<Za4Tally> chip{};
  Za4Tally frame = Za4Tally::standby;

  bool operator==(const InspectorMonitorTally&) const = default;
};

// `hasCause`: the output has an error to show.
InspectorMonitorTally monitorTally(InspectorMonitorState state, bool hasCause, Za4Tally openChip = Za4Tally::standby);

// A function-key label for a clear command: its first binding's label when that is F1..F99,
// else the first unmodified binding on such a key.
std::optional<QString> inspectorLayerKey(const ShortcutsService& service, const QString& commandId);

QString clearAllCaption(const std::optional<QString>& key);
QString inspectorTransportCaption(const std::optional<QString>& blackKey,
                                  const std::optional<PresentationTransition>& transition);
// Two decimals with trailing zeros dropped: 320 gives "0.32 s", 1000 gives "1 s".
QString transitionSecondsLabel(qint64 ms);
QString pressAgainHint(const std::optional<QString>& key);
QString endShowHint(const std::optional<QString>& key);

}  // namespace tivro
