#pragma once
// The ProPresenter install on this computer, looked for once on a worker when first read and
// kept while the program runs. An error of the search leaves the provider in error; the Data
// page then offers no install.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "platform/state/providers.h"
#include "tivro_propresenter/src/source/pp_local_install.h"

namespace tivro {

extern const FutureProvider<std::optional<PpLocalInstall>> ppLocalInstallProvider;

}  // namespace tivro
