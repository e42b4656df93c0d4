#include "shared/services/macros/macro_stores.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

std::optional<MacroStore> MacroStore::fromJson(const Json& json) {
  return readOrNone<MacroStore>([&] { return MacroStore{intOr(json, "schemaVersion", 1), arrayOr(json, "macros")}; });
}

Json MacroStore::toJson() const { return Json{{"schemaVersion", schemaVersion}, {"macros", macros}}; }

std::optional<MacroRunHistoryStore> MacroRunHistoryStore::fromJson(const Json& json) {
  return readOrNone<MacroRunHistoryStore>(
      [&] { return MacroRunHistoryStore{intOr(json, "schemaVersion", 1), arrayOr(json, "runs")}; });
}

Json MacroRunHistoryStore::toJson() const { return Json{{"schemaVersion", schemaVersion}, {"runs", runs}}; }

std::optional<MacroTemplatePackStore> MacroTemplatePackStore::fromJson(const Json& json) {
  return readOrNone<MacroTemplatePackStore>([&] {
    return MacroTemplatePackStore{intOr(json, "schemaVersion", 1), arrayOr(json, "installedSharedPacks")};
  });
}

std::optional<MacroTemplatePackRemoteIndexCacheStore> MacroTemplatePackRemoteIndexCacheStore::fromJson(
    const Json& json) {
  return readOrNone<MacroTemplatePackRemoteIndexCacheStore>([&] {
    MacroTemplatePackRemoteIndexCacheStore s;
    s.schemaVersion = intOr(json, "schemaVersion", 1);
    if (const Json* snapshot = member(json, "lastSnapshot"); snapshot && snapshot->is_object()) s.lastSnapshot = *snapshot;
    return s;
  });
}

}  // namespace tivro
