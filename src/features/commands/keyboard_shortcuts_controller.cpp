/*
 * Keeps the user's shortcut presets: loads them from the database, applies edits and publishes the
 * bindings in force. Every edit waits for the load, builds a changed store from the current state
 * and hands it to persistStore, which normalizes it, sets the state and then writes. Bindings have
 * three layers: the command's own defaults, the preset's base overrides and the user's overrides
 * of that preset. An override layer keeps only what differs from the layer below, and stateFor
 * derives the merged result from the store, so no edit patches the merged overrides directly.
 */
#include "features/commands/keyboard_shortcuts_controller.h"

#include <QRegularExpression>

#include "platform/async/outside_read.h"
#include "platform/log/log.h"
#include "state/settings/stored_read_problems.h"
#include "shared/services/shortcuts/shortcut_editor_service.h"
#include "shared/utils/json_fields.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

const QString kDefaultPreset = QString::fromLatin1(kDefaultShortcutPresetId);
const QString kImportedName = QStringLiteral("Imported Preset");
const char* const kPresetFileType = "tivro.shortcuts.preset";

const ShortcutPreset* shippedPreset(const QString& id) {
  for (const ShortcutPreset& preset : shippedShortcutPresets())
    if (preset.id == id) return &preset;
  return nullptr;
}

// A shipped preset first, else the user's.
const ShortcutPreset* presetById(const QString& id, const QList<ShortcutPreset>& userPresets) {
  // Shipped presets are searched first, so a user preset can never shadow a shipped one with the
  // same id.
  if (const ShortcutPreset* shipped = shippedPreset(id)) return shipped;
  for (const ShortcutPreset& preset : userPresets)
    if (preset.id == id) return &preset;
  return nullptr;
}

QString backticked(const QString& text) { return u'`' + text + u'`'; }

}  // namespace

// Lowercasing comes first, because the pattern would turn capitals into dashes. Each run of other
// characters becomes one dash, and dashes at the ends are cut: "My Keys (2)!" gives "my-keys-2". A
// name with no ASCII letter or digit leaves nothing and becomes "preset", so the result is never
// empty.
QString shortcutPresetSlug(const QString& name) {
  static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
  QString slug = name.toLower().replace(others, QStringLiteral("-"));
  while (slug.startsWith(u'-')) slug.remove(0, 1);
  while (slug.endsWith(u'-')) slug.chop(1);
  return slug.isEmpty() ? QStringLiteral("preset") : slug;
}

// Trims the ends and collapses inner whitespace, so "  My   Keys " becomes "My Keys". A blank name
// becomes empty, which callers treat as no name at all.
QString normalizeShortcutPresetName(const QString& name) { return name.simplified(); }

QList<ShortcutPreset> KeyboardShortcutsState::presets() const { return shippedShortcutPresets() + presetStore.userPresets; }

// An active id that matches no preset falls back to the first shipped preset, so callers always
// get a usable one. The result is a copy and does not depend on the state staying as it is.
ShortcutPreset KeyboardShortcutsState::activePreset() const {
  const ShortcutPreset* preset = presetById(presetStore.activePresetId, presetStore.userPresets);
  return preset ? *preset : shippedShortcutPresets().first();
}

// A member left unset in the changes keeps its current value. The four members are copied
// independently: changing presetStore here does not recompute the other three, which is the work
// of stateFor.
KeyboardShortcutsState KeyboardShortcutsState::copyWith(const Changes& c) const {
  return {.presetStore = c.presetStore.value_or(presetStore),
          .activePresetDefaults = c.activePresetDefaults.value_or(activePresetDefaults),
          .activePresetOverrides = c.activePresetOverrides.value_or(activePresetOverrides),
          .overrides = c.overrides.value_or(overrides)};
}

// The state starts out default constructed and is replaced when load() finishes, which is why the
// edits below wait for the load before they read it.
KeyboardShortcutsController::KeyboardShortcutsController(std::vector<CommandDefinition> commands,
                                                         std::shared_ptr<TivroDatabase> database,
                                                         std::optional<QString> workspaceId)
    : StateController(KeyboardShortcutsState{}),
      commands_(std::move(commands)),
      database_(std::move(database)),
      workspaceId_(std::move(workspaceId)) {}

const CommandDefinition* KeyboardShortcutsController::findCommand(const QString& id) const {
  for (const CommandDefinition& command : commands_)
    if (command.id == id) return &command;
  return nullptr;
}

