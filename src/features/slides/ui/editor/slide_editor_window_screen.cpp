/*
 * Runs the slide editor's screen: it keeps the working slide and selection in `state_`, passes
 * them to the editor frame in rebuild(), and receives the frame's requests through the callbacks
 * made in actions(). An edit goes through updateSlide(), which records the version being replaced,
 * and then install(), which swaps in the new one and marks it for the autosave. Switching,
 * duplicating, entering words mode and closing wait for flushPendingChanges() and stop if it
 * fails. Bulk changes to other slides run in a serial queue that this flush also waits for. The
 * screen can be destroyed during a wait, so its coroutines check a QPointer before touching
 * members again.
 */
#include "features/slides/ui/editor/slide_editor_window_screen.h"

#include "features/output_management/state/anything_on_air_provider.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "features/settings/state/presentation_settings_controller.h"
#include "features/slides/ui/canvas/slide_thumbnail_cache.h"
#include "features/slides/models/slide_templates.h"
#include "features/slides/state/slide_template_actions.h"
#include "features/slides/state/slides_providers.h"
#include "features/slides/ui/canvas/slide_canvas_services_provider.h"
#include "features/slides/ui/editor/slide_editor_writes.h"
#include "features/slides/ui/editor/za4_slide_editor.h"
#include "features/slides/ui/editor/za4_slide_editor_bars.h"
#include "platform/async/clock.h"
#include "platform/async/deferred.h"
#include "platform/async/serial_queue.h"
#include "platform/log/log.h"
#include "shared/utils/error_words.h"
#include "state/app_layout/app_layout_controller.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_empty_state.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace tivro {
namespace {

using namespace std::chrono_literals;

const QString kAutosaveFailed = QStringLiteral("Autosave failed. Your latest edits are still open in the editor.");
const QString kFlushFailed = QStringLiteral("Could not save changes. The editor will stay open so you can retry.");
const QString kOthersFailed = QStringLiteral("Some slides couldn't be changed. Try again.");
constexpr auto kMessageShown = 2000ms;

// These two stand in for a callback's result once the screen is gone, since the caller still needs
// a task it can await.
QCoro::Task<> nothing() { co_return; }
QCoro::Task<bool> doneWith(bool value) { co_return value; }

// None when no library is open; the editor then shows the missing slide.
std::shared_ptr<SlidesRepository> openRepository(ProviderContainer& container) {
  // Reading the provider can throw. The failure is logged and becomes null here so that the
  // constructor can finish; need() raises it again when an operation wants the repository.
  try {
    return container.read(slidesRepositoryProvider);
  } catch (...) {
    logError(u"slideEditor.noLibrary", std::current_exception());
    return nullptr;
  }
}

// Called inside the operations' own try blocks, so a library that is not open reaches the user
// through the same message as a failed read or write.
std::shared_ptr<SlidesRepository> need(std::shared_ptr<SlidesRepository> repository) {
  if (!repository) throw std::logic_error("The library is not open.");
  return repository;
}

// The editor's writer: a template slide also carries its new look to the slides that follow it.
QCoro::Task<> persistSlide(std::shared_ptr<SlidesRepository> repository, std::shared_ptr<SlideTemplateActions> templates,
                           QString deckId, Slide slide) {
  // Called only for its exception, which then reaches the autosave as a failed save.
  need(repository);
  std::optional<Slide> stored;
  // The stored version has to be read before the write below replaces it, because the template
  // sync is given both the new and the former slide.
  if (isSlideTemplateDeckId(deckId)) {
    QCoro::Task<std::optional<Slide>> read = repository->getSlide(slide.id);
    stored = co_await std::move(read);
  }
  const Slide touched = slide.copyWith({.touch = true});
  QCoro::Task<> write = repository->updateSlide(deckId, touched);
  co_await std::move(write);
  // Empty for an ordinary deck, and also for a template slide that was not stored before; neither
  // has a former look to carry over. The sync runs after the write, so a failed write leaves the
  // following slides alone.
  if (stored) {
    QCoro::Task<> sync = templates->syncTemplateEdit(touched, *stored, deckId);
    co_await std::move(sync);
  }
}

// True when a slide failed; the others are still written.
QCoro::Task<bool> writeOtherSlides(std::shared_ptr<SlidesRepository> repository, QString deckId, QStringList ids,
                                   std::optional<QString> skip, std::function<Slide(const Slide&)> transform) {
  bool failed = false;
  for (const QString& id : ids) {
    // The slide open in the editor is left out: its current version is the working copy, and
    // writing a changed stored copy here would compete with the autosave.
    if (skip && id == *skip) continue;
    try {
      // Each slide is read just before it is changed, so the transform works on what is stored
      // now. With need() inside the try, a library that is not open counts as a failure instead of
      // ending the loop.
      QCoro::Task<std::optional<Slide>> read = need(repository)->getSlide(id);
      const std::optional<Slide> slide = co_await std::move(read);
      // A slide that no longer exists is passed over and does not count as a failure.
      if (!slide) continue;
      const Slide changed = transform(*slide).copyWith({.touch = true});
      QCoro::Task<> write = repository->updateSlide(deckId, changed);
      co_await std::move(write);
    } catch (...) {
      logError(u"slideEditor.otherSlideFailed", std::current_exception(), {{"slideId", id}});
      failed = true;
    }
  }
  co_return failed;
}

// The floating bar the editor's short messages appear in.
class MessageBar : public Za4TextView {
 public:
  explicit MessageBar(QWidget* parent) : Za4TextView({}, Za4Type::bodyStrong, &Za4Colors::text, parent) {
    setObjectName(QStringLiteral("za4-slide-editor-message"));
    setAlignment(Qt::AlignCenter);
  }
  QSize sizeHint() const override {
    const QSize s = Za4TextView::sizeHint();
    // Leaves 20 px on each side of the text at a fixed height; showEditorMessage() and
    // resizeEvent() place the bar by this size.
    return QSize(s.width() + 40, 36);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    const Za4Theme t = theme();
    QPainter p(this);
    za4PaintFloatingPill(p, rect(), t);
    // Qt allows one active painter per widget, so this one must end before the base class opens
    // its own to draw the text over the pill.
    p.end();
    Za4TextView::paintEvent(e);
  }
};

}  // namespace

