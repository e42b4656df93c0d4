#pragma once
#include "platform/state/providers.h"
#include "shared/database/tivro_database.h"

#include <memory>

namespace tivro {

// The one database; none until the start-up puts the opened one in its place.
inline const auto appDatabaseProvider = Provider<std::shared_ptr<TivroDatabase>>(
    [](Ref&) { return std::shared_ptr<TivroDatabase>(); }, {.name = "appDatabase"});

}  // namespace tivro
