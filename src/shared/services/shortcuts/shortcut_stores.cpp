/*
 * Holds the user's shortcut overrides and presets as plain values and turns them to and from JSON.
 * Changing methods leave their object alone and return an altered copy, so a caller has to keep
 * the result. A ShortcutPresetStore holds the active preset's id, the user's presets and, per
 * preset id, the overrides made on top of it; the shipped presets come from a constant list
 * instead. Reading skips list items that are not objects and keeps the stored order, while the
 * upserting and setting methods sort what they change.
 */
#include "shared/services/shortcuts/shortcut_stores.h"

#include <algorithm>

#include "shared/utils/json_fields.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;
using jsonfields::optionalString;
using jsonfields::trimmedString;

// Orders by command id, then by the platform's enumerator value, so macos comes before windows for
// the same command. Reordering the enumerators would change the order of entries in saved files.
bool entryBefore(const KeyboardShortcutOverrideEntry& a, const KeyboardShortcutOverrideEntry& b) {
  const int byId = a.commandId.compare(b.commandId);
  if (byId != 0) return byId < 0;
  return int(a.platform) < int(b.platform);
}

// The object items of an array member; a missing or non-array member gives none.
QList<Json> objectItems(const Json& json, const char* key) {
  QList<Json> items;
  if (!json.is_object()) return items;
  const auto it = json.find(key);
  if (it == json.end() || !it->is_array()) return items;
  for (const Json& item : *it)
    if (item.is_object()) items.push_back(item);
  return items;
}

// The empty object as fallback lets the nested fromJson run normally and find no entries, instead
// of needing a case of its own for a missing member.
Json objectMember(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it != json.end() && it->is_object() ? *it : Json::object();
}

// Scope and context are left at their defaults, global and none. The flags follow the order
// control, alt, shift, meta: "l" with true, false, true, false is ctrl+shift+l.
ShortcutBinding globalKey(ShortcutPlatform platform, const char* keyId, bool control, bool alt, bool shift, bool meta) {
  return {.platform = platform,
          .keystroke = {.keyId = QString::fromLatin1(keyId), .control = control, .alt = alt, .shift = shift, .meta = meta}};
}

// One row of a shipped preset: the Windows entry, then the macOS entry.
void addRow(QList<KeyboardShortcutOverrideEntry>& entries, const char* commandId, ShortcutBinding windows,
            ShortcutBinding macos) {
  // Each entry carries exactly one binding, and the platform is given both here and inside that
  // binding; the two have to agree.
  entries.push_back({QString::fromLatin1(commandId), ShortcutPlatform::windows, {windows}});
  entries.push_back({QString::fromLatin1(commandId), ShortcutPlatform::macos, {macos}});
}

}  // namespace

// The JSON type keeps insertion order, so members are written in the order listed here.
Json KeyboardShortcutOverrideEntry::toJson() const {
  Json list = Json::array();
  for (const ShortcutBinding& binding : bindings) list.push_back(binding.toJson());
  return Json{{"commandId", commandId.toStdString()},
              {"platform", shortcutPlatformName(platform).toStdString()},
              {"bindings", std::move(list)}};
}

// An unknown platform name reads as windows, while a missing or non-text one leaves the entry's
// own default. Bindings keep the platform stored in them; it is not compared with the entry's.
KeyboardShortcutOverrideEntry KeyboardShortcutOverrideEntry::fromJson(const Json& json) {
  KeyboardShortcutOverrideEntry entry;
  entry.commandId = optionalString(json, "commandId").value_or(QString());
  const auto platform = json.find("platform");
  if (platform != json.end() && platform->is_string())
    entry.platform = shortcutPlatformFromName(QString::fromStdString(platform->get<std::string>()))
                         .value_or(ShortcutPlatform::windows);
  // A binding field of the wrong kind throws ShortcutJsonTypeError, which nothing in the fromJson
  // chain catches, so it ends the reading of the whole store.
  for (const Json& binding : objectItems(json, "bindings")) entry.bindings.push_back(ShortcutBinding::fromJson(binding));
  return entry;
}

