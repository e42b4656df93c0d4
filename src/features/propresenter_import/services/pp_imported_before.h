#pragma once
// Whether anything of a scan was imported into a workspace before, by the external ids the
// writer gives presentations and playlists.
#include <memory>

#include <qcoro/qcorotask.h>

#include "shared/database/tivro_database.h"
#include "tivro_propresenter/src/source/pp_scan.h"

namespace tivro {

QCoro::Task<bool> ppImportedBefore(std::shared_ptr<TivroDatabase> db, QString targetWorkspaceId, PpScan scan);

}  // namespace tivro
