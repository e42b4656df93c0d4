#include "features/content/state/content_providers.h"

#include "platform/async/errors.h"

namespace tivro {

QString contentWorkspaceIdOf(const CurrentWorkspaceScope& scope) { return scope.isReady ? scope.workspaceId : QString(); }

std::shared_ptr<SqlContentRepository> makeSqlContentRepository(Ref& ref) {
  std::shared_ptr<TivroDatabase> db = ref.watch(appDatabaseProvider);
  if (!db) throw UnimplementedError(QStringLiteral("appDatabaseProvider must be overridden before using content repositories."));
  const QString workspace = ref.watch(currentWorkspaceScopeProvider.select(contentWorkspaceIdOf));
  return std::make_shared<SqlContentRepository>(db, workspace, ref.read(clockProvider));
}

PresentationTypeSet allPresentationTypes() {
  PresentationTypeSet set;
  for (PresentationType t : kAllPresentationTypes) set.insert(t);
  return set;
}

}  // namespace tivro