// Climbs the parents because the focus can sit on an inner part, such as the viewport of a text
// edit. No widget at all gives false, so the editor's keys then apply.
bool slideEditorHoldsTextInput(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
      return true;
  }
  return false;
}

SlideEditorWindowScreen::SlideEditorWindowScreen(ProviderContainer& container, SlideEditorWindowArgs args, Done done,
                                                 QWidget* transitionControls, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      args_(std::move(args)),
      done_(std::move(done)),
      transitions_(transitionControls),
      repository_(openRepository(container)),
      templates_(container.read(slideTemplateActionsProvider)),
      writes_(container.read(slideEditorWritesProvider)),
      timers_(container.read(timerSourceProvider)),
      clock_(container.read(clockProvider)),
      otherWrites_(std::make_shared<SerialQueue>()),
      pickers_(container.read(slideEditorPickersProvider)),
      thumbnails_(std::make_shared<SlideThumbnailCache>(container.read(slideCanvasServicesProvider))) {
  setObjectName(QStringLiteral("tivro-slide-editor-screen"));
  setAccessibleName(QStringLiteral("za4 slide editor"));
  setFocusPolicy(Qt::StrongFocus);
  markOwnsItsKeys(this);
  // Under Qt's parent rule the controls now belong to this screen and are deleted with it unless
  // they are moved to another parent. They stay hidden here and reach the frame through its
  // inputs.
  if (transitions_) transitions_->setParent(this);
  if (transitions_) transitions_->hide();

  // The callbacks and listeners below can fire after the screen is gone, so they hold this
  // pointer, which Qt clears, and test it first.
  QPointer<SlideEditorWindowScreen> self = this;
  SlideAutosaveController::Callbacks callbacks;
  callbacks.onSavingChanged = [self](bool saving) {
    if (!self) return;
    self->state_.isSaving = saving;
    self->rebuild();
  };
  // The log entry is written even when the screen no longer exists; only the message needs it.
  callbacks.onSaveError = [self](std::exception_ptr error) {
    logError(u"slideEditor.autosaveFailed", error);
    if (self) self->showEditorMessage(kAutosaveFailed);
  };
  // Clears both signs of unsaved work together: the screen's own dirty flag and the draft flag
  // kept in `writes_`.
  callbacks.onIdle = [self] {
    if (!self) return;
    self->state_.isDirty = false;
    self->setDraft(false);
    self->rebuild();
  };
  autosave_ = SlideAutosaveController::create(
      timers_,
      [repository = repository_, templates = templates_, deckId = args_.deckId](Slide slide) {
        return persistSlide(repository, templates, deckId, std::move(slide));
      },
      std::move(callbacks));
  // Weak, so that the registration below does not keep the autosave alive; once it is gone the
  // editor counts as not dirty.
  std::weak_ptr<SlideAutosaveController> weakAutosave = autosave_;
  // Lets code outside this screen flush it or ask whether it holds unsaved edits. The flush
  // answers true once the screen is gone.
  writes_->setOpenEditor(this, {.flush = [self] { return self ? self->flushPendingChanges() : doneWith(true); },
                                .isDirty = [weakAutosave] {
                                  auto a = weakAutosave.lock();
                                  return a && (a->hasPending() || a->isSaving());
                                }});

  // A loading or failed state carries no deck and is ignored, so the last deck received stays in
  // use.
  if (repository_) watches_.push_back(container.listen(
      slideDeckStreamProvider(args_.deckId),
      [self](const AsyncValue<SlideDeck>& deck) {
        if (!self || !deck.value()) return;
        self->deck_ = *deck.value();
        self->rebuild();
      },
      {.fireImmediately = true}));
  // Follows only the live content, which rebuild() passes on to the frame. Without live content
  // both members are emptied.
  watches_.push_back(container.listen(
      shownRuntimeProvider.select(&PresentationRuntimeState::liveContent),
      [self](const std::optional<PresentationFrame>& live) {
        if (!self) return;
        self->liveDeckId_ = live ? live->deckId : std::nullopt;
        self->liveSlide_ = live ? live->slide : nullptr;
        self->rebuild();
      },
      {.fireImmediately = true}));
  // rebuild() fetches the layout and the settings with plain reads, which do not follow later
  // changes. This listener and the next one make it run again.
  watches_.push_back(container.listen(
      appLayoutProvider, [self](const AppLayoutState&) { if (self) self->rebuild(); }));
  watches_.push_back(container.listen(
      presentationSettingsProvider.select([](const PresentationSettingsState& s) { return s.settings.includeSystemFonts; }),
      [self](const bool&) { if (self) self->rebuild(); }));
  // The song functions are optional; without this one the screen simply does not follow song
  // changes.
  if (const SlideEditorWords words = container.read(slideEditorWordsProvider); words.watchSongPresentation)
    watches_.push_back(words.watchSongPresentation(container, args_.deckId, [self] { if (self) self->rebuild(); }));

  // The listeners above may already have run rebuild() before the bar exists. That works because
  // no slide is loaded yet, and rebuild() then returns before it reaches the bar.
  messageBar_ = new MessageBar(this);
  messageBar_->hide();
  rebuild();
  runDetached(load());
}

SlideEditorWindowScreen::~SlideEditorWindowScreen() {
  // The watches go first, so that no listener calls into the screen while it is being taken apart;
  // the QPointer they test is still set at this stage.
  watches_.clear();
  writes_->clearOpenEditor(this);
  // Leaving other than through Done still stores what was typed.
  if (autosave_->hasPending() || autosave_->isSaving()) {
    // Passes the running save on to `writes_`, so it no longer depends on this screen.
    writes_->adopt(autosave_->finishDetached());
  } else {
    autosave_->dispose();
  }
  writes_->setDraft(false);
}

// For work started from callbacks that cannot wait. The task is moved into the coroutine's own
// parameter, and the lambda captures nothing, so nothing it needs disappears when this function
// returns. An exception has no caller to go to and is logged.
void SlideEditorWindowScreen::runDetached(QCoro::Task<> task) {
  [](QCoro::Task<> t) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
      logError(u"slideEditor.operationFailed", std::current_exception());
    }
  }(std::move(task));
}

