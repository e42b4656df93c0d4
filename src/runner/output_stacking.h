#pragma once
// Output windows (frameless, taking no pointer input) stay above every other window, so that
// nothing covers the audience's picture, and out of the window manager's window switch, which
// could not give them the keys anyway. On the display the main window stands on they are
// ordinary windows instead, opened behind the controls, so that the operator is never locked
// out of them: the keyboard stays with the controls, the window manager's window switch
// (Alt+Tab) and its task list raise either window like any other, and a key the output gets
// once switched to brings the controls forward and goes on to them. Ctrl+Alt+C brings the
// controls forward from anywhere.
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tivro::runner {

class OutputStacking final : public QObject {
 public:
  explicit OutputStacking(QWidget* mainWindow);

  // The key that brings the controls in front of every output.
  static QKeySequence controlsKey();

  // A window is about to be mapped: an output on the controls' display takes its flags there
  // now, so that the window manager maps it as such, below the controls that keep the focus,
  // and its surface is never made again under a drawn picture.
  void aboutToShow(QWindow& window);
  // Looks at every window again on the next turn of the event loop (once for many calls): a
  // window was shown or moved.
  void schedule();
  // Whether the window is an output window (a tool window that lets input pass), which
  // stacking keeps beside the controls on their display.
  static bool isOutputWindow(const QWindow& window);
  // A key sent to an output window, or the controls' key sent anywhere: brings the controls
  // forward and hands the key to them (true). False for any other event.
  bool passKeyToControls(QObject* receiver, QEvent* event);

 private:
  void apply();
  void bringControlsForward();

  QPointer<QWidget> mainWindow_;
  bool scheduled_ = false;
};

}  // namespace tivro::runner
