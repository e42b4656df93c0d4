#pragma once
// The opened database of the main window's container: none unless start-up overrides it.
#include "platform/state/providers.h"
#include "shared/database/tivro_database.h"

#include <memory>

namespace tivro {

inline const auto appDatabaseProvider = Provider<std::shared_ptr<TivroDatabase>>(
    [](Ref&) { return std::shared_ptr<TivroDatabase>(); }, {.name = "appDatabase"});

}  // namespace tivro