QCoro::Task<> SlideEditorWindowScreen::load() {
  QPointer<SlideEditorWindowScreen> self = this;
  // The local copy keeps the repository alive while the read is pending, even if the screen goes
  // away meanwhile.
  auto repository = repository_;
  const QString id = shownSlideId();
  std::optional<Slide> slide;
  try {
    QCoro::Task<std::optional<Slide>> read = need(repository)->getSlide(id);
    slide = co_await std::move(read);
  } catch (...) {
    // After a failed read the method goes on with no slide, so rebuild() shows the page for a
    // missing slide.
    if (!self) co_return;
    showEditorMessage(errorInWords(std::current_exception(), QStringLiteral("The slide could not be read.")));
  }
  if (!self) co_return;
  state_.slide = slide;
  // The recorded steps belong to the slide shown before; undoing one of them here would install
  // that other slide.
  history_.clear();
  // The first element starts out selected; an empty slide starts with no selection.
  state_.primaryId = slide && !slide->elements.isEmpty() ? std::optional<QString>(slide->elements.first().id())
                                                         : std::nullopt;
  state_.selectedIds = state_.primaryId ? QStringList{*state_.primaryId} : QStringList{};
  state_.isLoading = false;
  state_.isDirty = false;
  rebuild();
  if (frame_ && isVisible()) setFocus();
}

// The version being replaced must be recorded before install() overwrites it. Edits that arrive
// while no slide is loaded are dropped.
void SlideEditorWindowScreen::updateSlide(Slide slide) {
  if (!state_.slide) return;
  history_.recordStep(*state_.slide, clock_->nowMs());
  install(slide);
}

