#pragma once
// The keys of the settings rows, each spelled once: here, or (general.settings,
// shell.layout_settings, outputs.display_preferences, libraries.*) beside their readers. A
// library's own rows are stored under workspaceSettingKey(key, library).
#include <QString>

namespace tivro {

// Device-wide.
inline const QString kRemoteControlSettingsKey = QStringLiteral("remote_control.settings");
inline const QString kStageDisplaySettingsKey = QStringLiteral("outputs.stage_display_settings");
inline const QString kStageVideoDeviceKey = QStringLiteral("outputs.stage_video_device");
inline constexpr const char* kLiveOnSelectKey = "transport.live_on_select";

// A library's own.
inline const QString kPresentationSettingsKey = QStringLiteral("presentation.settings");
inline const QString kScriptureSettingsKey = QStringLiteral("scripture.settings");
inline const QString kMacroStoreKey = QStringLiteral("macro.store");
inline const QString kMacroRunHistoryKey = QStringLiteral("macro.run_history");
inline const QString kMacroTemplatePacksKey = QStringLiteral("macro.template_pack_store");
inline const QString kMacroRemoteIndexKey = QStringLiteral("macro.template_pack_remote_index_cache");
inline const QString kShortcutOverridesKey = QStringLiteral("keyboard_shortcuts.overrides");
inline const QString kShortcutPresetsKey = QStringLiteral("keyboard_shortcuts.preset_store");
inline const QString kRecentPresentationsKey = QStringLiteral("library.recentPresentations");

}  // namespace tivro
