#pragma once
// Which Bible translations are installed and which are offered in version lists: the small
// sample is offered only while no real translation is installed.
#include "features/production_tools/data/production_content_providers.h"
#include "features/scripture/state/scripture_settings_controller.h"
#include "shared/database/bible_translation_install.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace tivro {

struct ScriptureTranslationInventory {
  std::vector<BibleTranslationInstall> installs;         // by lower-cased display name
  std::vector<BibleTranslationInstall> visibleInstalls;  // offered in version lists

  bool operator==(const ScriptureTranslationInventory&) const = default;

  QStringList visibleVersions() const;
  std::optional<BibleTranslationInstall> sampleInstall() const;
  bool hasRealInstalledTranslations() const;
  int bundledPublicDomainCount() const;
  bool isSampleFallbackOnly() const;
  bool hidesSampleFallbackFromPrimaryList() const;

  // The preferred version (trimmed) when it is offered, else the first offered one.
  std::optional<QString> resolvePreferredVersion(const std::optional<QString>& preferred) const;
};

// Recomputed when the database changes or a caller invalidates it (a refresh, a restore).
inline const auto scriptureTranslationInventoryProvider = FutureProvider<ScriptureTranslationInventory>(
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
      for (const QString& version : versions)
        inventory.installs.push_back({version, version, QStringLiteral("Local Bible data"), false, false, 0, 0});
      inventory.visibleInstalls = inventory.installs;
      co_return inventory;
    },
    {.name = "scriptureTranslationInventory"});

// The library's saved default when it is offered, else the first offered version; the saved
// default unchanged while the inventory loads or failed.
inline const auto effectiveScriptureDefaultVersionProvider = Provider<std::optional<QString>>(
    [](Ref& ref) {
      const std::optional<QString> saved = ref.watch(scriptureSettingsProvider).settings.defaultVersion;
      const AsyncValue<ScriptureTranslationInventory> inventory = ref.watch(scriptureTranslationInventoryProvider);
      if (const ScriptureTranslationInventory* known = inventory.value()) return known->resolvePreferredVersion(saved);
      return saved;
    },
    {.name = "effectiveScriptureDefaultVersion"});

}  // namespace tivro
