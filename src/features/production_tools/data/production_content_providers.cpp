/*
 * Connects the content repository to the open database and workspace, and builds the Bible lists
 * on it. The lists watch the repository through the interface provider, so a change of database or
 * workspace passes down to them.
 */
#include "features/production_tools/data/production_content_providers.h"

namespace tivro {

const Provider<std::shared_ptr<SqlProductionContentRepository>> sqlProductionContentRepositoryProvider(
    [](Ref& ref) {
      const std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
      // Fails here with a clear message instead of handing a null database to the repository.
      if (!database)
        throw StateError(QStringLiteral(
            "appDatabaseProvider must be overridden before using production content repositories."));
      // While the scope is not ready the repository gets an empty workspace id; because the scope
      // is watched, it is rebuilt once that changes.
      const CurrentWorkspaceScope scope = ref.watch(currentWorkspaceScopeProvider);
      return std::make_shared<SqlProductionContentRepository>(database, scope.isReady ? scope.workspaceId : QString());
    },
    {.name = "sqlProductionContentRepository"});

const Provider<std::shared_ptr<ProductionContentRepository>> productionContentRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<ProductionContentRepository> {
      return ref.watch(sqlProductionContentRepositoryProvider);
    },
    {.name = "productionContentRepository"});

const FutureProvider<QStringList> bibleVersionsProvider(
    [](Ref ref) -> QCoro::Task<QStringList> {
      // Watched before the first await, so the dependency is in place while the read is running.
      const auto repository = ref.watch(productionContentRepositoryProvider);
      co_return co_await repository->getBibleVersions();
    },
    {.name = "bibleVersions"});

const FutureProviderFamily<QStringList, QString> bibleBooksProvider(
    [](Ref ref, QString version) -> QCoro::Task<QStringList> {
      const auto repository = ref.watch(productionContentRepositoryProvider);
      co_return co_await repository->getBibleBooks(version);
    },
    {.name = "bibleBooks"});

const FutureProviderFamily<QList<int>, std::pair<QString, QString>> bibleChaptersProvider(
    [](Ref ref, std::pair<QString, QString> bookAndVersion) -> QCoro::Task<QList<int>> {
      const auto repository = ref.watch(productionContentRepositoryProvider);
      // The key is (book, version) but the call takes version first. Both are QString, so the
      // compiler would not notice a swap: ("John", "KJV") must become getBibleChapters("KJV",
      // "John").
      co_return co_await repository->getBibleChapters(bookAndVersion.second, bookAndVersion.first);
    },
    {.name = "bibleChapters"});

}  // namespace tivro
