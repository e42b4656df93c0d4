#pragma once
// The opened database of the main window's container: none unless start-up overrides it.
#include "platform/state/providers.h"
#include "shared/database/tivro_database.h"

#include <memory>

namespace tivro {

extern const Provider<std::shared_ptr<TivroDatabase>> appDatabaseProvider;

}  // namespace tivro