// Only bindings for the given platform count. They are normalized and sorted because the canonical
// functions compare whole lists for equality, where a different order would look like a change. An
// unknown command gives an empty list, the same as a command without defaults on that platform.
QList<ShortcutBinding> KeyboardShortcutsController::commandDefaults(const QString& commandId, ShortcutPlatform platform) const {
  QList<ShortcutBinding> defaults;
  const CommandDefinition* command = findCommand(commandId);
  if (!command) return defaults;
  for (const ShortcutBinding& binding : command->defaultBindings)
    if (binding.platform == platform) defaults.push_back(ShortcutBindingValidator::normalizeBinding(binding, platform));
  return ShortcutBindingValidator::sortBindings(std::move(defaults));
}

QList<ShortcutBinding> KeyboardShortcutsController::presetDefaults(const QString& commandId, ShortcutPlatform platform,
                                                                   const ShortcutPreset& preset) const {
  // An entry wins even when its binding list is empty: that is how a preset leaves a command
  // without a key. Only a missing entry falls through to the command's own defaults.
  if (const KeyboardShortcutOverrideEntry* entry = preset.baseOverrides.entryFor(commandId, platform)) return entry->bindings;
  return commandDefaults(commandId, platform);
}

// Drops entries that merely restate the command's defaults. With a default of Ctrl+K, an entry for
// Ctrl+K goes, while Ctrl+J or an empty list stays.
KeyboardShortcutOverrides KeyboardShortcutsController::canonicalBaseOverrides(const KeyboardShortcutOverrides& overrides) const {
  KeyboardShortcutOverrides canonical;
  for (const KeyboardShortcutOverrideEntry& entry : overrides.entries)
    if (entry.bindings != commandDefaults(entry.commandId, entry.platform)) canonical = canonical.upsert(entry);
  return canonical;
}

// Same idea one layer up, compared with the preset rather than the command. If the preset moves a
// command from Ctrl+K to Ctrl+J, a user entry for Ctrl+J is dropped, but one for Ctrl+K is kept,
// although it equals the command's own default.
KeyboardShortcutOverrides KeyboardShortcutsController::canonicalPresetOverrides(const KeyboardShortcutOverrides& overrides,
                                                                                const ShortcutPreset& preset) const {
  KeyboardShortcutOverrides canonical;
  for (const KeyboardShortcutOverrideEntry& entry : overrides.entries)
    if (entry.bindings != presetDefaults(entry.commandId, entry.platform, preset)) canonical = canonical.upsert(entry);
  return canonical;
}

// Checks shipped and user presets alike. For "My Keys" the first id is user.my-keys, then
// user.my-keys.2, then user.my-keys.3. The id is fixed at creation: a later rename changes the
// name only.
QString KeyboardShortcutsController::generateUserPresetId(const QString& name) const {
  const QString base = QStringLiteral("user.") + shortcutPresetSlug(name);
  const QList<ShortcutPreset> presets = state().presets();
  const auto taken = [&](const QString& id) {
    return std::any_of(presets.begin(), presets.end(), [&](const ShortcutPreset& p) { return p.id == id; });
  };
  QString id = base;
  for (int n = 2; taken(id); ++n) id = base + u'.' + QString::number(n);
  return id;
}

