/*
 * Starts this test program again as a child process, follows its output, and closes it through its
 * window or by signal. startChild sets up the environment that isChild and the log parsing rely
 * on; waitFor and readInto then poll the child until the wanted output appears. closeProgram picks
 * the way out: the window ways find the window with mainWindow, act on it and try again a few
 * times until it is no longer visible, while the signal ways only send. Waiting is done by
 * blocking and polling, with no event loop.
 */
#include "program_exit_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace tivro::exit_road {

bool isChild() { return qEnvironmentVariable(kChildMarker) == u"1"; }

QStringList callsIn(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The condition is tried before the clock is looked at, so it runs at least once even with ms 0.
// The limit is only checked between tries: a slow condition can overrun it.
bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}

// environment is a copy, so the caller's own stays as it was. The filter limits the child to the
// ProgramExitChild tests, and merged channels put stderr, where Qt logs by default, into the one
// stream that readInto collects.
bool startChild(QProcess& program, QProcessEnvironment environment, const QString& dataFolder) {
  environment.insert(kChildMarker, "1");
  environment.insert("TIVRO_DATA_DIR", dataFolder);
  environment.insert("QT_QPA_PLATFORM", "xcb");
  // Each line with the child's own clock: how long its close took does not depend on when the
  // test read the line.
  environment.insert("QT_MESSAGE_PATTERN", "%{time process} %{if-category}%{category}: %{endif}%{message}");
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProgramExitChild.*"});
  return program.waitForStarted(10000);
}

// Time from the first [shell.closing] line to the last runner.exitCode= line, by the seconds at
// the start of these lines: 12.500 and 13.250 give 750 ms. Empty if either is absent. Blanks that
// pad the time are skipped.
std::optional<qint64> closeTookMs(const QString& log) {
  std::optional<double> from, to;
  for (const QString& line : log.split(u'\n')) {
    const double at = line.section(u' ', 0, 0, QString::SectionSkipEmpty).toDouble();
    if (!from && line.contains(u"[shell.closing]")) from = at;
    if (line.contains(u"runner.exitCode=")) to = at;
  }
  if (!from || !to) return std::nullopt;
  return qint64((*to - *from) * 1000);
}

void readInto(QProcess& program, QByteArray& output) {
  // waitForReadyRead moves the child's output along without an event loop; running into its 10 ms
  // limit just means nothing new came.
  program.waitForReadyRead(10);
  output += program.readAll();
}

const char* nameOf(WayOut way) {
  switch (way) {
    case WayOut::sigterm: return "SIGTERM";
    case WayOut::sigint: return "SIGINT";
    case WayOut::sighup: return "SIGHUP";
    case WayOut::altF4: return "Alt+F4";
    case WayOut::windowManager: return "the window manager's close";
    case WayOut::closeButton: return "the title bar's close button";
  }
  return "?";
}

// An empty optional means that the tool failed or did not end within 30 s; a search with no match
// gives an empty text instead. arguments must not be empty, as the first one names the command.
std::optional<QString> xdotool(const QProcessEnvironment& environment, const QStringList& arguments) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit) return std::nullopt;
  // search answers 1 when it finds nothing
  if (tool.exitCode() != 0 && !(arguments.first() == u"search" && tool.exitCode() == 1)) return std::nullopt;
  return QString::fromUtf8(tool.readAllStandardOutput());
}

namespace {

// No --sync here, unlike mainWindow: this must answer at once when the window has gone, which is
// what the closing loops wait for.
QStringList visibleTivroWindows(const QProcessEnvironment& environment) {
  const std::optional<QString> ids = xdotool(environment, {"search", "--onlyvisible", "--name", "^Tivro$"});
  return ids ? ids->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

bool unmappedSoon(const QProcessEnvironment& environment, const QString& window) {
  return waitFor([&] { return !visibleTivroWindows(environment).contains(window); }, 10000);
}

// openbox loads its key bindings at the first key press an X server sees, and a chord pressed
// in that moment goes nowhere: a harmless key goes first, and a chord the window manager did not
// act on is pressed again.
bool closeWithKeys(const QProcessEnvironment& environment) {
  const QString window = mainWindow(environment);
  if (window.isEmpty() || !xdotool(environment, {"key", "--clearmodifiers", "shift"})) return false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!xdotool(environment, {"windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+F4"})) {
      // The window went between the search and the key: the close was taken.
      if (!visibleTivroWindows(environment).contains(window)) return true;
      continue;
    }
    if (unmappedSoon(environment, window)) return true;
  }
  return false;
}

