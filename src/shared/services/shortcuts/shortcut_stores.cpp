#include "shared/services/shortcuts/shortcut_stores.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

std::optional<KeyboardShortcutOverrides> KeyboardShortcutOverrides::fromJson(const Json& json) {
  return readOrNone<KeyboardShortcutOverrides>([&] { return KeyboardShortcutOverrides{arrayOr(json, "entries")}; });
}

Json KeyboardShortcutOverrides::toJson() const { return Json{{"entries", entries}}; }

std::optional<ShortcutPresetStore> ShortcutPresetStore::fromJson(const Json& json) {
  return readOrNone<ShortcutPresetStore>([&] {
    ShortcutPresetStore s;
    s.schemaVersion = intOr(json, "schemaVersion", 1);
    s.activePresetId = stringOr(json, "activePresetId", QString::fromLatin1(kDefaultShortcutPresetId));
    s.userPresets = arrayOr(json, "userPresets");
    s.presetOverrides = arrayOr(json, "presetOverrides");
    return s;
  });
}

Json ShortcutPresetStore::toJson() const {
  return Json{{"schemaVersion", schemaVersion},
              {"activePresetId", activePresetId.toStdString()},
              {"userPresets", userPresets},
              {"presetOverrides", presetOverrides}};
}

}  // namespace tivro
