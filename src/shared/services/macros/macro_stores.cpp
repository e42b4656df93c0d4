/*
 * Converts macros, run records and their stores to and from JSON, and makes changed copies of the
 * stores. Reading goes from the store down to its macros and their steps; a member of the wrong
 * kind throws there, while the run history skips some bad entries and the template pack stores
 * turn a failed read into none. The changing methods are const and return a new store, so the
 * caller must keep the result.
 */
#include "shared/services/macros/macro_stores.h"

#include "shared/services/macros/macro_templates.h"
#include "shared/utils/json_fields.h"

#include <QSet>
#include <algorithm>

namespace tivro {

using namespace jsonfields;

namespace {

std::string text(const QString& s) { return s.toStdString(); }

// Finds the name's position in the table and casts it to the enum. The comparison is
// case-sensitive, and an unknown or empty name gives the fallback.
template <class E, size_t N>
E enumByName(const Json& json, const char* key, const char* const (&names)[N], E fallback) {
  const QString name = trimmedString(json, key);
  for (size_t i = 0; i < N; ++i)
    if (name == QLatin1String(names[i])) return E(i);
  return fallback;
}

// The position of a name in these three tables is the value of its enumerator, for writing as well
// as reading. A new enumerator needs its name at the same position, and changing a name makes
// stored records fall back.
constexpr const char* kRunSourceNames[] = {"manual", "keyboard", "remote"};
constexpr const char* kModeNames[] = {"normal", "dryRun"};
constexpr const char* kStatusNames[] = {"executed", "blocked", "failed", "canceled", "notFound", "requiresConfirmation"};

}  // namespace

QString macroRunSourceName(MacroRunSource source) { return QLatin1String(kRunSourceNames[int(source)]); }
QString macroExecutionModeName(MacroExecutionMode mode) { return QLatin1String(kModeNames[int(mode)]); }
QString macroExecutionStatusName(MacroExecutionStatus status) { return QLatin1String(kStatusNames[int(status)]); }

Json MacroCommandStep::toJson() const {
  // Arguments that are not an object are written as an empty one, so the reader meets an object
  // every time.
  return Json{{"type", "command"}, {"commandId", text(commandId)}, {"args", args.is_object() ? args : Json::object()}};
}

MacroCommandStep MacroCommandStep::fromJson(const Json& json) {
  MacroCommandStep step;
  step.commandId = trimmedString(json, "commandId");
  if (const Json* args = member(json, "args"); args && args->is_object()) step.args = *args;
  return step;
}

Json MacroDelayStep::toJson() const { return Json{{"type", "delay"}, {"delayMs", delayMs}}; }

// A missing delay becomes 0, which the execution engine refuses when the step is reached, not
// here.
MacroDelayStep MacroDelayStep::fromJson(const Json& json) { return MacroDelayStep{intOr(json, "delayMs", 0)}; }

Json MacroStep::toJson() const {
  return std::visit([](const auto& step) { return step.toJson(); }, value);
}

// The type is matched in lower case, so "Delay" is read as a delay step. None means an unknown
// type, which the caller may skip.
std::optional<MacroStep> MacroStep::tryFromJson(const Json& json) {
  const QString type = trimmedString(json, "type").toLower();
  if (type == u"command") return MacroStep(MacroCommandStep::fromJson(json));
  if (type == u"delay") return MacroStep(MacroDelayStep::fromJson(json));
  return std::nullopt;
}

// Cleans, de-duplicates and sorts: " Live  Show", "live show" and "Band" become "Band" and "Live
// Show". The first spelling of a tag is the one kept.
QStringList normalizeMacroTags(const QStringList& tags) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& tag : tags) {
    // Trims the ends and turns inner runs of white space into one space, so tags that differ only
    // in spacing count as the same.
    const QString clean = tag.simplified();
    if (clean.isEmpty()) continue;
    const QString key = clean.toLower();
    if (seen.contains(key)) continue;
    seen.insert(key);
    out << clean;
  }
  std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
  return out;
}

// Takes the strings out of a JSON array and passes them on; members of other kinds are dropped
// without an error, and anything but an array gives no tags.
QStringList normalizeMacroTags(const Json& tags) {
  QStringList strings;
  if (tags.is_array())
    for (const Json& tag : tags)
      if (tag.is_string()) strings << QString::fromStdString(tag.get<std::string>());
  return normalizeMacroTags(strings);
}

