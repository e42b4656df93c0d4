#include "features/slides/state/slides_providers.h"

#include "platform/async/errors.h"

namespace tivro {
namespace {
QString slidesWorkspaceOf(const CurrentWorkspaceScope& scope) { return scope.isReady ? scope.workspaceId : QString(); }
}  // namespace

std::shared_ptr<SlidesRepository> makeSlidesRepository(Ref& ref) {
  std::shared_ptr<TivroDatabase> db = ref.watch(appDatabaseProvider);
  if (!db) throw UnimplementedError(QStringLiteral("appDatabaseProvider must be overridden before using slides repositories."));
  const QString workspace = ref.watch(currentWorkspaceScopeProvider.select(slidesWorkspaceOf));
  return std::make_shared<SqlSlidesRepository>(db, workspace, ref.read(clockProvider));
}

}  // namespace tivro
