/*
 * Connects the output coordinator to the output inspector in the right rail. The coordinator
 * reports a change, rebuild() takes a fresh snapshot of its state, and the inspector receives it
 * along with callbacks that lead back to the coordinator. The panel also registers a step that
 * closes the outputs when the main window closes, and withdraws it on destruction.
 */
#include "features/shell/tivro_right_control_panel.h"

#include "features/shell/shell_inputs.h"

namespace tivro {

// The base coordinator does nothing: each of these tasks finishes at once.
QCoro::Task<> ShellOutputCoordinator::toggleOutputWindow(ShellOutputRole) { co_return; }
QCoro::Task<> ShellOutputCoordinator::refreshDisplays() { co_return; }
QCoro::Task<> ShellOutputCoordinator::closeOutputWindows() { co_return; }

namespace {
// Takes the guarded pointer by value so the coroutine frame holds its own copy; if the panel is
// gone, the task simply finishes.
QCoro::Task<> closeOutputsOf(QPointer<TivroRightControlPanel> panel) {
  if (panel && panel->coordinator()) co_await panel->coordinator()->closeOutputWindows();
}
}  // namespace

TivroRightControlPanel::TivroRightControlPanel(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("tivro-right-control-panel"));
  QPointer<TivroRightControlPanel> self = this;
  const ShellOutputCoordinatorFactory factory = container.read(shellOutputCoordinatorFactoryProvider);
  coordinator_ = factory(container, [self] {
    if (self) self->handleCoordinatorChanged();
  });
  // The main window's close waits for the outputs to close.
  container.read(shellOutputsCloseStepProvider.controller()).setState([self] { return closeOutputsOf(self); });
  const ShellViews views = container.read(shellViewsProvider);
  inspector_ = views.outputInspector ? views.outputInspector(container, this) : nullptr;
  // Comes after the inspector is made, so a change reported during init() already reaches it. The
  // rebuild() that follows delivers the first state even if none is reported.
  coordinator_->init();
  rebuild();
}

// The container must outlive the panel, since the close step is cleared through it.
TivroRightControlPanel::~TivroRightControlPanel() {
  container_.read(shellOutputsCloseStepProvider.controller()).setState(ShellCloseStep());
  coordinator_->dispose();
}

void TivroRightControlPanel::handleCoordinatorChanged() { rebuild(); }

OutputInspectorInputs TivroRightControlPanel::inspectorInputs() {
  QPointer<TivroRightControlPanel> self = this;
  OutputInspectorInputs inputs;
  inputs.audienceActive = coordinator_->isOutputActive(ShellOutputRole::audience);
  inputs.stageActive = coordinator_->isOutputActive(ShellOutputRole::stage);
  inputs.audienceError = coordinator_->outputErrorFor(ShellOutputRole::audience);
  inputs.stageError = coordinator_->outputErrorFor(ShellOutputRole::stage);
  inputs.displayDetectionError = coordinator_->displayDetectionError();
  // Started, not awaited: the outcome comes back through the change callback.
  inputs.toggleOutput = [self](ShellOutputRole role) {
    if (self) self->coordinator_->toggleOutputWindow(role);
  };
  inputs.refreshDisplays = [self] {
    if (self) self->coordinator_->refreshDisplays();
  };
  return inputs;
}

void TivroRightControlPanel::rebuild() {
  ++rebuilds_;
  // A shell without an inspector builder still counts the rebuild but has nothing to update.
  if (inspector_) inspector_->setInputs(inspectorInputs());
}

void TivroRightControlPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (inspector_) inspector_->setGeometry(rect());
}

// The default factory ignores the change callback, so with it the inspector gets its inputs just
// once, from the constructor.
const Provider<ShellOutputCoordinatorFactory> shellOutputCoordinatorFactoryProvider(
    [](Ref&) {
      return ShellOutputCoordinatorFactory(
          [](ProviderContainer&, std::function<void()>) { return std::make_unique<ShellOutputCoordinator>(); });
    },
    {.name = "shellOutputCoordinatorFactory"});

}  // namespace tivro

#include "moc_tivro_right_control_panel.cpp"