// An empty member of the changes means "keep the present value", so an empty trigger cannot remove
// one; clearTrigger is there for that.
MacroDefinition MacroDefinition::copyWith(const Changes& c) const {
  MacroDefinition next = *this;
  if (c.id) next.id = *c.id;
  if (c.name) next.name = *c.name;
  if (c.enabled) next.enabled = *c.enabled;
  if (c.steps) next.steps = *c.steps;
  if (c.trigger) next.trigger = c.trigger;
  if (c.requireConfirmation) next.requireConfirmation = *c.requireConfirmation;
  // Applied after the trigger, so clearing wins when both are given.
  if (c.clearTrigger) next.trigger.reset();
  return next;
}

Json MacroDefinition::toJson() const {
  Json stepsJson = Json::array();
  for (const MacroStep& step : steps) stepsJson.push_back(step.toJson());
  return Json{{"id", text(id)},
              {"name", text(name)},
              {"description", text(description)},
              {"tags", stringArray(tags)},
              {"enabled", enabled},
              {"steps", std::move(stepsJson)},
              {"trigger", trigger ? trigger->toJson() : Json(nullptr)},
              {"requireConfirmation", requireConfirmation}};
}

MacroDefinition MacroDefinition::fromJson(const Json& json) {
  MacroDefinition macro;
  macro.id = trimmedString(json, "id");
  macro.name = trimmedString(json, "name");
  macro.description = trimmedString(json, "description");
  macro.tags = normalizeMacroTags(arrayOr(json, "tags"));
  // A macro stored without this flag counts as enabled, and below, one without requireConfirmation
  // runs unasked.
  macro.enabled = boolOr(json, "enabled", true);
  macro.requireConfirmation = boolOr(json, "requireConfirmation", false);
  // A step of a kind this version does not know is left out; a member of the wrong kind makes
  // the macro unreadable.
  for (const Json& step : arrayOr(json, "steps")) {
    if (!step.is_object()) throw JsonFieldError("steps");
    // Leaving a step out moves the later ones up: if the second of three is unknown, the third is
    // read as index 1.
    if (std::optional<MacroStep> read = MacroStep::tryFromJson(step)) macro.steps << std::move(*read);
  }
  if (const Json* trigger = member(json, "trigger")) {
    if (!trigger->is_object()) throw JsonFieldError("trigger");
    macro.trigger = ShortcutBinding::fromJson(*trigger);
  }
  return macro;
}

// The pointer leads into this store's list, so it holds only while the store lives and the list is
// not changed. With duplicate ids the first one is found.
const MacroDefinition* MacroStore::macroById(const QString& id) const {
  for (const MacroDefinition& macro : macros)
    if (macro.id == id) return &macro;
  return nullptr;
}

// The macro goes to the end even when it replaces one: A, B, C with a new A becomes B, C, A.
// Removing first also keeps its id unique in the store.
MacroStore MacroStore::upsert(const MacroDefinition& macro) const {
  MacroStore next = remove(macro.id);
  next.macros << macro;
  return next;
}

// Drops every macro with the id and keeps the schema version; an unknown id gives an equal copy.
MacroStore MacroStore::remove(const QString& id) const {
  MacroStore next{schemaVersion, {}};
  for (const MacroDefinition& macro : macros)
    if (macro.id != id) next.macros << macro;
  return next;
}

Json MacroStore::toJson() const {
  Json list = Json::array();
  for (const MacroDefinition& macro : macros) list.push_back(macro.toJson());
  return Json{{"schemaVersion", schemaVersion}, {"macros", std::move(list)}};
}

MacroStore MacroStore::fromJson(const Json& json) {
  MacroStore store;
  store.schemaVersion = intOr(json, "schemaVersion", 1);
  for (const Json& macro : arrayOr(json, "macros")) {
    // One member that is not an object fails the whole store, so no macro is dropped unnoticed and
    // then lost at the next save.
    if (!macro.is_object()) throw JsonFieldError("macros");
    store.macros << MacroDefinition::fromJson(macro);
  }
  return store;
}

Json MacroRunRecord::toJson() const {
  return Json{{"runId", text(runId)},
              {"macroId", text(macroId)},
              {"macroName", text(macroName)},
              {"source", text(macroRunSourceName(source))},
              {"mode", text(macroExecutionModeName(mode))},
              {"startedAtEpochMs", startedAtEpochMs},
              {"endedAtEpochMs", endedAtEpochMs},
              {"durationMs", durationMs},
              {"status", text(macroExecutionStatusName(status))},
              {"failedStepIndex", failedStepIndex ? Json(*failedStepIndex) : Json(nullptr)},
              {"failedMessage", optionalText(failedMessage)},
              {"confirmationRequired", confirmationRequired},
              {"confirmationGranted", confirmationGranted},
              {"simulated", simulated}};
}

