#pragma once
// Virtual X servers ("Xvfb") of a test's own, and the tests that draw on them:
//  - every display test binary starts on a fresh server of its own (test_main_display.cpp), so
//    no window of another test or program lies over the windows it reads back;
//  - a screen test that needs displays laid out its way (several X screens, monitors) starts a
//    server so laid out and runs its inner test in a child of the test binary on it.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <memory>
#include <vector>

namespace tivro::test {

// One 1920 × 1080 screen with OpenGL (GLX) and RandR.
QStringList singleScreen();

class VirtualXServer {
 public:
  VirtualXServer();
  ~VirtualXServer();
  VirtualXServer(const VirtualXServer&) = delete;
  VirtualXServer& operator=(const VirtualXServer&) = delete;

  // Starts the server with `arguments` (screens, extensions) on a free display number and runs
  // `xrandr` once per entry of `monitors`. Empty on success, else what went wrong. The server
  // ends with this object, or with the process if that dies first.
  QString start(const QStringList& arguments, const std::vector<QStringList>& monitors = {});
  // Starts a window manager (openbox) on the running server, as a desktop has one: it places,
  // activates and maximises windows and moves the keyboard focus between them. Empty once it
  // manages the screen, else what went wrong. It ends with this object.
  QString startWindowManager();
  // ":N" once started.
  QString display() const { return display_; }
  // This process's environment with DISPLAY naming the server.
  QProcessEnvironment environment() const;

 private:
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> windowManager_;
  QString display_;
};

// This test binary run again as a child with `environment`, on the tests `filter` selects. The
// child keeps the display its environment names. The limit bounds a child that hangs; a road of
// the whole program takes a minute or more on a loaded two-core machine.
struct ChildRun {
  bool finished = false;
  int exitCode = -1;
  QByteArray log;
};
ChildRun runThisBinary(QProcessEnvironment environment, const QString& filter, int timeoutMs = 300000);
// Whether this process is such a child, whose display its parent chose.
bool displayChosenByParent();
// Records a failure unless the child finished, exited 0 and passed `tests` tests.
void expectPassed(const ChildRun& run, int tests = 1);

// How a screen test's server is laid out: Xvfb's arguments, and xrandr calls splitting one
// screen into monitors.
struct ScreenLayout {
  QStringList arguments;
  std::vector<QStringList> monitors;
  bool windowManager = false;
};
// Starts a server laid out so and runs the tests `filter` selects in a child on it (on xcb),
// recording failures. Their screenshots go to screenshotFolder()/`shotsSubfolder`.
void runOnVirtualScreen(const ScreenLayout& layout, const QString& filter, const QString& shotsSubfolder = {},
                        int tests = 1);
// Whether this process is the child of runOnVirtualScreen (the inner test is skipped elsewhere).
bool insideVirtualScreen();
// Where the inner test saves its screenshots: the folder TIVRO_TEST_SCREENSHOTS names for the
// outer test, or one that goes with it.
QString screenshotFolder();

// The share of pixels of about this colour.
double colourShare(const QImage& image, quint32 argb);

}  // namespace tivro::test
