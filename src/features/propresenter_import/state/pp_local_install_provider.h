#pragma once
// The ProPresenter install on this computer, looked for once on a worker when first read and
// kept while the program runs. An error of the search leaves the provider in error; the Data
// page then offers no install.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "platform/state/providers.h"
#include "tivro_propresenter/src/source/pp_local_install.h"

namespace tivro {

inline const auto ppLocalInstallProvider = FutureProvider<std::optional<PpLocalInstall>>(
    [](Ref) -> QCoro::Task<std::optional<PpLocalInstall>> {
      QFuture<std::optional<PpLocalInstall>> search = QtConcurrent::run(&findPpLocalInstall);
      co_return co_await search;
    },
    {.name = "ppLocalInstall"});

}  // namespace tivro
