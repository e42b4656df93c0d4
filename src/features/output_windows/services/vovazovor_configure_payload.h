#pragma once
// The "vovazovor.configure" payload: the whole picture of one role, 71 keys in a fixed order,
// each always present with a value of its kind (defaults stand in for a missing scene or layer).
#include <QString>
#include <optional>

#include "features/output_management/live/audience_scene_publisher.h"
#include "features/output_windows/models/output_window_sync_models.h"
#include "platform/channel/encodable_value.h"
#include "state/settings/general_settings.h"

namespace tivro {

inline const QString kToggleDiagnosticsCommandId = QStringLiteral("output.toggleDiagnostics");

struct VovazovorConfigureInputs {
  bool applyDisplay = false;  // the sync's force flag
  bool activateWindow = false;  // the sync's focus request
  std::optional<QString> hostWindowId{};
  PerformanceProfile performanceProfile = PerformanceProfile::balanced;
  bool diagnosticsOverlayEnabled = false;
  QString diagnosticsShortcut{};
};

// Needs the state's display; without one the display keys read 0 and null.
EncodableMap buildVovazovorConfigurePayload(const ManagedOutputWindowState& state,
                                            const VovazovorConfigureInputs& inputs);

}  // namespace tivro
