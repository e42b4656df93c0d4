/*
 * Keeps the stage layouts as immutable settings roots in the published state and writes them
 * through the repository. An edit waits for the first load, changes a copy of the working layout,
 * is put back into the library as a new root and then goes to saveRoot, which either replaces the
 * draft or publishes and persists. Drags take a shorter path through queueGeometrySave, with a
 * delayed write. Writes come back through the subscription to receive, which uses the count of
 * running saves and the drag timer to tell stale echoes apart. load must run before edits can get
 * past their wait.
 */
#include "features/output_management/state/stage_display_settings_controller.h"

#include "platform/async/errors.h"
#include "platform/log/logged_task.h"

namespace tivro {

using namespace Qt::StringLiterals;

namespace {

// Roots are const once shared, so the state, the undo stacks and a running save can hold the same
// pointer; an edit makes a new root instead of changing one in place.
StageSettingsPtr shared(StageDisplaySettings root) { return std::make_shared<const StageDisplaySettings>(std::move(root)); }

}  // namespace

// Compares the names layouts are shown by, case-sensitively. With "New layout" and "New layout 2"
// taken, the loop tries 2, then returns "New layout 3". It ends because the list of taken names is
// finite.
QString stageFreeLayoutName(const StageLayoutLibrary& library, const QString& base) {
  QStringList taken;
  for (const StageDisplaySettings& layout : library.layouts) taken << layout.displayName();
  if (!taken.contains(base)) return base;
  for (int n = 2;; ++n) {
    const QString name = base + u' ' + QString::number(n);
    if (!taken.contains(name)) return name;
  }
}

StageDisplaySettingsController::StageDisplaySettingsController(std::shared_ptr<StageDisplaySettingsRepository> repository,
                                                               std::shared_ptr<Clock> clock,
                                                               std::shared_ptr<TimerSource> timers)
    : StateController(StageDisplaySettingsState{}),
      repository_(std::move(repository)),
      clock_(std::move(clock)),
      timers_(std::move(timers)) {}

void StageDisplaySettingsController::load() {
  // The failure may come after this controller went: only the outcome is sure to be there.
  subscription_ = repository_->watchSettings(
      [this](const StageDisplaySettings& value) { receive(value); },
      [this, load = load_, alive = guard()](std::exception_ptr error) {
        // Asked before fail settles the outcome. An error that comes after the load was settled
        // changes nothing in the published state.
        const bool first = !load->isDone();
        load->fail(std::move(error));
        // The guard is tested before mounted(), which belongs to the controller and must not be
        // called once that is gone. The outcome is captured on its own, so waiting edits are
        // failed either way.
        if (!first || !alive || !mounted()) return;
        StageDisplaySettingsState next = state();
        next.load = load->status();
        setState(std::move(next));
      });
}

void StageDisplaySettingsController::receive(const StageDisplaySettings& value) {
  if (!mounted()) return;
  // Every save comes back here. An echo overtaken by a later save (still being written, or
  // queued as a drag's save) is older than what is published: taking it would drop the change
  // in between, and the next save would store that loss.
  const bool overtaken = savesInFlight_ > 1 || geometrySaveTimer_.isActive();
  // One save in flight is normal here: its own echo may arrive before the write has finished, and
  // it is taken. With two in flight the echo may belong to the first, so it is skipped.
  if (!overtaken) {
    StageDisplaySettingsState next = state();
    // An equal value keeps the old pointer, so later comparisons of the root can stop at the
    // pointer.
    if (*next.settings != value) next.settings = shared(value);
    if (next.load.isLoading()) next.load = LoadedStore::loaded();
    setState(std::move(next));
  }
  // Completed after the state is published, so an edit that was waiting builds on the settings
  // read and not on the defaults. It also runs for a skipped echo, since a value did arrive.
  load_->complete();
}

const StageLayoutLibrary& StageDisplaySettingsController::currentLibrary() const { return state().layouts(); }

// ---- editing and history

QCoro::Task<> StageDisplaySettingsController::beginEditing() {
  auto alive = guard();
  // The number is taken before the wait and compared after it. If beginEditing takes 1 and
  // commitEditing raises it to 2 during the load, 1 no longer matches and no draft opens. Of two
  // waiting beginEditing calls just the later one can open it.
  const quint64 generation = ++editGeneration_;
  // A draft of settings that were never read would be committed over the stored ones.
  if (!co_await whenLoaded(alive, load_)) co_return;
  if (state().draft || editGeneration_ != generation) co_return;
  lastCoalescedEditAt_ = 0;
  StageDisplaySettingsState next = state();
  // Draft and saved settings start as the same root. Edits replace the draft pointer, so the saved
  // root stays as it was until commitEditing.
  next.draft = next.settings;
  next.undoStack.clear();
  next.redoStack.clear();
  next.testOnStage = false;
  // With no layout chosen, working() falls back to the assigned one.
  next.editingLayoutId.reset();
  setState(std::move(next));
}

QCoro::Task<> StageDisplaySettingsController::commitEditing() {
  if (!mounted()) co_return;
  // Raised even when there is no draft, to call off a beginEditing still waiting for the load.
  ++editGeneration_;
  lastCoalescedEditAt_ = 0;
  if (!state().draft) co_return;
  // Stored as every other save stores it, through the library: a draft left as it was read may
  // lack the other layouts' order and the names they are shown by.
  const StageSettingsPtr draft = shared(StageLayoutLibrary::fromSettings(*state().draft).toSettings());
  // A drag queued before the draft opened had already been published, so the draft started from it
  // and the save below carries it too.
  geometrySaveTimer_.cancel();
  StageDisplaySettingsState next = state();
  next.settings = draft;
  next.draft.reset();
  next.undoStack.clear();
  next.redoStack.clear();
  next.testOnStage = false;
  next.editingLayoutId.reset();
  // Published before the write, so the draft is already closed when a failed write throws to the
  // caller.
  setState(std::move(next));
  co_await persist(draft);
}

void StageDisplaySettingsController::undo() {
  if (!state().canUndo()) return;
  // Zero ends the current gesture, so that the next drag gets an undo entry of its own instead of
  // merging into the one before the undo.
  lastCoalescedEditAt_ = 0;
  StageDisplaySettingsState next = state();
  // The present draft moves to the redo stack before it is replaced; redo does the same in the
  // other direction, so a draft is on one of the stacks or current, and none is lost.
  next.redoStack.push_back(next.draft);
  next.draft = next.undoStack.back();
  next.undoStack.pop_back();
  setState(std::move(next));
}

void StageDisplaySettingsController::redo() {
  if (!state().canRedo()) return;
  lastCoalescedEditAt_ = 0;
  StageDisplaySettingsState next = state();
  next.undoStack.push_back(next.draft);
  next.draft = next.redoStack.back();
  next.redoStack.pop_back();
  setState(std::move(next));
}

void StageDisplaySettingsController::setTestOnStage(bool on) {
  // Testing on stage has a meaning just while a draft exists; commitEditing and beginEditing both
  // turn it off again.
  if (!state().draft) return;
  StageDisplaySettingsState next = state();
  next.testOnStage = on;
  setState(std::move(next));
}

void StageDisplaySettingsController::selectLayout(const QString& layoutId) {
  // An unknown id is ignored, and the editor stays on its layout.
  if (currentLibrary().byId(layoutId)) pointEditorAt(layoutId);
}

void StageDisplaySettingsController::pointEditorAt(std::optional<QString> layoutId) {
  StageDisplaySettingsState next = state();
  next.editingLayoutId = std::move(layoutId);
  setState(std::move(next));
}

QCoro::Task<bool> StageDisplaySettingsController::whenLoaded(Guard alive, std::shared_ptr<LoadOutcome> load) {
  // Static, with the guard and the outcome passed by value, because the controller may be gone
  // when this resumes.
  co_await load->succeeded();
  co_return bool(alive);
}

// ---- saving

QCoro::Task<> StageDisplaySettingsController::save(Change change) {
  auto alive = guard();
  // The change runs after the wait, on the layout being worked on at that point, so its captured
  // values must outlive the caller's arguments.
  if (!co_await whenLoaded(alive, load_)) co_return;
  // Named values, not temporaries, across the await (GCC 12 mishandles some of those).
  StageSettingsPtr root = rootWith(change(state().working()));
  co_await saveRoot(std::move(root));
}

// Puts one edited layout back into the current library and flattens the library to a single root,
// so the other layouts are stored along with it.
StageSettingsPtr StageDisplaySettingsController::rootWith(const StageDisplaySettings& layout) const {
  return shared(currentLibrary().replace(layout).toSettings());
}

QCoro::Task<> StageDisplaySettingsController::saveRoot(StageSettingsPtr root) {
  auto alive = guard();
  if (!co_await whenLoaded(alive, load_)) co_return;
  // With a draft open the root becomes an undoable draft edit and nothing is written;
  // commitEditing does that later.
  if (state().draft) {
    editDraft(std::move(root));
    co_return;
  }
  StageDisplaySettingsState next = state();
  // Published before the write, so an edit made while the write is running builds on this one.
  next.settings = root;
  if (next.load.isLoading()) next.load = LoadedStore::loaded();
  setState(std::move(next));
  co_await persist(root);
}

// Needs an open draft, since the present draft is what goes on the undo stack. Callers check that
// first.
void StageDisplaySettingsController::editDraft(StageSettingsPtr root, bool coalesce) {
  const qint64 now = clock_->nowMs();
  StageDisplaySettingsState next = state();
  // The time is measured from the last coalesced edit, not from the start of the gesture. Moves at
  // 1000, 1300 and 1700 ms share one undo entry, as the gaps are 300 and 400; a move at 2300 comes
  // 600 ms later and starts another.
  const bool merge = coalesce && !next.undoStack.empty() && now - lastCoalescedEditAt_ < kCoalesceMs;
  // A plain edit stores zero, so a drag right after it does not merge into that edit's entry.
  lastCoalescedEditAt_ = coalesce ? now : 0;
  if (!merge) {
    // At 100 entries the erase keeps the newest 99, and the push brings the stack back to 100. The
    // oldest step is the one given up.
    if (next.undoStack.size() >= size_t(kUndoLimit))
      next.undoStack.erase(next.undoStack.begin(), next.undoStack.end() - (kUndoLimit - 1));
    next.undoStack.push_back(next.draft);
  }
  next.draft = std::move(root);
  // A new edit leaves the old redo steps without a base, so they go, also when the edit was
  // merged.
  next.redoStack.clear();
  if (next.load.isLoading()) next.load = LoadedStore::loaded();
  setState(std::move(next));
}

QCoro::Task<> StageDisplaySettingsController::persist(StageSettingsPtr root) {
  auto alive = guard();
  // The local pointer keeps the repository for the whole write, even if the controller goes away
  // meanwhile. The root is held by value for the same reason.
  std::shared_ptr<StageDisplaySettingsRepository> repository = repository_;
  if (alive) ++savesInFlight_;
  std::exception_ptr failure;
  try {
    co_await repository->saveSettings(*root);
  } catch (...) {
    // The exception is held back until the count below has gone down. A failed save that stayed
    // counted would make receive skip echoes of later saves.
    failure = std::current_exception();
  }
  if (alive) --savesInFlight_;
  if (failure) std::rethrow_exception(failure);
}

// Publishes each move but delays the write: moves at 0, 50 and 100 ms lead to one write, about 220
// ms after the first. With a draft there is no timer, and the moves merge into one undo entry
// instead.
void StageDisplaySettingsController::queueGeometrySave(StageSettingsPtr root) {
  if (state().draft) {
    editDraft(std::move(root), true);
    return;
  }
  StageDisplaySettingsState next = state();
  next.settings = root;
  if (next.load.isLoading()) next.load = LoadedStore::loaded();
  setState(std::move(next));
  // One save per drag, after its last move.
  geometrySaveTimer_ = timers_->singleShot(kGeometrySaveDelay, [this, root] {
    // Nobody awaits a timer callback, so a failed write goes to the log.
    runLogged(persist(root), u"stageSettings.saveFailed"_s);
  });
}

// ---- the layout library

QString StageDisplaySettingsController::newId() {
  // Unique also against ids an earlier controller made in the same microsecond.
  qint64 micros = clock_->nowUs();
  QString id;
  do {
    // A clash moves the time on by one and tries again: with time 5000 and sequence 0,
    // "layout-5000-0" is followed by "layout-5001-0". The sequence grows once per id handed out,
    // so two ids made by this controller at the same time differ.
    id = u"layout-"_s + QString::number(micros++) + u'-' + QString::number(idSequence_);
  } while (currentLibrary().byId(id));
  ++idSequence_;
  return id;
}

QString StageDisplaySettingsController::newBoxId() const {
  // Box ids are checked within the working layout alone; a duplicated layout keeps the box ids of
  // its original.
  const StageDisplaySettings& layout = state().working();
  qint64 micros = clock_->nowUs();
  QString id;
  do id = u"box_"_s + QString::number(micros++);
  while (layout.overlayBoxById(id));
  return id;
}

QCoro::Task<> StageDisplaySettingsController::addLayout() {
  auto alive = guard();
  if (!co_await whenLoaded(alive, load_)) co_return;
  StageDisplaySettings layout;
  layout.layoutId = newId();
  layout.layoutName = stageFreeLayoutName(currentLibrary(), u"New layout"_s);
  const QString id = layout.layoutId;
  StageSettingsPtr root = shared(currentLibrary().add(layout).toSettings());
  co_await saveRoot(std::move(root));
  // Runs once saveRoot has put the layout into the library, so the id can be found. If the write
  // throws, the editor is not moved.
  if (alive) pointEditorAt(id);
}

QCoro::Task<> StageDisplaySettingsController::duplicateLayout(QString layoutId) {
  auto alive = guard();
  if (!co_await whenLoaded(alive, load_)) co_return;
  // Points into the current library, so it is used up before saveRoot publishes another root.
  const StageDisplaySettings* original = currentLibrary().byId(layoutId);
  if (!original) co_return;
  StageDisplaySettings copy = *original;
  copy.layoutId = newId();
  // A copy of "Choir" becomes "Choir copy", and the next one "Choir copy 2".
  copy.layoutName = stageFreeLayoutName(currentLibrary(), original->displayName() + u" copy"_s);
  const QString id = copy.layoutId;
  StageSettingsPtr root = shared(currentLibrary().add(copy).toSettings());
  co_await saveRoot(std::move(root));
  if (alive) pointEditorAt(id);
}

QCoro::Task<> StageDisplaySettingsController::deleteLayout(QString layoutId) {
  auto alive = guard();
  if (!co_await whenLoaded(alive, load_)) co_return;
  const StageLayoutLibrary& library = currentLibrary();
  // The assigned layout cannot be deleted, since the stage falls back on it; another must be
  // assigned first. An unknown id ends here too.
  if (layoutId == library.assignedId || !library.byId(layoutId)) co_return;
  StageSettingsPtr root = shared(library.remove(layoutId).toSettings());
  co_await saveRoot(std::move(root));
  // The editor is moved just when it was on the deleted layout; it then shows the assigned one.
  if (alive && state().editingLayoutId == layoutId) pointEditorAt(std::nullopt);
}

QCoro::Task<> StageDisplaySettingsController::assignLayout(QString layoutId) {
  auto alive = guard();
  if (!co_await whenLoaded(alive, load_)) co_return;
  const StageLayoutLibrary& library = currentLibrary();
  // Assigning the layout already in use is dropped, which spares a write and an undo entry.
  if (layoutId == library.assignedId || !library.byId(layoutId)) co_return;
  StageSettingsPtr root = shared(library.assign(layoutId).toSettings());
  co_await saveRoot(std::move(root));
}

QCoro::Task<> StageDisplaySettingsController::renameLayout(QString layoutId, QString name) {
  auto alive = guard();
  if (!co_await whenLoaded(alive, load_)) co_return;
  const QString trimmed = name.trimmed();
  const StageDisplaySettings* layout = currentLibrary().byId(layoutId);
  // A blank name or the name already shown changes nothing, so no save or undo step comes of it.
  if (!layout || trimmed.isEmpty() || trimmed == layout->displayName()) co_return;
  StageDisplaySettings renamed = *layout;
  renamed.layoutName = trimmed;
  StageSettingsPtr root = rootWith(renamed);
  co_await saveRoot(std::move(root));
}

// ---- changes to the working layout

#define TIVRO_STAGE_SETTER(name, Type, field)                                          \
  QCoro::Task<> StageDisplaySettingsController::name(Type value) {                    \
    return save([value](StageDisplaySettings s) { s.field = value; return s; });       \
  }

// Each setter made here changes one field on a copy of the working layout and sends it through
// save, so waiting, draft and undo work alike for all of them.
TIVRO_STAGE_SETTER(setShowCurrentSlideText, bool, showCurrentSlideText)
TIVRO_STAGE_SETTER(setShowNextSlideText, bool, showNextSlideText)
TIVRO_STAGE_SETTER(setShowPresentationTitle, bool, showPresentationTitle)
TIVRO_STAGE_SETTER(setShowStatus, bool, showStatus)
TIVRO_STAGE_SETTER(setShowClock, bool, showClock)
TIVRO_STAGE_SETTER(setShowTimer, bool, showTimer)
TIVRO_STAGE_SETTER(setShowProgress, bool, showProgress)
TIVRO_STAGE_SETTER(setShowMessage, bool, showMessage)
TIVRO_STAGE_SETTER(setShowNotes, bool, showNotes)
TIVRO_STAGE_SETTER(setShowGroupName, bool, showGroupName)
TIVRO_STAGE_SETTER(setShowVideo, bool, showVideo)
TIVRO_STAGE_SETTER(setShowLabels, bool, showLabels)
TIVRO_STAGE_SETTER(setNotesText, QString, notesText)
TIVRO_STAGE_SETTER(setTimerFormat, StageTimerFormat, timerFormat)
#undef TIVRO_STAGE_SETTER

QCoro::Task<> StageDisplaySettingsController::setTimerColors(std::optional<qint64> running,
                                                             std::optional<qint64> warning,
                                                             std::optional<qint64> over) {
  // Captured by value, because the change may run long after this call returns, once the settings
  // are loaded.
  return save([=](const StageDisplaySettings& s) {
    return s.copyWith({.timerRunningColor = running, .timerWarningColor = warning, .timerOverColor = over});
  });
}

QCoro::Task<> StageDisplaySettingsController::clearTimerColors(bool running, bool warning, bool over) {
  return save([=](const StageDisplaySettings& s) {
    return s.copyWith({.clearTimerRunningColor = running, .clearTimerWarningColor = warning, .clearTimerOverColor = over});
  });
}

QCoro::Task<> StageDisplaySettingsController::setBackgroundStartColor(qint64 color) {
  return save([color](const StageDisplaySettings& s) { return s.updateBackground(color, std::nullopt, std::nullopt); });
}

QCoro::Task<> StageDisplaySettingsController::setBackgroundEndColor(qint64 color) {
  return save([color](const StageDisplaySettings& s) { return s.updateBackground(std::nullopt, color, std::nullopt); });
}

QCoro::Task<> StageDisplaySettingsController::setBackgroundGradientEnabled(bool on) {
  return save([on](const StageDisplaySettings& s) { return s.updateBackground(std::nullopt, std::nullopt, on); });
}

QCoro::Task<> StageDisplaySettingsController::setLayoutPreset(StageLayoutPreset preset) {
  return save([preset](const StageDisplaySettings& s) { return s.resetLayout(true, preset); });
}

QCoro::Task<> StageDisplaySettingsController::resetLayout() {
  return save([](const StageDisplaySettings& s) { return s.resetLayout(); });
}

QCoro::Task<> StageDisplaySettingsController::setRegionText(StageCanvasRegion region, StageTextStyle style) {
  return save([=](const StageDisplaySettings& s) { return s.withRegionText(region, style); });
}

QCoro::Task<> StageDisplaySettingsController::renameRegion(StageCanvasRegion region, QString name) {
  return save([=](const StageDisplaySettings& s) { return s.renameRegion(region, name); });
}

QCoro::Task<StageOverlayBox> StageDisplaySettingsController::addOverlayBox(std::optional<StageOverlayBox> box) {
  auto alive = guard();
  std::shared_ptr<LoadOutcome> load = load_;
  co_await load->succeeded();
  StageOverlayBox added;
  if (box) {
    added = *box;
  } else if (alive) {
    // The id is made after the wait, so it is checked against the loaded layout and not the
    // defaults.
    added.id = newBoxId();
    added.geometry = {0.62, 0.18, 0.18, 0.14};
  }
  // The caller still gets a value when the controller has gone: its own box, or a
  // default-constructed one. Nothing is stored then.
  if (!alive) co_return added;
  Change change = [added](const StageDisplaySettings& s) { return s.addOverlayBox(added); };
  co_await save(std::move(change));
  co_return added;
}

QCoro::Task<> StageDisplaySettingsController::updateOverlayBox(StageOverlayBox box) {
  return save([box](const StageDisplaySettings& s) { return s.updateOverlayBox(box); });
}

QCoro::Task<> StageDisplaySettingsController::removeOverlayBox(QString boxId) {
  return save([boxId](const StageDisplaySettings& s) { return s.removeOverlayBox(boxId); });
}

QCoro::Task<> StageDisplaySettingsController::renameOverlayBox(QString boxId, QString name) {
  return save([=](const StageDisplaySettings& s) { return s.renameOverlayBox(boxId, name); });
}

QCoro::Task<> StageDisplaySettingsController::setOverlayBoxVisible(QString boxId, bool visible) {
  return save([=](const StageDisplaySettings& s) {
    std::optional<StageOverlayBox> box = s.overlayBoxById(boxId);
    // An unknown id gives the layout back as it was.
    if (!box) return s;
    box->visible = visible;
    return s.updateOverlayBox(*box);
  });
}

QCoro::Task<> StageDisplaySettingsController::setVideoDevice(std::optional<QString> deviceId) {
  auto alive = guard();
  std::shared_ptr<StageDisplaySettingsRepository> repository = repository_;
  // An empty id counts as no device, so both are stored in the same way.
  if (deviceId && deviceId->isEmpty()) deviceId.reset();
  // Written before the wait for the settings and outside the draft, so the choice for the computer
  // does not depend on commitEditing. If this write throws, the layout is left alone.
  co_await repository->saveVideoDevice(deviceId);
  if (!alive) co_return;
  Change change = [deviceId](StageDisplaySettings s) {
    s.videoDeviceId = deviceId;
    return s;
  };
  co_await save(std::move(change));
}

// ---- geometry

void StageDisplaySettingsController::setRegionGeometry(StageCanvasRegion region, StageRegionGeometry geometry) {
  // A drag cannot wait, as this is no coroutine; moves before a successful load are dropped.
  if (!readyForEdits() || !mounted()) return;
  queueGeometrySave(rootWith(state().working().updateGeometry(region, geometry)));
}

void StageDisplaySettingsController::setOverlayBoxGeometry(const QString& boxId, StageRegionGeometry geometry) {
  if (!readyForEdits() || !mounted()) return;
  const StageDisplaySettings& working = state().working();
  std::optional<StageOverlayBox> box = working.overlayBoxById(boxId);
  if (!box) return;
  // Clamped before it is published, so the preview and the stored value agree.
  box->geometry = geometry.clamp();
  queueGeometrySave(rootWith(working.updateOverlayBox(*box)));
}

// ---- messages

QCoro::Task<> StageDisplaySettingsController::setShowMessageNow() {
  auto alive = guard();
  if (!co_await whenLoaded(alive, load_)) co_return;
  StageDisplaySettingsState next = state();
  StageDisplaySettings saved = *next.settings;
  saved.showMessage = true;
  next.settings = shared(std::move(saved));
  // The draft gets the flag as well; otherwise committing it would store the message as hidden
  // again. It is set directly, without an undo entry.
  if (next.draft) {
    StageDisplaySettings draft = *next.draft;
    draft.showMessage = true;
    if (next.testOnStage) {
      // The layout on stage is the one being tested: it shows the message too.
      const StageLayoutLibrary library = StageLayoutLibrary::fromSettings(draft);
      // The layout under test may be another one than the assigned, so the flag is set on it
      // separately.
      if (const StageDisplaySettings* tested = library.byId(state().working().layoutId)) {
        StageDisplaySettings shown = *tested;
        shown.showMessage = true;
        draft = library.replace(shown).toSettings();
      }
    }
    next.draft = shared(std::move(draft));
  }
  // Kept before next is moved from. The draft's change waits for commitEditing.
  const StageSettingsPtr root = next.settings;
  setState(std::move(next));
  co_await persist(root);
}

// ---- lifetime

void StageDisplaySettingsController::onDispose() {
  // Read before the cancel clears it. The last move is already in state().settings, because
  // queueGeometrySave publishes before it starts the timer, so that root is the one to write.
  const bool savePending = geometrySaveTimer_.isActive();
  geometrySaveTimer_.cancel();
  load_->fail(std::make_exception_ptr(OperationCancelled()));
  // A drag's save still owed goes to this workspace, whatever comes next.
  if (savePending) runLogged(persist(state().settings), u"stageSettings.saveFailed"_s);
  subscription_.cancel();
}

// Just the repository is watched; the clock and the timer source are read once and do not cause a
// new controller.
std::shared_ptr<StageDisplaySettingsController> makeStageDisplaySettingsController(Ref& ref) {
  // A new repository comes with each database and workspace; so does a new controller.
  auto controller = std::make_shared<StageDisplaySettingsController>(
      ref.watch(stageDisplaySettingsRepositoryProvider), ref.read(clockProvider), ref.read(timerSourceProvider));
  controller->load();
  return controller;
}

const ControllerProvider<StageDisplaySettingsController> stageDisplaySettingsProvider(
    makeStageDisplaySettingsController, {.name = "stageDisplaySettings"});

}  // namespace tivro
