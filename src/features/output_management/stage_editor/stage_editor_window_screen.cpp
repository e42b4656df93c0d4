/*
 * Runs the stage layout editor with two widgets: an outer screen that holds the selection, starts
 * and commits the draft and closes, and an inner body that places the bars, canvas and panels and
 * handles the keyboard. Actions change the settings controller, a view-state provider or the
 * selection, and the rebuild that follows reads the providers afresh and hands the views new
 * inputs. The stored selection is resolved against the working settings before it is shown or
 * edited. Several actions are coroutines, so they check that their widget still exists after
 * waiting.
 */
#include "features/output_management/stage_editor/stage_editor_window_screen.h"

#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/stage_editor/stage_edit_canvas.h"
#include "features/output_management/stage_editor/stage_editor_view_state.h"
#include "features/output_management/stage_editor/za4_stage_bars.h"
#include "features/output_management/stage_editor/za4_stage_objects.h"
#include "features/output_management/stage_editor/za4_stage_properties.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "platform/async/deferred.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_ambient.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_window_chrome.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace tivro {
namespace {

// Compared with the width of the whole window, not of the editor, when relayout() picks the wide
// or narrow side panels.
constexpr double kWideWindow = 1280;

// Tells keyFor() whether typing belongs to a field. A read-only editor does not count, as it takes
// no text. Spin boxes are tested apart because Qt gives the focus to the spin box itself, not to
// the line edit inside it.
bool textFieldHasFocus() {
  const QWidget* w = QApplication::focusWidget();
  if (!w) return false;
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) return !text->isReadOnly();
  if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
  return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

// Lets plain callbacks, which cannot co_await, start a coroutine. The caller does not wait, so
// code after a detach() must not count on the task having finished.
void detach(QCoro::Task<> task) { runLogged(std::move(task), QStringLiteral("stage_editor_action")); }

}  // namespace

// Not a coroutine itself: it hands back the setter's own task, which the caller must await or
// detach. A new region needs its own case here.
QCoro::Task<> toggleRegionVisibility(StageDisplaySettingsController& c, StageCanvasRegion region, bool value) {
  switch (region) {
    case StageCanvasRegion::title: return c.setShowPresentationTitle(value);
    case StageCanvasRegion::current: return c.setShowCurrentSlideText(value);
    case StageCanvasRegion::next: return c.setShowNextSlideText(value);
    case StageCanvasRegion::status: return c.setShowStatus(value);
    case StageCanvasRegion::clock: return c.setShowClock(value);
    case StageCanvasRegion::timer: return c.setShowTimer(value);
    case StageCanvasRegion::progress: return c.setShowProgress(value);
    case StageCanvasRegion::message: return c.setShowMessage(value);
    case StageCanvasRegion::notes: return c.setShowNotes(value);
    case StageCanvasRegion::groupName: return c.setShowGroupName(value);
    case StageCanvasRegion::video: return c.setShowVideo(value);
  }
  // Reached by a value that matches none of the cases, so that the function still returns a task.
  return c.setShowCurrentSlideText(value);
}

// ---- the screen and its state

StageEditorWindowScreen::StageEditorWindowScreen(ProviderContainer& container, StageEditorWindowArgs args,
                                                 CloseAction close, StageEditorScreenOptions options, QWidget* parent)
    : QWidget(parent), container_(container), args_(std::move(args)), close_(std::move(close)) {
  setObjectName(QStringLiteral("tivro-stage-editor-screen"));
  // The body gets a reference to a screen that is still being constructed. Its constructor may
  // store that reference and capture it in callbacks, but must not call into the screen yet:
  // editor_ is not set until it returns.
  editor_ = new Za4StageEditor(container_, *this, std::move(options));
  scope_ = new Za4Scope(new Za4EditorMinWidth(editor_), this);
  const auto rebuild = [this] {
    if (!gone_) editor_->rebuild();
  };
  // These eight subscriptions match the eight providers that rebuild() reads. A provider read
  // there but not listened to here would leave the views showing an old value until something else
  // caused a rebuild.
  watches_.push_back(container_.listen(stageDisplaySettingsProvider, [rebuild](const StageDisplaySettingsState&) { rebuild(); }));
  watches_.push_back(container_.listen(stageOutputSceneProvider, [rebuild](const ManagedOutputScene&) { rebuild(); }));
  watches_.push_back(container_.listen(outputManagementProvider, [rebuild](const OutputManagementState&) { rebuild(); }));
  watches_.push_back(container_.listen(stageGuidesProvider, [rebuild](const bool&) { rebuild(); }));
  watches_.push_back(container_.listen(stageSnapProvider, [rebuild](const bool&) { rebuild(); }));
  watches_.push_back(container_.listen(stagePreviewPhaseProvider,
                                       [rebuild](const std::optional<StageTimerPhase>&) { rebuild(); }));
  watches_.push_back(container_.listen(stageZoomProvider, [rebuild](const std::optional<double>&) { rebuild(); }));
  watches_.push_back(container_.listen(stageFitScaleProvider, [rebuild](const double&) { rebuild(); }));
  editor_->rebuild();
}