// As a taskbar asks it: the window manager then sends the window its WM_DELETE_WINDOW.
bool closeThroughTheWindowManager(const QProcessEnvironment& environment) {
  const QString window = mainWindow(environment);
  if (window.isEmpty()) return false;
  xcb_connection_t* connection =
      xcb_connect(environment.value(QStringLiteral("DISPLAY")).toLocal8Bit().constData(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const char* name = "_NET_CLOSE_WINDOW";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  bool closed = false;
  // A failed atom lookup gives null: the loop is skipped, free takes the null, and the result is
  // false.
  for (int attempt = 0; atom && attempt < 3 && !closed; ++attempt) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window.toULong());
    event.type = atom->atom;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // from a pager or taskbar
    // The request goes to the root window with the substructure masks, since that is how a window
    // manager receives it; event.window names the window to close.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    closed = unmappedSoon(environment, window);
  }
  std::free(atom);
  xcb_disconnect(connection);
  return closed;
}

// The × of the window's own title bar, at its top right corner (46 x 44), clicked through XTest
// while a card is up over the window.
bool closeWithTheWindowsButton(const QProcessEnvironment& environment) {
  const QString window = mainWindow(environment);
  const std::optional<QString> shape =
      window.isEmpty() ? std::nullopt : xdotool(environment, {"getwindowgeometry", "--shell", window});
  if (!shape) return false;
  QHash<QString, int> g;
  for (const QString& line : shape->split(u'\n', Qt::SkipEmptyParts)) g.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
  // 23 and 22 are half of the button's 46 by 44, which aims at its centre: X=100, WIDTH=1200, Y=50
  // gives 1277, 72.
  const QString x = QString::number(g.value(QStringLiteral("X")) + g.value(QStringLiteral("WIDTH")) - 23);
  const QString y = QString::number(g.value(QStringLiteral("Y")) + 22);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!xdotool(environment, {"mousemove", "--sync", x, y, "click", "1"})) return false;
    if (unmappedSoon(environment, window)) return true;
  }
  return false;
}

}  // namespace

QString mainWindow(const QProcessEnvironment& environment) {
  // --sync waits for a window to appear, up to the 30 s that xdotool() allows; with several
  // matches the first is taken, and with none the result is empty.
  const std::optional<QString> found = xdotool(environment, {"search", "--sync", "--onlyvisible", "--name", "^Tivro$"});
  return found ? found->split(u'\n', Qt::SkipEmptyParts).value(0) : QString();
}

bool isShown(const QProcessEnvironment& environment, const QString& window) {
  return visibleTivroWindows(environment).contains(window);
}

QImage screenOf(const QProcessEnvironment& environment) {
  xcb_connection_t* connection =
      xcb_connect(environment.value(QStringLiteral("DISPLAY")).toLocal8Bit().constData(), nullptr);
  QImage shot;
  if (!xcb_connection_has_error(connection)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, ~0u),
        nullptr);
    // A 24-bit screen holds 32-bit pixels, blue first: Qt's RGB32.
    if (image && image->depth == 24 &&
        xcb_get_image_data_length(image) == int(screen->width_in_pixels) * screen->height_in_pixels * 4) {
      // The QImage only wraps the reply's buffer, so copy() has to take the pixels before the
      // reply is freed.
      shot = QImage(xcb_get_image_data(image), screen->width_in_pixels, screen->height_in_pixels, QImage::Format_RGB32)
                 .copy();
    }
    std::free(image);
  }
  xcb_disconnect(connection);
  return shot;
}

// What true means depends on the way: for the window ways the window has gone from the screen, for
// the signals only that the signal was sent. In either case the process may still be running, so
// the caller has to wait for its end.
bool closeProgram(WayOut way, const QProcessEnvironment& environment, const QProcess& program) {
  switch (way) {
    case WayOut::altF4: return closeWithKeys(environment);
    case WayOut::windowManager: return closeThroughTheWindowManager(environment);
    case WayOut::closeButton: return closeWithTheWindowsButton(environment);
    case WayOut::sigterm: return ::kill(pid_t(program.processId()), SIGTERM) == 0;
    case WayOut::sigint: return ::kill(pid_t(program.processId()), SIGINT) == 0;
    case WayOut::sighup: return ::kill(pid_t(program.processId()), SIGHUP) == 0;
  }
  return false;
}

}  // namespace tivro::exit_road
