/*
 * Keeps one body widget in the centre and swaps it when an editor session opens, changes or ends.
 * Both session providers lead to refresh(), which picks the screen, drops the old body and builds
 * the new one through a builder read from the container. An editor gets a close callback that ends
 * its session through the shell actions and resets the view mode. The default builders adapt that
 * callback to the editor screens, and EditorTransitionControls follows the service workflow on its
 * own.
 */
#include "features/shell/tivro_center_workspace_shell.h"

#include <QApplication>

#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/shell/shell_views.h"
#include "features/shell/ui/za4_timer_popover.h"
#include "features/outputs_panel/ui/za4_transition_controls.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "features/shell_state/workspace/workspace_cards.h"
#include "features/slides/models/slide.h"
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "ui/za4/za4_theme.h"

#include <QPainter>

namespace tivro {
namespace {

// The two enums use the word fill differently: a background's fill crops to cover the box, while
// stretch becomes TivroBoxFit::fill. The return after the switch answers for a value outside the
// enum.
TivroBoxFit boxFitFor(SlideBackgroundImageFit fit) {
  switch (fit) {
    case SlideBackgroundImageFit::fill: return TivroBoxFit::cover;
    case SlideBackgroundImageFit::fitToScreen: return TivroBoxFit::contain;
    case SlideBackgroundImageFit::stretch: return TivroBoxFit::fill;
  }
  return TivroBoxFit::cover;
}

// A task with nothing to wait for, for the close callbacks that have to return one.
QCoro::Task<> closed() { co_return; }

const QString kEditorMainWindowId = QStringLiteral("shell");
const QString kTransitionsOnOpenPresentation = QStringLiteral("Transitions are set on the open presentation.");

}  // namespace

TivroBoxFit boxFitForSlideBackground(const Slide& slide) {
  const SlideBackground& b = slide.background;
  // A path of spaces counts as no video: with videoPath "  ", videoFit stretch and imageFit fill,
  // the result is cover, from the image.
  const bool video = b.videoPath && !b.videoPath->trimmed().isEmpty();
  return boxFitFor(video ? b.videoFit : b.imageFit);
}

SlideEditorWindowArgs slideEditorWindowArgs(const SlideEditorSession& session) {
  return {kEditorMainWindowId, session.deckId, session.slideId};
}

StageEditorWindowArgs stageEditorWindowArgs(const StageEditorSession& session) {
  return {kEditorMainWindowId, session};
}

QWidget* defaultSlideEditorBody(ProviderContainer& container, const SlideEditorSession& session,
                                std::function<void()> close) {
  auto* transitions = new EditorTransitionControls(container, session.deckId);
  // Wraps the plain close callback in one that returns a task. An empty callback is accepted and
  // does nothing.
  auto done = [close = std::move(close)] {
    if (close) close();
    return closed();
  };
  return new SlideEditorWindowScreen(container, slideEditorWindowArgs(session), std::move(done), transitions);
}

QWidget* defaultStageEditorBody(ProviderContainer& container, const StageEditorSession& session,
                                std::function<void()> close) {
  auto done = [close = std::move(close)] {
    if (close) close();
    return closed();
  };
  // The popover is built later, when the screen asks for it, so the lambda holds a pointer to the
  // container rather than to anything local.
  ProviderContainer* c = &container;
  StageEditorScreenOptions options{.timersPopover = [c]() -> QWidget* { return new Za4TimerPopover(*c); }};
  return new StageEditorWindowScreen(container, stageEditorWindowArgs(session), std::move(done), std::move(options));
}

// ---- the editor's transition controls

EditorTransitionControls::EditorTransitionControls(ProviderContainer& container, QString deckId, QWidget* parent)
    : QWidget(parent), container_(container), deckId_(std::move(deckId)) {
  // The listener covers later changes; the call after it sets up the first state.
  watch_ = container.listen(serviceWorkflowProvider, [this](const ServiceWorkflowState&) { refresh(); });
  refresh();
}

void EditorTransitionControls::refresh() {
  const PresentationRef open = container_.read(serviceWorkflowProvider).activePresentation;
  // The kind is tested as well as the id, because with nothing open an empty deck id could equal
  // an empty deckId_.
  const bool ours = open.kind != PresentationKind::none && open.deckId == deckId_;
  if (!ours) {
    // Deleted and nulled at once, since sizeHint(), paintEvent() and resizeEvent() take a null
    // pointer to mean that the caption is shown.
    delete controls_;
    controls_ = nullptr;
    caption_ = kTransitionsOnOpenPresentation;
  } else {
    caption_.clear();
    if (!controls_) {
      ProviderContainer* c = &container_;
      const auto actions = [c] { return c->read(tivroShellActionsProvider); };
      controls_ = new Za4TransitionControls(
          false,
          {.onTypeChanged = [actions](PresentationTransitionType type) { actions()->setActivePresentationTransitionType(type); },
           .onDurationChanged = [actions](int ms) { actions()->setActivePresentationTransitionDuration(ms); }},
          this);
      controls_->show();
    }
    // Runs for reused controls too, so a transition changed elsewhere shows up here.
    controls_->setTransition(open.transition);
    controls_->setEnabled(true);
  }
  // The size hint switches between the controls and the caption, so the parent layout has to ask
  // again.
  updateGeometry();
  if (controls_) controls_->setGeometry(rect());
  update();
}

QSize EditorTransitionControls::sizeHint() const {
  if (controls_) return controls_->sizeHint();
  const Za4Theme t = Za4Theme::of(this);
  const QFontMetricsF metrics(t.font(Za4Type::label));
  // Rounded up so the caption is not cut: a width of 210.3 gives 211.
  return QSize(qCeil(metrics.horizontalAdvance(caption_)), qCeil(t.px(Za4Type::label.lineHeight)));
}

void EditorTransitionControls::paintEvent(QPaintEvent*) {
  if (controls_) return;
  const Za4Theme t = Za4Theme::of(this);
  QPainter p(this);
  p.setFont(t.font(Za4Type::label));
  p.setPen(t.color(&Za4Colors::text2));
  p.drawText(rect(), Qt::AlignVCenter | Qt::AlignRight, caption_);
}

void EditorTransitionControls::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (controls_) controls_->setGeometry(rect());
}

