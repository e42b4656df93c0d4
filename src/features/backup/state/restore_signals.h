#pragma once
// What a restore operation's body throws to end early; the runner turns each into an outcome.
#include <QString>
#include <optional>

#include "features/backup/data/backup_result.h"

namespace tivro {

struct RestoreOnAirNow {};
struct RestoreDraftsNow {};
struct RestoreStopNow {};
struct RestoreFailedNow {
  std::optional<BackupErrorKind> kind;
  std::optional<QString> detail;
};

}  // namespace tivro
