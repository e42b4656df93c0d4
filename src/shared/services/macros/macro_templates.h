#pragma once
// Ready-made macros the operator turns into macros of their own, grouped in packs: the program's
// own pack, then the shared packs installed in a library. The installed packs and the cached pack
// index are only read here; nothing in the program fetches, installs or checks a pack.
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>

#include "shared/services/macros/macro_stores.h"

namespace tivro {

struct MacroTemplateDefinition {
  QString id{};
  QString name{};
  QString description{};
  QStringList tags{};
  QList<MacroStep> steps{};
  bool requireConfirmation = false;

  bool operator==(const MacroTemplateDefinition&) const = default;
  // Enabled, without trigger.
  MacroDefinition toMacro(const QString& macroId, const QString& macroName) const;
  nlohmann::ordered_json toJson() const;
  static MacroTemplateDefinition fromJson(const nlohmann::ordered_json& json);
};

struct MacroTemplatePackDefinition {
  QString packId{};
  QString name{};
  QString version{};
  QString description{};
  QList<MacroTemplateDefinition> templates{};
  QStringList migrationHints{};
  std::optional<QString> compatibilityNotes{};

  bool operator==(const MacroTemplatePackDefinition&) const = default;
  nlohmann::ordered_json toJson() const;
  static MacroTemplatePackDefinition fromJson(const nlohmann::ordered_json& json);
};

enum class MacroTemplatePackTrustState {
  trustedSigner,
  unknownSigner,
  knownSignerKeyMismatch,
  invalidSignature,
  unsupportedSignatureScheme
};
enum class MacroTemplatePackCompatibilityState { compatible, compatibleWithWarnings, legacy, futureUnsupported };
enum class MacroTemplatePackIssueSeverity { error, warning };

struct MacroTemplatePackSignerIdentity {
  QString id{};
  QString name{};
  QString keyId{};
  QString keyFingerprint{};
  QString publicKeyReference{};
  std::optional<QString> issuer{};
  std::optional<QString> notes{};
  bool operator==(const MacroTemplatePackSignerIdentity&) const = default;
};

struct MacroTemplatePackSignatureMetadata {
  qint64 signatureVersion = 1;
  QString scheme{};       // lower case
  QString keyId{};
  QString payloadHash{};  // lower case
  QString signature{};
  bool operator==(const MacroTemplatePackSignatureMetadata&) const = default;
};

struct MacroTemplatePackCompatibilitySpec {
  qint64 macroSchemaMin = 1;
  qint64 macroSchemaMax = 1;
  QString runtimeProfile = QStringLiteral("command-delay-v1");
  bool operator==(const MacroTemplatePackCompatibilitySpec&) const = default;
};

struct SignedMacroTemplatePackManifest {
  QString manifestType = QStringLiteral("tivro.macro.template_pack.manifest");
  qint64 manifestVersion = 1;
  MacroTemplatePackDefinition pack{};
  MacroTemplatePackSignerIdentity signer{};
  MacroTemplatePackSignatureMetadata signature{};
  MacroTemplatePackCompatibilitySpec compatibility{};
  bool operator==(const SignedMacroTemplatePackManifest&) const = default;
};

struct InstalledMacroTemplatePack {
  SignedMacroTemplatePackManifest manifest{};
  qint64 installedAtEpochMs = 0;
  bool enabled = true;
  MacroTemplatePackTrustState trustStateAtInstall = MacroTemplatePackTrustState::invalidSignature;
  MacroTemplatePackCompatibilityState compatibilityStateAtInstall = MacroTemplatePackCompatibilityState::futureUnsupported;
  QStringList installWarnings{};
  bool operator==(const InstalledMacroTemplatePack&) const = default;
};

struct MacroTemplatePackIndexEntry {
  QString packId{};
  QString name{};
  QString version{};
  QString description{};
  QString fetchReference{};
  MacroTemplatePackCompatibilityState compatibilityState = MacroTemplatePackCompatibilityState::futureUnsupported;
  QString compatibilitySummary{};
  QStringList migrationHints{};
  std::optional<QString> releaseNotes{};
  bool operator==(const MacroTemplatePackIndexEntry&) const = default;
};

struct SignedMacroTemplatePackIndex {
  QString indexType = QStringLiteral("tivro.macro.template_pack.index");
  qint64 schemaVersion = 1;
  qint64 indexVersion = 1;
  MacroTemplatePackSignerIdentity signer{};
  MacroTemplatePackSignatureMetadata signature{};
  QList<MacroTemplatePackIndexEntry> packs{};
  bool operator==(const SignedMacroTemplatePackIndex&) const = default;
};

struct MacroTemplatePackIssue {
  MacroTemplatePackIssueSeverity severity = MacroTemplatePackIssueSeverity::warning;
  QString message{};
  bool operator==(const MacroTemplatePackIssue&) const = default;
};

struct MacroTemplatePackIndexCacheSnapshot {
  QString indexReference{};
  qint64 fetchedAtEpochMs = 0;
  MacroTemplatePackTrustState trustState = MacroTemplatePackTrustState::invalidSignature;
  MacroTemplatePackCompatibilityState compatibilityState = MacroTemplatePackCompatibilityState::futureUnsupported;
  std::optional<SignedMacroTemplatePackIndex> index{};
  QList<MacroTemplatePackIssue> issues{};
  bool operator==(const MacroTemplatePackIndexCacheSnapshot&) const = default;
};

QString macroTemplatePackTrustStateName(MacroTemplatePackTrustState state);
QString macroTemplatePackCompatibilityStateName(MacroTemplatePackCompatibilityState state);

// The installed packs of a stored pack store, those without a pack id dropped. A pack without an
// install time gets `nowMs`. Throws on a member of the wrong kind.
QList<InstalledMacroTemplatePack> installedMacroTemplatePacks(const MacroTemplatePackStore& store, qint64 nowMs);
InstalledMacroTemplatePack readInstalledMacroTemplatePack(const nlohmann::ordered_json& json, qint64 nowMs);
// The cached index snapshot, none when there is none. Throws on a member of the wrong kind.
std::optional<MacroTemplatePackIndexCacheSnapshot> macroTemplatePackIndexSnapshot(
    const MacroTemplatePackRemoteIndexCacheStore& store, qint64 nowMs);

// The program's own pack, "Operator Core Pack".
const MacroTemplatePackDefinition& builtInMacroTemplatePack();

// The built-in pack, then each enabled installed pack in store order; trust and compatibility do
// not filter.
QList<MacroTemplatePackDefinition> availableMacroTemplatePacks(const MacroTemplatePackStore& store, qint64 nowMs);
QList<MacroTemplateDefinition> templatesFromPacks(const QList<MacroTemplatePackDefinition>& packs);
// The first template with exactly this id, pack by pack.
std::optional<MacroTemplateDefinition> macroTemplateByIdFromPacks(const QString& id,
                                                                  const QList<MacroTemplatePackDefinition>& packs);

}  // namespace tivro
