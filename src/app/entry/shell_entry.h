#pragma once
// The application frame's only page. When first created it starts the application-wide
// services in a fixed order without waiting for any of them; it holds the boot screen up while
// the workspace data migration runs, and then shows the shell laid out at the window's size
// divided by the zoom level and drawn that much larger.
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace tivro {

class BootScreen;
class ShellScaffold;

// The services the shell entry starts, in this order. Each part that is not built yet has an
// empty step here; its issue puts the real one in.
struct ShellEntryServices {
  std::function<void()> startLibrarySelector;
  std::function<void()> restoreAccount;
  // Removes the older form of the stored sign-in; its failure is swallowed and not retried.
  std::function<QCoro::Task<>()> removeLegacyAuthFallback;
  std::function<void()> startUsageCheckin;
  std::function<void()> startUpdateCheck;
};

ShellEntryServices defaultShellEntryServices(Ref& ref);

extern const Provider<ShellEntryServices> shellEntryServicesProvider;

// Set once the start-up step has run in this container.
extern const StateProvider<bool> shellEntryStartedProvider;

class ShellEntry : public QWidget {
  Q_OBJECT
 public:
  explicit ShellEntry(ProviderContainer& container, QWidget* parent = nullptr);

  BootScreen* bootScreen() const { return boot_; }
  ShellScaffold* scaffold() const { return scaffold_; }
  // The box the shell is laid out in: the window's size divided by the zoom.
  QWidget* zoomBox() const { return zoomBox_; }
  double zoom() const { return zoom_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void startServices();
  void showShell();
  // A notice for each thing start-up could not finish, and for a library found damaged later.
  void tellWhatStartUpFound();
  void applyZoom();

  ProviderContainer& container_;
  BootScreen* boot_ = nullptr;
  QWidget* zoomBox_ = nullptr;
  ShellScaffold* scaffold_ = nullptr;
  double zoom_ = 1.0;
  ProviderSubscription migrationWatch_;
  ProviderSubscription zoomWatch_;
};

}  // namespace tivro