// Shows an edited or restored version and hands it to the autosave.
void SlideEditorWindowScreen::install(const Slide& slide) {
  // Records no history itself, so undo and redo can use it without adding a step. The selection is
  // checked against the incoming slide before that slide becomes the working copy.
  const SlideEditorSelection kept = reconcileSelection(slide, {state_.selectedIds, state_.primaryId});
  const Slide touched = slide.copyWith({.touch = true});
  state_.slide = touched;
  state_.selectedIds = kept.selectedIds;
  state_.primaryId = kept.primaryId;
  state_.isDirty = true;
  // Remembered until the editor closes, when retriggerIfLiveChanged() checks whether the
  // audience's slide is among the changed ones.
  noteChanged(touched.id);
  // The same touched version goes to the autosave and to `state_`, so what is saved matches what
  // is shown.
  autosave_->markDirty(touched);
  setDraft(true);
  rebuild();
}

void SlideEditorWindowScreen::installFromHistory(const Slide& slide) {
  // Elements an undo or redo brings back come back selected, so the arrows and Delete act on
  // them at once.
  QStringList restored;
  // Compares with the slide still on screen, so it has to run before install(). If B was deleted
  // from A and B, undo returns both; only B is missing from the current slide, so B becomes the
  // selection.
  for (const SlideElement& e : slide.elements) {
    const bool before = std::any_of(state_.slide->elements.begin(), state_.slide->elements.end(),
                                    [&](const SlideElement& old) { return old.id() == e.id(); });
    if (!before) restored << e.id();
  }
  // When the step brings nothing back, the present selection is kept and install() reconciles it.
  if (!restored.isEmpty()) {
    state_.selectedIds = restored;
    state_.primaryId = restored.first();
  }
  install(slide);
}

void SlideEditorWindowScreen::undo() {
  if (!state_.slide) return;
  // With no step left the history returns nothing, and neither the slide nor its dirty state
  // changes.
  if (const std::optional<Slide> previous = history_.undo(*state_.slide)) installFromHistory(*previous);
}

void SlideEditorWindowScreen::redo() {
  if (!state_.slide) return;
  if (const std::optional<Slide> next = history_.redo(*state_.slide)) installFromHistory(*next);
}

void SlideEditorWindowScreen::noteChanged(const QString& slideId) { changedSlideIds_.insert(slideId); }

void SlideEditorWindowScreen::setDraft(bool on) { writes_->setDraft(on); }

QCoro::Task<bool> SlideEditorWindowScreen::flushPendingChanges() {
  QPointer<SlideEditorWindowScreen> self = this;
  // Local copies, because both are used after a wait during which the screen may be destroyed.
  auto queue = otherWrites_;
  auto autosave = autosave_;
  // Writes to other slides go first, in the order they were asked for.
  QCoro::Task<> earlier = queue->run([]() -> QCoro::Task<> { co_return; });
  co_await std::move(earlier);
  // With the screen gone, the answer is whether the autosave has anything left to write.
  if (!self) co_return !autosave->hasPending() && !autosave->isSaving();
  // No slide means nothing to save. Answering true lets the page for a missing slide be closed.
  if (!state_.slide) co_return true;
  // All three are checked: a save already running must also be waited for, even with no newer edit
  // pending.
  if (!state_.isDirty && !autosave->hasPending() && !autosave->isSaving()) co_return true;
  const bool ok = co_await autosave->flush();
  if (!self) co_return ok;
  // The dirty flag stays set, and callers stop on false, so the unsaved slide remains open.
  if (!ok) {
    showEditorMessage(kFlushFailed);
    co_return false;
  }
  state_.isDirty = false;
  rebuild();
  co_return true;
}

QCoro::Task<> SlideEditorWindowScreen::saveOtherSlides(QStringList slideIds, std::function<Slide(const Slide&)> transform) {
  QPointer<SlideEditorWindowScreen> self = this;
  // Taken when the change is asked for, so switching slides while it waits in the queue does not
  // alter which slide is left out.
  const std::optional<QString> working = state_.slide ? std::optional<QString>(state_.slide->id) : std::nullopt;
  // Marked before the writes run, so closing the editor can tell that one of them may be the live
  // slide.
  for (const QString& id : slideIds)
    if (id != working) noteChanged(id);
  // A count and not a flag, since a second batch can be queued while the first still runs; the
  // editor shows saving until it is back at 0.
  ++otherWritesRunning_;
  rebuild();
  auto queue = otherWrites_;
  bool failed = false;
  try {
    // Everything is captured by value, because the queue may start this batch later, when the
    // screen no longer exists.
    QCoro::Task<bool> writes = queue->run([repository = repository_, deckId = args_.deckId, slideIds, working, transform] {
      return writeOtherSlides(repository, deckId, slideIds, working, transform);
    });
    failed = co_await std::move(writes);
  } catch (...) {
    failed = true;
  }
  if (!self) co_return;
  --otherWritesRunning_;
  if (failed) showEditorMessage(kOthersFailed);
  rebuild();
}

