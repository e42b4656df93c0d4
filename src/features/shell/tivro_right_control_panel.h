#pragma once
// The view in the right rail. It owns the output coordinator (the main window's service that
// opens, synchronises and closes the audience and stage outputs) for exactly as long as it
// exists, and shows the output inspector with the coordinator's state and actions. The shell
// keeps it built while the rail is closed, so the outputs work in every activity.
#include "features/shell/shell_views.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

// What the panel uses of the output coordinator. The base has no outputs: it stands in until
// the coordinator itself is built.
class ShellOutputCoordinator {
 public:
  virtual ~ShellOutputCoordinator() = default;
  virtual void init() {}
  virtual bool isOutputActive(ShellOutputRole) const { return false; }
  virtual std::optional<QString> outputErrorFor(ShellOutputRole) const { return std::nullopt; }
  virtual std::optional<QString> displayDetectionError() const { return std::nullopt; }
  virtual QCoro::Task<> toggleOutputWindow(ShellOutputRole role);
  virtual QCoro::Task<> refreshDisplays();
  // The main window is closing: close every output window.
  virtual QCoro::Task<> closeOutputWindows();
  virtual void dispose() {}
};

// Makes the coordinator with the change callback it calls whenever an output's state, an error
// text or the display detection changes.
using ShellOutputCoordinatorFactory =
    std::function<std::unique_ptr<ShellOutputCoordinator>(ProviderContainer& container, std::function<void()> onChanged)>;

extern const Provider<ShellOutputCoordinatorFactory> shellOutputCoordinatorFactoryProvider;

class TivroRightControlPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TivroRightControlPanel(ProviderContainer& container, QWidget* parent = nullptr);
  ~TivroRightControlPanel() override;

  ShellOutputCoordinator* coordinator() const { return coordinator_.get(); }
  OutputInspectorView* inspector() const { return inspector_; }
  // The inputs handed to the inspector on the last rebuild.
  OutputInspectorInputs inspectorInputs();
  int rebuilds() const { return rebuilds_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void handleCoordinatorChanged();
  void rebuild();

  ProviderContainer& container_;
  std::unique_ptr<ShellOutputCoordinator> coordinator_;
  OutputInspectorView* inspector_ = nullptr;
  int rebuilds_ = 0;
};

}  // namespace tivro
