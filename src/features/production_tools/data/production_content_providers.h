#pragma once
// The repository the production tools read through, and the Bible lists built on it. The lists
// read once when first watched and again only when their inputs change or a caller
// invalidates them (a restore does after installing translations).
#include "features/account/state/current_workspace_scope.h"
#include "features/production_tools/data/sql_production_content_repository.h"
#include "platform/async/errors.h"
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"

#include <utility>

namespace tivro {

// A new repository for a new database or another library.
extern const Provider<std::shared_ptr<SqlProductionContentRepository>> sqlProductionContentRepositoryProvider;

// What every consumer reads; tests put their own repository here.
extern const Provider<std::shared_ptr<ProductionContentRepository>> productionContentRepositoryProvider;

extern const FutureProvider<QStringList> bibleVersionsProvider;

extern const FutureProviderFamily<QStringList, QString> bibleBooksProvider;

// Keyed by (book, version).
extern const FutureProviderFamily<QList<int>, std::pair<QString, QString>> bibleChaptersProvider;

}  // namespace tivro