// ---- the centre

TivroCenterWorkspaceShell::TivroCenterWorkspaceShell(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("tivro-center-workspace-shell"));
  watches_.push_back(
      container.listen(slideEditorSessionProvider, [this](const std::optional<SlideEditorSession>&) { refresh(); }));
  watches_.push_back(
      container.listen(stageEditorSessionProvider, [this](const std::optional<StageEditorSession>&) { refresh(); }));
  refresh();
}

void TivroCenterWorkspaceShell::refresh() {
  const std::optional<StageEditorSession> stage = container_.read(stageEditorSessionProvider);
  const std::optional<SlideEditorSession> slide = container_.read(slideEditorSessionProvider);
  const Shown next = stage ? Shown::stageEditor : slide ? Shown::slideEditor : Shown::showWorkspace;
  // Opening another session in the same editor counts as a change and rebuilds the body; the show
  // workspace has no session to compare.
  const bool sameSession = next == Shown::stageEditor   ? stage == stageSession_
                           : next == Shown::slideEditor ? slide == slideSession_
                                                        : true;
  // Without built_ the first call would return here with no body, because shown_ starts out as
  // showWorkspace.
  if (built_ && next == shown_ && sameSession) return;
  // Has to run before shown_ is overwritten. Going from one editor straight to the other does not
  // pass through here.
  if (built_ && shown_ != Shown::showWorkspace && next == Shown::showWorkspace) setEditMode(false);
  built_ = true;
  shown_ = next;
  stageSession_ = next == Shown::stageEditor ? stage : std::nullopt;
  slideSession_ = next == Shown::slideEditor ? slide : std::nullopt;
  // The screen that goes hands the keyboard to the one that takes its place, as an overlay
  // closing gives it back, so the keys stay in reach without a click.
  const bool hadFocus = body_ && body_->isAncestorOf(QApplication::focusWidget());
  // Deferred because this can run inside the old editor's own close callback, where deleting it at
  // once would destroy the object still executing. Until then the new body, added later, lies over
  // it.
  if (body_) body_->deleteLater();
  QPointer<TivroCenterWorkspaceShell> self = this;
  ProviderContainer* c = &container_;
  QWidget* built = nullptr;
  switch (next) {
    case Shown::stageEditor:
      if (const TivroStageEditorBodyBuilder build = container_.read(tivroStageEditorWorkspaceBodyBuilderProvider)) {
        // Ending the session can replace the body or outlast this shell, hence the guarded pointer
        // before the view mode is reset.
        built = build(container_, *stage, [c, self] {
          c->read(tivroShellActionsProvider)->closeStageEditor();
          if (self) self->setEditMode(false);
        });
      }
      break;
    case Shown::slideEditor:
      if (const TivroSlideEditorBodyBuilder build = container_.read(tivroSlideEditorWorkspaceBodyBuilderProvider)) {
        built = build(container_, *slide, [c, self] {
          c->read(tivroShellActionsProvider)->closeSlideEditor();
          if (self) self->setEditMode(false);
        });
      }
      break;
    case Shown::showWorkspace: {
      const ShellViews views = container_.read(shellViewsProvider);
      if (views.showWorkspace) built = views.showWorkspace(container_, nullptr);
      break;
    }
  }
  // An empty builder or a null result gives a blank page, so the code below can rely on a widget.
  if (!built) built = new QWidget;
  // The editors are kit screens wherever they are placed.
  body_ = next == Shown::showWorkspace ? built : new Za4Scope(built);
  body_->setParent(this);
  body_->setGeometry(rect());
  body_->show();
  // Skipped when the new body has already put the focus on one of its own widgets.
  if (hadFocus && !body_->isAncestorOf(QApplication::focusWidget())) body_->setFocus(Qt::OtherFocusReason);
}

bool TivroCenterWorkspaceShell::editMode() const {
  return container_.read(tivroWorkspaceViewModeProvider) == TivroWorkspaceViewMode::edit;
}

// Writes the shared view mode, so whatever else reads that provider sees the change too.
void TivroCenterWorkspaceShell::setEditMode(bool edit) {
  container_.read(tivroWorkspaceViewModeProvider.controller())
      .setState(edit ? TivroWorkspaceViewMode::edit : TivroWorkspaceViewMode::grid);
}

void TivroCenterWorkspaceShell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (body_) body_->setGeometry(rect());
}

// Read on each build, not kept, so a replaced builder applies from the next time an editor opens.
const Provider<TivroSlideEditorBodyBuilder> tivroSlideEditorWorkspaceBodyBuilderProvider(
    [](Ref&) { return TivroSlideEditorBodyBuilder(defaultSlideEditorBody); },
    {.name = "tivroSlideEditorWorkspaceBodyBuilder"});

const Provider<TivroStageEditorBodyBuilder> tivroStageEditorWorkspaceBodyBuilderProvider(
    [](Ref&) { return TivroStageEditorBodyBuilder(defaultStageEditorBody); },
    {.name = "tivroStageEditorWorkspaceBodyBuilder"});

}  // namespace tivro

#include "moc_tivro_center_workspace_shell.cpp"
