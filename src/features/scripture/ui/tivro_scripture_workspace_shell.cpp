/*
 * Drives the scripture workspace view: the reference field, the verse cards, the status messages
 * and the template bar. Provider changes queue a single build, which reads the state, derives the
 * cards from the passage and the active template, and hands the view a full set of parameters.
 * Typing goes the other way, through a short timer into the lookup, and comes back as a new build.
 * The generated slides, the last passage and the template deck subscriptions are kept between
 * builds, so that an unrelated change does not redo them.
 */
#include "features/scripture/ui/tivro_scripture_workspace_shell.h"

#include "features/slides/ui/canvas/slide_canvas_services_provider.h"
#include "features/account/state/pending_translations.h"
#include "features/commands/ui_command.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/scripture/actions/scripture_action_controller.h"
#include "features/scripture/models/scripture_slide_generator.h"
#include "features/scripture/templates/scripture_templates.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/show_workspace/ui/za4_slide_thumbnail.h"
#include "platform/async/deferred.h"
#include "platform/log/logged_task.h"
#include "shared/services/focus/workspace_search.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_theme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tivro {
namespace {

using namespace std::chrono_literals;

// The order decides when a slide has several roles: one that is both live and selected shows as
// live.
TivroWorkspaceCardState cardStateFor(const QString& id, const PresentationRuntimeState& runtime) {
  if (runtime.liveSlideId == id) return TivroWorkspaceCardState::live;
  if (runtime.previewSlideId == id) return TivroWorkspaceCardState::preview;
  if (runtime.selectedSlideId == id) return TivroWorkspaceCardState::selected;
  return TivroWorkspaceCardState::neutral;
}

// The coroutine owns the template and the actions object, so both last until the slide has been
// opened, whatever happens to the caller's copies.
QCoro::Task<> openTemplateSlide(std::shared_ptr<TivroShellActions> actions, ScriptureTemplate t) {
  auto opening = actions->openSlide(t.slide, t.deckId);
  co_await std::move(opening);
}

// Holds the actions object until the copy is finished and drops the new id, which the caller does
// not need.
QCoro::Task<> duplicateTemplate(std::shared_ptr<ScriptureTemplateActions> actions, QString id) {
  auto duplicating = actions->duplicate(std::move(id));
  co_await std::move(duplicating);
}

// Drops the bool, so a refusal to remove the classic or an unlisted template is not reported as a
// failure.
QCoro::Task<> removeTemplate(std::shared_ptr<ScriptureTemplateActions> actions, QString id) {
  auto removing = actions->remove(std::move(id));
  co_await std::move(removing);
}

}  // namespace