// Brings any store, read or edited, into the one form the state holds. User presets are handled
// first, since the override entries and the active id are then checked against the surviving
// presets.
ShortcutPresetStore KeyboardShortcutsController::normalizeStore(const ShortcutPresetStore& store) const {
  QList<ShortcutPreset> presets;
  for (const ShortcutPreset& stored : store.userPresets) {
    const QString id = stored.id.trimmed();
    const QString name = normalizeShortcutPresetName(stored.name);
    // Skips presets without an id or name, and those whose id is already taken by a shipped preset
    // or an earlier user preset. The first of several duplicates therefore wins.
    if (id.isEmpty() || name.isEmpty() || presetById(id, presets)) continue;
    const KeyboardShortcutOverrides cleaned = kShortcutBindingValidator.validateOverrides(commands_, stored.baseOverrides).overrides;
    presets.push_back({.id = id, .name = name, .baseOverrides = canonicalBaseOverrides(cleaned), .isShipped = false});
  }
  // Sorting waits until duplicates are gone, so stored order decides which one wins. Being stable,
  // it leaves presets of equal name in stored order.
  std::stable_sort(presets.begin(), presets.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

  QList<ShortcutPresetOverridesEntry> entries;
  for (const ShortcutPresetOverridesEntry& stored : store.presetOverrides) {
    const ShortcutPreset* preset = presetById(stored.presetId, presets);
    // Overrides of a preset that no longer exists are dropped here, including those left after a
    // preset was deleted.
    if (!preset) continue;
    if (std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.presetId == stored.presetId; })) continue;
    const KeyboardShortcutOverrides cleaned = kShortcutBindingValidator.validateOverrides(commands_, stored.overrides).overrides;
    KeyboardShortcutOverrides canonical = canonicalPresetOverrides(cleaned, *preset);
    // An entry with nothing left after the comparison is not stored. A preset without an entry
    // means the user has changed nothing in it, and stateFor reads it that way.
    if (!canonical.entries.isEmpty()) entries.push_back({stored.presetId, std::move(canonical)});
  }
  // Skipped entries never counted as the first of their preset.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.presetId < b.presetId; });

  ShortcutPresetStore next;
  // A version of zero or below is stored as 1; a positive one is kept as it came.
  next.schemaVersion = store.schemaVersion > 0 ? store.schemaVersion : 1;
  // This lookup must come before the presets are moved into the result on the next line;
  // afterwards a user preset would not be found and the default would become active.
  next.activePresetId = presetById(store.activePresetId, presets) ? store.activePresetId : kDefaultPreset;
  next.userPresets = std::move(presets);
  next.presetOverrides = std::move(entries);
  return next;
}

// Expects a store that went through normalizeStore. The store is placed in the new state first
// because activePreset() looks the preset up there; the other three members are then filled from
// that preset and its user entry.
KeyboardShortcutsState KeyboardShortcutsController::stateFor(const ShortcutPresetStore& normalized) const {
  KeyboardShortcutsState next{.presetStore = normalized};
  const ShortcutPreset preset = next.activePreset();
  const ShortcutPresetOverridesEntry* user = normalized.overridesEntryForPreset(preset.id);
  next.activePresetDefaults = preset.baseOverrides;
  next.activePresetOverrides = user ? user->overrides : KeyboardShortcutOverrides{};
  next.overrides = mergeShortcutOverrides(preset.baseOverrides, next.activePresetOverrides);
  return next;
}

// Takes a shared pointer to the controller by value, so the coroutine keeps it alive across the
// database reads even if its owner lets go. Every way out settles the outcome, since edits wait on
// it.
QCoro::Task<> KeyboardShortcutsController::load(std::shared_ptr<KeyboardShortcutsController> self) {
  std::shared_ptr<LoadOutcome> outcome = self->load_;
  std::shared_ptr<TivroDatabase> db = self->database_;
  const std::optional<QString> workspace = self->workspaceId_;
  // Without a database the load counts as finished and the initial state stays, so edits still
  // work, in memory only.
  if (!db) {
    outcome->complete();
    co_return;
  }
  try {
    const auto fetched = co_await db->getShortcutPresetStore(workspace);
    const auto fetched2 = co_await db->getKeyboardShortcutOverrides(workspace);
    // Both reads are noted before either result is required, so a problem in the second is
    // recorded even when the first one throws.
    if (self->ref_ && self->mounted()) {
      noteStoredRead(*self->ref_, fetched);
      noteStoredRead(*self->ref_, fetched2);
    }
    const ShortcutPresetStore stored = fetched.require();
    const KeyboardShortcutOverrides legacy = fetched2.require();
    // A controller disposed of during the reads keeps its state untouched, but the outcome still
    // completes so that waiting edits resume and stop at their own check.
    if (!self->mounted()) {
      outcome->complete();
      co_return;
    }
    ShortcutPresetStore store = self->normalizeStore(stored);
    // The old value is taken over only while the store has neither user presets nor overrides;
    // once it has either, the old value is ignored.
    if (store.userPresets.isEmpty() && store.presetOverrides.isEmpty() && !legacy.entries.isEmpty()) {
      // The single overrides value of older versions becomes the user's overrides of Tivro Default.
      const ShortcutPreset& tivroDefault = shippedShortcutPresets().first();
      const KeyboardShortcutOverrides cleaned = kShortcutBindingValidator.validateOverrides(self->commands_, legacy).overrides;
      store = self->normalizeStore(store.setPresetOverrides(tivroDefault.id, self->canonicalPresetOverrides(cleaned, tivroDefault)));
    }
    // The cleaned (or moved) store is shown and saved with the next change: loading writes nothing.
    self->setState(self->stateFor(store));
  } catch (...) {
    logError(u"keyboardShortcuts.loadFailed", std::current_exception());
    outcome->fail(std::current_exception());
    co_return;
  }
  outcome->complete();
}

