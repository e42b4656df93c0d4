#include "features/show_workspace/ui/show_workspace_view.h"

#include "features/show_workspace/ui/za4_edit_rows.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {

QWidget* makeShowWorkspaceView(ProviderContainer& container, QWidget* parent) {
  ProviderContainer* c = &container;
  const ShowWorkspaceActions actions = shellWorkspaceActions(container);
  Za4ShowWorkspaceParams params;
  params.onOpenPresentation = [c] { c->read(appLayoutProvider.controller()).showQuickOpen(); };
  params.editRows = [c, actions](QWidget* rowsParent) -> QWidget* { return new Za4EditRows(*c, actions, rowsParent); };
  return new Za4ShowWorkspace(container, std::move(params), actions, parent);
}

}  // namespace tivro
