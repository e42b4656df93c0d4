/*
 * Carries out the scripture actions through the production actions, the presentation runtime and
 * the service transport. Previewing and going live stage a transient presentation first, then
 * select its first slide; the two saving actions share one path that creates a presentation. In
 * each action the passage goes into the recents as the last step, so an exception on the way skips
 * it.
 */
#include "features/scripture/actions/scripture_actions.h"

#include "features/content/models/content_ids.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/production_tools/actions/production_actions.h"
#include "features/scripture/state/scripture_lookup_providers.h"
#include "features/scripture/state/scripture_transition.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"

namespace tivro {
namespace {

// The values are positional, so their order must follow the fields of ScripturePassageArgs.
ScripturePassageArgs argsOf(const ScriptureResolvedPassage& passage) {
  const ScriptureLookupRequest& r = passage.request;
  return {r.book, r.chapter, r.startVerse, r.endVerse, r.referenceLabel(), r.version};
}

void remember(const Ref& ref, const ScriptureResolvedPassage& passage) {
  ref.read(scriptureRecentsProvider.controller())
      .add({passage.displayReferenceLabel(), int(passage.verses.size())});
}

// Selection comes first because previewSelected() takes no slide and works from what is selected.
// The Ref is a parameter by value, so it lives as long as the coroutine.
QCoro::Task<> selectAndPreview(Ref ref, QString slideId) {
  ref.read(presentationRuntimeProvider.controller()).selectSlide(slideId);
  const std::shared_ptr<ServiceTransportController> transport = ref.read(serviceTransportControllerProvider);
  co_await transport->previewSelected();
}

QCoro::Task<> stage(Ref ref, ScriptureResolvedPassage passage) {
  const std::shared_ptr<ProductionActions> actions = ref.read(productionActionsProvider);
  const PresentationTransition transition = ref.read(scriptureTransitionProvider);
  const ScripturePassageArgs args = argsOf(passage);
  const std::optional<TransientPresentationLoad> load =
      co_await actions->prepareTransientScripturePresentation(args, transition);
  // Without a load or a first slide, selection and preview are skipped and the task still ends
  // normally.
  if (load && load->firstSlideId) co_await selectAndPreview(ref, *load->firstSlideId);
}

QCoro::Task<> createPresentation(Ref ref, ScriptureResolvedPassage passage, bool addToActivePlaylist) {
  const std::shared_ptr<ProductionActions> actions = ref.read(productionActionsProvider);
  const ScripturePassageArgs args = argsOf(passage);
  co_await actions->createScripturePresentation(addToActivePlaylist, args);
  remember(ref, passage);
}

}  // namespace

void setScriptureTransition(ProviderContainer& container, const PresentationTransition& transition) {
  container.read(scriptureTransitionProvider.controller()).setState(transition);
  // The provider covers passages staged later; an open transient passage already has its
  // transition and is updated separately. A presentation with any other id keeps its own.
  if (container.read(serviceWorkflowProvider).activePresentation.id == kTransientScripturePresentationId)
    container.read(serviceWorkflowProvider.controller()).setActivePresentationTransition(transition);
}

QCoro::Task<> ScriptureActions::preview(ScriptureResolvedPassage passage) const {
  // Copied into the coroutine frame so that nothing after the await goes through this object,
  // which may be gone by then.
  Ref ref = ref_;
  co_await stage(ref, passage);
  remember(ref, passage);
}

QCoro::Task<> ScriptureActions::goLive(ScriptureResolvedPassage passage) const {
  Ref ref = ref_;
  // Staging must finish before the transport goes live, because goLive() is given no slide and
  // relies on what was set up before it.
  co_await stage(ref, passage);
  const std::shared_ptr<ServiceTransportController> transport = ref.read(serviceTransportControllerProvider);
  co_await transport->goLive();
  remember(ref, passage);
}

QCoro::Task<> ScriptureActions::addToService(ScriptureResolvedPassage passage) const {
  // Not a coroutine itself: ref_ is copied into the parameter during the call, so the running task
  // does not need this object.
  return createPresentation(ref_, std::move(passage), true);
}

QCoro::Task<> ScriptureActions::createSlides(ScriptureResolvedPassage passage) const {
  return createPresentation(ref_, std::move(passage), false);
}

QCoro::Task<> ScriptureActions::showSlide(ScriptureResolvedPassage passage, bool goLive, Slide chosen,
                                          QList<Slide> shown) const {
  Ref ref = ref_;
  const std::shared_ptr<ProductionActions> actions = ref.read(productionActionsProvider);
  const PresentationTransition transition = ref.read(scriptureTransitionProvider);
  const QString label = passage.referenceLabel();
  // The deck is staged before the selection, which looks up the chosen slide by id. The caller
  // should therefore pass a chosen slide that is among those shown; this is not checked here.
  co_await actions->stageTransientScriptureDeck(shown, label, transition);
  co_await selectAndPreview(ref, chosen.id);
  if (goLive) {
    const std::shared_ptr<ServiceTransportController> transport = ref.read(serviceTransportControllerProvider);
    // Names the audience channel explicitly, unlike goLive() above, which leaves the output to the
    // transport's default.
    co_await transport->goLive(PresentationOutputChannel::audience);
  }
  remember(ref, passage);
}

const Provider<std::shared_ptr<ScriptureActionExecutor>> scriptureActionsProvider(
    [](Ref& ref) -> std::shared_ptr<ScriptureActionExecutor> { return std::make_shared<ScriptureActions>(ref); },
    {.name = "scriptureActions"});

}  // namespace tivro
