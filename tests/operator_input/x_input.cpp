#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef KeyRelease  // Xlib's event code, not QEvent's

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <cstdlib>

#include "support/test_support.h"

namespace tivro::test {
namespace {

KeySym keysymFor(const QString& name) {
  static const QHash<QString, QString> aliases{{"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"},
                                               {"meta", "Super_L"},   {"space", "space"},   {"enter", "Return"}};
  const QString real = aliases.value(name.toLower(), name);
  return XStringToKeysym(real.toLatin1().constData());
}

}  // namespace

// The key and button releases and the wheel turns the program's windows have been given. The
// toolkit takes the events of its connection in order: once the last one sent is in, so is
// everything before it.
class XInput::Taken : public QObject {
 public:
  int releases = 0;
  int wheels = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched->isWindowType()) {
      if (e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease) ++releases;
      if (e->type() == QEvent::Wheel) ++wheels;
    }
    return false;
  }
};

XInput::XInput() : display_(XOpenDisplay(nullptr)), taken_(std::make_unique<Taken>()) {
  QCoreApplication::instance()->installEventFilter(taken_.get());
}

XInput::~XInput() {
  if (display_) XCloseDisplay(display_);
}

void XInput::settle(const std::function<bool()>& taken) {
  XSync(display_, False);
  // Events that reach no window of the program (the window manager's frame, another program's
  // window) are waited for only a moment.
  waitUntil(taken, std::chrono::seconds(2));
}

void XInput::moveTo(QPoint global) {
  XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
  XSync(display_, False);
}

void XInput::click(QPoint global) { press(global, 1); }

void XInput::rightClick(QPoint global) { press(global, 3); }

void XInput::press(QPoint global, unsigned button) {
  moveTo(global);
  const int until = taken_->releases + 1;
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  settle([&] { return taken_->releases >= until; });
}

void XInput::doubleClick(QPoint global) {
  moveTo(global);
  for (int i = 0; i < 2; ++i) {
    const int until = taken_->releases + 1;
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    settle([&] { return taken_->releases >= until; });
  }
}

void XInput::drag(QPoint from, QPoint to, const std::function<bool()>& followed) {
  moveTo(from);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XSync(display_, False);
  constexpr int kSteps = 12;
  for (int i = 1; i <= kSteps; ++i) {
    moveTo(from + (to - from) * i / kSteps);
    waitUntil(followed, std::chrono::milliseconds(i == kSteps ? 2000 : 150));
  }
  // Held at the end until the window has followed there, nudged so that a late grab still sees it.
  for (int i = 0; i < 10 && !followed(); ++i) {
    moveTo(to + QPoint(i % 2, 0));
    waitUntil(followed, std::chrono::milliseconds(300));
  }
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void XInput::wheel(QPoint global, int notches) {
  moveTo(global);
  const unsigned button = notches > 0 ? 5 : 4;
  const int until = taken_->wheels + std::abs(notches);
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
  }
  settle([&] { return taken_->wheels >= until; });
}

void XInput::keyCode(unsigned code, bool down) { XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime); }

void XInput::key(const QString& chord) {
  std::vector<unsigned> codes;
  for (const QString& part : chord.split(u'+')) {
    const KeySym sym = keysymFor(part);
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code) codes.push_back(code);
  }
  const int until = taken_->releases + int(codes.size());
  for (unsigned code : codes) keyCode(code, true);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) keyCode(*it, false);
  settle([&] { return taken_->releases >= until; });
}

namespace {

// Top-level windows shown outside the window manager's care: its own pop-ups among them.
int shownOverrideWindows(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  int shown = 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        attributes.override_redirect) {
      ++shown;
    }
  }
  if (children) XFree(children);
  return shown;
}

}  // namespace

void XInput::switchWindow() {
  const KeyCode alt = XKeysymToKeycode(display_, XK_Alt_L);
  const KeyCode tab = XKeysymToKeycode(display_, XK_Tab);
  const int before = shownOverrideWindows(display_);
  // The window manager loads its keyboard map at the first key it sees and a chord pressed in
  // that moment goes nowhere: one it never answered with its list is pressed again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    keyCode(alt, true);
    keyCode(tab, true);
    keyCode(tab, false);
    XSync(display_, False);
    const bool listed = waitUntil([&] { return shownOverrideWindows(display_) > before; }, std::chrono::seconds(5));
    keyCode(alt, false);
    XSync(display_, False);
    // The switch is over once the list has gone.
    waitUntil([&] { return shownOverrideWindows(display_) <= before; }, std::chrono::seconds(5));
    if (listed) return;
  }
}

void XInput::type(const QString& text) {
  for (const QChar c : text) {
    QString name;
    if (c == u' ') name = QStringLiteral("space");
    else if (c == u'/') name = QStringLiteral("slash");
    else if (c == u'.') name = QStringLiteral("period");
    else if (c == u'_') name = QStringLiteral("shift+minus");
    else if (c == u'-') name = QStringLiteral("minus");
    else if (c == u',') name = QStringLiteral("comma");
    else if (c == u'@') name = QStringLiteral("shift+2");  // the US layout the display starts with
    else if (c.isUpper()) name = QStringLiteral("shift+") + c.toLower();
    else name = c;
    key(name);
  }
}

}  // namespace tivro::test
