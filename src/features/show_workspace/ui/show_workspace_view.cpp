#include "features/show_workspace/ui/show_workspace_view.h"

#include "features/shell_actions/tivro_shell_actions.h"
#include "features/show_workspace/ui/za4_edit_rows.h"
#include "platform/log/log.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {
namespace {

QCoro::Task<> pasteLyrics(std::shared_ptr<TivroShellActions> actions) {
  try {
    auto pasting = actions->pasteLyricsIntoActivePresentation();
    co_await std::move(pasting);
  } catch (...) {
    logError(u"showWorkspace.pasteLyricsFailed", std::current_exception());
  }
}

}  // namespace

QWidget* makeShowWorkspaceView(ProviderContainer& container, QWidget* parent) {
  ProviderContainer* c = &container;
  const ShowWorkspaceActions actions = shellWorkspaceActions(container);
  Za4ShowWorkspaceParams params;
  params.onOpenPresentation = [c] { c->read(appLayoutProvider.controller()).showQuickOpen(); };
  params.onPasteLyrics = [c] { pasteLyrics(c->read(tivroShellActionsProvider)); };
  params.editRows = [c, actions](QWidget* rowsParent) -> QWidget* { return new Za4EditRows(*c, actions, rowsParent); };
  return new Za4ShowWorkspace(container, std::move(params), actions, parent);
}

}  // namespace tivro
