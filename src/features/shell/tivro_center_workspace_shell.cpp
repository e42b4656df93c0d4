#include "features/shell/tivro_center_workspace_shell.h"

#include "features/shell/shell_inputs.h"
#include "features/shell/shell_views.h"
#include "features/slides/models/slide.h"
#include "ui/za4/za4_theme.h"

namespace tivro {
namespace {

TivroBoxFit boxFitFor(SlideBackgroundImageFit fit) {
  switch (fit) {
    case SlideBackgroundImageFit::fill: return TivroBoxFit::cover;
    case SlideBackgroundImageFit::fitToScreen: return TivroBoxFit::contain;
    case SlideBackgroundImageFit::stretch: return TivroBoxFit::fill;
  }
  return TivroBoxFit::cover;
}

QCoro::Task<> runEditorClose(std::function<QCoro::Task<>()> close, QPointer<TivroCenterWorkspaceShell> shell) {
  if (close) co_await close();
  if (shell) shell->setEditMode(false);
}

}  // namespace

TivroBoxFit boxFitForSlideBackground(const Slide& slide) {
  const SlideBackground& b = slide.background;
  const bool video = b.videoPath && !b.videoPath->trimmed().isEmpty();
  return boxFitFor(video ? b.videoFit : b.imageFit);
}

TivroCenterWorkspaceShell::TivroCenterWorkspaceShell(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("tivro-center-workspace-shell"));
  watches_.push_back(container.listen(shellSlideEditorOpenProvider, [this](const bool&) { refresh(); }));
  watches_.push_back(container.listen(shellStageEditorOpenProvider, [this](const bool&) { refresh(); }));
  refresh();
}

void TivroCenterWorkspaceShell::refresh() {
  const Shown next = container_.read(shellStageEditorOpenProvider)   ? Shown::stageEditor
                     : container_.read(shellSlideEditorOpenProvider) ? Shown::slideEditor
                                                                     : Shown::showWorkspace;
  if (built_ && next == shown_) return;
  if (built_ && shown_ != Shown::showWorkspace && next == Shown::showWorkspace) editMode_ = false;
  built_ = true;
  shown_ = next;
  if (body_) body_->deleteLater();
  const ShellViews views = container_.read(shellViewsProvider);
  const ShellEditorActions actions = container_.read(shellEditorActionsProvider);
  QPointer<TivroCenterWorkspaceShell> self = this;
  QWidget* built = nullptr;
  switch (next) {
    case Shown::stageEditor:
      if (views.stageEditorBody) {
        built = views.stageEditorBody(container_, [actions, self] { runEditorClose(actions.closeStageEditor, self); }, nullptr);
      }
      break;
    case Shown::slideEditor:
      if (views.slideEditorBody) {
        built = views.slideEditorBody(container_, [actions, self] { runEditorClose(actions.closeSlideEditor, self); }, nullptr);
      }
      break;
    case Shown::showWorkspace:
      if (views.showWorkspace) built = views.showWorkspace(container_, nullptr);
      break;
  }
  if (!built) built = new QWidget;
  // The editors are kit screens wherever they are placed.
  body_ = next == Shown::showWorkspace ? built : new Za4Scope(built);
  body_->setParent(this);
  body_->setGeometry(rect());
  body_->show();
}

void TivroCenterWorkspaceShell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (body_) body_->setGeometry(rect());
}

}  // namespace tivro
