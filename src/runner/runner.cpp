#include "runner/runner.h"

#include "platform/channel/method_channel.h"
#include "platform/engine/engine_instance.h"
#include "platform/engine/window_manager.h"
#include "platform/os/close_outcome.h"
#include "platform/os/desktop_preferences.h"
#include "platform/os/session_bus.h"
#include "platform/os/window_handles.h"
#include "runner/app_icon.h"
#include "runner/desktop_geometry.h"
#include "runner/main_window.h"
#include "runner/process_setup.h"
#include "runner/runner_channels.h"
#include "runner/screens.h"
#include "runner/single_instance.h"
#include "shared/bootstrap/app_data_dir.h"
#include "ui/za4/za4_fonts.h"
#include "runner/termination_signals.h"

#include <QApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QScreen>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>
#include <QWindow>

#include <fontconfig/fontconfig.h>

#include <thread>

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
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
  termination_.reset();
  releaseMainWindowEngine();
  windows_.reset();  // closes every further window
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
  stacking_ = new OutputStacking(window_.get());
  const qint64 handle = WindowHandleRegistry::instance().handleFor(window_.get());

  engine_ = std::make_unique<EngineInstance>(WindowManager::mainWindowId(), QString(), new QWidget);
  if (!engine_->rootView()) return false;
  window_->setContent(engine_->rootView());
  registerPlugins([this](const QString& name) { return &engine_->registrarForPlugin(name); }, plugins_);
  windows_ = std::make_unique<WindowManager>(
      [this](const QString& id, const WindowConfiguration& configuration) { return createSubWindow(id, configuration); });
  windows_->attachMainEngine(*engine_);

  BinaryMessenger& messenger = engine_->platformMessenger();
  gpuChannel_ = createGpuChannel(messenger);
  lifecycleChannel_ = createLifecycleChannel(messenger, handle);
  projectorChannel_ = createVovazovorChannel(messenger, handle);
  placementChannel_ = createPlacementChannel(messenger, handle);
  thumbnailChannel_ = std::make_unique<MediaThumbnailChannel>(messenger);

  // Torn down on a later turn: the close may come from inside the engine's own view.
  connect(window_.get(), &MainWindow::closed, this, &Runner::onMainWindowClosed, Qt::QueuedConnection);
  // A termination signal or the desktop session's end closes the program as the window's close
  // does: placement, outputs, NDI and the database closed, then exit.
  termination_ = std::make_unique<TerminationSignals>();
  connect(termination_.get(), &TerminationSignals::requested, this, [this](int) { requestClose(); });
  QCoreApplication::instance()->installEventFilter(this);
  // Shown once its first frame is drawn; the frame holds this back until the application
  // shows the window itself.
  QTimer::singleShot(0, window_.get(), [window = window_.get()] { window->requestShow(); });
  window_->update();

  if (appEntry_) appEntry_(*engine_);
  return true;
}

int Runner::exec() {
  if (closed_) return closeExitCode();
  return QCoreApplication::exec();
}

std::unique_ptr<EngineInstance> Runner::createSubWindow(const QString& windowId,
                                                        const WindowConfiguration& configuration) {
  // The window is the engine's root view; closing it destroys it, and with it the engine.
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto engine = std::make_unique<EngineInstance>(windowId, configuration.argumentsText(), window);
  onSubWindowCreated(*engine);
  if (appEntry_) {
    // On a later turn, once the window manager has taken the engine in and shown the window.
    QPointer<EngineInstance> created = engine.get();
    QMetaObject::invokeMethod(
        engine.get(), [this, created] { if (created) appEntry_(*created); }, Qt::QueuedConnection);
  }
  return engine;
}

void Runner::onSubWindowCreated(EngineInstance& engine) {
  registerPlugins([&engine](const QString& name) { return &engine.registrarForPlugin(name); }, plugins_);
  const qint64 handle = WindowHandleRegistry::instance().handleFor(engine.window());
  subWindowLifecycleChannels_.push_back(createLifecycleChannel(engine.platformMessenger(), handle));
  subWindowVovazovorChannels_.push_back(createVovazovorChannel(engine.platformMessenger(), handle));
}

void Runner::requestClose() {
  if (window_ && !closed_) window_->close();
}