QCoro::Task<> KeyboardShortcutsController::waitForLoad() {
  // The local copy keeps the outcome alive while this waits, even if the controller goes away in
  // the meantime.
  std::shared_ptr<LoadOutcome> outcome = load_;
  co_await outcome->succeeded();
}

// The state changes before anything is written, so the new bindings apply at once and do not wait
// for the database. The store is taken by value because the coroutine outlives the caller's
// expression.
QCoro::Task<> KeyboardShortcutsController::persistStore(ShortcutPresetStore store) {
  const ShortcutPresetStore normalized = normalizeStore(store);
  const KeyboardShortcutsState next = stateFor(normalized);
  setState(next);
  // Database and workspace are copied into locals because the controller may be gone once a write
  // suspends; nothing after the first write touches a member.
  std::shared_ptr<TivroDatabase> db = database_;
  const std::optional<QString> workspace = workspaceId_;
  // Without a database or a workspace id the change lives in the state only.
  if (!mounted() || !db || !workspace) co_return;
  co_await db->setShortcutPresetStore(normalized, workspace);
  // The old single value is written along with the store. After a reset both are empty, so the
  // next load finds no old overrides to bring back.
  co_await db->setKeyboardShortcutOverrides(next.activePresetOverrides, workspace);
}

// Each operation checks `alive` after waiting for the load: a library switch disposes of this
// controller, and a disposed one touches nothing.

QCoro::Task<> KeyboardShortcutsController::switchActivePreset(QString presetId) {
  // Taken before the first suspension, while the controller is certain to exist; after the wait it
  // is the only thing that may be asked.
  auto alive = guard();
  co_await waitForLoad();
  if (!alive) co_return;
  // An id that matches no preset is not an error: normalizeStore replaces it with the default
  // preset.
  const ShortcutPresetStore store = state().presetStore.copyWith({.activePresetId = presetId.trimmed()});
  co_await persistStore(store);
}

QCoro::Task<QString> KeyboardShortcutsController::duplicateActivePreset(QString name) {
  auto alive = guard();
  co_await waitForLoad();
  if (!alive) co_return QString();
  QString presetName = normalizeShortcutPresetName(name);
  if (presetName.isEmpty()) presetName = state().activePreset().name + QStringLiteral(" Copy");
  const QString id = generateUserPresetId(presetName);
  // The merged overrides become the base of the copy, so it starts with the bindings in force now.
  // Its own user layer starts empty, and resetting the copy returns to this point, not to the
  // preset it came from.
  const ShortcutPreset preset{.id = id, .name = presetName, .baseOverrides = state().overrides};
  const ShortcutPresetStore store =
      state().presetStore.upsertUserPreset(preset).setPresetOverrides(id, {}).copyWith({.activePresetId = id});
  co_await persistStore(store);
  co_return id;
}

QCoro::Task<> KeyboardShortcutsController::renameUserPreset(QString presetId, QString name) {
  auto alive = guard();
  co_await waitForLoad();
  if (!alive) co_return;
  const QString presetName = normalizeShortcutPresetName(name);
  if (presetName.isEmpty()) throw std::invalid_argument("Preset name cannot be empty.");
  const ShortcutPreset* preset = state().presetStore.userPresetById(presetId);
  if (!preset) throw std::invalid_argument("Only user presets can be renamed.");
  // The preset keeps its id, so its overrides and an active selection stay attached to it.
  const ShortcutPresetStore store = state().presetStore.upsertUserPreset(preset->copyWith({.name = presetName}));
  co_await persistStore(store);
}

QCoro::Task<> KeyboardShortcutsController::deleteUserPreset(QString presetId) {
  auto alive = guard();
  co_await waitForLoad();
  if (!alive) co_return;
  if (!state().presetStore.userPresetById(presetId)) throw std::invalid_argument("Only user presets can be deleted.");
  ShortcutPresetStore store = state().presetStore.removeUserPreset(presetId);
  if (store.activePresetId == presetId) store = store.copyWith({.activePresetId = kDefaultPreset});
  co_await persistStore(store);
}

