#pragma once
// The desktop runner: creates the main window with its engine, registers the plug-ins on it
// and on every further window, serves the runner's channels and runs the event loop until the
// main window closes.
#include "runner/media_thumbnails.h"
#include "runner/output_stacking.h"
#include "runner/plugin_table.h"
#include "runner/project.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tivro {
class EngineInstance;
class MethodChannel;
class WindowManager;
struct WindowConfiguration;
}  // namespace tivro

namespace tivro::runner {

class MainWindow;
class TerminationSignals;

// The application's entry point, run in every engine instance once its plug-ins and channels
// exist: the main window's and every further window's.
using AppEntry = std::function<void(EngineInstance& engine)>;

// Thread affinity: UI thread only.
class Runner : public QObject {
  Q_OBJECT
 public:
  Runner(Project project, AppEntry appEntry, std::vector<PluginEntry> plugins = pluginTable());
  ~Runner() override;

  // Creates the main window at the launch rectangle, starts its engine, registers the
  // plug-ins and creates the channels. False when the window or the engine cannot start.
  bool start();
  // Runs the event loop; 0 once the main window has closed, or the code the application
  // asked to exit with.
  int exec();

  // A later start on the same library asked for this window: un-minimised, raised and activated.
  void raiseMainWindow();

  // Closes the main window as its close button does (the program's close sequence runs); for
  // a termination signal or the desktop session's end.
  void requestClose();
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The further window's engine now exists: its plug-ins and its own two channels.
  void onSubWindowCreated(EngineInstance& engine);

  MainWindow* mainWindow() const { return window_.get(); }
  EngineInstance* engine() const { return engine_.get(); }
  WindowManager* windowManager() const { return windows_.get(); }
  qsizetype subWindowChannelCount() const { return qsizetype(subWindowLifecycleChannels_.size()); }

 private:
  std::unique_ptr<EngineInstance> createSubWindow(const QString& windowId, const WindowConfiguration& configuration);
  void onMainWindowClosed();
  void releaseMainWindowEngine();

  Project project_;
  AppEntry appEntry_;
  std::vector<PluginEntry> plugins_;
  std::unique_ptr<MainWindow> window_;
  QPointer<OutputStacking> stacking_;  // the main window's
  std::unique_ptr<WindowManager> windows_;
  std::unique_ptr<EngineInstance> engine_;
  std::unique_ptr<MethodChannel> gpuChannel_;
  std::unique_ptr<MethodChannel> lifecycleChannel_;
  std::unique_ptr<MethodChannel> projectorChannel_;
  std::unique_ptr<MethodChannel> placementChannel_;
  std::unique_ptr<MediaThumbnailChannel> thumbnailChannel_;
  // One pair per further window, kept until the process ends even after its window closed.
  std::vector<std::unique_ptr<MethodChannel>> subWindowLifecycleChannels_;
  std::vector<std::unique_ptr<MethodChannel>> subWindowVovazovorChannels_;
  std::unique_ptr<TerminationSignals> termination_;
  bool closed_ = false;
  bool iconSet_ = false;
};

// The whole process: environment, toolkit, runner, event loop. Returns the exit code.
int runTivro(int argc, char** argv, AppEntry appEntry);

}  // namespace tivro::runner
