#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

#include "features/library_scope/state/library_registry_controller.h"
#include "platform/state/state.h"

namespace tivro {

// Which workspace every scoped repository and setting reads now.
struct CurrentWorkspaceScope {
  QString workspaceId{};    // "" until the registry has loaded
  QString workspaceName{};  // for display only
  bool isReady = false;

  bool operator==(const CurrentWorkspaceScope&) const = default;
};
size_t qHash(const CurrentWorkspaceScope& scope, size_t seed = 0);

CurrentWorkspaceScope workspaceScopeOf(const LibraryRegistryState& registry);

extern const Provider<CurrentWorkspaceScope> currentWorkspaceScopeProvider;

// The registry's active id as it stands, also before it has loaded.
extern const Provider<QString> activeWorkspaceIdProvider;

// Raised by one each time a restore replaces the active library's whole content.
extern const StateProvider<qint64> libraryContentGenerationProvider;

// The workspace id, "#" and the library content generation number.
QString librarySessionKey(const QString& workspaceId, qint64 contentGeneration);

// Changes on every library switch and whole-content replacement: state that belongs to one
// library's content watches it and starts afresh.
extern const Provider<QString> librarySessionKeyProvider;

// The scope's workspace id once ready, else none (settings then use their plain keys).
inline std::optional<QString> settingsWorkspaceIdFor(const CurrentWorkspaceScope& scope) {
  return scope.isReady ? std::optional<QString>(scope.workspaceId) : std::nullopt;
}

// The same, read once; it does not subscribe.
template <class Reader>
std::optional<QString> settingsWorkspaceIdOf(Reader& reader) {
  const CurrentWorkspaceScope scope = reader.read(currentWorkspaceScopeProvider);
  if (!scope.isReady) return std::nullopt;
  return scope.workspaceId;
}

}  // namespace tivro
