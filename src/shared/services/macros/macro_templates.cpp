/*
 * Turns stored JSON into packs of macro templates and offers them together with one pack built
 * into the code. The readers call each other from the outside in: an installed pack reads its
 * manifest, the manifest its pack, the pack its templates, and a template its steps; the cached
 * index goes through the same signer, signature and state readers. Callers normally take the list
 * from availableMacroTemplatePacks, flatten it or look up an id in it, then call toMacro on the
 * template found. Results are values of their own, apart from the built-in pack, which is one
 * shared constant.
 */
#include "shared/services/macros/macro_templates.h"

#include "shared/utils/json_fields.h"

namespace tivro {

using namespace jsonfields;

namespace {

// The fallback is an empty string, so a caller cannot tell a missing member from a blank one.
QString trimmedOf(const Json& json, const char* key) { return stringOr(json, key, QString()).trimmed(); }

// Keeps missing apart from blank: no member gives none, while a member holding only spaces gives a
// present but empty string.
std::optional<QString> optionalTrimmed(const Json& json, const char* key) {
  if (std::optional<QString> value = optionalString(json, key)) return value->trimmed();
  return std::nullopt;
}

// String elements trimmed, empty ones dropped; order and repeats kept.
QStringList trimmedStrings(const Json& json, const char* key) {
  // For example, [" a ", "", "a"] gives ["a", "a"].
  QStringList out;
  for (const QString& s : stringsOf(json, key))
    if (const QString t = s.trimmed(); !t.isEmpty()) out << t;
  return out;
}

// Lets nested readers run without a null check: a missing member, or one that is not an object,
// reads as an empty object and every field takes its default. The result may point into `json`, so
// it must not outlive it.
const Json& objectOrEmpty(const Json& json, const char* key) {
  // Static because it is returned by reference; a local object would be gone by the time the
  // caller reads it.
  static const Json kEmpty = Json::object();
  const Json* value = member(json, key);
  return value && value->is_object() ? *value : kEmpty;
}

// The position is the enum value: reading casts the index to MacroTemplatePackTrustState, and
// writing indexes by the state. Both lists must therefore keep the same order and length, and
// changing a text changes which stored values are recognised.
constexpr const char* kTrustNames[] = {"trustedSigner", "unknownSigner", "knownSignerKeyMismatch", "invalidSignature",
                                       "unsupportedSignatureScheme"};
// Tied by position to MacroTemplatePackCompatibilityState in the same way; "legacy" at index 2 is
// the enumerator with value 2.
constexpr const char* kCompatibilityNames[] = {"compatible", "compatibleWithWarnings", "legacy", "futureUnsupported"};

// Trims the stored text, then compares it exactly, case included. With the compatibility names, "
// legacy " gives legacy, but "Legacy" matches nothing and gives the fallback, as does a missing
// member. N comes from the array, so the loop follows the length of the table.
template <class E, size_t N>
E templateEnumByName(const Json& json, const char* key, const char* const (&names)[N], E fallback) {
  const QString name = trimmedOf(json, key);
  for (size_t i = 0; i < N; ++i)
    if (name == QLatin1String(names[i])) return E(i);
  return fallback;
}

// An unknown or missing name falls to invalidSignature, so text that is not recognised never reads
// as trustedSigner.
MacroTemplatePackTrustState trustOf(const Json& json, const char* key) {
  return templateEnumByName(json, key, kTrustNames, MacroTemplatePackTrustState::invalidSignature);
}
// An unknown or missing name falls to futureUnsupported, so it never reads as compatible.
MacroTemplatePackCompatibilityState compatibilityOf(const Json& json, const char* key) {
  return templateEnumByName(json, key, kCompatibilityNames, MacroTemplatePackCompatibilityState::futureUnsupported);
}

MacroTemplatePackSignerIdentity signerOf(const Json& json) {
  MacroTemplatePackSignerIdentity s;
  s.id = trimmedOf(json, "id");
  s.name = trimmedOf(json, "name");
  s.keyId = trimmedOf(json, "keyId");
  s.keyFingerprint = trimmedOf(json, "keyFingerprint");
  s.publicKeyReference = trimmedOf(json, "publicKeyReference");
  s.issuer = optionalTrimmed(json, "issuer");
  s.notes = optionalTrimmed(json, "notes");
  return s;
}

// Scheme and hash are lowered so that values differing only in case compare equal; the key id and
// the signature text keep their case.
MacroTemplatePackSignatureMetadata signatureOf(const Json& json) {
  MacroTemplatePackSignatureMetadata s;
  s.signatureVersion = intOr(json, "signatureVersion", 1);
  s.scheme = trimmedOf(json, "scheme").toLower();
  s.keyId = trimmedOf(json, "keyId");
  s.payloadHash = trimmedOf(json, "payloadHash").toLower();
  s.signature = trimmedOf(json, "signature");
  return s;
}

MacroTemplatePackCompatibilitySpec compatibilitySpecOf(const Json& json) {
  MacroTemplatePackCompatibilitySpec s;
  s.macroSchemaMin = intOr(json, "macroSchemaMin", 1);
  s.macroSchemaMax = intOr(json, "macroSchemaMax", 1);
  // The fallback is the struct's own default, read before it is overwritten. It stands in only for
  // a missing member: stored blank text ends up empty, not as the default.
  s.runtimeProfile = stringOr(json, "runtimeProfile", s.runtimeProfile).trimmed();
  return s;
}

SignedMacroTemplatePackManifest manifestOf(const Json& json) {
  SignedMacroTemplatePackManifest m;
  m.manifestType = stringOr(json, "manifestType", m.manifestType).trimmed();
  m.manifestVersion = intOr(json, "manifestVersion", 1);
  // A manifest without a pack object gives a pack with an empty id, which
  // installedMacroTemplatePacks later drops.
  m.pack = MacroTemplatePackDefinition::fromJson(objectOrEmpty(json, "pack"));
  m.signer = signerOf(objectOrEmpty(json, "signer"));
  m.signature = signatureOf(objectOrEmpty(json, "signature"));
  m.compatibility = compatibilitySpecOf(objectOrEmpty(json, "compatibility"));
  return m;
}

MacroTemplatePackIndexEntry indexEntryOf(const Json& json) {
  MacroTemplatePackIndexEntry e;
  e.packId = trimmedOf(json, "packId");
  e.name = trimmedOf(json, "name");
  e.version = trimmedOf(json, "version");
  e.description = trimmedOf(json, "description");
  e.fetchReference = trimmedOf(json, "fetchReference");
  e.compatibilityState = compatibilityOf(json, "compatibilityState");
  e.compatibilitySummary = trimmedOf(json, "compatibilitySummary");
  e.migrationHints = trimmedStrings(json, "migrationHints");
  e.releaseNotes = optionalTrimmed(json, "releaseNotes");
  return e;
}

SignedMacroTemplatePackIndex packIndexOf(const Json& json) {
  SignedMacroTemplatePackIndex index;
  index.indexType = stringOr(json, "indexType", index.indexType).trimmed();
  index.schemaVersion = intOr(json, "schemaVersion", 1);
  index.indexVersion = intOr(json, "indexVersion", 1);
  index.signer = signerOf(objectOrEmpty(json, "signer"));
  index.signature = signatureOf(objectOrEmpty(json, "signature"));
  // Entries that are not objects are skipped. Unlike installed packs, an entry with an empty pack
  // id stays in the list.
  for (const Json& entry : arrayOr(json, "packs"))
    if (entry.is_object()) index.packs << indexEntryOf(entry);
  return index;
}

// The values are given by position, so they must follow the member order of
// MacroTemplateDefinition. The first three are all strings; swapping them would still compile.
MacroTemplateDefinition builtInTemplate(const char* id, const char* name, const char* description, QStringList tags,
                                        QList<MacroStep> steps, bool requireConfirmation) {
  return MacroTemplateDefinition{QString::fromUtf8(id),  QString::fromUtf8(name), QString::fromUtf8(description),
                                 std::move(tags),        std::move(steps),        requireConfirmation};
}

// Leaves args at its default, an empty object, so built-in steps carry no arguments.
MacroStep commandStep(const char* id) { return MacroCommandStep{QString::fromUtf8(id)}; }

}  // namespace

// The caller supplies the id and has to make it unique, since MacroStore::upsert removes every
// macro with the same id. The template's own id is not carried over, so the new macro keeps no
// link to it, and its steps are copies that can be edited freely.
MacroDefinition MacroTemplateDefinition::toMacro(const QString& macroId, const QString& macroName) const {
  MacroDefinition macro;
  macro.id = macroId;
  macro.name = macroName;
  macro.description = description;
  macro.tags = tags;
  macro.steps = steps;
  macro.requireConfirmation = requireConfirmation;
  return macro;
}

Json MacroTemplateDefinition::toJson() const {
  // Starts as an array so that a template without steps writes [] and not null.
  Json stepsJson = Json::array();
  for (const MacroStep& step : steps) stepsJson.push_back(step.toJson());
  return Json{{"id", id.toStdString()},
              {"name", name.toStdString()},
              {"description", description.toStdString()},
              {"tags", stringArray(tags)},
              {"requireConfirmation", requireConfirmation},
              {"steps", std::move(stepsJson)}};
}

MacroTemplateDefinition MacroTemplateDefinition::fromJson(const Json& json) {
  MacroTemplateDefinition t;
  t.id = trimmedOf(json, "id");
  t.name = trimmedOf(json, "name");
  t.description = trimmedOf(json, "description");
  // Tags are only trimmed here, not passed through normalizeMacroTags, so their order and repeats
  // survive.
  t.tags = trimmedStrings(json, "tags");
  t.requireConfirmation = boolOr(json, "requireConfirmation", false);
  // Steps that cannot be read are left out without a sign and the rest close up: of three steps
  // with an unknown type in the middle, the first and third remain.
  for (const Json& step : arrayOr(json, "steps"))
    if (step.is_object())
      if (std::optional<MacroStep> read = MacroStep::tryFromJson(step)) t.steps << std::move(*read);
  return t;
}

Json MacroTemplatePackDefinition::toJson() const {
  Json list = Json::array();
  for (const MacroTemplateDefinition& t : templates) list.push_back(t.toJson());
  return Json{{"packId", packId.toStdString()},
              {"name", name.toStdString()},
              {"version", version.toStdString()},
              {"description", description.toStdString()},
              {"templates", std::move(list)},
              {"migrationHints", stringArray(migrationHints)},
              {"compatibilityNotes", optionalText(compatibilityNotes)}};
}

// Template ids are checked neither for being empty nor for repeats; macroTemplateByIdFromPacks
// settles repeats by taking the first.
MacroTemplatePackDefinition MacroTemplatePackDefinition::fromJson(const Json& json) {
  MacroTemplatePackDefinition p;
  p.packId = trimmedOf(json, "packId");
  p.name = trimmedOf(json, "name");
  p.version = trimmedOf(json, "version");
  p.description = trimmedOf(json, "description");
  for (const Json& t : arrayOr(json, "templates"))
    if (t.is_object()) p.templates << MacroTemplateDefinition::fromJson(t);
  p.migrationHints = trimmedStrings(json, "migrationHints");
  p.compatibilityNotes = optionalTrimmed(json, "compatibilityNotes");
  return p;
}

// The state is used directly as the index, so it must be one of the declared enumerators.
QString macroTemplatePackTrustStateName(MacroTemplatePackTrustState state) {
  return QLatin1String(kTrustNames[int(state)]);
}
QString macroTemplatePackCompatibilityStateName(MacroTemplatePackCompatibilityState state) {
  return QLatin1String(kCompatibilityNames[int(state)]);
}

InstalledMacroTemplatePack readInstalledMacroTemplatePack(const Json& json, qint64 nowMs) {
  InstalledMacroTemplatePack pack;
  pack.manifest = manifestOf(objectOrEmpty(json, "manifest"));
  // The substitute time is not stored anywhere, so a pack without a time shows the `nowMs` of each
  // read.
  pack.installedAtEpochMs = intOr(json, "installedAtEpochMs", nowMs);
  pack.enabled = boolOr(json, "enabled", true);
  // Both states are taken as recorded at install; nothing is worked out again from the manifest.
  pack.trustStateAtInstall = trustOf(json, "trustStateAtInstall");
  pack.compatibilityStateAtInstall = compatibilityOf(json, "compatibilityStateAtInstall");
  pack.installWarnings = trimmedStrings(json, "installWarnings");
  return pack;
}

QList<InstalledMacroTemplatePack> installedMacroTemplatePacks(const MacroTemplatePackStore& store, qint64 nowMs) {
  QList<InstalledMacroTemplatePack> packs;
  // Needed because the member can hold any JSON value, and looping over an object would walk its
  // member values as if they were packs.
  if (!store.installedSharedPacks.is_array()) return packs;
  for (const Json& entry : store.installedSharedPacks) {
    if (!entry.is_object()) continue;
    InstalledMacroTemplatePack pack = readInstalledMacroTemplatePack(entry, nowMs);
    // The id is already trimmed, so one of only spaces is dropped too. Two packs with the same id
    // both stay.
    if (pack.manifest.pack.packId.isEmpty()) continue;
    packs << std::move(pack);
  }
  return packs;
}

std::optional<MacroTemplatePackIndexCacheSnapshot> macroTemplatePackIndexSnapshot(
    const MacroTemplatePackRemoteIndexCacheStore& store, qint64 nowMs) {
  if (!store.lastSnapshot || !store.lastSnapshot->is_object()) return std::nullopt;
  const Json& json = *store.lastSnapshot;
  MacroTemplatePackIndexCacheSnapshot s;
  s.indexReference = trimmedOf(json, "indexReference");
  s.fetchedAtEpochMs = intOr(json, "fetchedAtEpochMs", nowMs);
  s.trustState = trustOf(json, "trustState");
  s.compatibilityState = compatibilityOf(json, "compatibilityState");
  // Stays none when there is no index object, so a caller can tell a missing index from one whose
  // fields are all defaults.
  if (const Json* index = member(json, "index"); index && index->is_object()) s.index = packIndexOf(*index);
  for (const Json& issue : arrayOr(json, "issues")) {
    if (!issue.is_object()) continue;
    const QString message = trimmedOf(issue, "message");
    if (message.isEmpty()) continue;
    // Only the exact lower-case "error" counts as an error; "Error", other text or no severity
    // becomes a warning. Issues with a blank message have already been skipped.
    const bool error = trimmedOf(issue, "severity") == u"error";
    s.issues << MacroTemplatePackIssue{error ? MacroTemplatePackIssueSeverity::error : MacroTemplatePackIssueSeverity::warning,
                                       message};
  }
  return s;
}

// Built on the first call and kept until the program ends, so the reference stays valid. The three
// templates that run a presentation command ask for confirmation; the two that only switch
// workspace and focus the search do not.
const MacroTemplatePackDefinition& builtInMacroTemplatePack() {
  static const MacroTemplatePackDefinition pack{
      QStringLiteral("pack.tivro.operator.core"),
      QStringLiteral("Operator Core Pack"),
      QStringLiteral("1.0.0"),
      QStringLiteral("Curated live-operator templates for common show control and rehearsal flows."),
      {
          builtInTemplate("template.clearAudienceOutput", "Clear Audience Output",
                          "Clear the currently selected live output channel.", {QStringLiteral("Live Output")},
                          {commandStep("presentation.clearLive")}, true),
          builtInTemplate("template.sendPreviewToLive", "Send Preview to Live", "Promote the current preview to live output.",
                          {QStringLiteral("Live Output")}, {commandStep("presentation.goLive")}, true),
          builtInTemplate("template.openMediaAndFocusSearch", "Open Media and Focus Search",
                          "Switch to Media workspace and focus search.",
                          {QStringLiteral("Navigation"), QStringLiteral("Search")},
                          {commandStep("activity.switchMedia"), MacroDelayStep{120}, commandStep("search.focus")}, false),
          builtInTemplate("template.openScriptureAndFocusSearch", "Open Scripture and Focus Search",
                          "Switch to Scripture workspace and focus search.",
                          {QStringLiteral("Navigation"), QStringLiteral("Search")},
                          {commandStep("activity.switchScripture"), MacroDelayStep{120}, commandStep("search.focus")}, false),
          builtInTemplate("template.toggleBlackThenReturnToShow", "Toggle Black then Return to Show",
                          "Toggle black on the selected output, then return to Show workspace.",
                          {QStringLiteral("Live Output"), QStringLiteral("Navigation")},
                          {commandStep("presentation.toggleBlack"), MacroDelayStep{150}, commandStep("activity.switchTivro")},
                          true),
      },
      {QStringLiteral("Templates assume the current command IDs shipped with Tivro command registry."),
       QStringLiteral("Review live-impact templates in dry-run before assigning triggers.")},
      QStringLiteral("Compatible with Macro schema v1."),
  };
  return pack;
}

QList<MacroTemplatePackDefinition> availableMacroTemplatePacks(const MacroTemplatePackStore& store, qint64 nowMs) {
  // Putting the built-in pack first also gives it precedence: macroTemplateByIdFromPacks stops at
  // the first match, so an installed template with the same id does not replace a built-in one.
  QList<MacroTemplatePackDefinition> packs{builtInMacroTemplatePack()};
  for (const InstalledMacroTemplatePack& installed : installedMacroTemplatePacks(store, nowMs))
    if (installed.enabled) packs << installed.manifest.pack;
  return packs;
}

// Joins the lists in pack order and keeps repeated ids: packs of five and two templates give seven
// entries.
QList<MacroTemplateDefinition> templatesFromPacks(const QList<MacroTemplatePackDefinition>& packs) {
  QList<MacroTemplateDefinition> out;
  for (const MacroTemplatePackDefinition& pack : packs) out << pack.templates;
  return out;
}

// Returns a copy, so the result stays valid after the pack list is gone. An id that matches
// nothing gives none.
std::optional<MacroTemplateDefinition> macroTemplateByIdFromPacks(const QString& id,
                                                                  const QList<MacroTemplatePackDefinition>& packs) {
  for (const MacroTemplatePackDefinition& pack : packs)
    for (const MacroTemplateDefinition& t : pack.templates)
      if (t.id == id) return t;
  return std::nullopt;
}

}  // namespace tivro
