/*
 * Defines the database provider with a null pointer, so readers check before use.
 */
#include "shared/database/app_database_provider.h"

namespace tivro {

const Provider<std::shared_ptr<TivroDatabase>> appDatabaseProvider(
    [](Ref&) { return std::shared_ptr<TivroDatabase>(); }, {.name = "appDatabase"});

}  // namespace tivro