StageEditorWindowScreen::~StageEditorWindowScreen() {
  // The flag and the cleared subscriptions come first, so a state change during teardown cannot
  // rebuild an editor that is about to be deleted.
  gone_ = true;
  watches_.clear();
  // Leaving by any way commits, after this build; a Done before finds no draft.
  StageDisplaySettingsController* c = &settingsController();
  // The call is deferred on qApp because this screen will be gone when it runs. For the same
  // reason it captures the controller and its guard instead of this; if the controller has gone
  // too, nothing is committed.
  deferCall(qApp, [c, alive = c->guard()] {
    if (alive) detach(c->commitEditing());
  });
}

// Looked up on first use and then kept, so later calls return the same controller without reading
// the container again.
StageDisplaySettingsController& StageEditorWindowScreen::settingsController() {
  if (!controller_) controller_ = &container_.read(stageDisplaySettingsProvider.controller());
  return *controller_;
}

void StageEditorWindowScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget can be hidden and shown again, and editing must begin once. The flag is set before
  // the call is deferred, so a second show that arrives in between does not queue another begin.
  if (beganEditing_) return;
  beganEditing_ = true;
  QPointer<StageEditorWindowScreen> self(this);
  deferCall(this, [self] {
    if (self) detach(self->settingsController().beginEditing());
  });
}

bool StageEditorWindowScreen::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  // The screen is built before the shell places it, so its scope first sees no theme at all.
  if (e->type() == QEvent::ParentChange || e->type() == Za4Ambient::changeEventType()) followTheme();
  return handled;
}

// Compares the theme around the screen with the one its scope carries, and installs again only
// when the appearance, solid chrome or scale differs. The search starts at the parent, because the
// screen's own scope would just report itself. With no theme above, light is used.
void StageEditorWindowScreen::followTheme() {
  // Null until the constructor has made the scope; an event that comes earlier has nothing to
  // update.
  if (!scope_) return;
  const Za4Theme above = Za4Theme::find(parentWidget()).value_or(Za4Theme::forAppearance(Za4Appearance::light));
  const std::optional<Za4Theme> mine = Za4Theme::find(scope_);
  if (mine && mine->appearance == above.appearance && mine->solidChrome == above.solidChrome &&
      mine->scale == above.scale)
    return;
  Za4Scope::install(scope_);
}

void StageEditorWindowScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // No layout manages the scope, so without this it would not follow the screen's size.
  scope_->setGeometry(rect());
}

void StageEditorWindowScreen::setSelection(const StageEditorSelection& selection) {
  // Choosing the same object again costs no rebuild. The selection is not kept in a provider, so a
  // real change has to call rebuild() itself.
  if (gone_ || selection_ == selection) return;
  selection_ = selection;
  editor_->rebuild();
}

StageEditorSelection StageEditorWindowScreen::resolvedSelection(const StageDisplaySettings& settings) const {
  // The namespace is needed: inside the class the plain name finds this method, not the free
  // function.
  return tivro::resolvedSelection(selection_, settings);
}