QCoro::Task<> SlideEditorWindowScreen::switchSlide(QString slideId) {
  // Choosing the slide already shown neither saves nor reloads it, and keeps its undo steps.
  if (slideId == shownSlideId()) co_return;
  QPointer<SlideEditorWindowScreen> self = this;
  // Saves before the current id changes; if that fails, the method ends with the old slide still
  // open.
  const bool ok = co_await flushPendingChanges();
  if (!self || !ok) co_return;
  state_.currentSlideId = slideId;
  // The old slide stays visible during the read, but rebuild() makes the frame ignore the pointer,
  // so it cannot be edited by mouse just before being replaced.
  state_.isLoading = true;
  rebuild();
  co_await load();
}

QCoro::Task<> SlideEditorWindowScreen::createSlide() {
  QPointer<SlideEditorWindowScreen> self = this;
  auto repository = repository_;
  Slide created;
  try {
    QCoro::Task<Slide> create = need(repository)->createSlide(args_.deckId);
    created = co_await std::move(create);
  } catch (...) {
    if (self) showEditorMessage(errorInWords(std::current_exception(), QStringLiteral("The slide could not be added.")));
    co_return;
  }
  if (!self) co_return;
  // The new slide is already in the deck at this point. Should the flush inside switchSlide()
  // fail, it remains there and the editor stays on the current slide.
  QCoro::Task<> switching = switchSlide(created.id);
  co_await std::move(switching);
}

QCoro::Task<> SlideEditorWindowScreen::duplicateCurrentSlide() {
  if (!state_.slide) co_return;
  QPointer<SlideEditorWindowScreen> self = this;
  // Kept before the wait, so the slide that was open when the user asked is the one duplicated.
  const QString id = state_.slide->id;
  // The repository is given only ids and so copies what is stored; without this flush the copy
  // would lack the latest edits.
  const bool ok = co_await flushPendingChanges();
  if (!self || !ok) co_return;
  auto repository = repository_;
  Slide copy;
  try {
    QCoro::Task<Slide> duplicate = need(repository)->duplicateSlide(args_.deckId, id);
    copy = co_await std::move(duplicate);
  } catch (...) {
    if (self)
      showEditorMessage(errorInWords(std::current_exception(), QStringLiteral("The slide could not be duplicated.")));
    co_return;
  }
  if (!self) co_return;
  QCoro::Task<> switching = switchSlide(copy.id);
  co_await std::move(switching);
}

QCoro::Task<> SlideEditorWindowScreen::setWordsMode(bool on, QString presentationId) {
  // Does nothing when the mode is already as asked, which also keeps a repeated request from
  // saving and reloading.
  if (on == state_.wordsPresentationId.has_value()) co_return;
  QPointer<SlideEditorWindowScreen> self = this;
  if (on) {
    // Slide edits are stored before the words panel takes over; if that fails, the editor stays in
    // slide mode.
    const bool ok = co_await flushPendingChanges();
    if (!self || !ok) co_return;
    state_.wordsPresentationId = presentationId;
    rebuild();
    co_return;
  }
  const SlideEditorWords words = container_.read(slideEditorWordsProvider);
  auto repository = repository_;
  std::optional<SlideDeck> deck;
  try {
    if (words.flushSong) {
      // The song is stored before the deck is read again, so that the deck below reflects the
      // edited words.
      QCoro::Task<> flushing = words.flushSong(presentationId);
      co_await std::move(flushing);
    }
    if (!self) co_return;
    QCoro::Task<std::optional<SlideDeck>> read = need(repository)->getDeck(args_.deckId);
    deck = co_await std::move(read);
  } catch (...) {
    if (self) showEditorMessage(errorInWords(std::current_exception(), QStringLiteral("The song words could not be saved.")));
    // The presentation id has not been cleared yet, so after a failure the editor is still in
    // words mode with the words open.
    co_return;
  }
  if (!self) co_return;
  state_.wordsPresentationId.reset();
  if (deck && !deck->slides.isEmpty()) {
    QList<Slide> sorted = deck->slides;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Slide& a, const Slide& b) { return a.order < b.order; });
    const QString shown = shownSlideId();
    // Editing the words can remove the slide that was shown. If s2 was shown and the deck now
    // holds s1 and s4, the editor goes to s1, the first by order.
    const bool stays = std::any_of(sorted.begin(), sorted.end(), [&](const Slide& s) { return s.id == shown; });
    if (!stays) state_.currentSlideId = sorted.first().id;
  }
  // Reloads even when the same slide stays, because its content may have changed along with the
  // words. This also clears the undo steps.
  state_.isLoading = true;
  rebuild();
  co_await load();
}

QCoro::Task<> SlideEditorWindowScreen::za4Done() {
  QPointer<SlideEditorWindowScreen> self = this;
  // Taking the focus away commits an edit still open in a text field; the editor keeps it, to
  // hand it on to the screen that replaces it.
  if (QWidget* focused = QApplication::focusWidget(); focused && focused != this && isAncestorOf(focused))
    setFocus(Qt::OtherFocusReason);
  // Waits a frame between taking the focus away and closing, so that the edit committed by the
  // text field is part of the slide when close() saves.
  co_await nextFrame(this);
  if (!self) co_return;
  co_await close();
}

