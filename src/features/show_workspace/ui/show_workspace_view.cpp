/*
 * Builds the show workspace widget and connects its callbacks to shell work: quick open, a new
 * presentation, the view mode, the edit rows, pasted lyrics and new slides. Most callbacks use a
 * plain pointer to the container they were built with. The two coroutines defined here wait on
 * work that may outlast the view, so they are handed a shared pointer instead, looked up at the
 * press.
 */
#include "features/show_workspace/ui/show_workspace_view.h"

#include "features/commands/ui_command.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/service_workflow/state/workbench_selection.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "platform/state/provider_scope.h"
#include "features/show_workspace/ui/za4_edit_rows.h"
#include "platform/log/log.h"
#include "platform/log/logged_task.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "state/messages/shell_messages.h"

#include <QPointer>

namespace tivro {

QCoro::Task<> pasteLyricsAndTell(std::shared_ptr<ProviderContainer> container) {
  QString message;
  try {
    auto pasting = container->read(tivroShellActionsProvider)->pasteLyricsIntoActivePresentation();
    // No value means no presentation is open and 0 means nothing was pasted. A positive count
    // leaves the message empty, so a success shows nothing.
    const std::optional<int> added = co_await std::move(pasting);
    if (!added) message = QStringLiteral("Open a presentation first.");
    else if (*added == 0) message = QStringLiteral("The clipboard has no words to paste.");
  } catch (...) {
    logError(u"showWorkspace.pasteLyricsFailed", std::current_exception());
    message = QStringLiteral("Couldn’t paste the lyrics. Try again.");
  }
  if (!message.isEmpty()) showShellMessage(*container, message);
}

namespace {

QCoro::Task<> newSlide(std::shared_ptr<ProviderContainer> container) {
  // Read before the wait, so the slide is created for the presentation that was open at the press,
  // even if another is opened meanwhile.
  const PresentationRef open = container->read(serviceWorkflowProvider).activePresentation;
  auto creating = createSlideForWorkbenchSelection(container, open);
  co_await std::move(creating);
}

}  // namespace

QWidget* makeShowWorkspaceView(ProviderContainer& container, QWidget* parent) {
  // The callbacks below keep this plain pointer, so the container has to outlive the view.
  ProviderContainer* c = &container;
  const ShowWorkspaceActions actions = shellWorkspaceActions(container);
  Za4ShowWorkspaceParams params;
  params.onOpenPresentation = [c] { executeUiCommand(*c, QStringLiteral("quickOpen.show")); };
  // The Deck or Edit choice outlives this view: it is built again whenever the show comes back.
  params.viewMode = container.read(tivroWorkspaceViewModeProvider);
  params.onViewModeChanged = [c](TivroWorkspaceViewMode mode) {
    c->read(tivroWorkspaceViewModeProvider.controller()).setState(mode);
  };
  params.onNewPresentation = [c] {
    runLogged(createNewItem(*c), QStringLiteral("showWorkspace.newPresentationFailed"));
  };
  params.editRows = [c, actions](QWidget* rowsParent) -> QWidget* { return new Za4EditRows(*c, actions, rowsParent); };
  // Each press finds the container through the view: the new slide's work outlives the press.
  auto self = std::make_shared<QPointer<QWidget>>();
  // The callbacks are made before the view exists, so they share a slot that is filled once it is
  // built. The slot turns null when the view is deleted, and a press then finds no container and
  // does nothing.
  params.onPasteLyrics = [self] {
    if (std::shared_ptr<ProviderContainer> container = *self ? ProviderScope::findShared(*self) : nullptr)
      pasteLyricsAndTell(std::move(container));
  };
  // newSlide lets its exceptions through, so it is run by runLogged; pasteLyricsAndTell catches
  // its own and its task can be dropped.
  params.onNewSlide = [self] {
    std::shared_ptr<ProviderContainer> container = *self ? ProviderScope::findShared(*self) : nullptr;
    if (container) runLogged(newSlide(std::move(container)), QStringLiteral("showWorkspace.newSlideFailed"));
  };
  auto* view = new Za4ShowWorkspace(container, std::move(params), actions, parent);
  *self = view;
  return view;
}

}  // namespace tivro