// The screen may be closed while the box is being added. The box then stays in the settings and
// just the selection step is skipped.
QCoro::Task<> StageEditorWindowScreen::addRectangle() {
  QPointer<StageEditorWindowScreen> self(this);
  const StageOverlayBox box = co_await settingsController().addOverlayBox();
  if (self) self->setSelection(StageEditorSelection::forBox(box.id));
}

// The id is taken by value because the coroutine outlives the caller's string. The selection is
// compared after the wait, so if the operator has picked another object meanwhile, that choice is
// kept.
QCoro::Task<> StageEditorWindowScreen::deleteBox(QString boxId) {
  QPointer<StageEditorWindowScreen> self(this);
  co_await settingsController().removeOverlayBox(boxId);
  if (self && self->selection_ == StageEditorSelection::forBox(boxId))
    self->setSelection(StageEditorSelection::background());
}

// A region is hidden, not removed, and its geometry is not touched here. Dropping it on the canvas
// again shows it through dropRegion().
void StageEditorWindowScreen::deleteRegion(StageCanvasRegion region) {
  setSelection(StageEditorSelection::background());
  detach(toggleRegionVisibility(settingsController(), region, false));
}

// The shared path for geometry from the inspector, the canvas and nudging. It clamps before
// storing, so those callers need not. A background selection, or one without its id or region,
// changes nothing.
void StageEditorWindowScreen::updateSelectionGeometry(const StageEditorSelection& selection,
                                                      const StageRegionGeometry& geometry) {
  switch (selection.kind) {
    case StageEditorSelectionKind::box:
      if (selection.boxId) settingsController().setOverlayBoxGeometry(*selection.boxId, geometry.clamp());
      break;
    case StageEditorSelectionKind::region:
      if (selection.region) settingsController().setRegionGeometry(*selection.region, geometry.clamp());
      break;
    case StageEditorSelectionKind::background: break;
  }
}

QCoro::Task<> StageEditorWindowScreen::handleCloseRequested() {
  QPointer<StageEditorWindowScreen> self(this);
  // The commit must finish before the close action runs. The screen can disappear during the wait,
  // in which case there is nothing left to close here; with no close action set, the call just
  // commits.
  co_await settingsController().commitEditing();
  if (!self || !self->close_) co_return;
  // Closing may destroy this screen and its close_ member while the action is still running, so a
  // copy in the coroutine's own frame is called.
  const CloseAction close = self->close_;
  co_await close();
}

// ---- the editor body

