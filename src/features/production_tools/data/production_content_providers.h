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
inline const auto sqlProductionContentRepositoryProvider = Provider<std::shared_ptr<SqlProductionContentRepository>>(
    [](Ref& ref) {
      const std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
      if (!database)
        throw StateError(QStringLiteral(
            "appDatabaseProvider must be overridden before using production content repositories."));
      const CurrentWorkspaceScope scope = ref.watch(currentWorkspaceScopeProvider);
      return std::make_shared<SqlProductionContentRepository>(database, scope.isReady ? scope.workspaceId : QString());
    },
    {.name = "sqlProductionContentRepository"});

// What every consumer reads; tests put their own repository here.
inline const auto productionContentRepositoryProvider = Provider<std::shared_ptr<ProductionContentRepository>>(
    [](Ref& ref) -> std::shared_ptr<ProductionContentRepository> {
      return ref.watch(sqlProductionContentRepositoryProvider);
    },
    {.name = "productionContentRepository"});

inline const auto bibleVersionsProvider = FutureProvider<QStringList>(
    [](Ref ref) -> QCoro::Task<QStringList> {
      const auto repository = ref.watch(productionContentRepositoryProvider);
      co_return co_await repository->getBibleVersions();
    },
    {.name = "bibleVersions"});

inline const auto bibleBooksProvider = FutureProviderFamily<QStringList, QString>(
    [](Ref ref, QString version) -> QCoro::Task<QStringList> {
      const auto repository = ref.watch(productionContentRepositoryProvider);
      co_return co_await repository->getBibleBooks(version);
    },
    {.name = "bibleBooks"});

// Keyed by (book, version).
inline const auto bibleChaptersProvider = FutureProviderFamily<QList<int>, std::pair<QString, QString>>(
    [](Ref ref, std::pair<QString, QString> bookAndVersion) -> QCoro::Task<QList<int>> {
      const auto repository = ref.watch(productionContentRepositoryProvider);
      co_return co_await repository->getBibleChapters(bookAndVersion.second, bookAndVersion.first);
    },
    {.name = "bibleChapters"});

}  // namespace tivro
