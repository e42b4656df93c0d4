// Selecting slides, clearing and blacking out the outputs, the slide editor, the slide card
// operations and the open presentation's transition.
#include <algorithm>
#include <cmath>

#include "features/content/models/content_ids.h"
#include "features/content/state/content_providers.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/stage_editor_session.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "state/app_layout/app_navigation_actions.h"
#include "features/shell_state/view_data/editor_return_activity.h"
#include "features/slides/models/slide_id.h"
#include "features/slides/models/slide_templates.h"
#include "features/slides/state/slide_template_actions.h"
#include "features/slides/state/slides_providers.h"
#include "platform/async/clock.h"
#include "state/app_layout/app_layout_controller.h"

namespace tivro {
namespace {

// Trimming serves the test alone; the text comes back as it was. " A " stays " A ", while "  "
// gives no value.
std::optional<QString> nonBlank(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

// Builds a slide and a frame that belong together: the frame carries the slide's id, and the same
// id is later passed to blackOut. The time is an argument, so the result does not depend on a
// clock read in here.
BlackFrame makeBlackFrame(const PresentationRef& open, qint64 nowUs) {
  BlackFrame black;
  black.slide.id = generateSlideId(QStringLiteral("black"));
  black.slide.order = 0;
  black.slide.name = QStringLiteral("Black");
  black.slide.aspectRatio = 16.0 / 9.0;
  // The clock gives microseconds and updatedAt holds milliseconds, rounded down: 1234567 becomes
  // 1234.
  black.slide.updatedAt = static_cast<qint64>(std::floor(double(nowUs) / 1000.0));
  black.frame.title = nonBlank(open.title).value_or(QStringLiteral("Black"));
  black.frame.subtitle = QStringLiteral("Black frame");
  black.frame.slideId = black.slide.id;
  // Blank ids turn into missing values, so a black frame sent with nothing open does not claim an
  // empty presentation or deck id.
  black.frame.presentationId = nonBlank(open.id);
  black.frame.deckId = nonBlank(open.deckId);
  // The slide is shared after its fields are filled in; fields set on it later should not be
  // counted on to reach the frame.
  black.frame.slide = shareSlide(black.slide);
  // The token keeps the full microseconds, so black frames sent at different moments get different
  // tokens.
  black.frame.activationToken = QString::number(nowUs);
  return black;
}

QCoro::Task<> TivroShellActions::selectSlide(Slide slide) {
  // The live setting is read at the moment of selection and passed along, so changing it while the
  // transport works does not affect this slide.
  const bool live = ref_.read(liveOnSelectProvider);
  std::shared_ptr<ServiceTransportController> transport = ref_.read(serviceTransportControllerProvider);
  QCoro::Task<> step1 = transport->selectAndPreviewSlide(std::move(slide), live);
  co_await std::move(step1);
}

QCoro::Task<> TivroShellActions::selectSlot(SongSlot slot) {
  const bool live = ref_.read(liveOnSelectProvider);
  std::shared_ptr<ServiceTransportController> transport = ref_.read(serviceTransportControllerProvider);
  QCoro::Task<> step2 = transport->selectAndPreviewSlot(std::move(slot), live);
  co_await std::move(step2);
}

// Names both outputs outright instead of using the selected one, then empties the four audience
// layers.
void TivroShellActions::clearAll() {
  std::shared_ptr<ServiceTransportController> transport = ref_.read(serviceTransportControllerProvider);
  transport->clearLive(PresentationOutputChannel::audience);
  transport->clearLive(PresentationOutputChannel::stage);
  auto& layers = ref_.read(audienceLayerProvider.controller());
  layers.clearMedia();
  layers.clearProps();
  layers.clearMessage();
  layers.clearAnnouncement();
}

void TivroShellActions::selectOutput(ManagedOutputRole role) {
  ref_.read(presentationRuntimeProvider.controller())
      .selectOutputChannel(role == ManagedOutputRole::audience ? PresentationOutputChannel::audience
                                                              : PresentationOutputChannel::stage);
}

// Blacks out the selected channel through the runtime, not the transport. That blackout is what
// the black toggle tests for when it decides to bring the slide back.
void TivroShellActions::sendBlackFrame() {
  const PresentationRef open = ref_.read(serviceWorkflowProvider).activePresentation;
  const PresentationOutputChannel channel = ref_.read(presentationRuntimeProvider).selectedOutputChannel;
  const BlackFrame black = makeBlackFrame(open, ref_.read(clockProvider)->nowUs());
  ref_.read(presentationRuntimeProvider.controller()).blackOut(channel, black.frame, black.slide.id);
}

// The first origin wins while the user moves from one editor to another.
void TivroShellActions::rememberEditorOrigin() {
  // Must run before the navigation and before either session is closed, since it judges by both.
  // Opening the slide editor from activity M records M; moving on to the stage editor finds the
  // main activity shown with a session open and keeps M, so closing returns to M.
  const ActivityId shown = ref_.read(appLayoutProvider).selectedActivity;
  auto& origin = ref_.read(editorReturnActivityProvider.controller());
  if (shown != ActivityId::tivro) {
    origin.setState(shown);
    return;
  }
  // Starting from the main activity with no editor open clears an older origin; otherwise closing
  // would jump to a place left long ago.
  if (!ref_.read(slideEditorSessionProvider) && !ref_.read(stageEditorSessionProvider)) origin.setState(std::nullopt);
}

void TivroShellActions::returnFromEditor() {
  auto& origin = ref_.read(editorReturnActivityProvider.controller());
  const std::optional<ActivityId> back = origin.state();
  // Emptied before navigating, so an origin is used once and a second close does not navigate
  // again.
  origin.setState(std::nullopt);
  if (back) ref_.read(appNavigationProvider)->openActivity(*back);
}

// A given deck id wins over the open presentation's, and a blank one counts as not given. Both are
// trimmed, so " d1 " comes back as "d1". No value means there is no deck to work on, and the slide
// operations then end quietly.
std::optional<QString> TivroShellActions::resolveDeck(const std::optional<QString>& deckId) const {
  if (deckId && !deckId->trimmed().isEmpty()) return deckId->trimmed();
  Ref ref = ref_;
  const QString open = ref.read(serviceWorkflowProvider).activePresentation.deckId.trimmed();
  if (open.isEmpty()) return std::nullopt;
  return open;
}

// Switches to the main activity and closes the stage editor before opening the slide editor, so
// the two are not open together. Without a deck the navigation still happens, but no editor opens.
QCoro::Task<> TivroShellActions::openSlide(Slide slide, std::optional<QString> deckId) {
  rememberEditorOrigin();
  ref_.read(appNavigationProvider)->openTivro();
  ref_.read(stageEditorSessionProvider.controller()).close();
  // Slides of an unlisted deck are edited without being selected, so the show's current selection
  // stays where it was.
  const bool unlisted = deckId && !deckId->trimmed().isEmpty() && isUnlistedDeckId(deckId->trimmed());
  if (!unlisted) ref_.read(presentationRuntimeProvider.controller()).selectSlide(slide.id);
  const std::optional<QString> deck = resolveDeck(deckId);
  if (deck) ref_.read(slideEditorSessionProvider.controller()).open(*deck, slide.id);
  // Nothing is awaited here; this statement is what makes the function a coroutine and gives it a
  // task to return.
  co_return;
}

void TivroShellActions::closeSlideEditor() {
  ref_.read(slideEditorSessionProvider.controller()).close();
  returnFromEditor();
}

QCoro::Task<> TivroShellActions::openStageEditor(std::optional<ManagedOutputScene> scene) {
  // Without a scene there is nothing to edit, so the display settings open instead. This returns
  // before the origin is recorded, leaving any earlier one in place.
  if (!scene) {
    openStageDisplaySettings();
    co_return;
  }
  rememberEditorOrigin();
  ref_.read(appNavigationProvider)->openTivro();
  ref_.read(slideEditorSessionProvider.controller()).close();
  ref_.read(stageEditorSessionProvider.controller()).open(StageEditorSession::fromScene(*scene));
}

void TivroShellActions::closeStageEditor() {
  ref_.read(stageEditorSessionProvider.controller()).close();
  returnFromEditor();
}

void TivroShellActions::openSettings() { ref_.read(appNavigationProvider)->openSettings(); }
void TivroShellActions::openStageDisplaySettings() {
  ref_.read(appNavigationProvider)->openSettings(SettingsSection::displays);
}
void TivroShellActions::openMedia() { ref_.read(appNavigationProvider)->openMedia(); }
void TivroShellActions::openAudio() { ref_.read(appNavigationProvider)->openAudio(); }

// Removes the slide from the store first and then drops what still points at it. If the delete
// throws, the selection, preview and editor are left as they were.
QCoro::Task<> TivroShellActions::deleteSlide(Slide slide, std::optional<QString> deckId) {
  const std::optional<QString> deck = resolveDeck(deckId);
  if (!deck) co_return;
  std::shared_ptr<SlidesRepository> slides = ref_.read(slidesRepositoryProvider);
  QCoro::Task<> step3 = slides->deleteSlide(*deck, slide.id);
  co_await std::move(step3);
  auto& runtime = ref_.read(presentationRuntimeProvider.controller());
  // The preview is cleared together with the selection, and only if the deleted slide is the
  // selected one.
  if (runtime.state().selectedSlideId == slide.id) {
    runtime.clearSelectedSlide();
    runtime.clearPreview();
  }
  const std::optional<SlideEditorSession> editing = ref_.read(slideEditorSessionProvider);
  // Deck and slide both have to match before the editor is closed, so an editor open on another
  // deck or slide is left alone.
  if (editing && editing->deckId == *deck && editing->slideId == slide.id)
    ref_.read(slideEditorSessionProvider.controller()).close();
}

QCoro::Task<> TivroShellActions::duplicateSlide(Slide slide, std::optional<QString> deckId) {
  const std::optional<QString> deck = resolveDeck(deckId);
  if (!deck) co_return;
  std::shared_ptr<SlidesRepository> slides = ref_.read(slidesRepositoryProvider);
  QCoro::Task<Slide> duplicate = slides->duplicateSlide(*deck, slide.id);
  const Slide copy = co_await std::move(duplicate);
  // The copy's id is known only once the repository has answered, so the selection moves to it
  // after the wait.
  ref_.read(presentationRuntimeProvider.controller()).selectSlide(copy.id);
}

QCoro::Task<> TivroShellActions::resetSlideToTemplate(Slide slide, std::optional<QString> deckId) {
  const std::optional<QString> deck = resolveDeck(deckId);
  if (!deck) co_return;
  std::shared_ptr<SlideTemplateActions> templates = ref_.read(slideTemplateActionsProvider);
  QCoro::Task<> step4 = templates->reset(*deck, slide.id);
  co_await std::move(step4);
}

// Tells whether a slide differs from its template, taken as the first slide of the template deck.
// A slide without a template id, or whose template is gone or empty, gives false, since there is
// nothing to compare it with.
QCoro::Task<bool> TivroShellActions::slideLeftItsTemplate(Slide slide) {
  if (!slide.templateId || slide.templateId->trimmed().isEmpty()) co_return false;
  std::shared_ptr<SlidesRepository> slides = ref_.read(slidesRepositoryProvider);
  QCoro::Task<std::optional<SlideDeck>> readTemplate = slides->getDeck(*slide.templateId);
  const std::optional<SlideDeck> templateDeck = co_await std::move(readTemplate);
  if (!templateDeck || templateDeck->slides.isEmpty()) co_return false;
  QCoro::Task<std::optional<Slide>> readStored = slides->getSlide(slide.id);
  const std::optional<Slide> stored = co_await std::move(readStored);
  // The stored slide is preferred because the one passed in may be out of date; the argument is
  // used when the store does not have it.
  const bool follows = slideFollowsTemplate(stored.value_or(slide), templateDeck->slides.first());
  co_return !follows;
}

// Passes on the inner task without being a coroutine itself. An empty second argument means the
// duration is to be kept.
QCoro::Task<> TivroShellActions::setActivePresentationTransitionType(PresentationTransitionType type) {
  return changeActiveTransition(type, std::nullopt);
}

QCoro::Task<> TivroShellActions::setActivePresentationTransitionDuration(qint64 durationMs) {
  // Durations outside the limits are pulled to the nearest one, not refused: a negative value
  // becomes kMinTransitionDurationMs.
  return changeActiveTransition(std::nullopt, std::clamp(durationMs, kMinTransitionDurationMs, kMaxTransitionDurationMs));
}

// Starts from the stored transition and replaces just the part that was given, so changing the
// type keeps the duration and the other way round.
QCoro::Task<> TivroShellActions::changeActiveTransition(std::optional<PresentationTransitionType> type,
                                                        std::optional<qint64> durationMs) {
  const PresentationRef open = ref_.read(serviceWorkflowProvider).activePresentation;
  if (open.kind == PresentationKind::none || open.id.trimmed().isEmpty()) co_return;
  std::shared_ptr<PresentationsRepository> repo = ref_.read(presentationsRepositoryProvider);
  QCoro::Task<std::optional<ContentPresentation>> read = repo->getPresentation(open.id);
  const std::optional<ContentPresentation> stored = co_await std::move(read);
  if (!stored) co_return;
  PresentationTransition next = stored->transition;
  if (type) next.type = *type;
  if (durationMs) next.durationMs = *durationMs;
  // Choosing the value already in force ends here, without a write or a change to the workflow
  // state.
  if (next == stored->transition) co_return;
  QCoro::Task<> step5 = repo->updatePresentation(stored->copyWith({.transition = next}));
  co_await std::move(step5);
  // The workflow is told after the write has succeeded, so a failed save does not leave it showing
  // a transition that was not stored.
  ref_.read(serviceWorkflowProvider.controller()).setActivePresentationTransition(next);
}

}  // namespace tivro