Za4StageEditor::Za4StageEditor(ProviderContainer& container, StageEditorWindowScreen& screen,
                               StageEditorScreenOptions options, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      screen_(screen),
      options_(std::move(options)),
      header_(new Za4StageHeader(this)),
      canvasBar_(new Za4StageCanvasBar(container, this)),
      area_(new Za4StageCanvasArea(this)),
      footer_(new Za4StageFooter(this)),
      objects_(nullptr),
      inspector_(nullptr) {
  setObjectName(QStringLiteral("za4-stage-editor"));
  setFocusPolicy(Qt::StrongFocus);
  markOwnsItsKeys(this);

  ProviderContainer* c = &container_;
  StageEditorWindowScreen* s = &screen_;
  const auto select = [s](const StageEditorSelection& selection) { s->setSelection(selection); };
  objects_ = new Za4StageObjects(container_, select, [s] { detach(s->addRectangle()); }, this);
  Za4StageInspectorActions inspect;
  inspect.select = select;
  // The target is resolved when the value arrives, not when the field was made, so the edit goes
  // to whatever is selected at that moment.
  inspect.setGeometry = [this, s](const StageRegionGeometry& g) {
    const StageDisplaySettings& raw = container_.read(stageDisplaySettingsProvider).working();
    s->updateSelectionGeometry(s->resolvedSelection(raw), g);
  };
  inspect.deleteBox = [s](const QString& id) { detach(s->deleteBox(id)); };
  inspect.duplicate = [this] { detach(duplicate()); };
  inspect.remove = [this] { remove(); };
  inspector_ = new Za4StageInspector(container_, std::move(inspect), this);
  // Storing the value notifies the screen's subscription, and the rebuild that follows refreshes
  // the zoom label.
  area_->onFitScale = [c](double fit) { c->read(stageFitScaleProvider.controller()).setState(fit); };
  area_->onDrop = [this](StageCanvasRegion region, QPointF at) { dropRegion(region, at); };
  StageEditCanvasActions actions;
  actions.selectBackground = [this, s] {
    // Focus moves before the selection does. A field being typed in commits as it loses focus, and
    // the inspector's geometry goes to the current selection, so the other order would write the
    // value to the newly clicked object. The two callbacks below keep the same order.
    setFocus(Qt::MouseFocusReason);
    s->setSelection(StageEditorSelection::background());
  };
  actions.selectRegion = [this, s](StageCanvasRegion r) {
    setFocus(Qt::MouseFocusReason);
    s->setSelection(StageEditorSelection::forRegion(r));
  };
  actions.selectBox = [this, s](const QString& id) {
    setFocus(Qt::MouseFocusReason);
    s->setSelection(StageEditorSelection::forBox(id));
  };
  // The object being moved becomes the selection first, so the inspector shows the object whose
  // numbers are changing. The id is tried as a region, then as a box.
  actions.setGeometry = [s](const QString& objectId, const StageRegionGeometry& g) {
    StageEditorSelection selection;
    if (const auto region = stageRegionFromObjectId(objectId)) selection = StageEditorSelection::forRegion(*region);
    else if (const auto box = stageBoxIdFromObjectId(objectId)) selection = StageEditorSelection::forBox(*box);
    s->setSelection(selection);
    s->updateSelectionGeometry(selection, g);
  };
  actions.deleteRegion = [s](StageCanvasRegion r) { s->deleteRegion(r); };
  actions.deleteBox = [s](const QString& id) { detach(s->deleteBox(id)); };
  actions.snap = [this](const QString& id) { snap(id); };
  area_->canvas()->setActions(std::move(actions));
}

StageDisplaySettingsController& Za4StageEditor::controller() const { return screen_.settingsController(); }

void Za4StageEditor::rebuild() {
  const StageDisplaySettingsState state = container_.read(stageDisplaySettingsProvider);
  // Two views of the draft are used below. The raw one decides what is selected and counted; the
  // one with defaults filled in is what the panels and canvas show. The raw reference points into
  // the local state copy, so it stays valid for the whole rebuild.
  const StageDisplaySettings& raw = state.working();
  const StageDisplaySettings settings = raw.withZa4Defaults();
  const StageEditorSelection selection = screen_.resolvedSelection(raw);
  const std::vector<StageLayoutIssue> issues = state.issues();
  const ManagedOutputScene live = container_.read(stageOutputSceneProvider);
  const auto phase = container_.read(stagePreviewPhaseProvider);
  const auto zoom = container_.read(stageZoomProvider);
  const double fit = container_.read(stageFitScaleProvider);
  const bool guides = container_.read(stageGuidesProvider);
  const bool snapOn = container_.read(stageSnapProvider);
  const OutputManagementState outputs = container_.read(outputManagementProvider);
  const Za4Theme t = theme();

  ProviderContainer* c = &container_;
  StageEditorWindowScreen* s = &screen_;
  Za4StageHeaderInputs head;
  head.title = screen_.args().texts.title.trimmed();
  head.layoutName = settings.displayName();
  head.liveLook = live.stageLook;
  head.issues = issues;
  head.history = {state.canUndo(), state.canRedo(), snapOn, guides,
                  [s] { s->settingsController().undo(); },
                  [s] { s->settingsController().redo(); },
                  [c] { auto& v = c->read(stageSnapProvider.controller()); v.setState(!v.state()); },
                  [c] { auto& v = c->read(stageGuidesProvider.controller()); v.setState(!v.state()); }};
  head.testOnStage = state.testOnStage;
  // This captures the value shown by this rebuild, while the snap and guides toggles above read
  // theirs when clicked. It stays current because a change of the settings state rebuilds the
  // header's inputs.
  head.toggleTest = [s, on = state.testOnStage] { s->settingsController().setTestOnStage(!on); };
  head.done = [s] { detach(s->handleCloseRequested()); };
  head.timersPopover = options_.timersPopover;
  header_->setInputs(std::move(head));

  canvasBar_->refresh();

  objects_->setInputs(settings, selection);
  // The inspector's fields are made once the saved layouts are read: fields made from the
  // defaults would be made again when they arrive, under the operator's click and typing.
  if (!state.load.isLoading()) inspector_->setInputs(settings, selection);
  // An empty issue list takes the banner out. Otherwise the banner already in place is kept and
  // given new inputs, so it is created just when issues first appear.
  if (issues.empty()) {
    area_->setBanner(nullptr);
  } else {
    auto* banner = qobject_cast<Za4StageIssueBanner*>(area_->banner());
    if (!banner) {
      banner = new Za4StageIssueBanner(container_, [s](const StageEditorSelection& sel) { s->setSelection(sel); });
      area_->setBanner(banner);
    }
    banner->setInputs(issues, settings);
  }
  area_->setZoom(zoom);
  area_->setGuidesShown(guides);
  area_->guides()->setColor(t.color(&Za4Colors::accent));
  // The preview combines the live scene with the draft's settings and the chosen phase, so edits
  // show here before they are committed.
  area_->canvas()->setInputs(za4PreviewScene(live, settings, phase), settings, selection,
                             t.color(&Za4Colors::selectionRing));

  const StageLayoutLibrary& library = state.layouts();
  Za4StageFooterInputs foot;
  foot.screenLabel = stageScreenLabel(outputs.assignedStageDisplay());
  foot.layoutName = settings.displayName();
  foot.objects = stageVisibleObjectCount(raw);
  foot.issues = static_cast<int>(issues.size());
  // The last value is true when the layout being edited is also the assigned one.
  foot.status = stageFooterStatus({state.load, state.testOnStage, library.assignedId == raw.layoutId});
  foot.zoom = stageZoomLabel(zoom, fit);
  foot.hasChanges = state.hasChanges();
  footer_->setInputs(std::move(foot));
}

// Panel widths are scaled by the theme, so they are placed again first. The rebuild is needed too,
// because the guides and the canvas were given colours as plain values.
void Za4StageEditor::ambientChanged() {
  Za4Widget::ambientChanged();
  relayout();
  rebuild();
}

// Decides without acting. Both the shortcut override and the key press ask here, so a key claimed
// in the first is judged by the same rules in the second.
StageEditorKey Za4StageEditor::keyFor(const QKeyEvent* e) const {
  const StageDisplaySettings& raw = container_.read(stageDisplaySettingsProvider).working();
  const bool selected = !screen_.resolvedSelection(raw).isBackground();
  return stageEditorKeyFor(e->key(), e->modifiers(), e->isAutoRepeat(), e->type() == QEvent::KeyRelease,
                           textFieldHasFocus(), selected);
}

// True means the key was claimed, not that something changed. For example, keyFor() knows that
// something is selected but not its kind, so a duplicate key on a region can return true although
// duplicate() does nothing.
bool Za4StageEditor::onKey(QKeyEvent* e) {
  const StageEditorKey k = keyFor(e);
  switch (k.action) {
    case StageEditorKeyAction::none: return false;
    case StageEditorKeyAction::nudge: nudge(k.dx, k.dy); return true;
    case StageEditorKeyAction::remove: remove(); return true;
    case StageEditorKeyAction::undo: controller().undo(); return true;
    case StageEditorKeyAction::redo: controller().redo(); return true;
    case StageEditorKeyAction::duplicate: detach(duplicate()); return true;
  }
  return false;
}

bool Za4StageEditor::editorKeyPress(QKeyEvent* e) {
  if (isEditorDoneKey(e)) {
    detach(done());
    return true;
  }
  return onKey(e);
}

bool Za4StageEditor::event(QEvent* e) {
  // The editor's keys win over the show's shortcuts (the innermost wins), and so do the bare
  // keys it leaves unused: they never reach the show from here.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (keyFor(key).action != StageEditorKeyAction::none || isEditorDoneKey(key) || isBareEditorKey(key)) {
      // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary press to this widget
      // instead of firing a matching shortcut.
      key->accept();
      return true;
    }
  }
  return Za4Widget::event(e);
}

