/*
 * Derives the shortcut service from the command registry, the stored shortcut state and the
 * platform, and watches all three, so a change in one yields a fresh immutable service instead of
 * altering one that callers already hold.
 */
#include "features/commands/shortcuts_providers.h"

namespace tivro {

const Provider<ShortcutPlatform> shortcutPlatformProvider(
    [](Ref&) { return kShortcutPlatformInUse; }, {.name = "shortcutPlatform"});

const Provider<std::shared_ptr<const ShortcutsService>> shortcutsServiceProvider(
    [](Ref& ref) {
      const KeyboardShortcutsState& keys = ref.watch(keyboardShortcutsProvider);
      return std::make_shared<const ShortcutsService>(ref.watch(moduleRegistryProvider)->commands(),
                                                      keys.activePresetOverrides, keys.overrides,
                                                      ref.watch(shortcutPlatformProvider), keys.activePresetDefaults, true);
    },
    {.name = "shortcutsService"});

}  // namespace tivro
