#include "app/boot/bootstrap.h"

#include "features/backup/state/account_restore_offers.h"
#include "features/backup/state/backup_engine.h"
#include "features/commands/keyboard_shortcuts_controller.h"
#include "features/commands/macro_controller.h"
#include "features/library_sidebar/ui/library_sidebar.h"
#include "features/media_library/ui/media_file_dialog.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/remote_control/state/remote_control_host.h"
#include "features/scripture/services/bible_translation_importer.h"
#include "features/scripture/state/scripture_settings_controller.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_workflow/state/recent_presentations_controller.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/shell/builtin_commands.h"
#include "platform/async/errors.h"
#include "platform/async/work_in_flight.h"
#include "platform/async/worker_stop.h"
#include "platform/log/log.h"
#include "shared/database/app_database_provider.h"
#include "shared/database/library_damage.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/boot/startup_providers.h"
#include "state/settings/settings_keys.h"
#include "state/settings/stored_read_problems.h"

#include <QSet>

namespace tivro {
namespace {

std::function<void()> markUpdating(QPointer<LibraryUpdating> updating) {
  return [updating] {
    if (updating) updating->set(true);
  };
}

// A stopped import's roll-back is waited for this long at most.
constexpr std::chrono::seconds kStoppedWorkWait{2};

// Long work still writing (an import) is stopped and rolled back first, so the placement's
// write and the close do not wait for it to end; work that began meanwhile is stopped too.
std::function<QCoro::Task<>()> closeLibraryAction(std::function<QCoro::Task<>()> flushPlacement,
                                                  std::shared_ptr<TivroDatabase> database,
                                                  std::function<QCoro::Task<>()> close) {
  return [flushPlacement, database, close]() -> QCoro::Task<> {
    // Work on the pool that nobody will wait for ends at its next item.
    WorkerStop::stopAll();
    if (database) database->stopRunningWork();
    // A stopped import takes back what it wrote before the library closes.
    const std::function<bool()> importing = [] { return WorkInFlight::any(); };
    co_await whileBusy(importing, kStoppedWorkWait);
    if (flushPlacement) co_await flushPlacement();
    if (database) database->stopRunningWork();
    if (close) co_await close();
  };
}

// A controller's load however it ended: a failed one has noted what it could not read.
QCoro::Task<> endOf(QCoro::Task<> load) {
  try {
    co_await std::move(load);
  } catch (...) {
  }
}

// Each settings row is read once, by the controller that shows and saves it; the start waits
// for those reads so that it can tell what they could not read.
QCoro::Task<> readEverySettingsRow(ProviderContainer& container) {
  co_await endOf(container.read(generalSettingsProvider.controller()).whenLoaded());
  co_await endOf(container.read(presentationSettingsProvider.controller()).loaded());
  co_await endOf(container.read(scriptureSettingsProvider.controller()).loaded());
  co_await endOf(container.read(remoteControlHostProvider.controller()).settingsRead());
  co_await endOf(container.read(displaySettingsProvider.controller()).whenLoaded());
  co_await endOf(container.read(stageDisplaySettingsProvider.controller()).loaded());
  co_await endOf(container.read(macroControllerProvider.controller()).loaded());
  co_await endOf(container.read(keyboardShortcutsProvider.controller()).loaded());
  co_await endOf(container.read(recentPresentationIdsProvider.controller()).loaded());
  co_await endOf(container.read(liveOnSelectProvider.controller()).loaded());
}

// The tables of the library's schema that its file lacks (renamed or dropped outside Tivro): what
// they hold can't be read, and no view that reads them would say why on its own.
QCoro::Task<QStringList> missingTables(std::shared_ptr<TivroDatabase> db) {
  const SqlResult found = co_await db->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
  QSet<QString> present;
  for (int row = 0; row < found.rowCount(); ++row) present.insert(found.value(row, 0).text());
  QStringList missing;
  for (const SqlTable* table : db->allSchemaEntities())
    if (!present.contains(table->actualTableName())) missing << table->actualTableName();
  co_return missing;
}

std::optional<BootNotice> unreadableRowsNotice(ProviderContainer& container, const QString& libraryPath) {
  const QMap<QString, ProblemWords> problems = container.read(storedReadProblemsProvider);
  if (problems.isEmpty()) return std::nullopt;
  // The Recent list is not held like the others: the next presentation opened starts it again and
  // the stored row is kept aside.
  QStringList held;
  QStringList recent;
  for (const QString& key : problems.keys())
    (key == kRecentPresentationsKey || key.endsWith(u'.' + kRecentPresentationsKey) ? recent : held) << key;
  QStringList text;
  if (!held.isEmpty())
    text << QStringLiteral("These settings in the library file %1 couldn’t be read: %2. They are kept as they are, "
                           "and changes to them aren’t saved.")
                .arg(libraryPath, held.join(QStringLiteral(", ")));
  if (!recent.isEmpty())
    text << QStringLiteral("The Recent list (%1) in the library file %2 couldn’t be read. The next presentation you "
                           "open starts a new list; the stored one is kept aside.")
                .arg(recent.join(QStringLiteral(", ")), libraryPath);
  return BootNotice{QStringLiteral("Some settings couldn’t be read"), text.join(u' ')};
}

// Once the library's one-time claim of older rows has answered, the sidebar's lists are read
// beside the start's last reads: the shell's first build then shows them, rather than being
// built empty and again as each comes in. The reads stay in the container, so a later answer
// of the claim only finds them read.
std::shared_ptr<ProviderSubscription> readSidebarAfterClaim(const std::shared_ptr<ProviderContainer>& container) {
  std::weak_ptr<ProviderContainer> weak = container;
  return std::make_shared<ProviderSubscription>(container->listen(
      workspaceDataMigrationProvider,
      [weak](const AsyncValue<bool>& claim) {
        if (claim.isLoading()) return;
        if (const std::shared_ptr<ProviderContainer> live = weak.lock()) Za4LibrarySidebar::startReading(*live);
      },
      {.fireImmediately = true}));
}

}  // namespace

QCoro::Task<> installBundledBibleTranslations(std::shared_ptr<TivroDatabase> database) {
  BibleTranslationImporter importer(std::move(database));
  co_await importer.ensureBundledPublicDomainTranslationsInstalled();
}

QCoro::Task<LibraryRegistryState> loadLibrariesAtBoot(std::shared_ptr<AppSettingsStore> settings) {
  co_return co_await loadLibraryRegistryState(settings, true);
}

QCoro::Task<BootResult> bootstrap(WindowController window, BootProgress* progress, LibraryUpdating* libraryUpdating,
                                  std::function<QCoro::Task<>()> flushPlacement, BootCollaborators with) {
  progress->advance(BootStep::preparing);
  AppBootstrapResult prepared;
  if (with.prepare) {
    prepared = co_await with.prepare();
  } else {
    const AppBootstrapService service;
    prepared = co_await service.bootstrap();
  }

  progress->advance(BootStep::openingLibrary);
  QPointer<LibraryUpdating> updating = libraryUpdating;
  OpenedLibrary library = co_await with.openLibrary(prepared.paths.databasePath, markUpdating(updating));
  if (with.registerExitHook) with.registerExitHook(closeLibraryAction(flushPlacement, library.database, library.close));
  GeneralSettings general;
  std::optional<StoredRead<GeneralSettings>> generalRead;  // handed to the settings controller
  std::optional<LibraryRegistryState> registry;
  std::vector<BootNotice> notices;
  try {
    // Stored text that cannot be read leaves the defaults for this start; the settings controller
    // then refuses to write over it. A failed read ends the step.
    const StoredRead<GeneralSettings> read = co_await getGeneralSettings(library.settings);
    if (read.isFailed()) std::rethrow_exception(read.error());
    if (read.hasValue()) general = read.value();
    generalRead = read;
    if (updating) updating->set(false);

    progress->advance(BootStep::loadingLibraries);
    if (with.loadLibraries && library.settings) registry = co_await with.loadLibraries(library.settings);
    if (registry && registry->load.isUnreadable())
      notices.push_back({QStringLiteral("The list of libraries couldn’t be read"), registry->unreadableText()});
    if (library.database) {
      const QString problem = co_await library.database->storageProblem();
      if (!problem.isEmpty()) notices.push_back({QStringLiteral("Changes can’t be saved"), problem});
      if (const QStringList missing = co_await missingTables(library.database); !missing.isEmpty())
        notices.push_back({QStringLiteral("Part of your library is missing"),
                           libraryMissingTablesText(library.database->path(), missing)});
    }
  } catch (const SqlError& e) {
    // The error card names the damaged file and what can be done, not only SQLite's words.
    if (!library.database) throw;
    if (e.isDamage() && library.database->damage())
      throw std::runtime_error(libraryDamageText(*library.database->damage()).toStdString());
    if (!isLibraryContentError(e)) throw;
    throw std::runtime_error(libraryUnreadableText(library.database->path(), e.message()).toStdString());
  }

  progress->advance(BootStep::loadingBibles);
  if (with.ensureBundledPublicDomainTranslationsInstalled && library.database) {
    try {
      co_await with.ensureBundledPublicDomainTranslationsInstalled(library.database);
    } catch (...) {
      logError(u"boot.biblesFailed", std::current_exception());
      notices.push_back({QStringLiteral("Bibles not installed"),
                         QStringLiteral("The Bibles that come with Tivro couldn’t be installed: ") +
                             exceptionText(std::current_exception()) +
                             QStringLiteral(" Tivro tries again at the next start.")});
    }
  }

  progress->advance(BootStep::starting);
  // Filled in once the controllers have read their rows, before anything reads it.
  auto told = std::make_shared<std::vector<BootNotice>>(std::move(notices));
  std::vector<Override> overrides{
      currentWindowControllerProvider.overrideWithValue(window),
      appSettingsStoreProvider.overrideWithValue(library.settings),
      appDatabaseProvider.overrideWithValue(library.database),
      usageCheckinLibraryExistedProvider.overrideWithValue(prepared.libraryExisted),
      libraryRegistryInitialStateProvider.overrideWithValue(registry),
      generalSettingsHandOverProvider.overrideWithValue(std::make_shared<GeneralSettingsHandOver>(GeneralSettingsHandOver{generalRead, generalRead})),
      bootNoticeProvider.overrideWith([told](Ref&) { return *told; }),
      // The account sheet offers the backup's restore through an interface of its own.
      accountRestoreOffersFromBackup(),
      // Media imports pick their files with the system dialog.
      mediaFileDialogOverride(),
      // Each feature's commands, registered from its own library.
      builtInCommandsOverride(),
  };
  overrides.insert(overrides.end(), with.extraOverrides.begin(), with.extraOverrides.end());
  auto container = std::make_shared<ProviderContainer>(std::move(overrides));
  // The library's one-time claim of older rows runs beside the reads below: the shell waits
  // for it, and is then built as soon as the start ends.
  std::shared_ptr<ProviderSubscription> shellReads;
  if (library.database) {
    shellReads = readSidebarAfterClaim(container);
  } else {
    container->read(workspaceDataMigrationProvider);
  }
  co_await container->read(appLayoutProvider.controller()).loaded();
  if (library.database) {
    co_await readEverySettingsRow(*container);
    if (std::optional<BootNotice> unreadable = unreadableRowsNotice(*container, library.database->path()))
      told->insert(told->begin(), *unreadable);
  }
  co_return BootResult{container, general, std::move(shellReads)};
}

}  // namespace tivro
