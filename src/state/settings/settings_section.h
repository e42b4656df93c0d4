#pragma once
// The setup sections, and which one the setup workspace shows.
#include "platform/state/state.h"

#include <QString>
#include <optional>

namespace tivro {

// The order is each value's index.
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

inline constexpr int kSettingsSectionCount = 14;

// Where a section is named on its own (the command palette): "Keyboard Shortcuts" and so on.
QString settingsSectionLabel(SettingsSection section);
QString settingsSectionName(SettingsSection section);  // "keyboardShortcuts"
QString settingsSectionText(SettingsSection section);  // "SettingsSection.keyboardShortcuts"

// The setup workspace opens on the displays section until another one is chosen.
inline const auto settingsSectionProvider =
    StateProvider<SettingsSection>([](Ref&) { return SettingsSection::displays; }, {.name = "settingsSection"});

// The command the shortcuts page is asked to bring into view; none at first.
inline const auto keyboardShortcutsFocusCommandIdProvider = StateProvider<std::optional<QString>>(
    [](Ref&) { return std::optional<QString>(); }, {.name = "keyboardShortcutsFocusCommandId"});

}  // namespace tivro
