#include "features/backup/state/backup_engine.h"

#include "platform/log/log.h"

namespace tivro {

QCoro::Task<bool> claimLegacyWorkspaceData(std::shared_ptr<TivroDatabase> db) {
  if (!db) co_return true;
  try {
    co_await db->claimLegacyWorkspaceData();
  } catch (...) {
    logError(u"backup.workspaceDataMigrationFailed", std::current_exception());
    throw;
  }
  co_return true;
}

QCoro::Task<> BackupEngine::flushOnQuit() { co_return; }

}  // namespace tivro
