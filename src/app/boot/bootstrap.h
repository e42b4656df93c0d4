#pragma once
// The five boot steps of the main window, strictly one after the other. The first failure ends
// them and is passed on (the boot gate shows it on its error card).
#include "app/boot/boot_progress.h"
#include "app/boot/library_opener.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "platform/engine/window_manager.h"
#include "platform/state/state.h"
#include "shared/bootstrap/app_bootstrap_service.h"
#include "state/settings/general_settings.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace tivro {

struct BootResult {
  std::shared_ptr<ProviderContainer> container;
  GeneralSettings generalSettings;
  // Starts the reads the shell's first build shows once the claim of older rows has answered;
  // it ends with the result.
  std::shared_ptr<ProviderSubscription> shellReads;
};

using StoreStep = std::function<QCoro::Task<>(std::shared_ptr<AppSettingsStore>)>;
// Runs only when a database was opened; it reads and writes the translation install records.
using DatabaseStep = std::function<QCoro::Task<>(std::shared_ptr<TivroDatabase>)>;

// Installs the Bible translations that ship with the program when their verse counts are short.
QCoro::Task<> installBundledBibleTranslations(std::shared_ptr<TivroDatabase> database);
using RegistryStep = std::function<QCoro::Task<LibraryRegistryState>(std::shared_ptr<AppSettingsStore>)>;

// The library registry as the boot step loads it: a pending switch applied first.
QCoro::Task<LibraryRegistryState> loadLibrariesAtBoot(std::shared_ptr<AppSettingsStore> settings);

// Each step's implementation; the defaults are the real ones.
struct BootCollaborators {
  std::function<QCoro::Task<AppBootstrapResult>()> prepare;
  LibraryOpener openLibrary = openLibraryFile;
  RegistryStep loadLibraries = loadLibrariesAtBoot;
  // Never fails: errors are logged and swallowed.
  DatabaseStep ensureBundledPublicDomainTranslationsInstalled = installBundledBibleTranslations;
  std::vector<Override> extraOverrides;  // tests: fake time and the like
  // Runs `close` when the application exits; the default hooks the main window's close.
  std::function<void(std::function<QCoro::Task<>()> close)> registerExitHook;
};

QCoro::Task<BootResult> bootstrap(WindowController window, BootProgress* progress, LibraryUpdating* libraryUpdating,
                                  std::function<QCoro::Task<>()> flushPlacement, BootCollaborators collaborators = {});

}  // namespace tivro
