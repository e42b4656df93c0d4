#pragma once
// The appearance in force and the capture mode, read by the root view and by the services that
// must stay quiet while a capture mode is set.
#include "platform/state/state.h"
#include "state/settings/general_settings.h"

#include <optional>

namespace tivro {

// A capture of the program for documentation; nothing in the program creates one.
struct CaptureMode {
  bool operator==(const CaptureMode&) const = default;
};

inline const auto captureModeProvider =
    Provider<std::optional<CaptureMode>>([](Ref&) { return std::optional<CaptureMode>(); }, {.name = "captureMode"});

// The general settings' appearance; recomputed only when that member (or the capture mode)
// changes.
inline const auto effectiveAppearanceProvider = Provider<AppearanceSettings>(
    [](Ref& ref) {
      ref.watch(captureModeProvider);
      return ref.watch(generalSettingsProvider.select(&GeneralSettings::appearance));
    },
    {.name = "effectiveAppearance"});

}  // namespace tivro
