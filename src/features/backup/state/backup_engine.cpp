#include "features/backup/state/backup_engine.h"

namespace tivro {

QCoro::Task<> BackupEngine::flushOnQuit() { co_return; }

}  // namespace tivro
