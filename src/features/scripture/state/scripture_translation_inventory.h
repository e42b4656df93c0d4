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
extern const FutureProvider<ScriptureTranslationInventory> scriptureTranslationInventoryProvider;

// The library's saved default when it is offered, else the first offered version; the saved
// default unchanged while the inventory loads or failed.
extern const Provider<std::optional<QString>> effectiveScriptureDefaultVersionProvider;

}  // namespace tivro
