#pragma once
// The appearance in force and the capture mode, read by the root view and by the services that
// must stay quiet while a capture mode is set.
#include "platform/state/state.h"
#include "state/capture/capture_mode.h"
#include "state/settings/general_settings.h"

#include <optional>

namespace tivro {

// The general settings' appearance; recomputed only when that member (or the capture mode)
// changes.
inline const auto effectiveAppearanceProvider = Provider<AppearanceSettings>(
    [](Ref& ref) {
      ref.watch(captureModeProvider);
      return ref.watch(generalSettingsProvider.select(&GeneralSettings::appearance));
    },
    {.name = "effectiveAppearance"});

}  // namespace tivro