// Returns the first match, or null when there is none. An entry with an empty binding list is
// still found, so "no entry" and "entry without keys" stay distinct. The pointer leads into
// entries and is good only while that list lives unchanged.
const KeyboardShortcutOverrideEntry* KeyboardShortcutOverrides::entryFor(const QString& commandId,
                                                                         ShortcutPlatform platform) const {
  for (const KeyboardShortcutOverrideEntry& entry : entries)
    if (entry.commandId == commandId && entry.platform == platform) return &entry;
  return nullptr;
}

KeyboardShortcutOverrides KeyboardShortcutOverrides::upsert(KeyboardShortcutOverrideEntry entry) const {
  // Needs the entry's id and platform, so it has to come before the entry is moved away. Removing
  // first keeps one entry per command and platform.
  KeyboardShortcutOverrides next = remove(entry.commandId, entry.platform);
  next.entries.push_back(std::move(entry));
  // The whole list is sorted because entries that were read from JSON or built as a preset may be
  // in another order.
  std::stable_sort(next.entries.begin(), next.entries.end(), entryBefore);
  return next;
}

// Drops an entry only when both id and platform match: removing "workspace.next" for windows keeps
// its macos entry. Without a match the result is an equal copy.
KeyboardShortcutOverrides KeyboardShortcutOverrides::remove(const QString& commandId, ShortcutPlatform platform) const {
  KeyboardShortcutOverrides next;
  for (const KeyboardShortcutOverrideEntry& entry : entries)
    if (entry.commandId != commandId || entry.platform != platform) next.entries.push_back(entry);
  return next;
}

Json KeyboardShortcutOverrides::toJson() const {
  Json list = Json::array();
  for (const KeyboardShortcutOverrideEntry& entry : entries) list.push_back(entry.toJson());
  return Json{{"entries", std::move(list)}};
}

// Takes entries as stored, without sorting or merging duplicates; entryFor then finds the first of
// two equal ones.
KeyboardShortcutOverrides KeyboardShortcutOverrides::fromJson(const Json& json) {
  KeyboardShortcutOverrides overrides;
  for (const Json& entry : objectItems(json, "entries"))
    overrides.entries.push_back(KeyboardShortcutOverrideEntry::fromJson(entry));
  return overrides;
}

// An unset change keeps the present value. To empty a field, pass an empty value rather than
// leaving it unset.
ShortcutPreset ShortcutPreset::copyWith(const Changes& c) const {
  return {.id = c.id.value_or(id),
          .name = c.name.value_or(name),
          .baseOverrides = c.baseOverrides.value_or(baseOverrides),
          .isShipped = c.isShipped.value_or(isShipped)};
}

Json ShortcutPreset::toJson() const {
  return Json{{"id", id.toStdString()},
              {"name", name.toStdString()},
              {"baseOverrides", baseOverrides.toJson()},
              {"isShipped", isShipped}};
}

// A missing or non-object baseOverrides gives a preset without overrides of its own.
ShortcutPreset ShortcutPreset::fromJson(const Json& json) {
  return {.id = trimmedString(json, "id"),
          .name = trimmedString(json, "name"),
          .baseOverrides = KeyboardShortcutOverrides::fromJson(objectMember(json, "baseOverrides")),
          .isShipped = jsonfields::boolOr(json, "isShipped", false)};
}

