/*
 * Builds the entries of a slide tile's menu and carries one press from the question to the action.
 * showWorkspaceCardMenu asks the shell actions whether the slide has left its template, opens the
 * menu with entries built from the answer, waits for a choice and passes it to runCardChoice,
 * which awaits the matching action. A failure in any of these steps ends in the one catch block.
 */
#include "features/show_workspace/ui/show_workspace_card_menu.h"

#include "features/shell_actions/tivro_shell_actions.h"
#include "platform/log/log.h"
#include "ui/za4/za4_menu.h"

#include <QPointer>

namespace tivro {

std::vector<TivroContextMenuEntry<WorkspaceCardChoice>> workspaceCardMenuEntries(bool leftTemplate, bool canChange) {
  using Action = TivroContextMenuAction<WorkspaceCardChoice>;
  std::vector<TivroContextMenuEntry<WorkspaceCardChoice>> entries{
      Action{.value = WorkspaceCardChoice::edit, .label = QStringLiteral("Edit")},
      Action{.value = WorkspaceCardChoice::duplicate, .label = QStringLiteral("Duplicate")},
  };
  // Added before the divider, so that the reset stays in the group with the edits and apart from
  // "Delete".
  if (leftTemplate) {
    entries.push_back(Action{.value = WorkspaceCardChoice::resetToTemplate, .label = QStringLiteral("Reset to template")});
  }
  entries.push_back(TivroContextMenuDivider{});
  entries.push_back(Action{.value = WorkspaceCardChoice::remove,
                           .label = QStringLiteral("Delete"),
                           .tone = TivroContextMenuActionTone::danger});
  // Over a library that can't be changed only opening the slide is offered.
  if (!canChange) tivroDrawOffAllBut(entries, WorkspaceCardChoice::edit);
  return entries;
}

namespace {

// The arguments are taken by value because the coroutine can be suspended while its caller's
// variables go away. It catches nothing: exceptions pass through the co_await to
// showWorkspaceCardMenu.
QCoro::Task<> runCardChoice(std::shared_ptr<TivroShellActions> actions, WorkspaceCardChoice choice, Slide slide,
                            std::optional<QString> deckId) {
  switch (choice) {
    case WorkspaceCardChoice::edit: {
      auto opening = actions->openSlide(slide, deckId);
      co_await std::move(opening);
      co_return;
    }
    case WorkspaceCardChoice::duplicate: {
      auto copying = actions->duplicateSlide(slide, deckId);
      co_await std::move(copying);
      co_return;
    }
    case WorkspaceCardChoice::resetToTemplate: {
      auto resetting = actions->resetSlideToTemplate(slide, deckId);
      co_await std::move(resetting);
      co_return;
    }
    case WorkspaceCardChoice::remove: {
      auto deleting = actions->deleteSlide(slide, deckId);
      co_await std::move(deleting);
      co_return;
    }
  }
}

}  // namespace

QCoro::Task<> showWorkspaceCardMenu(std::shared_ptr<TivroShellActions> actions, QWidget* context,
                                    TivroWorkspaceCardData card, QPoint globalPos, bool canChange) {
  if (!actions || !card.slide) co_return;
  // The widget can be deleted while the template question is pending; the guard then turns null
  // and no menu is opened over it.
  QPointer<QWidget> guard(context);
  const Slide slide = *card.slide;
  try {
    auto asking = actions->slideLeftItsTemplate(slide);
    const bool leftTemplate = co_await std::move(asking);
    if (!guard) co_return;
    auto menu = showZa4Menu<WorkspaceCardChoice>(guard, globalPos, workspaceCardMenuEntries(leftTemplate, canChange));
    const std::optional<WorkspaceCardChoice> choice = co_await std::move(menu);
    // No choice means the menu was closed without one. The guard is not asked again from here on,
    // since the action needs just the shared actions and the copied slide and deck id.
    if (!choice) co_return;
    auto running = runCardChoice(actions, *choice, slide, card.deckId);
    co_await std::move(running);
  } catch (...) {
    // Nobody awaits a menu: the failure is logged, and the deck stays as stored.
    logError(u"showWorkspace.cardActionFailed", std::current_exception());
  }
}

}  // namespace tivro
