/*
 * Wraps each scripture action in the same cycle: mark the state busy, await the executor, then
 * publish a success or failure message. The public methods differ in the action type and success
 * text they hand to run(), and adding to the service first checks for an active playlist. Failures
 * end up in the state, not with the caller.
 */
#include "features/scripture/actions/scripture_action_controller.h"

#include "features/service_workflow/state/service_workflow_controller.h"

namespace tivro {
namespace {

// Takes the executor as a shared_ptr by value, so it stays alive in the coroutine frame until the
// awaited action ends.
QCoro::Task<> runAction(std::shared_ptr<ScriptureActionExecutor> actions, ScriptureActionType type,
                        ScriptureResolvedPassage passage) {
  switch (type) {
    case ScriptureActionType::preview: co_await actions->preview(passage); break;
    case ScriptureActionType::goLive: co_await actions->goLive(passage); break;
    case ScriptureActionType::addToService: co_await actions->addToService(passage); break;
    case ScriptureActionType::createSlides: co_await actions->createSlides(passage); break;
  }
}

}  // namespace

QCoro::Task<> ScriptureActionController::preview(ScriptureResolvedPassage passage) {
  return run(std::move(passage), QStringLiteral("Scripture staged in Preview."), ScriptureActionType::preview);
}

QCoro::Task<> ScriptureActionController::goLive(ScriptureResolvedPassage passage) {
  return run(std::move(passage), QStringLiteral("Scripture sent Live."), ScriptureActionType::goLive);
}

QCoro::Task<> ScriptureActionController::addToService(ScriptureResolvedPassage passage) {
  const std::optional<WorkflowCollectionRef> active = ref_.read(serviceWorkflowProvider).activeCollection;
  if (!active || active->kind != WorkflowCollectionKind::playlist || active->id.trimmed().isEmpty()) {
    // Starts from a copy of the state so that busy keeps its value: another action may still be
    // running when this one is refused.
    ScriptureActionState next = state();
    next.message = QStringLiteral("Open a playlist to add scripture to the service.");
    next.isError = true;
    next.activeAction.reset();
    setState(next);
    // The caller still gets a task to await, already finished. The lambda captures nothing, so its
    // coroutine does not depend on the temporary.
    return []() -> QCoro::Task<> { co_return; }();
  }
  return run(std::move(passage), QStringLiteral("Scripture added to the active playlist."),
             ScriptureActionType::addToService);
}

QCoro::Task<> ScriptureActionController::createSlides(ScriptureResolvedPassage passage) {
  return run(std::move(passage), QStringLiteral("Scripture presentation created."), ScriptureActionType::createSlides);
}

void ScriptureActionController::clearFeedback() {
  const ScriptureActionState& now = state();
  // With neither a message nor an action to drop, listeners are not given a new state.
  if (!now.message && !now.activeAction) return;
  setState({.busy = now.busy, .message = std::nullopt, .isError = false, .activeAction = std::nullopt});
}

QCoro::Task<> ScriptureActionController::run(ScriptureResolvedPassage passage, QString success,
                                             ScriptureActionType type) {
  // Taken before the first suspension, so it can tell after the await whether this controller
  // still exists.
  const Guard alive = guard();
  setState({.busy = true, .message = std::nullopt, .isError = false, .activeAction = type});
  bool failed = false;
  try {
    // Read inside the try, so a provider that throws is reported like a failed action.
    const std::shared_ptr<ScriptureActionExecutor> actions = ref_.read(scriptureActionsProvider);
    co_await runAction(actions, type, passage);
  } catch (...) {
    failed = true;
  }
  if (!alive) co_return;  // the owner went while the action ran
  if (failed)
    setState({.busy = false, .message = QStringLiteral("Scripture action failed. Try again."), .isError = true});
  else
    setState({.busy = false, .message = success, .isError = false});
}

const ControllerProvider<ScriptureActionController> scriptureActionControllerProvider(
    [](Ref& ref) { return std::make_shared<ScriptureActionController>(ref); }, {.name = "scriptureActionController"});

}  // namespace tivro
