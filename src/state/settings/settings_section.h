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
// The section of a stored name, exactly as `settingsSectionName` writes it; none for anything else.
std::optional<SettingsSection> settingsSectionFromName(QStringView name);

// The setup workspace opens on the displays section until another one is chosen.
extern const StateProvider<SettingsSection> settingsSectionProvider;

// The command the shortcuts page is asked to bring into view; none at first.
extern const StateProvider<std::optional<QString>> keyboardShortcutsFocusCommandIdProvider;

}  // namespace tivro