void Za4StageEditor::keyPressEvent(QKeyEvent* e) {
  if (editorKeyPress(e)) e->accept();
  else e->ignore();
}

void Za4StageEditor::keyReleaseEvent(QKeyEvent* e) { e->ignore(); }

std::optional<StageRegionGeometry> Za4StageEditor::selectedGeometry() const {
  const StageDisplaySettings& raw = container_.read(stageDisplaySettingsProvider).working();
  // Defaults are filled in so that a region without a geometry of its own can still be measured
  // and nudged from where it is shown.
  return stageSelectedGeometry(screen_.resolvedSelection(raw), raw.withZa4Defaults());
}

void Za4StageEditor::nudge(double dx, double dy) {
  const auto g = selectedGeometry();
  if (!g) return;
  const StageDisplaySettings& raw = container_.read(stageDisplaySettingsProvider).working();
  screen_.updateSelectionGeometry(screen_.resolvedSelection(raw), nudgeGeometry(*g, dx, dy));
}

// Copies boxes alone; for a region or the background it ends at once, as it does when the box is
// no longer in the settings.
QCoro::Task<> Za4StageEditor::duplicate() {
  const StageDisplaySettings raw = container_.read(stageDisplaySettingsProvider).working();
  const StageEditorSelection selection = screen_.resolvedSelection(raw);
  if (selection.kind != StageEditorSelectionKind::box) co_return;
  const auto source = raw.overlayBoxById(selection.boxId.value_or(QString()));
  if (!source) co_return;
  StageOverlayBox copy = *source;
  // A fresh id keeps the copy apart from its source, since selecting, moving and deleting all find
  // a box by id.
  copy.id = controller().newBoxId();
  // Geometry is held as fractions of the stage, so a shift of 16 stage units is divided by the
  // stage's size. The shift keeps the copy from lying exactly over its source, and the clamp
  // handles a source near the edge.
  copy.geometry = source->geometry.translated(16 / kStageWidth, 16 / kStageHeight).clamp();
  QPointer<Za4StageEditor> self(this);
  StageEditorWindowScreen* screen = &screen_;
  const StageOverlayBox added = co_await controller().addOverlayBox(copy);
  // After the wait this editor may be gone, so the member is not touched. The local pointer is
  // used only while the editor lives, and the editor sits inside that screen.
  if (self) screen->setSelection(StageEditorSelection::forBox(added.id));
}