TivroScriptureWorkspaceShell::TivroScriptureWorkspaceShell(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      thumbnails_(std::make_shared<SlideThumbnailCache>(container.read(slideCanvasServicesProvider))),
      timers_(container.read(timerSourceProvider)),
      lists_(container, [this] { queueBuild(); }) {
  setObjectName(QStringLiteral("tivro-scripture-workspace-shell"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  workspace_ = new Za4ScriptureWorkspace(thumbnails_);
  column->addWidget(new Za4Scope(workspace_, this));

  const auto later = [this](const auto&) { queueBuild(); };
  watches_.push_back(container_.listen(scriptureLookupProvider, later));
  watches_.push_back(container_.listen(scriptureResolvedPassageProvider, later));
  watches_.push_back(container_.listen(scriptureActionControllerProvider, later));
  watches_.push_back(container_.listen(shownRuntimeProvider, later));
  watches_.push_back(container_.listen(effectiveScriptureDefaultVersionProvider, later));
  watches_.push_back(container_.listen(liveOnSelectProvider, later));
  watches_.push_back(container_.listen(liveOnSelectProblemProvider, later));
  watches_.push_back(container_.listen(scriptureTranslationInventoryProvider, later));
  watches_.push_back(container_.listen(activeScriptureTemplateProvider, later));
  watches_.push_back(container_.listen(pendingTranslationsProvider, later));
  watches_.push_back(container_.listen(scriptureTemplateIdsProvider, later));
  watches_.push_back(container_.listen(classicTemplateDeckIdProvider, later));
  watches_.push_back(container_.listen(activeScriptureTemplateIdProvider, later));
  build();

  // The field answers the focus-search command once the shell is on screen.
  QPointer<TivroScriptureWorkspaceShell> self = this;
  // The shell can be destroyed before the next frame, hence the guarded pointer; the registered
  // callback tests it again on each call and answers false once the shell is gone.
  afterNextFrame(this, [self] {
    if (!self) return;
    self->searchToken_ = self->container_.read(workspaceSearchControllerProvider.controller())
                             .registerCallback(ActivityId::scripture, [self] { return self && self->focusSearch(); });
  });
}

TivroScriptureWorkspaceShell::~TivroScriptureWorkspaceShell() {
  // A reference typed within the last 120 ms is dropped here instead of reaching the lookup after
  // the shell is gone.
  typingTimer_.cancel();
  // Only this shell's own registration goes: a newer shell's stays.
  if (searchToken_) container_.read(workspaceSearchControllerProvider.controller()).unregisterCallback(ActivityId::scripture, searchToken_);
  watches_.clear();
}

// False tells the caller that a hidden shell did not take the focus. The old text is selected so
// that typing replaces it.
bool TivroScriptureWorkspaceShell::focusSearch() {
  if (!isVisible()) return false;
  Za4TextEditor* editor = workspace_->referenceEditor();
  editor->setFocus(Qt::ShortcutFocusReason);
  editor->selectAll();
  return true;
}

// Changes that come in before the deferred call runs are answered by one build.
void TivroScriptureWorkspaceShell::queueBuild() {
  if (buildQueued_) return;
  buildQueued_ = true;
  deferCall(this, [this] { build(); });
}

void TivroScriptureWorkspaceShell::build() {
  // Cleared first, so a change caused by this build can queue the next one.
  buildQueued_ = false;
  ++builds_;
  const ScriptureLookupState lookup = container_.read(scriptureLookupProvider);
  const ScriptureLookupLists lists = lists_.update(lookup);
  const QStringList books = lists.books;
  const QStringList& versions = lists.visibleVersions;

  syncReferenceField(lookup.referenceInput);
  queueLookupSync(this, container_.read(scriptureLookupProvider.controller()), lists,
                  container_.read(effectiveScriptureDefaultVersionProvider), lookup.selectedBook, lookup.selectedChapter);

  // While a new lookup runs the last passage stays, so its cards do not flicker away.
  const AsyncValue<ScriptureResolveResult> resolved = container_.read(scriptureResolvedPassageProvider);
  // A result replaces the kept passage even when it holds none, and an error clears it. With
  // neither, the kept one is used.
  if (const ScriptureResolveResult* result = resolved.value()) lastPassage_ = result->passage();
  else if (resolved.hasError()) lastPassage_.reset();
  // The callbacks below capture this copy, so a clicked card is shown with the passage it was
  // built for, even if lastPassage_ has changed since.
  const std::optional<ScriptureResolvedPassage> passage = lastPassage_;

  const AsyncValue<ScriptureTemplate> active = container_.read(activeScriptureTemplateProvider);
  const std::optional<ScriptureTemplate> activeTemplate =
      active.value() ? std::optional<ScriptureTemplate>(*active.value()) : std::nullopt;
  const std::optional<Slide> templateSlide = activeTemplate ? std::optional(activeTemplate->slide) : std::nullopt;
  // An edit asked for while the template was loading is carried out now. The flag is cleared
  // first, so the next build does not open the slide again.
  if (editPending_ && activeTemplate) {
    editPending_ = false;
    editTemplate();
  }

  QList<TivroWorkspaceCardData> cards;
  // Cards wait for the first template, so they are not drawn in one look and at once redrawn in
  // another. If the template failed to load, they are built without one.
  if (passage && (!active.isLoading() || templateSlide)) cards = cardsFor(*passage, templateSlide);
  // Without a template there is nothing to warn about, so this stays false while it loads.
  const bool lacksVerseBox = templateSlide && !scriptureTemplateShowsVerse(*templateSlide);

  const ScriptureActionState action = container_.read(scriptureActionControllerProvider);
  liveOnSelect_ = container_.read(liveOnSelectProvider);
  const AsyncValue<ScriptureTranslationInventory> inventory = container_.read(scriptureTranslationInventoryProvider);
  const QHash<QString, QString> names = translationNames(inventory.value());

  Za4ScriptureWorkspaceParams p;
  ProviderContainer* c = &container_;
  // The callbacks take the book list of this build with them; a changed list queues a build, which
  // replaces them.
  p.onReferenceChanged = [this, books](const QString& text) { queueReferenceUpdate(books, text); };
  p.onReferenceSubmitted = [this, books](const QString& text) { resolveReferenceImmediately(books, text); };
  // The field is cleared before the lookup is told, and the immediate update also cancels a timer
  // that the clearing may have started.
  p.onClearReference = [this, books] {
    workspace_->referenceEditor()->clear();
    resolveReferenceImmediately(books, QString());
  };
  p.status = za4ScriptureStatus(lookup.referenceError, lookup.referenceInput, resolved);
  p.passage = passage;
  p.cards = cards;
  p.selectedVersion = lookup.selectedVersion;
  // The name stays unset for a version that the inventory does not know.
  if (lookup.selectedVersion && names.contains(*lookup.selectedVersion)) p.translationName = names.value(*lookup.selectedVersion);
  p.bibleRows = za4BibleRows(versions, container_.read(pendingTranslationsProvider), names, lookup.selectedVersion);
  p.onVersionSelected = [c](const QString& version) { c->read(scriptureLookupProvider.controller()).setVersion(version); };
  p.liveOnSelect = liveOnSelect_;
  if (const ProblemWords held = container_.read(liveOnSelectProblemProvider); !held.isEmpty())
    p.liveOnSelectHeld = clickDoesHeldReason(held);
  p.onLiveOnSelectChanged = [c](bool on) {
    runLogged(c->read(liveOnSelectProvider.controller()).setEnabled(on), QStringLiteral("scripture.liveOnSelectFailed"));
  };
  p.busy = action.busy;
  // A message from an action comes before the template warning, which shows again once the
  // feedback is cleared.
  if (action.message) {
    p.message = action.message;
    p.messageIsError = action.isError;
  } else if (lacksVerseBox) {
    p.message = QStringLiteral("The template has no {verse} box, so verse text will not show. Edit template to add one.");
    p.messageIsError = true;
  }
  p.templateBar = templateBar(activeTemplate);
  // Without a passage the callback stays empty.
  if (passage) p.onSavePassage = [c] { executeUiCommand(*c, QStringLiteral("scripture.createSlides")); };
  const bool live = liveOnSelect_;
  // The live choice and the passage are those of this build. The slides are collected at the click
  // from the cards the view holds then, and cards without a slide are left out.
  p.onShowSlide = [this, c, passage, live](const Slide& slide) {
    if (!passage) return;
    QList<Slide> shown;
    for (const TivroWorkspaceCardData& card : workspace_->params().cards)
      if (card.slide) shown << *card.slide;
    runLogged(c->read(scriptureActionsProvider)->showSlide(*passage, live, slide, shown),
              QStringLiteral("scripture.showSlideFailed"));
  };
  p.onEditTemplate = [this] { editTemplate(); };
  workspace_->setParams(std::move(p));
}

// The slides come from the kept plan, while the card states are worked out anew on each call. When
// the live slide moves from one verse to the next, two cards change state and the slides stay the
// same.
QList<TivroWorkspaceCardData> TivroScriptureWorkspaceShell::cardsFor(const ScriptureResolvedPassage& passage,
                                                                     const std::optional<Slide>& templateSlide) {
  // New slides only for a new passage or template: a change of the cue states redraws nothing.
  if (passage != planPassage_ || templateSlide != planTemplate_) {
    // Both keys are stored together with the slides they produced; changing one without the others
    // would make a later call return slides for the wrong passage or look.
    planPassage_ = passage;
    planTemplate_ = templateSlide;
    planSlides_ = scriptureSlideGenerator.buildSlides(passage.verses, passage.request.referenceLabel(), templateSlide);
    ++planBuilds_;
  }
  const PresentationRuntimeState runtime = container_.read(shownRuntimeProvider);
  QList<TivroWorkspaceCardData> cards;
  cards.reserve(planSlides_.size());
  // The const view keeps the loop from detaching, and so copying, the kept list.
  for (const Slide& slide : std::as_const(planSlides_))
    cards << TivroWorkspaceCardData{.key = slide.id, .title = slide.name, .state = cardStateFor(slide.id, runtime), .slide = slide};
  return cards;
}

Za4ScriptureTemplateBarParams TivroScriptureWorkspaceShell::templateBar(const std::optional<ScriptureTemplate>& active) {
  Za4ScriptureTemplateBarParams bar;
  // The loaded template names the deck really in use. If the stored active deck is gone, this is
  // the classic id, while the provider still gives the missing one; the provider serves until the
  // template arrives.
  bar.activeId = active ? active->deckId : container_.read(activeScriptureTemplateIdProvider);
  const QString classic = container_.read(classicTemplateDeckIdProvider);
  const QStringList ids = container_.read(scriptureTemplateIdsProvider);
  // Watch the decks of the listed templates, and only those.
  std::map<QString, ProviderSubscription> watches;
  // Subscriptions still needed move to the new map, and those left in the old one go with it.
  // Going from c, a to c, b keeps the one for c, starts one for b and drops the one for a.
  for (const QString& id : ids) {
    auto it = templateDeckWatches_.find(id);
    if (it != templateDeckWatches_.end()) watches.emplace(id, std::move(it->second));
    else watches.emplace(id, container_.listen(scriptureTemplateDeckProvider(id), [this](const auto&) { queueBuild(); }));
  }
  templateDeckWatches_ = std::move(watches);
  for (const QString& id : ids) {
    // There are two levels here: whether the stream has given a value, and whether that value
    // holds a deck. Without a value the row stays under a provisional name; a value without a deck
    // removes the row; a deck gives its stored name.
    const AsyncValue<std::optional<SlideDeck>> deck = container_.read(scriptureTemplateDeckProvider(id));
    if (deck.value() && !*deck.value()) continue;  // listed, but its deck is gone
    QString name = id == classic ? QStringLiteral("Classic") : QStringLiteral("Template");
    if (deck.value()) name = (*deck.value())->name;
    bar.rows << Za4ScriptureTemplateRow{.id = id, .name = name, .isClassic = id == classic};
  }
  if (active)
    bar.thumbnail = TivroWorkspaceCardData{.key = active->slide.id, .title = active->slide.name, .slide = active->slide};
  ProviderContainer* c = &container_;
  const QString activeId = bar.activeId;
  bar.onSelect = [c](const QString& id) {
    runLogged(c->read(scriptureTemplateActionsProvider)->setActive(id), QStringLiteral("scripture.templateSelectFailed"));
  };
  // A new template starts as a copy of the one in use when the bar was built.
  bar.onCreate = [c, activeId] {
    runLogged(duplicateTemplate(c->read(scriptureTemplateActionsProvider), activeId), QStringLiteral("scripture.templateCreateFailed"));
  };
  bar.onRename = [c](const QString& id, const QString& name) {
    runLogged(c->read(scriptureTemplateActionsProvider)->rename(id, name), QStringLiteral("scripture.templateRenameFailed"));
  };
  // Deleting goes through the settings; the change to the listed ids then queues the build that
  // removes the row.
  bar.onDelete = [c](const QString& id) {
    runLogged(removeTemplate(c->read(scriptureTemplateActionsProvider), id), QStringLiteral("scripture.templateDeleteFailed"));
  };
  bar.onEdit = [this] { editTemplate(); };
  return bar;
}

void TivroScriptureWorkspaceShell::editTemplate() {
  const AsyncValue<ScriptureTemplate> active = container_.read(activeScriptureTemplateProvider);
  // With no template yet the wish is remembered once, so pressing edit several times opens the
  // slide a single time.
  if (!active.value()) {
    editPending_ = true;  // opens once the template has arrived
    return;
  }
  runLogged(openTemplateSlide(container_.read(tivroShellActionsProvider), *active.value()),
            QStringLiteral("scripture.editTemplateFailed"));
}

// Brings text set elsewhere, such as a picked recent passage, into the field. While typing is
// pending the lookup still holds older text: with "John 3" there and "John 3:1" just typed,
// writing now would take away the last letters.
void TivroScriptureWorkspaceShell::syncReferenceField(const QString& input) {
  Za4TextEditor* editor = workspace_->referenceEditor();
  if (editor->text() == input || typingPending() || referenceSyncQueued_) return;
  referenceSyncQueued_ = true;
  // After this build: the text the lookup wrote reaches the field unless typing has begun.
  QPointer<TivroScriptureWorkspaceShell> self = this;
  deferCall(this, [self] {
    if (!self) return;
    self->referenceSyncQueued_ = false;
    // The lookup is read again, since it may have changed between the queueing and this call; the
    // text that started the sync may be out of date.
    const QString now = self->container_.read(scriptureLookupProvider).referenceInput;
    Za4TextEditor* field = self->workspace_->referenceEditor();
    if (field->text() == now || self->typingPending()) return;
    field->setText(now);
    field->setCursorPosition(int(now.size()));
  });
}

// Each change restarts the 120 ms wait, so changes at 0, 80 and 150 ms lead to one lookup at 270
// ms. Feedback is cleared at once, without waiting.
void TivroScriptureWorkspaceShell::queueReferenceUpdate(const QStringList& books, const QString& text) {
  container_.read(scriptureActionControllerProvider.controller()).clearFeedback();
  typingTimer_.cancel();
  ProviderContainer* c = &container_;
  // The timer captures the container and not the shell, so its callback does not touch the widget.
  typingTimer_ = timers_->singleShot(120ms, [c, books, text] {
    c->read(scriptureLookupProvider.controller()).updateReferenceInput(text, books);
  });
}

void TivroScriptureWorkspaceShell::resolveReferenceImmediately(const QStringList& books, const QString& text) {
  container_.read(scriptureActionControllerProvider.controller()).clearFeedback();
  // A waiting update holds older text and would overwrite this one when its time came, so it is
  // cancelled first.
  typingTimer_.cancel();
  container_.read(scriptureLookupProvider.controller()).updateReferenceInput(text, books);
}

}  // namespace tivro

#include "moc_tivro_scripture_workspace_shell.cpp"
