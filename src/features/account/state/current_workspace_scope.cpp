#include "features/account/state/current_workspace_scope.h"

namespace tivro {

size_t qHash(const CurrentWorkspaceScope& scope, size_t seed) {
  return qHashMulti(seed, scope.workspaceId, scope.workspaceName, scope.isReady);
}

CurrentWorkspaceScope workspaceScopeOf(const LibraryRegistryState& registry) {
  if (!registry.loaded) return {};
  const std::optional<LibraryRecord> active = registry.active();
  return {registry.activeWorkspaceId, active ? active->label : kComputerLibraryLabel, true};
}

QString librarySessionKey(const QString& workspaceId, qint64 contentGeneration) {
  return workspaceId + QLatin1Char('#') + QString::number(contentGeneration);
}

}  // namespace tivro