bool Runner::eventFilter(QObject* watched, QEvent* event) {
  if (stacking_ && stacking_->passKeyToControls(watched, event)) return true;
  // A window shown or moved (the main window too) may now stand on the main window's display.
  const QEvent::Type type = event->type();
  if (stacking_ && type == QEvent::Show && watched->isWindowType()) stacking_->aboutToShow(*static_cast<QWindow*>(watched));
  if (stacking_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Expose) && watched->isWindowType()) {
    stacking_->schedule();
  }
  if (watched == window_.get() && event->type() == QEvent::Show && !iconSet_) {
    // Every window shows the program's icon. Its pictures are read once the launch window is on
    // screen, on a pool thread: the UI thread meanwhile draws the boot card and answers the
    // library's opening. The watcher belongs to the runner, so an icon read after the runner
    // went is dropped rather than delivered to it.
    iconSet_ = true;
    auto* watcher = new QFutureWatcher<QList<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher] {
      if (watcher->future().resultCount() > 0) QApplication::setWindowIcon(appIcon(watcher->result()));
      watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &appIconPictures));
  }
  // The desktop session's end asks the application to quit; it closes as the window does, and
  // the window's close ends the event loop.
  if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && window_ && !closed_) {
    requestClose();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void Runner::onMainWindowClosed() {
  if (closed_) return;
  closed_ = true;
  releaseMainWindowEngine();
  // Further windows do not keep the process alive. A close that could not finish its work
  // ends the process with a failure.
  QCoreApplication::exit(closeExitCode());
}

void Runner::raiseMainWindow() {
  // Before the boot has shown it there is nothing to bring forward; the launch window comes up anyway.
  if (!window_ || !window_->isVisible()) return;
  if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->raise();
  window_->activateWindow();
}

void Runner::releaseMainWindowEngine() {
  thumbnailChannel_.reset();
  placementChannel_.reset();
  projectorChannel_.reset();
  lifecycleChannel_.reset();
  gpuChannel_.reset();
  engine_.reset();
}

int runTivro(int argc, char** argv, AppEntry appEntry) {
  // Every change to the environment is made before the first thread starts: a setenv while
  // another thread reads the environment can crash that reader.
  markSessionBusAbsent();
  preferX11Platform();
  Project project = prepareProcess(argc, argv, installDataFolder());
  // Fontconfig reads its configuration and font caches once per process, before the first text
  // is laid out; its own thread does that while the application and the window are made.
  const std::jthread fontConfiguration([] { FcInit(); });

  int qtArgc = argc;
  QApplication application(qtArgc, argv);
  QApplication::setOrganizationName(QStringLiteral("Tivro"));
  QApplication::setApplicationName(QStringLiteral("Tivro"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.4+5"));
  // A font reading still under way registers with the application object: it is waited for
  // before that object goes, whichever way this returns.
  const struct FontReading {
    FontReading(const FontReading&) = delete;
    FontReading& operator=(const FontReading&) = delete;
    FontReading() = default;
    ~FontReading() { Za4Fonts::waitForLoading(); }
  } fontReading;
  // The desktop entry of that name describes the program.
  QGuiApplication::setDesktopFileName(QStringLiteral("tivro"));
  // The main window ends the process, whatever other windows are open.
  QApplication::setQuitOnLastWindowClosed(false);
  // Asked now, answered while the window and the engine are made: the launch window shows in
  // the desktop's light or dark.
  DesktopPreferences::instance();

  // Two programs on one library would each overwrite what the other saved.
  const QString dataFolder = AppDataDir::resolveNow();
  SingleInstance instance(dataFolder);
  if (instance.claim() == SingleInstance::Claim::alreadyRunning) {
    if (!SingleInstance::askRunningToRaise(dataFolder))
      qWarning("Tivro is already running on %s; its window could not be reached.", qUtf8Printable(dataFolder));
    return 0;
  }
  // The bundled fonts are read on a thread of their own while the window is made.
  Za4Fonts::startLoading();

  Runner runner(std::move(project), std::move(appEntry));
  instance.setOnRaise([&runner] { runner.raiseMainWindow(); });
  if (!runner.start()) return 1;
  return runner.exec();
}

}  // namespace tivro::runner

#include "moc_runner.cpp"
