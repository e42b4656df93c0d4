/*
 * Adapts the output window coordinator to the interface the shell's panel calls, translating the
 * shell's role on the way in. Queries go straight through, while the coroutines hold their own
 * reference to the coordinator, so it outlives a wait even if the adapter is destroyed meanwhile.
 * Closing also shuts the NDI output, and the override at the end makes the shell build this
 * adapter.
 */
#include "app/entry/shell_output_windows.h"

#include "features/output_windows/ndi/ndi_audience_output_controller.h"

namespace tivro {

// Any role other than stage maps to audience.
ManagedOutputRole managedRoleOf(ShellOutputRole role) {
  return role == ShellOutputRole::stage ? ManagedOutputRole::stage : ManagedOutputRole::audience;
}

ShellOutputWindows::ShellOutputWindows(ProviderContainer& container, std::function<void()> onChanged)
    : container_(&container) {
  // Not owned: the panel that owns this adapter lives inside the container's lifetime, and the
  // coordinator stops touching the container once disposed.
  std::shared_ptr<ProviderContainer> unowned(std::shared_ptr<void>(), &container);
  // The pointer aliases an empty owner: it gives the container's address but holds no count, so
  // releasing the last copy deletes nothing.
  coordinator_ = OutputWindowCoordinator::create(std::move(unowned), std::move(onChanged));
}

ShellOutputWindows::~ShellOutputWindows() { coordinator_->dispose(); }

void ShellOutputWindows::init() { coordinator_->init(); }

bool ShellOutputWindows::isOutputActive(ShellOutputRole role) const {
  return coordinator_->isOutputActive(managedRoleOf(role));
}

std::optional<QString> ShellOutputWindows::outputErrorFor(ShellOutputRole role) const {
  return coordinator_->outputErrorFor(managedRoleOf(role));
}

std::optional<QString> ShellOutputWindows::displayDetectionError() const { return coordinator_->displayDetectionError(); }

QCoro::Task<> ShellOutputWindows::toggleOutputWindow(ShellOutputRole role) {
  std::shared_ptr<OutputWindowCoordinator> coordinator = coordinator_;
  QCoro::Task<> toggling = coordinator->toggleOutputWindow(managedRoleOf(role));
  co_await std::move(toggling);
}

QCoro::Task<> ShellOutputWindows::refreshDisplays() {
  std::shared_ptr<OutputWindowCoordinator> coordinator = coordinator_;
  QCoro::Task<> refreshing = coordinator->refreshDisplays();
  co_await std::move(refreshing);
}

QCoro::Task<> ShellOutputWindows::closeOutputWindows() {
  std::shared_ptr<OutputWindowCoordinator> coordinator = coordinator_;
  if (coordinator->isDisposed()) co_return;
  // Copied before the wait, because the adapter may be gone when the coroutine resumes and no
  // member can be read then.
  ProviderContainer* container = container_;
  QCoro::Task<AppExitResponse> closing = coordinator->closeOutputWindowsBeforeExit();
  // Disposal can happen during this wait, so it is checked again before the container is touched.
  // The exists() test keeps the close from creating an NDI controller just to shut it.
  co_await std::move(closing);
  // NDI goes with the outputs: its sender leaves the network before the database closes.
  if (!coordinator->isDisposed() && container->exists(ndiAudienceOutputControllerProvider))
    container->read(ndiAudienceOutputControllerProvider.controller()).closeForExit();
}

void ShellOutputWindows::dispose() { coordinator_->dispose(); }

Override shellOutputWindowsOverride() {
  return shellOutputCoordinatorFactoryProvider.overrideWithValue(
      ShellOutputCoordinatorFactory([](ProviderContainer& container, std::function<void()> onChanged) {
        return std::unique_ptr<ShellOutputCoordinator>(new ShellOutputWindows(container, std::move(onChanged)));
      }));
}

}  // namespace tivro
