#pragma once
// The outermost view of the main window's shell. It starts the services that belong to the open
// shell (remote control host, cloud backup engine, restore controller), keeps the layout's window
// flags in step with the real window, frames the window, layers the palette overlay over the
// shell view, and turns a request to close the window into one orderly sequence: the output
// windows close and the backup finishes its pass together (at most 5 s), the window goes, and
// the exit work (placement flush, database close) runs to its end before the process ends; long
// work still writing to the library is stopped and rolled back first. The window's message bar
// floats at its bottom.
#include "features/shell/shell_inputs.h"
#include "platform/os/main_window_manager.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>
#include <chrono>

namespace tivro {

class OverlayHost;
class TivroShellView;
class Za4SnackBar;

inline constexpr quint32 kWindowBorderColor = 0xFF171C23;
inline constexpr quint32 kShellBackground = 0xFF101317;
inline constexpr std::chrono::milliseconds kCloseFlushLimit{5000};

class ShellScaffold : public QWidget {
  Q_OBJECT
 public:
  explicit ShellScaffold(ProviderContainer& container, QWidget* parent = nullptr);
  ~ShellScaffold() override;

  bool closing() const { return closing_; }
  TivroShellView* shellView() const { return shellView_; }
  OverlayHost* overlayHost() const { return overlayHost_; }
  // The window's one message bar, over everything else in the shell.
  Za4SnackBar* messageBar() const { return messageBar_; }

  // The close event of the window; a repeated request while the sequence runs does nothing.
  void onWindowClose();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void onWindowEvent(MainWindowEvent event);
  QCoro::Task<> syncWindowState();
  void showOverlay(OverlayType overlay);
  void placeMessageBar();

  ProviderContainer& container_;
  std::shared_ptr<MainWindowManager> manager_;
  int listener_ = 0;
  bool closing_ = false;
  TivroShellView* shellView_;
  OverlayHost* overlayHost_;
  Za4SnackBar* messageBar_;
  ProviderSubscription overlayWatch_;
  ProviderSubscription translationsWatch_;
  ProviderSubscription messageWatch_;
};

}  // namespace tivro