QCoro::Task<> SlideEditorWindowScreen::close() {
  // Set before the first wait below, so a second press of Done while the first is still saving
  // does nothing.
  if (state_.isClosing) co_return;
  QPointer<SlideEditorWindowScreen> self = this;
  state_.isClosing = true;
  rebuild();
  try {
    if (state_.wordsPresentationId) {
      const SlideEditorWords words = container_.read(slideEditorWordsProvider);
      if (words.flushSong) {
        QCoro::Task<> flushing = words.flushSong(*state_.wordsPresentationId);
        co_await std::move(flushing);
      }
      if (!self) co_return;
    }
    const bool ok = co_await flushPendingChanges();
    if (!self) co_return;
    // Clearing the flag makes Done work again; flushPendingChanges() has already shown the reason.
    if (!ok) {
      state_.isClosing = false;
      rebuild();
      co_return;
    }
    // Runs after the save, so the slide is sent again only once its edits are stored, and before
    // `done_`, which may take the screen away.
    co_await retriggerIfLiveChanged();
    if (!self) co_return;
    if (done_) co_await done_();
    // `done_` can destroy this screen, so the members are touched again only if it still exists.
    if (!self) co_return;
    state_.isClosing = false;
  } catch (...) {
    if (!self) co_return;
    state_.isClosing = false;
    showEditorMessage(errorInWords(std::current_exception(), QStringLiteral("The editor could not be closed. Try again.")));
    rebuild();
  }
}

// "Edits go out when you press Done": the audience's slide is sent again once when this
// editor changed it.
QCoro::Task<> SlideEditorWindowScreen::retriggerIfLiveChanged() {
  const std::optional<PresentationFrame> live = container_.read(presentationRuntimeProvider).liveContent;
  // Three things must hold: something is live, it comes from this deck, and its slide was changed
  // here. A live slide from another deck is left alone.
  if (!live || live->deckId != args_.deckId || !changedSlideIds_.contains(live->slideId)) co_return;
  // Cleared before the wait, so that closing again without new edits does not send the slide a
  // second time.
  changedSlideIds_.clear();
  auto transport = container_.read(serviceTransportControllerProvider);
  try {
    co_await transport->retriggerCurrentLive();
  } catch (...) {
    // Logged and not passed on: the edits are already saved, so a failed resend does not keep the
    // editor open.
    logError(u"slideEditor.retriggerFailed", std::current_exception());
  }
}

std::optional<Slide> SlideEditorWindowScreen::liveSlide() const {
  // Limited to this deck; content that is live from another deck gives none.
  if (!liveSlide_ || liveDeckId_ != args_.deckId) return std::nullopt;
  return *liveSlide_;
}

Za4SlideEditorActions SlideEditorWindowScreen::actions() {
  // The frame keeps these callbacks, so each tests the pointer; those that must return a task fall
  // back to nothing().
  QPointer<SlideEditorWindowScreen> self = this;
  Za4SlideEditorActions a;
  a.onClose = [self] { if (self) self->runDetached(self->close()); };
  a.onSlideChanged = [self](Slide s) { if (self) self->updateSlide(std::move(s)); };
  a.onSwitchSlide = [self](QString id) { if (self) self->runDetached(self->switchSlide(std::move(id))); };
  a.onAddSlide = [self] { return self ? self->createSlide() : nothing(); };
  a.onDuplicateSlide = [self] { return self ? self->duplicateCurrentSlide() : nothing(); };
  a.onToggleDesigner = [self] {
    if (!self) return;
    self->state_.designerOpen = !self->state_.designerOpen;
    self->rebuild();
  };
  a.onApplyToOtherSlides = [self](QStringList ids, std::function<Slide(const Slide&)> transform) {
    return self ? self->saveOtherSlides(std::move(ids), std::move(transform)) : nothing();
  };
  a.onSelect = [self](std::optional<QString> id, bool additive) { if (self) self->updateSelection(std::move(id), additive); };
  a.onSetSelection = [self](QStringList ids, std::optional<QString> primary) {
    if (self) self->setSelection(std::move(ids), std::move(primary));
  };
  a.onAddText = [self] { if (self) self->addText(); };
  a.onAddShape = [self] { if (self) self->addShape(); };
  a.onAddImage = [self] { return self ? self->addImage() : nothing(); };
  a.onAddVideo = [self] { return self ? self->addVideo() : nothing(); };
  a.onSetBackgroundImage = [self] { return self ? self->setBackgroundImage() : nothing(); };
  a.onSetBackgroundVideo = [self] { return self ? self->setBackgroundVideo() : nothing(); };
  a.onClearBackgroundMedia = [self] { if (self) self->clearBackgroundMedia(); };
  a.onAlign = [self](SlideAlignmentAction action) { if (self) self->alignSelectedElements(action); };
  a.onMoveOrder = [self](int step) { if (self) self->moveSelectedElementOrder(step); };
  a.onDuplicateElement = [self] { if (self) self->duplicateSelectedElement(); };
  a.onDeleteElement = [self] { if (self) self->deleteSelectedElement(); };
  a.onMutateText = [self](std::function<TextSlideElement(const TextSlideElement&)> f) {
    if (self) self->mutateSelectedText(f);
  };
  a.onPickTextFill = [self] { return self ? self->setTextFillMedia() : nothing(); };
  // Left unset when there is no step to take. Whether one exists is decided here, so a change in
  // the history shows only after the next rebuild(), which install() and load() both call.
  if (history_.canUndo()) a.onUndo = [self] { if (self) self->undo(); };
  if (history_.canRedo()) a.onRedo = [self] { if (self) self->redo(); };
  a.isTemplateDeck = args_.deckId.startsWith(QStringLiteral("scripture_template_")) || isSlideTemplateDeckId(args_.deckId);
  return a;
}

