#pragma once
// The setup sections, and which one the setup workspace shows.
#include "platform/state/state.h"

namespace tivro {

enum class SettingsSection {
  general,
  features,
  performance,
  displays,
  scripture,
  presentation,
  keyboardShortcuts,
  account,
  macros,
  data,
  advanced,
  appearance,
  network,
  audio,
};

// The setup workspace opens on the displays section until another one is chosen.
inline const auto settingsSectionProvider =
    StateProvider<SettingsSection>([](Ref&) { return SettingsSection::displays; }, {.name = "settingsSection"});

}  // namespace tivro