// Built once, on the first call, and kept until the program ends, so references and pointers into
// the list stay valid.
const QList<ShortcutPreset>& shippedShortcutPresets() {
  static const QList<ShortcutPreset> presets = [] {
    using P = ShortcutPlatform;
    constexpr P w = P::windows, m = P::macos;
    // Where a Windows key uses Control, its macOS partner uses Meta. The two tab rows of the
    // laptop preset are the exception and keep Control on both.
    QList<KeyboardShortcutOverrideEntry> compact;
    addRow(compact, "commandPalette.show", globalKey(w, "p", true, false, false, false), globalKey(m, "p", false, false, false, true));
    addRow(compact, "quickOpen.show", globalKey(w, "o", true, false, false, false), globalKey(m, "o", false, false, false, true));
    // Bare letters with no modifier and global scope, the same on both platforms.
    addRow(compact, "presentation.previousSlide", globalKey(w, "j", false, false, false, false), globalKey(m, "j", false, false, false, false));
    addRow(compact, "presentation.nextSlide", globalKey(w, "k", false, false, false, false), globalKey(m, "k", false, false, false, false));
    addRow(compact, "presentation.goLive", globalKey(w, "l", true, false, false, false), globalKey(m, "l", false, false, false, true));
    addRow(compact, "presentation.clearLive", globalKey(w, "l", true, false, true, false), globalKey(m, "l", false, false, true, true));
    addRow(compact, "presentation.toggleLogo", globalKey(w, "b", true, false, true, false), globalKey(m, "b", false, false, true, true));
    QList<KeyboardShortcutOverrideEntry> laptop;
    addRow(laptop, "workspace.next", globalKey(w, "tab", true, false, false, false), globalKey(m, "tab", true, false, false, false));
    addRow(laptop, "workspace.previous", globalKey(w, "tab", true, false, true, false), globalKey(m, "tab", true, false, true, false));
    addRow(laptop, "window.toggleFullScreen", globalKey(w, "f", true, false, true, false), globalKey(m, "f", false, false, true, true));
    // Reads as ctrl+alt+enter on Windows and alt+meta+enter on macOS.
    addRow(laptop, "presentation.goLive", globalKey(w, "enter", true, true, false, false), globalKey(m, "enter", false, true, false, true));
    addRow(laptop, "presentation.clearLive", globalKey(w, "backspace", true, true, false, false), globalKey(m, "backspace", false, true, false, true));
    // The first preset sets no base overrides, so it changes none of the commands' own bindings.
    return QList<ShortcutPreset>{
        {.id = QString::fromLatin1(kDefaultShortcutPresetId), .name = QStringLiteral("Tivro Default"), .isShipped = true},
        {.id = QString::fromLatin1(kOperatorCompactPresetId), .name = QStringLiteral("Operator Compact"),
         .baseOverrides = {compact}, .isShipped = true},
        {.id = QString::fromLatin1(kLaptopFriendlyPresetId), .name = QStringLiteral("Laptop Friendly"),
         .baseOverrides = {laptop}, .isShipped = true},
    };
  }();
  return presets;
}

Json ShortcutPresetOverridesEntry::toJson() const {
  return Json{{"presetId", presetId.toStdString()}, {"overrides", overrides.toJson()}};
}

ShortcutPresetOverridesEntry ShortcutPresetOverridesEntry::fromJson(const Json& json) {
  return {.presetId = trimmedString(json, "presetId"),
          .overrides = KeyboardShortcutOverrides::fromJson(objectMember(json, "overrides"))};
}

// Replaces the record for one preset. The id is trimmed, so " a " and "a" mean the same record,
// and a blank id returns the store unchanged. Whether a preset with that id exists is not checked,
// which lets shipped presets have user overrides too.
ShortcutPresetStore ShortcutPresetStore::setPresetOverrides(const QString& presetId,
                                                            const KeyboardShortcutOverrides& overrides) const {
  const QString id = presetId.trimmed();
  if (id.isEmpty()) return *this;
  ShortcutPresetStore next = *this;
  next.presetOverrides.removeIf([&](const ShortcutPresetOverridesEntry& e) { return e.presetId == id; });
  // Empty overrides are not stored: clearing them removes the record, and overridesEntryForPreset
  // then gives null.
  if (!overrides.entries.isEmpty()) next.presetOverrides.push_back({id, overrides});
  std::stable_sort(next.presetOverrides.begin(), next.presetOverrides.end(),
                   [](const auto& a, const auto& b) { return a.presetId < b.presetId; });
  return next;
}

