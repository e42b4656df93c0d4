/*
 * Runs findPpLocalInstall on Qt's thread pool and awaits its future, so the reading thread is not
 * blocked during the search.
 */
#include "features/propresenter_import/state/pp_local_install_provider.h"

namespace tivro {

const FutureProvider<std::optional<PpLocalInstall>> ppLocalInstallProvider(
    [](Ref) -> QCoro::Task<std::optional<PpLocalInstall>> {
      QFuture<std::optional<PpLocalInstall>> search = QtConcurrent::run(&findPpLocalInstall);
      co_return co_await search;
    },
    {.name = "ppLocalInstall"});

}  // namespace tivro
