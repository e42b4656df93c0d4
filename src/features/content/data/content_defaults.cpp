// The workspace defaults new content falls back on: its default library and its transition.
#include "features/content/data/content_scope.h"

namespace tivro {

QCoro::Task<QString> ensureDefaultLibraryId(ContentScope scope) {
  const std::optional<QString> workspace = scope.workspaceValue();
  co_return co_await scope.db->ensureDefaultLibrary(scope.run(), workspace);
}

QCoro::Task<PresentationTransition> defaultPresentationTransition(ContentScope scope) {
  const std::optional<QString> workspace = scope.workspaceValue();
  const auto fetched = co_await scope.db->getPresentationSettings(workspace);
  const PresentationSettings settings = fetched.require();
  co_return settings.defaultTransition;
}

}  // namespace tivro
