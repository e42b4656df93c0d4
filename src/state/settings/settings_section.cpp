/*
 * Gives each setup section a label for people and a name for code, reads names back into sections,
 * and defines the providers that hold the shown section and the shortcut command to focus. The
 * lookup and the qualified text both go through settingsSectionName, so a name is spelled in one
 * place. Labels are spelled separately and can differ from the name, as network does with "NDI &
 * Remote".
 */
#include "state/settings/settings_section.h"

namespace tivro {

using S = SettingsSection;

QString settingsSectionLabel(SettingsSection section) {
  switch (section) {
    case S::general: return QStringLiteral("General");
    case S::features: return QStringLiteral("Features");
    case S::performance: return QStringLiteral("Performance");
    case S::displays: return QStringLiteral("Displays");
    case S::scripture: return QStringLiteral("Scripture");
    case S::presentation: return QStringLiteral("Presentation");
    case S::keyboardShortcuts: return QStringLiteral("Keyboard Shortcuts");
    case S::account: return QStringLiteral("Account");
    case S::macros: return QStringLiteral("Macros");
    case S::data: return QStringLiteral("Data");
    case S::advanced: return QStringLiteral("Advanced");
    case S::appearance: return QStringLiteral("Appearance");
    case S::network: return QStringLiteral("NDI & Remote");
    case S::audio: return QStringLiteral("Audio");
  }
  return {};
}

QString settingsSectionName(SettingsSection section) {
  switch (section) {
    case S::general: return QStringLiteral("general");
    case S::features: return QStringLiteral("features");
    case S::performance: return QStringLiteral("performance");
    case S::displays: return QStringLiteral("displays");
    case S::scripture: return QStringLiteral("scripture");
    case S::presentation: return QStringLiteral("presentation");
    case S::keyboardShortcuts: return QStringLiteral("keyboardShortcuts");
    case S::account: return QStringLiteral("account");
    case S::macros: return QStringLiteral("macros");
    case S::data: return QStringLiteral("data");
    case S::advanced: return QStringLiteral("advanced");
    case S::appearance: return QStringLiteral("appearance");
    case S::network: return QStringLiteral("network");
    case S::audio: return QStringLiteral("audio");
  }
  // A value outside the enum gives a null string, which settingsSectionText would leave as a bare
  // "SettingsSection." prefix.
  return {};
}

std::optional<SettingsSection> settingsSectionFromName(QStringView name) {
  // Casting the index works because the enum sets no values of its own, so they run from 0 to 13.
  // A section added to the enum needs kSettingsSectionCount raised as well, or its name is not
  // found. A count beyond the enum would let an empty name match the first value past its end.
  for (int i = 0; i < kSettingsSectionCount; ++i) {
    if (settingsSectionName(SettingsSection(i)) == name) return SettingsSection(i);
  }
  return std::nullopt;
}

QString settingsSectionText(SettingsSection section) {
  return QStringLiteral("SettingsSection.") + settingsSectionName(section);
}

const StateProvider<SettingsSection> settingsSectionProvider(
    [](Ref&) { return SettingsSection::displays; }, {.name = "settingsSection"});

const StateProvider<std::optional<QString>> keyboardShortcutsFocusCommandIdProvider(
    [](Ref&) { return std::optional<QString>(); }, {.name = "keyboardShortcutsFocusCommandId"});

}  // namespace tivro