// Replaces by exact id, so renaming a preset keeps it a single item.
ShortcutPresetStore ShortcutPresetStore::upsertUserPreset(const ShortcutPreset& preset) const {
  ShortcutPresetStore next = *this;
  next.userPresets.removeIf([&](const ShortcutPreset& p) { return p.id == preset.id; });
  // The flag is forced off so that a preset made from a shipped one counts as the user's own.
  next.userPresets.push_back(preset.copyWith({.isShipped = false}));
  // The order is case-sensitive, so "Zoom" comes before "alpha". Presets of the same name keep
  // their order, with the one just saved last.
  std::stable_sort(next.userPresets.begin(), next.userPresets.end(),
                   [](const ShortcutPreset& a, const ShortcutPreset& b) { return a.name < b.name; });
  return next;
}

// Takes the preset's overrides away with it, so a later preset with the same id does not inherit
// them. activePresetId stays as it was, even if it names the removed preset.
ShortcutPresetStore ShortcutPresetStore::removeUserPreset(const QString& presetId) const {
  ShortcutPresetStore next = *this;
  next.userPresets.removeIf([&](const ShortcutPreset& p) { return p.id == presetId; });
  next.presetOverrides.removeIf([&](const ShortcutPresetOverridesEntry& e) { return e.presetId == presetId; });
  return next;
}

// Searches the user's presets only; a shipped one has to be looked up in shippedShortcutPresets.
// The pointer is good while userPresets lives unchanged.
const ShortcutPreset* ShortcutPresetStore::userPresetById(const QString& id) const {
  for (const ShortcutPreset& preset : userPresets)
    if (preset.id == id) return &preset;
  return nullptr;
}

// Compares the id exactly, without the trimming done when overrides are set.
const ShortcutPresetOverridesEntry* ShortcutPresetStore::overridesEntryForPreset(const QString& presetId) const {
  for (const ShortcutPresetOverridesEntry& entry : presetOverrides)
    if (entry.presetId == presetId) return &entry;
  return nullptr;
}

// Replaces whole lists, not single items, and takes them as given, without sorting. The schema
// version is always carried over.
ShortcutPresetStore ShortcutPresetStore::copyWith(const Changes& c) const {
  ShortcutPresetStore next = *this;
  if (c.activePresetId) next.activePresetId = *c.activePresetId;
  if (c.userPresets) next.userPresets = *c.userPresets;
  if (c.presetOverrides) next.presetOverrides = *c.presetOverrides;
  return next;
}

// Shipped presets are not written; only overrides made on them appear, under their preset id.
Json ShortcutPresetStore::toJson() const {
  Json presets = Json::array();
  for (const ShortcutPreset& preset : userPresets) presets.push_back(preset.toJson());
  Json overrides = Json::array();
  for (const ShortcutPresetOverridesEntry& entry : presetOverrides) overrides.push_back(entry.toJson());
  return Json{{"schemaVersion", schemaVersion},
              {"activePresetId", activePresetId.toStdString()},
              {"userPresets", std::move(presets)},
              {"presetOverrides", std::move(overrides)}};
}

// The version is kept as read and does not change how the rest is read.
ShortcutPresetStore ShortcutPresetStore::fromJson(const Json& json) {
  ShortcutPresetStore store;
  store.schemaVersion = jsonfields::intOr(json, "schemaVersion", 1);
  const auto active = json.find("activePresetId");
  if (active != json.end() && active->is_string()) {
    const QString id = QString::fromStdString(active->get<std::string>()).trimmed();
    // A blank id, such as one of spaces only, leaves the store's default active preset in place.
    if (!id.isEmpty()) store.activePresetId = id;
  }
  for (const Json& preset : objectItems(json, "userPresets")) store.userPresets.push_back(ShortcutPreset::fromJson(preset));
  for (const Json& entry : objectItems(json, "presetOverrides"))
    store.presetOverrides.push_back(ShortcutPresetOverridesEntry::fromJson(entry));
  return store;
}

}  // namespace tivro
