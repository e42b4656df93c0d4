#pragma once
// The shortcuts in force in the main window:
//
//   keyboardShortcutsProvider   the library's presets and overrides (keyboard_shortcuts_controller.h)
//   shortcutPlatformProvider    the platform whose bindings are in force; always windows, so
//                               presets and files stay interchangeable
//   shortcutsServiceProvider    effective bindings, conflicts, key resolution and labels, rebuilt
//                               when the commands, the shortcut state or the platform change
#include "features/commands/keyboard_shortcuts_controller.h"
#include "shared/services/shortcuts/shortcuts_service.h"

namespace tivro {

extern const Provider<ShortcutPlatform> shortcutPlatformProvider;

extern const Provider<std::shared_ptr<const ShortcutsService>> shortcutsServiceProvider;

}  // namespace tivro
