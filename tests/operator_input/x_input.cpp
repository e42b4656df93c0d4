#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QStringList>
#include <cstdlib>

#include "support/test_support.h"

namespace tivro::test {
namespace {

constexpr int kEventGapMs = 40;

KeySym keysymFor(const QString& name) {
  static const QHash<QString, QString> aliases{{"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"},
                                               {"meta", "Super_L"},   {"space", "space"},   {"enter", "Return"}};
  const QString real = aliases.value(name.toLower(), name);
  return XStringToKeysym(real.toLatin1().constData());
}

}  // namespace

XInput::XInput() : display_(XOpenDisplay(nullptr)) {}

XInput::~XInput() {
  if (display_) XCloseDisplay(display_);
}

void XInput::flush() {
  XSync(display_, False);
  // The toolkit reads its own connection: let it take the events in order.
  waitUntil([] { return false; }, std::chrono::milliseconds(kEventGapMs));
}

void XInput::moveTo(QPoint global) {
  XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
  flush();
}

void XInput::click(QPoint global) { press(global, 1); }

void XInput::rightClick(QPoint global) { press(global, 3); }

void XInput::press(QPoint global, unsigned button) {
  moveTo(global);
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  flush();
}

void XInput::doubleClick(QPoint global) {
  moveTo(global);
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    waitUntil([] { return false; }, std::chrono::milliseconds(60));
  }
  flush();
}

void XInput::wheel(QPoint global, int notches) {
  moveTo(global);
  const unsigned button = notches > 0 ? 5 : 4;
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
  }
  flush();
}

void XInput::keyCode(unsigned code, bool down) { XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime); }

void XInput::key(const QString& chord) {
  std::vector<unsigned> codes;
  for (const QString& part : chord.split(u'+')) {
    const KeySym sym = keysymFor(part);
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (code) codes.push_back(code);
  }
  for (unsigned code : codes) keyCode(code, true);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) keyCode(*it, false);
  flush();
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