void Za4StageEditor::remove() {
  const StageDisplaySettings& raw = container_.read(stageDisplaySettingsProvider).working();
  const StageEditorSelection selection = screen_.resolvedSelection(raw);
  // The kind decides between deleting a box and hiding a region; with the background selected
  // neither line acts.
  if (selection.kind == StageEditorSelectionKind::box && selection.boxId) detach(screen_.deleteBox(*selection.boxId));
  if (selection.kind == StageEditorSelectionKind::region && selection.region) screen_.deleteRegion(*selection.region);
}

// The position is the wanted centre of the region, in fractions of the stage.
void Za4StageEditor::dropRegion(StageCanvasRegion region, QPointF at) {
  const StageRegionGeometry g =
      container_.read(stageDisplaySettingsProvider).working().withZa4Defaults().geometryFor(region);
  StageRegionGeometry placed = g;
  // Centres the region and keeps it on the stage. With a width of 0.4 dropped at 0.9, 0.9 - 0.2
  // gives 0.7, which is limited to 1 - 0.4 = 0.6. The inner max matters for a width above 1: the
  // upper limit would be negative, and std::clamp is undefined when it lies below the lower one.
  placed.x = std::clamp(at.x() - g.w / 2, 0.0, std::max(0.0, 1 - g.w));
  placed.y = std::clamp(at.y() - g.h / 2, 0.0, std::max(0.0, 1 - g.h));
  controller().setRegionGeometry(region, placed);
  // The geometry is set before the region is shown, so it appears where it was dropped. A region
  // already visible is just moved.
  if (!stageRegionShownInEditor(container_.read(stageDisplaySettingsProvider).working(), region)) {
    detach(toggleRegionVisibility(controller(), region, true));
  }
  screen_.setSelection(StageEditorSelection::forRegion(region));
}