// Brings the widgets in line with `state_` and is called after changes to it. The missing page and
// the frame are each created the first time they are needed, then only shown or hidden.
void SlideEditorWindowScreen::rebuild() {
  const bool showFrame = state_.slide.has_value();
  // Only once loading has ended, so the page does not flash up while the first read is under way.
  const bool missing = !state_.isLoading && !state_.slide;
  if (missing && !missing_) {
    missing_ = new Za4EmptyState(Za4EmptyState::Variant::hero, TivroIcons::document,
                                 QStringLiteral("Couldn\u2019t open this slide"),
                                 QStringLiteral("It may have been deleted. Go back and pick another slide."), this);
    auto* done = new Za4Button(QStringLiteral("Done"), Za4ButtonKind::tinted, Za4ControlSize::medium);
    done->setObjectName(QStringLiteral("za4-slide-editor-missing-done"));
    QPointer<SlideEditorWindowScreen> self = this;
    done->setOnTap([self] { if (self) self->runDetached(self->close()); });
    missing_->setActions({done});
    missing_->setGeometry(rect());
  }
  if (missing_) missing_->setVisible(missing);
  if (showFrame && !frame_) {
    frame_ = new Za4SlideEditor(container_.read(slideCanvasServicesProvider), thumbnails_, this);
    frame_->setGeometry(rect());
    frame_->show();
  }
  if (frame_) frame_->setVisible(showFrame);
  // The rest reads `*state_.slide` and the frame, neither of which can be relied on without a
  // slide.
  if (!showFrame) {
    update();
    return;
  }
  QList<Slide> slides = deck_ ? deck_->slides : QList<Slide>{};
  // Sorts a copy by order; slides with equal order keep their sequence in the deck.
  std::stable_sort(slides.begin(), slides.end(), [](const Slide& a, const Slide& b) { return a.order < b.order; });
  const AppLayoutState layout = container_.read(appLayoutProvider);
  AppLayoutController* layoutController = &container_.read(appLayoutProvider.controller());
  const SlideEditorWords words = container_.read(slideEditorWordsProvider);
  const std::optional<QString> song =
      words.songPresentationId ? words.songPresentationId(args_.deckId) : std::optional<QString>();
  // Made once, when the deck first turns out to have a song, and then reused, so later rebuilds do
  // not discard what the panel holds.
  if (song && !wordsPanel_ && words.wordsPanel) wordsPanel_ = words.wordsPanel(container_, *song, args_.deckId);
  QPointer<SlideEditorWindowScreen> self = this;
  Za4SlideEditorInputs in;
  in.slide = *state_.slide;
  in.deckName = deck_ ? deck_->name : QString();
  in.slides = slides;
  in.selectedIds = state_.selectedIds;
  in.primaryId = state_.primaryId;
  // Shows saving for the open slide as well as for bulk changes to others.
  in.isSaving = state_.isSaving || otherWritesRunning_ > 0;
  in.isDirty = state_.isDirty;
  in.liveSlide = liveSlide();
  // Set whatever deck the live slide comes from, unlike `liveSlide` above, which is empty for
  // other decks.
  if (liveSlide_) in.programSlide = *liveSlide_;
  in.designerOpen = state_.designerOpen;
  in.inspectorWidth = layout.editorInspectorWidth;
  in.onInspectorWidthChanged = [layoutController](double w) { layoutController->setEditorInspectorWidth(w); };
  in.inspectorHeight = layout.editorInspectorHeight;
  in.onInspectorHeightChanged = [layoutController](double h) { layoutController->setEditorInspectorHeight(h); };
  in.actions = actions();
  in.transitionControls = transitions_;
  in.onHostKey = [self](QKeyEvent* e) { return self && self->handleKeyEvent(e); };
  // Needs the song as well: if the deck no longer has one, the slide view returns even though the
  // presentation id is still set.
  in.wordsMode = state_.wordsPresentationId.has_value() && song.has_value();
  if (song)
    in.onWordsModeChanged = [self, id = *song](bool on) { if (self) self->runDetached(self->setWordsMode(on, id)); };
  in.wordsPanel = wordsPanel_;
  in.ignorePointer = state_.isLoading;
  in.includeSystemFonts = container_.read(presentationSettingsProvider).settings.includeSystemFonts;
  in.onPickFile = [pickers = pickers_](SlideEditorFileKind kind) -> QCoro::Task<std::optional<QString>> {
    QCoro::Task<SlideEditorFileChoice> picking = pickers->pickFile(kind);
    const SlideEditorFileChoice choice = co_await std::move(picking);
    // An outcome other than a chosen file comes back as no path, so the caller sees one case for
    // all of them.
    if (choice.outcome != SlideEditorFileChoice::Outcome::chosen) co_return std::nullopt;
    co_return choice.path;
  };
  frame_->setInputs(std::move(in));
  // The frame is created after the bar and would otherwise cover it.
  messageBar_->raise();
}

