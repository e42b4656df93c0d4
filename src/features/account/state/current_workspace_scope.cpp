/*
 * Derives the current workspace and the library session key from the registry state. The scope and
 * the active id both watch the registry, and the key is joined from that id and the content
 * generation, so either a library switch or a raised generation gives a new key.
 */
#include "features/account/state/current_workspace_scope.h"

namespace tivro {

size_t qHash(const CurrentWorkspaceScope& scope, size_t seed) {
  return qHashMulti(seed, scope.workspaceId, scope.workspaceName, scope.isReady);
}

CurrentWorkspaceScope workspaceScopeOf(const LibraryRegistryState& registry) {
  // While loading, the default scope goes out: an empty id and isReady false, so
  // settingsWorkspaceIdFor() gives none.
  if (registry.load.isLoading()) return {};
  const std::optional<LibraryRecord> active = registry.active();
  // Without an active record the computer library's label stands in as the name, and the scope
  // still counts as ready.
  return {registry.activeWorkspaceId, active ? active->label : kComputerLibraryLabel, true};
}

QString librarySessionKey(const QString& workspaceId, qint64 contentGeneration) {
  // Workspace "w1" at generation 3 gives "w1#3".
  return workspaceId + QLatin1Char('#') + QString::number(contentGeneration);
}

const Provider<CurrentWorkspaceScope> currentWorkspaceScopeProvider(
    [](Ref& ref) { return workspaceScopeOf(ref.watch(libraryRegistryProvider)); }, {.name = "currentWorkspaceScope"});

const Provider<QString> activeWorkspaceIdProvider(
    [](Ref& ref) { return ref.watch(libraryRegistryProvider.select(&LibraryRegistryState::activeWorkspaceId)); },
    {.name = "activeWorkspaceId"});

const StateProvider<qint64> libraryContentGenerationProvider(
    [](Ref&) { return qint64(0); }, {.name = "libraryContentGeneration"});

const Provider<QString> librarySessionKeyProvider(
    [](Ref& ref) {
      return librarySessionKey(ref.watch(activeWorkspaceIdProvider), ref.watch(libraryContentGenerationProvider));
    },
    {.name = "librarySessionKey"});

}  // namespace tivro
