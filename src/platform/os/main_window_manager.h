#pragma once
// The window operations and events of the main window that the shell uses: state queries,
// maximise, minimise, close, prevent-close, and listeners of its window events. While
// prevent-close is on, a request to close the window (the caption button, the desktop) does not
// close it but raises the close event, and the listeners decide. Bare X has no window manager,
// so tests drive a fake of this interface.
#include "platform/state/providers.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QWidget;

namespace tivro {

// The window's events as its listeners see them: move and resize requests and their completion,
// state changes, focus, and the close request.
enum class MainWindowEvent { move, moved, resize, resized, maximize, unmaximize, restore, minimize, focus,
                             enterFullScreen, leaveFullScreen, close };

class MainWindowManager {
 public:
  using Listener = std::function<void(MainWindowEvent)>;

  virtual ~MainWindowManager() = default;

  // Listeners are told one after the other, in the order they were added; none is awaited.
  int addListener(Listener listener);
  void removeListener(int id);
  // Decides a close request that no listener hears while prevent-close is on: the window's
  // close is guarded from its start, before the views that decide it are there.
  void setUnheardClose(std::function<void()> action) { unheardClose_ = std::move(action); }

  virtual QCoro::Task<bool> isMaximized() = 0;
  virtual QCoro::Task<bool> isFullScreen() = 0;
  virtual QCoro::Task<> setPreventClose(bool on) = 0;
  virtual bool preventClose() const = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void minimize() = 0;
  virtual void setFullScreen(bool on) = 0;
  // Takes the window off the screen while the program finishes its exit work.
  virtual void hide() = 0;
  // Closes the window: with prevent-close on this only raises the close event.
  virtual void close() = 0;

 protected:
  void notify(MainWindowEvent event);

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  std::function<void()> unheardClose_;
};

// The real window: its state changes and close requests become events.
// Thread affinity: the UI thread.
class QtMainWindowManager final : public QObject, public MainWindowManager {
 public:
  explicit QtMainWindowManager(QWidget* window);

  QCoro::Task<bool> isMaximized() override;
  QCoro::Task<bool> isFullScreen() override;
  QCoro::Task<> setPreventClose(bool on) override;
  bool preventClose() const override { return preventClose_; }
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  void setFullScreen(bool on) override;
  void hide() override;
  void close() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  bool preventClose_ = false;
  bool maximizedBeforeFullScreen_ = false;
};

// The main window's manager; none outside the main window (views then fall back to the window
// they are shown in, through QtMainWindowManager).
extern const Provider<std::shared_ptr<MainWindowManager>> mainWindowManagerProvider;

}  // namespace tivro
