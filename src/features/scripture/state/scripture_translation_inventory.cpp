/*
 * Answers which translations exist and which one to use by default. The provider fills two lists,
 * everything installed and what version lists may offer, from the database or else from the
 * content repository. The questions about the sample look at the full list, while choosing a
 * version looks only at the offered one. The effective default then joins that choice with the
 * saved setting.
 */
#include "features/scripture/state/scripture_translation_inventory.h"

#include <algorithm>

namespace tivro {
namespace {

bool isSample(const BibleTranslationInstall& install) {
  return install.version == QLatin1String(kSampleBibleVersion);
}

}  // namespace

QStringList ScriptureTranslationInventory::visibleVersions() const {
  QStringList versions;
  for (const BibleTranslationInstall& install : visibleInstalls) versions << install.version;
  return versions;
}

std::optional<BibleTranslationInstall> ScriptureTranslationInventory::sampleInstall() const {
  const auto it = std::find_if(installs.begin(), installs.end(), isSample);
  if (it == installs.end()) return std::nullopt;
  return *it;
}

// False for an empty inventory too, so "no real translation" does not imply that the sample is
// there.
bool ScriptureTranslationInventory::hasRealInstalledTranslations() const {
  return std::any_of(installs.begin(), installs.end(), [](const auto& i) { return !isSample(i); });
}

int ScriptureTranslationInventory::bundledPublicDomainCount() const {
  return int(std::count_if(installs.begin(), installs.end(),
                           [](const BibleTranslationInstall& i) { return i.isBundled && i.isPublicDomain; }));
}

// This and hidesSampleFallbackFromPrimaryList both need the sample and split on whether a real
// translation stands beside it. The sample alone makes this one true, the sample plus one other
// makes the second true, and without the sample both are false.
bool ScriptureTranslationInventory::isSampleFallbackOnly() const {
  return !hasRealInstalledTranslations() && sampleInstall().has_value();
}

bool ScriptureTranslationInventory::hidesSampleFallbackFromPrimaryList() const {
  return hasRealInstalledTranslations() && sampleInstall().has_value();
}

std::optional<QString> ScriptureTranslationInventory::resolvePreferredVersion(
    const std::optional<QString>& preferred) const {
  const QStringList versions = visibleVersions();
  if (preferred) {
    const QString trimmed = preferred->trimmed();
    // With "A" and "B" offered, " B " gives "B", while "C" or no preference gives "A".
    if (versions.contains(trimmed)) return trimmed;
  }
  if (versions.isEmpty()) return std::nullopt;
  return versions.front();
}

const FutureProvider<ScriptureTranslationInventory> scriptureTranslationInventoryProvider(
    [](Ref ref) -> QCoro::Task<ScriptureTranslationInventory> {
      const std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
      ScriptureTranslationInventory inventory;
      if (database) {
        inventory.installs = co_await database->getBibleTranslationInstalls();
        inventory.visibleInstalls = co_await database->getVisibleBibleTranslationInstalls();
        co_return inventory;
      }
      // Only containers that bring their own repository get here.
      const auto repository = ref.watch(productionContentRepositoryProvider);
      const QStringList versions = co_await repository->getBibleVersions();
      // The repository knows only version names, so the name doubles as the display name and the
      // rest gets neutral values.
      for (const QString& version : versions)
        inventory.installs.push_back({version, version, QStringLiteral("Local Bible data"), false, false, 0, 0});
      // Nothing is filtered on this path: whatever the repository lists is offered.
      inventory.visibleInstalls = inventory.installs;
      co_return inventory;
    },
    {.name = "scriptureTranslationInventory"});

const Provider<std::optional<QString>> effectiveScriptureDefaultVersionProvider(
    [](Ref& ref) {
      const std::optional<QString> saved = ref.watch(scriptureSettingsProvider).settings.defaultVersion;
      const AsyncValue<ScriptureTranslationInventory> inventory = ref.watch(scriptureTranslationInventoryProvider);
      // A loaded but empty inventory gives no default even when one is saved; only an inventory
      // without a value lets the saved one through unchecked.
      if (const ScriptureTranslationInventory* known = inventory.value()) return known->resolvePreferredVersion(saved);
      return saved;
    },
    {.name = "effectiveScriptureDefaultVersion"});

}  // namespace tivro
