#pragma once
// Output windows (frameless, taking no pointer input) stay above every other window, so that
// nothing covers the audience's picture. On the display the main window stands on they are
// ordinary windows instead, opened behind the controls, so that the operator is never locked
// out of them: the keyboard stays with the controls, the window manager's window switch
// (Alt+Tab) and its task list raise either window like any other, a click passes through the
// output to the controls, which the window manager then raises, and a key the window manager
// hands the output anyway brings the controls forward and goes on to them.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tivro::runner {

class OutputStacking final : public QObject {
 public:
  explicit OutputStacking(QWidget* mainWindow);

  // Looks at every window again on the next turn of the event loop (once for many calls): a
  // window was shown or moved.
  void schedule();
  // Whether the window is an output window that stacking keeps above others (where allowed).
  static bool isOutputWindow(const QWindow& window);
  // A key sent to an output window: brings the controls forward and hands it to them (true).
  // False for any other event.
  bool passKeyToControls(QObject* receiver, QEvent* event);

 private:
  void apply();
  void bringControlsForward();

  QPointer<QWidget> mainWindow_;
  bool scheduled_ = false;
};

}  // namespace tivro::runner
