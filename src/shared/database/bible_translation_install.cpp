/*
 * Turns a translation record into JSON for its settings row and back. toJson and fromJson share
 * one set of keys, so a key renamed in one must be renamed in the other, and rows already stored
 * still carry the old name. Missing texts and flags are tolerated, but JSON that is not an object
 * gives none.
 */
#include "shared/database/bible_translation_install.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

namespace {
// Any stored value becomes text: a string as it is, anything else as its JSON form.
QString textOf(const Json& json, const char* key) {
  const Json* v = member(json, key);
  if (!v) return {};
  return QString::fromStdString(v->is_string() ? v->get<std::string>() : v->dump());
}

// A JSON true is required; a missing flag, 1 or "true" reads as false.
bool isTrue(const Json& json, const char* key) {
  const Json* v = member(json, key);
  return v && v->is_boolean() && v->get<bool>();
}
}  // namespace

std::optional<BibleTranslationInstall> BibleTranslationInstall::fromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  return readOrNone<BibleTranslationInstall>([&] {
    // Filled by position, so the order here must match the order of the fields in the struct.
    return BibleTranslationInstall{textOf(json, "version"),          textOf(json, "display_name"),
                                   textOf(json, "source"),           isTrue(json, "is_bundled"),
                                   isTrue(json, "is_public_domain"), intOr(json, "row_count", 0),
                                   intOr(json, "imported_at", 0)};
  });
}

Json BibleTranslationInstall::toJson() const {
  return Json{{"version", version.toStdString()},       {"display_name", displayName.toStdString()},
              {"source", source.toStdString()},         {"is_bundled", isBundled},
              {"is_public_domain", isPublicDomain},     {"row_count", rowCount},
              {"imported_at", importedAt}};
}

}  // namespace tivro
