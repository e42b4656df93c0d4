#pragma once
// The frame of the main window, which the application draws itself (title bar and borders):
// the window stays hidden until the application shows it through here, and the application's
// minimum size is kept apart from the fixed size of the launch window.
#include <QSize>

class QWidget;

namespace tivro {

class WindowFrame {
 public:
  virtual ~WindowFrame() = default;

  // Shows the window and lets every later show request through.
  virtual void showWindow() = 0;
  // The least size the user may resize the window to (logical pixels).
  virtual void setMinimumWindowSize(QSize size) = 0;

  // The frame of the top-level window holding `widget`, or null when it has none.
  static WindowFrame* of(QWidget* widget);
};

}  // namespace tivro
