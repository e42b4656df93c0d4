#pragma once
// Hands the shell's right rail the real output window coordinator. The shell's own close
// sequence closes the output windows (through closeOutputWindows()), so the main window
// lifecycle stays unset and the coordinator never holds back or destroys the main window itself.
#include "features/output_windows/services/output_window_coordinator.h"
#include "features/shell/tivro_right_control_panel.h"

namespace tivro {

class ShellOutputWindows final : public ShellOutputCoordinator {
 public:
  ShellOutputWindows(ProviderContainer& container, std::function<void()> onChanged);
  ~ShellOutputWindows() override;

  void init() override;
  bool isOutputActive(ShellOutputRole role) const override;
  std::optional<QString> outputErrorFor(ShellOutputRole role) const override;
  std::optional<QString> displayDetectionError() const override;
  QCoro::Task<> toggleOutputWindow(ShellOutputRole role) override;
  QCoro::Task<> refreshDisplays() override;
  QCoro::Task<> closeOutputWindows() override;
  void dispose() override;

  OutputWindowCoordinator& coordinator() const { return *coordinator_; }

 private:
  ProviderContainer* container_;  // outlives this adapter, which its panel owns
  std::shared_ptr<OutputWindowCoordinator> coordinator_;
};

ManagedOutputRole managedRoleOf(ShellOutputRole role);

// The start-up override of the shell's coordinator seam.
Override shellOutputWindowsOverride();

}  // namespace tivro