bool SlideEditorWindowScreen::editorKeyPress(QKeyEvent* e) {
  // Tested before the text field check, so the Done key also works while a text field has the
  // focus.
  if (isEditorDoneKey(e)) {
    runDetached(za4Done());
    return true;
  }
  // Whatever part of the editor holds the focus, the editor's keys are its own, except while
  // a text field takes the typing.
  return frame_ && frame_->isVisible() && frame_->onKey(e, !slideEditorHoldsTextInput(QApplication::focusWidget()));
}

bool SlideEditorWindowScreen::editorUsesKey(const QKeyEvent* e) {
  if (isBareEditorKey(e)) return true;
  // Shift is left out of the comparison, so Ctrl+Shift+Z passes like Ctrl+Z. Exactly one of
  // Control and Meta must remain: Ctrl+Alt+Z is refused.
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
  if (mods != Qt::ControlModifier && mods != Qt::MetaModifier) return false;
  switch (e->key()) {
    case Qt::Key_Z:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false;
  }
}

bool SlideEditorWindowScreen::event(QEvent* e) {
  // Qt sends this event before it looks for a matching shortcut. Accepting it makes the key arrive
  // as an ordinary press in keyPressEvent() instead of triggering a shortcut elsewhere in the
  // window.
  if (e->type() == QEvent::ShortcutOverride && editorUsesKey(static_cast<QKeyEvent*>(e))) {
    e->accept();
    return true;
  }
  return Za4Widget::event(e);
}

void SlideEditorWindowScreen::keyPressEvent(QKeyEvent* e) {
  if (editorKeyPress(e)) {
    e->accept();
    return;
  }
  Za4Widget::keyPressEvent(e);
}

void SlideEditorWindowScreen::keyReleaseEvent(QKeyEvent* e) {
  // Releases go to the frame directly and not through editorKeyPress(), so letting go of the Done
  // key does not ask to close again.
  if (frame_ && frame_->isVisible() && frame_->onKey(e, !slideEditorHoldsTextInput(QApplication::focusWidget()))) {
    e->accept();
    return;
  }
  Za4Widget::keyReleaseEvent(e);
}

void SlideEditorWindowScreen::showEditorMessage(const QString& text) {
  message_ = text;
  messageBar_->setText(text);
  const QSize s = messageBar_->sizeHint();
  // Keeps 20 px free on each side, and the inner limit prevents a negative width in a very narrow
  // window. In a 1000 x 700 window a 300 x 36 bar lands at x 350, y 616.
  const int w = std::min(s.width(), std::max(0, width() - 40));
  messageBar_->setGeometry((width() - w) / 2, height() - s.height() - 48, w, s.height());
  messageBar_->show();
  messageBar_->raise();
  QPointer<SlideEditorWindowScreen> self = this;
  // The timer can fire after the screen is destroyed, hence the pointer test.
  messageTimer_ = timers_->singleShot(kMessageShown, [self] {
    if (!self) return;
    self->message_.clear();
    self->messageBar_->hide();
  });
}

void SlideEditorWindowScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme().color(&Za4Colors::canvas));
}

void SlideEditorWindowScreen::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  if (frame_) frame_->setGeometry(rect());
  if (missing_) missing_->setGeometry(rect());
  // Uses the same placement as showEditorMessage(), and the two must stay alike or the bar would
  // jump on resizing. A hidden bar is skipped because it is placed anew when next shown.
  if (messageBar_->isVisible()) {
    const QSize s = messageBar_->sizeHint();
    const int w = std::min(s.width(), std::max(0, width() - 40));
    messageBar_->setGeometry((width() - w) / 2, height() - s.height() - 48, w, s.height());
  }
}

}  // namespace tivro

#include "moc_slide_editor_window_screen.cpp"
