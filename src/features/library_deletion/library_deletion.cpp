/*
 * Deletes a library in a fixed order: check, switch away if it is active, check again, remove its
 * rows and registry entry in one transaction, then clear the backup and restore state and the
 * media files. Callers reach this through the function that libraryDeletionProvider hands out. A
 * refusal or a failed transaction throws before the later steps, so files are touched only once
 * the rows are gone.
 */
#include "features/library_deletion/library_deletion.h"

#include "features/backup/state/backup_engine.h"
#include "features/backup/state/restore_controller.h"
#include "features/library_scope/data/library_registry_store.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/media/services/media_storage.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/async/errors.h"
#include "shared/database/app_database_provider.h"
#include "shared/database/transaction_settings.h"

namespace tivro {

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> removeLibraryRows(SqlExecutor tx, std::shared_ptr<TivroDatabase> db, QString workspaceId,
                                QStringList knownIds) {
  co_await db->deleteWorkspace(tx, workspaceId, knownIds);
  // This store writes through the same tx, so the registry entry and the rows are removed together
  // or not at all.
  const LibraryRegistryStore registry(std::make_shared<TransactionSettings>(db.get(), tx));
  co_await registry.remove(workspaceId);
}

}  // namespace

QString toString(LibraryDeletionRefusal refusal) {
  switch (refusal) {
    case LibraryDeletionRefusal::onAir: return u"LibraryDeletionRefusal.onAir"_s;
    case LibraryDeletionRefusal::backupNotUpToDate: return u"LibraryDeletionRefusal.backupNotUpToDate"_s;
  }
  // Reached only by a value outside the enum.
  return {};
}

// For onAir, what() reads "LibraryDeletionRefused(LibraryDeletionRefusal.onAir)".
LibraryDeletionRefused::LibraryDeletionRefused(LibraryDeletionRefusal refusal)
    : std::runtime_error((u"LibraryDeletionRefused("_s + toString(refusal) + u')').toStdString()), refusal_(refusal) {}

// Watches the engine, so the answer for a workspace follows the backup's state.
const ProviderFamily<bool, QString> libraryDeletionAllowedProvider(
    [](Ref& ref, const QString& workspaceId) { return ref.watch(backupEngineProvider).deletionAllowed(workspaceId); },
    {.name = "libraryDeletionAllowed"});

// The computer library is a caller's error, not a refusal. When both refusals apply, onAir is the
// one thrown.
void checkLibraryDeletable(Ref& ref, const QString& workspaceId) {
  if (workspaceId == kComputerWorkspaceId)
    throw ArgumentError(u"workspaceId"_s, u"The computer library cannot be deleted"_s, workspaceId);
  if (ref.read(anythingOnAirProvider)) throw LibraryDeletionRefused(LibraryDeletionRefusal::onAir);
  if (!ref.read(libraryDeletionAllowedProvider(workspaceId)))
    throw LibraryDeletionRefused(LibraryDeletionRefusal::backupNotUpToDate);
}

QCoro::Task<> deleteChurchLibrary(Ref ref, QString workspaceId) {
  checkLibraryDeletable(ref, workspaceId);
  const std::shared_ptr<TivroDatabase> db = ref.read(appDatabaseProvider);
  if (!db) co_return;
  LibraryRegistryController& registry = ref.read(libraryRegistryProvider.controller());
  co_await registry.load();
  // Views stop reading the library before its rows go.
  if (registry.state().activeWorkspaceId == workspaceId) co_await registry.activate(kComputerWorkspaceId);
  // The state is read again, because activate returning doesn't prove that the switch happened.
  if (registry.state().activeWorkspaceId == workspaceId) throw StateError(u"Library is still active; refusing to delete it"_s);
  // Air or the backup may have changed while the switch ran.
  checkLibraryDeletable(ref, workspaceId);

  // Asked before the transaction, while the rows that name the files still exist.
  const QStringList files = co_await db->mediaFilePathsOnlyIn(workspaceId);
  QStringList known;
  // The registry is reloaded only after the transaction, so this list still holds the library
  // being deleted.
  for (const LibraryRecord& record : registry.state().libraries) known << record.workspaceId;
  const std::function<QCoro::Task<>(SqlExecutor&)> body = [db, workspaceId, known](SqlExecutor& tx) {
    return removeLibraryRows(tx, db, workspaceId, known);
  };
  co_await db->transaction(body);
  // The entry was removed beneath the controller, whose state lists it until this reload.
  co_await registry.load();

  co_await ref.read(backupEngineProvider.controller()).forgetLibrary(workspaceId);
  const std::shared_ptr<RestoreController> restore = ref.read(restoreControllerProvider);
  if (restore) co_await restore->forgetLibrary(workspaceId);

  const std::shared_ptr<MediaStorageService> storage = ref.read(mediaStorageServiceProvider);
  for (const QString& file : files) {
    try {
      co_await storage->deleteManagedAsset(file);
    } catch (...) {
      // Left on disk; the next file is still tried.
    }
  }
}

const Provider<LibraryDeletion> libraryDeletionProvider(
    [](Ref& ref) -> LibraryDeletion {
      // The returned function outlives this call, so it keeps its own Ref and not the reference.
      Ref held = ref;
      return [held](QString workspaceId) { return deleteChurchLibrary(held, std::move(workspaceId)); };
    },
    {.name = "libraryDeletion"});

}  // namespace tivro
