#pragma once
// Keys and clicks through the X server's XTest extension, as a keyboard and a mouse give them:
// the window manager and the toolkit route them by pointer position and keyboard focus, as they
// would for a person. Each call waits until the program has taken the events (the last release
// of a click or a chord, each notch of a wheel, reached one of its windows).
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

struct _XDisplay;

namespace tivro::test {

class XInput {
 public:
  XInput();
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  bool ready() const { return display_ != nullptr; }
  void moveTo(QPoint global);
  void click(QPoint global);
  void rightClick(QPoint global);
  void doubleClick(QPoint global);
  // Wheel notches over the point, as a mouse wheel gives them: positive scrolls down.
  void wheel(QPoint global, int notches);
  // A chord in X keysym names, "+"-joined: "Right", "shift+space", "ctrl+Return", "F11".
  void key(const QString& chord);
  // The window manager's window switch: Alt held, Tab, then Alt let go once the window manager
  // shows its list (a release sent before it holds the keyboard leaves the list open).
  void switchWindow();
  // The left button held at `from` and the pointer taken to `to` in steps, then let go: after each
  // step it waits a moment for `followed` (a window manager that moves a window follows the
  // pointer once it holds it).
  void drag(QPoint from, QPoint to, const std::function<bool()>& followed);
  // Text typed key by key (letters, digits, space, "/", ".", "_", "-").
  void type(const QString& text);

 private:
  class Taken;
  void press(QPoint global, unsigned button);
  void keyCode(unsigned code, bool down);
  // Waits until `taken`: what was sent has reached the program, and everything sent before it.
  void settle(const std::function<bool()>& taken);
  _XDisplay* display_ = nullptr;
  std::unique_ptr<Taken> taken_;
};

}  // namespace tivro::test