QCoro::Task<> KeyboardShortcutsController::setBindings(QString commandId, ShortcutPlatform platform,
                                                       QList<ShortcutBinding> bindings) {
  auto alive = guard();
  co_await waitForLoad();
  if (!alive) co_return;
  const CommandDefinition* command = findCommand(commandId);
  if (!command) {
    throw ShortcutBindingValidationException(QStringLiteral("Unknown command ") + backticked(commandId) +
                                             QStringLiteral(" cannot be updated."));
  }
  // The bindings are checked against this one command first; replaceOverrides then checks the
  // resulting set as a whole.
  const ShortcutBindingValidationResult checked = kShortcutBindingValidator.validateCommandBindings(bindings, *command, platform);
  if (checked.hasErrors()) throw ShortcutBindingValidationException(checked.issues.first().message);
  const KeyboardShortcutOverrides& user = state().activePresetOverrides;
  // Choosing exactly what the preset already gives removes the user's entry instead of storing a
  // copy, so the command follows the preset again.
  const KeyboardShortcutOverrides next = checked.bindings == presetDefaults(commandId, platform, state().activePreset())
                                             ? user.remove(commandId, platform)
                                             : user.upsert({commandId, platform, checked.bindings});
  co_await replaceOverrides(next);
}

QCoro::Task<> KeyboardShortcutsController::resetCommand(QString commandId, ShortcutPlatform platform) {
  auto alive = guard();
  co_await waitForLoad();
  if (!alive) co_return;
  // The command returns to the active preset's binding, which is the command's own default only
  // where the preset has no entry.
  const KeyboardShortcutOverrides next = state().activePresetOverrides.remove(commandId, platform);
  co_await replaceOverrides(next);
}

QCoro::Task<> KeyboardShortcutsController::replaceOverrides(KeyboardShortcutOverrides overrides) {
  auto alive = guard();
  co_await waitForLoad();
  if (!alive) co_return;
  const ShortcutOverridesValidationResult checked = kShortcutBindingValidator.validateOverrides(commands_, overrides);
  // An error stops the change before the state or the database is touched.
  if (checked.hasErrors()) throw ShortcutBindingValidationException(checked.issues.first().issue.message);
  const ShortcutPreset preset = state().activePreset();
  const ShortcutPresetStore store =
      state().presetStore.setPresetOverrides(preset.id, canonicalPresetOverrides(checked.overrides, preset));
  co_await persistStore(store);
}

// Clears only the user's layer of the active preset; the base overrides of the preset remain in
// force.
QCoro::Task<> KeyboardShortcutsController::resetActivePresetToDefaults() {
  KeyboardShortcutOverrides none;
  co_await replaceOverrides(std::move(none));
}

QString KeyboardShortcutsController::exportPresetJson() const {
  const ShortcutPreset preset = state().activePreset();
  Json payload = Json::object();
  payload["name"] = preset.name.toStdString();
  payload["sourcePresetId"] = preset.id.toStdString();
  // Writes the merged overrides, so the file carries the preset's base and the user's changes
  // together and does not need the source preset on the importing side.
  payload["overrides"] = state().overrides.toJson();
  Json file = Json::object();
  file["type"] = kPresetFileType;
  file["version"] = 1;
  file["preset"] = std::move(payload);
  // Invalid UTF-8 in a string is replaced rather than making the dump throw.
  return QString::fromStdString(file.dump(2, ' ', false, Json::error_handler_t::replace));
}