// Does nothing while snapping is off, or for an id that is neither a region nor an existing box.
// Regions snap from the geometry with defaults filled in, boxes from their stored one.
void Za4StageEditor::snap(const QString& objectId) {
  if (!container_.read(stageSnapProvider)) return;
  const StageDisplaySettings& raw = container_.read(stageDisplaySettingsProvider).working();
  if (const auto region = stageRegionFromObjectId(objectId)) {
    controller().setRegionGeometry(*region, snapStageGeometry(raw.withZa4Defaults().geometryFor(*region)));
  } else if (const auto boxId = stageBoxIdFromObjectId(objectId)) {
    if (const auto box = raw.overlayBoxById(*boxId)) {
      controller().setOverlayBoxGeometry(*boxId, snapStageGeometry(box->geometry));
    }
  }
}

QCoro::Task<> Za4StageEditor::done() {
  // A field being edited commits as it gives the focus back to the editor, which hands it on
  // to the screen that replaces it.
  if (QWidget* focused = QApplication::focusWidget(); focused && focused != this && isAncestorOf(focused))
    setFocus(Qt::OtherFocusReason);
  QPointer<Za4StageEditor> self(this);
  // The frame's wait lets the field's commit reach the settings before the issues are read.
  // Checking earlier could judge the layout without the last typed value.
  if (!co_await nextFrame(this) || !self) co_return;
  // A layout with issues keeps the editor open, where the banner lists them.
  if (!self->container_.read(stageDisplaySettingsProvider).issues().empty()) co_return;
  StageEditorWindowScreen* screen = &self->screen_;
  co_await screen->handleCloseRequested();
}

void Za4StageEditor::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  // Taking the focus on show lets the editor's keys work before the first click.
  setFocus(Qt::OtherFocusReason);
}

void Za4StageEditor::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

// Places everything by hand: header and footer across the full width, panels at the sides, the
// canvas in what is left. Where px() leaves sizes unchanged, an editor 1300 wide in a 1400 window
// gets panels of 240 and 360 and a centre of 700. The max calls keep a very small editor from
// producing negative sizes.
void Za4StageEditor::relayout() {
  const Za4Theme t = themeForLayout();
  const int w = width();
  const int h = height();
  const bool wide = window()->width() >= kWideWindow;
  const int headerH = header_->sizeHint().height();
  const int footerH = footer_->sizeHint().height();
  const int barH = canvasBar_->sizeHint().height();
  const int left = qRound(t.px(wide ? 240 : 200));
  const int right = qRound(t.px(wide ? 360 : 300));
  header_->setGeometry(0, 0, w, headerH);
  const int rowH = std::max(0, h - headerH - footerH);
  objects_->setGeometry(0, headerH, left, rowH);
  inspector_->setGeometry(w - right, headerH, right, rowH);
  const int centreW = std::max(0, w - left - right);
  canvasBar_->setGeometry(left, headerH, centreW, barH);
  area_->setGeometry(left, headerH + barH, centreW, std::max(0, rowH - barH));
  footer_->setGeometry(0, h - footerH, w, footerH);
}

void Za4StageEditor::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::canvas));
  p.fillRect(area_->geometry(), t.color(&Za4Colors::sunken));
  p.fillRect(objects_->geometry(), t.color(&Za4Colors::panel));
  // The separators are one pixel wide and lie on the panels' inner edges: a left panel 240 wide
  // has its line at 239, the right panel at its first pixel. They are drawn after the panel fill,
  // which would otherwise cover them.
  p.fillRect(QRectF(objects_->x() + objects_->width() - 1, objects_->y(), 1, objects_->height()), t.color(&Za4Colors::sep));
  p.fillRect(inspector_->geometry(), t.color(&Za4Colors::panel));
  p.fillRect(QRectF(inspector_->x(), inspector_->y(), 1, inspector_->height()), t.color(&Za4Colors::sep));
}

}  // namespace tivro

#include "moc_stage_editor_window_screen.cpp"
