#include "runner/runner.h"

#include "platform/channel/method_channel.h"
#include "platform/os/window_handles.h"
#include "runner/desktop_geometry.h"
#include "runner/engine_host.h"
#include "runner/main_window.h"
#include "runner/process_setup.h"
#include "runner/runner_channels.h"
#include "runner/screens.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

namespace tivro::runner {
namespace {

// The `data` folder beside the executable.
QString installDataFolder() {
  const QFileInfo executable(QStringLiteral("/proc/self/exe"));
  const QString path = executable.canonicalFilePath();
  return path.isEmpty() ? QString() : QFileInfo(path).path() + QStringLiteral("/data");
}

}  // namespace

Runner::Runner(Project project, AppEntry appEntry, std::vector<PluginEntry> plugins)
    : project_(std::move(project)), appEntry_(std::move(appEntry)), plugins_(std::move(plugins)) {}

Runner::~Runner() {
  releaseMainWindowEngine();
  subWindowVovazovorChannels_.clear();
  subWindowLifecycleChannels_.clear();
  window_.reset();
}

bool Runner::start() {
  QScreen* screen = screenUnderCursor();
  if (!screen) return false;
  const Monitor monitor = monitorOf(screen);
  window_ = std::make_unique<MainWindow>(QStringLiteral("tivro"));
  window_->setGeometry(toLogical(launchRect(monitor.workArea, monitor.dpi), screen));
  const qint64 handle = WindowHandleRegistry::instance().handleFor(window_.get());

  engine_ = std::make_unique<EngineHost>(project_.entryPointArguments);
  if (!engine_->rootView()) return false;
  registerPlugins([this](const QString& name) { return engine_->registrarFor(name); }, plugins_);
  window_->setContent(engine_->rootView());

  BinaryMessenger& messenger = engine_->platformMessenger();
  gpuChannel_ = createGpuChannel(messenger);
  lifecycleChannel_ = createLifecycleChannel(messenger, handle);
  projectorChannel_ = createVovazovorChannel(messenger, handle);
  placementChannel_ = createPlacementChannel(messenger, handle);

  // Torn down on a later turn: the close may come from inside the engine's own view.
  connect(window_.get(), &MainWindow::closed, this, &Runner::onMainWindowClosed, Qt::QueuedConnection);
  // Shown once its first frame is drawn; the frame holds this back until the application
  // shows the window itself.
  QTimer::singleShot(0, window_.get(), [window = window_.get()] { window->requestShow(); });
  window_->update();

  if (appEntry_) appEntry_(*engine_);
  return true;
}

int Runner::exec() {
  if (closed_) return 0;
  return QCoreApplication::exec();
}

void Runner::onSubWindowCreated(EngineHost& engine) {
  registerPlugins([&engine](const QString& name) { return engine.registrarFor(name); }, plugins_);
  QWidget* view = engine.rootView();
  const qint64 handle = WindowHandleRegistry::instance().handleFor(view ? view->window() : nullptr);
  subWindowLifecycleChannels_.push_back(createLifecycleChannel(engine.platformMessenger(), handle));
  subWindowVovazovorChannels_.push_back(createVovazovorChannel(engine.platformMessenger(), handle));
}

void Runner::onMainWindowClosed() {
  if (closed_) return;
  closed_ = true;
  releaseMainWindowEngine();
  // Further windows do not keep the process alive.
  QCoreApplication::exit(0);
}

void Runner::releaseMainWindowEngine() {
  placementChannel_.reset();
  projectorChannel_.reset();
  lifecycleChannel_.reset();
  gpuChannel_.reset();
  engine_.reset();
}

int runTivro(int argc, char** argv, AppEntry appEntry) {
  preferX11Platform();
  Project project = prepareProcess(argc, argv, installDataFolder());

  int qtArgc = argc;
  QApplication application(qtArgc, argv);
  QApplication::setOrganizationName(QStringLiteral("Tivro"));
  QApplication::setApplicationName(QStringLiteral("Tivro"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.4+5"));
  // The main window ends the process, whatever other windows are open.
  QApplication::setQuitOnLastWindowClosed(false);

  Runner runner(std::move(project), std::move(appEntry));
  if (!runner.start()) return 1;
  return runner.exec();
}

}  // namespace tivro::runner