// Reads and checks the whole file before storing anything, so a rejected file leaves the presets
// as they were. A successful import adds a new preset and makes it active; it never overwrites an
// existing one.
QCoro::Task<ShortcutPresetImportResult> KeyboardShortcutsController::importPresetJson(QString text) {
  auto alive = guard();
  co_await waitForLoad();
  if (!alive) co_return ShortcutPresetImportResult{};

  const Json file = readOutside<ShortcutPresetFormatError>([&] { return Json::parse(text.toStdString()); },
                                                            [](const QString& why) { return ShortcutPresetFormatError(why.toStdString()); });
  if (!file.is_object()) throw ShortcutPresetFormatError("Shortcut preset file is not a JSON object.");

  ShortcutPresetImportResult result;
  QString name = kImportedName;
  KeyboardShortcutOverrides read;
  try {
    // A top-level "entries" member marks the bare form, which has no type, version or name to
    // check and so keeps the default name.
    if (file.contains("entries")) {
      read = KeyboardShortcutOverrides::fromJson(file);
      result.warnings.push_back({QStringLiteral("The file holds bare shortcut overrides; they were imported as “%1”.")
                                     .arg(kImportedName)});
    } else {
      const QString type = file.contains("type") && file["type"].is_string()
                               ? QString::fromStdString(file["type"].get<std::string>()).trimmed()
                               : QString();
      if (type != QLatin1String(kPresetFileType))
        throw ShortcutPresetFormatError("Unsupported preset file type. Expected `tivro.shortcuts.preset`.");
      const Json* version = jsonfields::member(file, "version");
      if (version && !version->is_number())
        throw ShortcutPresetFormatError("Preset format version " + version->dump() + " is not supported by this build.");
      // A missing version reads as 0 and is accepted like 1; a file with version 2 is refused.
      const qint64 number = jsonfields::intOr(file, "version", 0);
      if (number > 1)
        throw ShortcutPresetFormatError("Preset format version " + std::to_string(number) + " is not supported by this build.");
      const Json* preset = jsonfields::member(file, "preset");
      if (!preset || !preset->is_object()) throw ShortcutPresetFormatError("Preset file is missing `preset` payload.");
      const Json* presetName = jsonfields::member(*preset, "name");
      if (presetName && presetName->is_string())
        name = normalizeShortcutPresetName(QString::fromStdString(presetName->get<std::string>()));
      const Json* overrides = jsonfields::member(*preset, "overrides");
      if (!overrides || !overrides->is_object())
        throw ShortcutPresetFormatError("Preset file is missing `preset.overrides` payload.");
      read = KeyboardShortcutOverrides::fromJson(*overrides);
    }
  } catch (const ShortcutPresetFormatError&) {
    // Passed on unchanged, so that the handler below wraps only other exceptions.
    throw;
  } catch (const std::exception& e) {
    // A member of the wrong kind inside an entry or a binding.
    throw ShortcutPresetFormatError(e.what());
  }

  KeyboardShortcutOverrides kept;
  std::optional<QString> firstError;
  for (const KeyboardShortcutOverrideEntry& entry : read.entries) {
    const CommandDefinition* command = findCommand(entry.commandId);
    if (!command) {
      // An unknown command costs only its own entry and a warning, so a preset made with other
      // modules can still be imported.
      result.warnings.push_back({QStringLiteral("Ignored unknown command ") + backticked(entry.commandId) +
                                 QStringLiteral(" while importing preset.")});
      continue;
    }
    const ShortcutBindingValidationResult checked =
        kShortcutBindingValidator.validateCommandBindings(entry.bindings, *command, entry.platform);
    // The first error is remembered and thrown after the loop, so one invalid entry rejects the
    // entire import.
    if (!firstError && checked.hasErrors()) firstError = checked.issues.first().message;
    kept = kept.upsert({entry.commandId, entry.platform, checked.bindings});
  }
  if (firstError) throw ShortcutBindingValidationException(*firstError);

  // Covers a name that was present but blank; a missing name already kept the default.
  if (name.isEmpty()) name = kImportedName;
  const QString id = generateUserPresetId(name);
  const ShortcutPreset preset{.id = id, .name = name, .baseOverrides = canonicalBaseOverrides(kept)};
  const ShortcutPresetStore store =
      state().presetStore.upsertUserPreset(preset).setPresetOverrides(id, {}).copyWith({.activePresetId = id});
  co_await persistStore(store);
  result.presetId = id;
  co_return result;
}

std::shared_ptr<KeyboardShortcutsController> makeKeyboardShortcutsController(Ref& ref) {
  // The workspace, registry and database are watched, so a change in them leads to a new
  // controller with its own load rather than a change inside the old one.
  const std::optional<QString> workspace = ref.watch(currentWorkspaceScopeProvider.select(settingsWorkspaceIdFor));
  auto controller = std::make_shared<KeyboardShortcutsController>(ref.watch(moduleRegistryProvider)->commands(),
                                                                  ref.watch(appDatabaseProvider), workspace);
  // Set before load() starts, because the load uses it to note problems with the stored values.
  controller->ref_ = ref;
  // Not awaited: the task runs on by itself, and edits made meanwhile wait for its outcome.
  KeyboardShortcutsController::load(controller);
  return controller;
}

const ControllerProvider<KeyboardShortcutsController> keyboardShortcutsProvider(
    makeKeyboardShortcutsController, {.name = "keyboardShortcuts"});

}  // namespace tivro