MacroRunRecord MacroRunRecord::fromJson(const Json& json) {
  MacroRunRecord r;
  r.runId = trimmedString(json, "runId");
  r.macroId = trimmedString(json, "macroId");
  r.macroName = trimmedString(json, "macroName");
  r.source = enumByName(json, "source", kRunSourceNames, MacroRunSource::manual);
  r.mode = enumByName(json, "mode", kModeNames, MacroExecutionMode::normal);
  // A status that cannot be recognised is read as failed, so a damaged record never passes for a
  // successful run.
  r.status = enumByName(json, "status", kStatusNames, MacroExecutionStatus::failed);
  r.startedAtEpochMs = intOr(json, "startedAtEpochMs", 0);
  r.endedAtEpochMs = intOr(json, "endedAtEpochMs", 0);
  r.durationMs = intOr(json, "durationMs", 0);
  r.failedStepIndex = optionalWholeNumber(json, "failedStepIndex");
  if (std::optional<QString> message = optionalString(json, "failedMessage")) r.failedMessage = message->trimmed();
  r.confirmationRequired = boolOr(json, "confirmationRequired", false);
  r.confirmationGranted = boolOr(json, "confirmationGranted", false);
  r.simulated = boolOr(json, "simulated", false);
  return r;
}

// Puts the record first and copies the older ones behind it until the limit is reached. If the
// limit were 3, adding r4 to r3, r2, r1 would give r4, r3, r2.
MacroRunHistoryStore MacroRunHistoryStore::append(const MacroRunRecord& record) const {
  MacroRunHistoryStore next{schemaVersion, {record}};
  for (const MacroRunRecord& run : runs) {
    if (next.runs.size() >= kMacroRunHistoryLimit) break;
    next.runs << run;
  }
  return next;
}

Json MacroRunHistoryStore::toJson() const {
  Json list = Json::array();
  for (const MacroRunRecord& run : runs) list.push_back(run.toJson());
  return Json{{"schemaVersion", schemaVersion}, {"runs", std::move(list)}};
}

// Reads more leniently than the macro store: a missing list or one of another kind gives an empty
// history, and members that are not objects are skipped. What MacroRunRecord::fromJson throws is
// not caught here.
MacroRunHistoryStore MacroRunHistoryStore::fromJson(const Json& json) {
  MacroRunHistoryStore history;
  history.schemaVersion = intOr(json, "schemaVersion", 1);
  if (const Json* runs = member(json, "runs"); runs && runs->is_array()) {
    for (const Json& run : *runs) {
      if (!run.is_object()) continue;
      MacroRunRecord record = MacroRunRecord::fromJson(run);
      // A run without its own id or its macro's id is dropped, since it could not be told apart or
      // traced to a macro.
      if (record.runId.isEmpty() || record.macroId.isEmpty()) continue;
      history.runs << std::move(record);
    }
  }
  // Puts the latest start first, the order append() relies on when it cuts from the end. Runs with
  // equal start times keep their stored order.
  std::stable_sort(history.runs.begin(), history.runs.end(), [](const MacroRunRecord& a, const MacroRunRecord& b) {
    return a.startedAtEpochMs > b.startedAtEpochMs;
  });
  return history;
}

std::optional<MacroTemplatePackStore> MacroTemplatePackStore::fromJson(const Json& json) {
  return readOrNone<MacroTemplatePackStore>([&] {
    MacroTemplatePackStore store{intOr(json, "schemaVersion", 1), arrayOr(json, "installedSharedPacks")};
    // The packs it returns are not needed; the call is made so that its checks run before the
    // store is accepted.
    installedMacroTemplatePacks(store, 0);  // a member of the wrong kind fails the whole read
    return store;
  });
}

std::optional<MacroTemplatePackRemoteIndexCacheStore> MacroTemplatePackRemoteIndexCacheStore::fromJson(
    const Json& json) {
  return readOrNone<MacroTemplatePackRemoteIndexCacheStore>([&] {
    MacroTemplatePackRemoteIndexCacheStore s;
    s.schemaVersion = intOr(json, "schemaVersion", 1);
    // A snapshot that is not an object is treated as absent, while wrong members inside an object
    // are left to the check below.
    if (const Json* snapshot = member(json, "lastSnapshot"); snapshot && snapshot->is_object()) s.lastSnapshot = *snapshot;
    macroTemplatePackIndexSnapshot(s, 0);  // the same for the snapshot
    return s;
  });
}

}  // namespace tivro
