#include "app/entry/tivro_main.h"

#include "app/boot/boot_gate.h"
#include "app/entry/closing_card.h"
#include "app/entry/shell_output_windows.h"
#include "app/launch/main_window_placement_saver.h"
#include "features/slides/text/slide_font_families.h"
#include "platform/modules/media_runtime.h"
#include "platform/media/video_playback.h"
#include "features/output_windows/services/native_audience_host.h"
#include "features/output_windows/ui/audience_scene_frame_renderer.h"
#include "features/media/services/video_thumbnail_service.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/songs/ui/za4_song_words.h"
#include "features/settings/services/gpu_preference_service.h"
#include "platform/async/deferred.h"
#include "platform/async/timeout.h"
#include "platform/async/work_in_flight.h"
#include "platform/engine/engine_instance.h"
#include "platform/log/log.h"
#include "features/shell/shell_inputs.h"
#include "features/shell/slide_editor_library_pickers.h"
#include "platform/os/close_outcome.h"
#include "platform/os/desktop_preferences.h"
#include "platform/os/display_id.h"
#include "platform/os/main_window_manager.h"
#include "platform/os/window_frame.h"
#include "platform/state/state.h"
#include "platform/state/stored_read.h"
#include "state/settings/one_shot_signal.h"
#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_click_guard.h"
#include "ui/za4/za4_fonts.h"
#include "ui/za4/za4_theme.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace tivro {
namespace {

using namespace std::chrono_literals;

// Runs the close action once (long work stopped, placement flush, database close): the shell's
// close sequence awaits it once the window has gone; a quit that did not come through the shell
// (the boot card's Quit) runs it as the application ends. It runs to its end, never cut short:
// when it takes more than a moment a closing card says so, and a close that fails ends the
// process with a failure.
class ExitHook : public QObject {
 public:
  ExitHook() {
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { run(); });
  }
  void setAction(std::function<QCoro::Task<>()> close) { close_ = std::move(close); }

  QCoro::Task<> run() {
    if (auto close = std::exchange(close_, nullptr)) {
      started_ = true;
      QTimer wordToOperator;
      wordToOperator.setSingleShot(true);
      connect(&wordToOperator, &QTimer::timeout, this, [this] {
        card_ = std::make_unique<ClosingCard>();
        card_->show();
      });
      wordToOperator.start(kClosingCardDelay);
      try {
        co_await close();
        logEvent(u"app.closed");
      } catch (...) {
        markCloseFailed();
        logError(u"app.closeFailed", std::current_exception());
      }
      // The process's end waits for the pool's threads, with no window left to say so; stopped
      // work ends there at its next item, and the card stays up until it has.
      const std::function<bool()> poolBusy = [] { return QThreadPool::globalInstance()->activeThreadCount() > 0; };
      co_await whileBusy(poolBusy, kPoolWorkWait);
      done_.complete();
    }
    co_await done_.wait();
  }
  // As run, but a hook that was never given its action (the library is not open yet) has
  // nothing to wait for.
  QCoro::Task<> runIfGiven() {
    if (close_ || started_) co_await run();
  }

 private:
  // A close that ends within this shows nothing more.
  static constexpr auto kClosingCardDelay = 700ms;
  // Work that does not stop (a picture being decoded) is not waited out beyond this.
  static constexpr auto kPoolWorkWait = 2s;

  std::function<QCoro::Task<>()> close_;
  bool started_ = false;
  OneShotSignal done_;
  // Once shown it stays up until the process has ended: the hook lives that long.
  std::unique_ptr<ClosingCard> card_;
};

// The main window's start-up wiring. It lives until the process ends: the exit hook and the
// window's event filters may still use it while the window is torn down.
struct MainWiring {
  WindowController controller;
  OneShotSignal ready;
  BootProgress progress;
  LibraryUpdating libraryUpdating;
  std::shared_ptr<MainWindowPlacement> placement;
  std::shared_ptr<MainWindowPlacementSaver> saver;
  std::shared_ptr<QtMainWindowManager> window;
  bool closingBeforeShell = false;
  ExitHook exitHook;

  QCoro::Task<> flushPlacement() {
    if (saver) co_await saver->flush();
  }
};

void ensureFontsLoaded() {
  static const bool loaded = [] {
    Za4Fonts::loadBundled();
    // The program's type everywhere, also in views measured before they join a themed window:
    // they would otherwise lay out once in the desktop's font and again in the kit's.
    QGuiApplication::setFont(za4BaseFont(1.0));
    // Before any output draws: the projection engine looks the slide families up the same way.
    installSlideFontSubstitutions();
    return true;
  }();
  (void)loaded;
}

// How long the launch window waits for the desktop's light or dark before it shows: long enough
// for a portal or gsettings that answers at once, short enough that a slow one does not hold
// the start up (the window follows its answer when it comes).
constexpr auto kDesktopLookWait = 150ms;

QCoro::Task<> whenWindowReady(QPointer<QWidget> view, QPointer<BootGate> boot, MainWiring* wiring, bool asksDesktop) {
  std::exception_ptr failure;
  try {
    if (view) view->window()->setWindowTitle(QStringLiteral("Tivro"));
    co_await withTimeout(wiring->placement->setLaunchMode(true), 3s);
  } catch (const TimeoutError&) {
  } catch (...) {
    failure = std::current_exception();
  }
  std::optional<QCoro::Task<>> answered;
  if (asksDesktop) answered.emplace(DesktopPreferences::instance().answer(kDesktopLookWait));
  // While the desktop is asked: the boot card's first frame then draws at once.
  if (boot) boot->bootScreen()->prepareType();
  if (answered) co_await std::move(*answered);
  if (view) {
    if (WindowFrame* frame = WindowFrame::of(view)) {
      frame->showWindow();
    } else {
      view->window()->show();
    }
  }
  wiring->ready.complete();
  if (failure) logError(u"app.windowReadyFailed", failure);
}

QCoro::Task<BootResult> bootAfterReady(MainWiring* wiring, BootCollaborators collaborators) {
  co_await wiring->ready.wait();
  co_return co_await bootstrap(
      wiring->controller, &wiring->progress, &wiring->libraryUpdating,
      [wiring]() -> QCoro::Task<> { co_await wiring->flushPlacement(); }, std::move(collaborators));
}

// The displays the operator gave an output to, which the main window keeps off. The settings are
// waited for a moment only: without them the window is placed as if none were given.
QCoro::Task<QStringList> assignedOutputDisplays(std::weak_ptr<ProviderContainer> container) {
  QStringList ids;
  const std::shared_ptr<ProviderContainer> live = container.lock();
  if (!live) co_return ids;
  try {
    co_await withTimeout(live->read(displaySettingsProvider.controller()).whenLoaded(), 1s);
  } catch (...) {
    co_return ids;
  }
  const DisplayAssignmentPreferences& saved = live->read(displaySettingsProvider).preferences;
  if (saved.restoreOnLaunch) {
    for (const auto& display : {saved.audienceDisplay, saved.stageDisplay}) {
      if (display && !display->id.isEmpty()) ids.push_back(display->id);
    }
  }
  // Without a saved one the audience takes its default display once displays are found: where
  // there is another display, the controls keep off it too.
  const bool audienceSaved = saved.restoreOnLaunch && saved.audienceDisplay && !saved.audienceDisplay->id.isEmpty();
  QScreen* audience = audienceDefaultScreen();
  if (audience && !audienceSaved && QGuiApplication::screens().size() > 1) ids.push_back(displayIdOf(*audience));
  co_return ids;
}

QCoro::Task<> handOver(QPointer<QWidget> window, MainWiring* wiring, TivroMainOptions options, BootResult result,
                       BootGate::ShowApp showApp) {
  // Not owned: the window owns its state, and a reveal that a close cuts short must not keep it.
  std::weak_ptr<ProviderContainer> container = std::exchange(result.container, nullptr);
  if (!window) co_return;
  std::shared_ptr<DesktopLaunchWindow> launch =
      options.launchWindow ? options.launchWindow(window, wiring->placement)
                           : std::make_shared<QtDesktopLaunchWindow>(window, wiring->placement);
  wiring->placement->setOutputDisplays(co_await assignedOutputDisplays(container));
  if (!window) co_return;
  const bool reduceMotion = options.reduceMotion.value_or(desktopAsksReducedMotion());
  const bool placed = co_await runLaunchHandOver(reduceMotion, result.generalSettings, showApp, launch, options.time);
  logEvent(u"startup.revealed", {{"epochMs", QDateTime::currentMSecsSinceEpoch()}, {"placedByRunner", placed}});
  // The player and the decoders are not needed to show the window; they come in soon after.
  preloadMediaRuntime(3s);
  if (!placed || !window) co_return;
  QPointer<QWidget> watched = window;
  auto placement = wiring->placement;
  wiring->saver = std::make_shared<MainWindowPlacementSaver>(MainWindowPlacementSaver::Collaborators{
      .readPlacement = [placement] { return placement->getPlacement(); },
      .storePlacement = [container](QString text) -> QCoro::Task<> {
        if (const std::shared_ptr<ProviderContainer> live = container.lock())
          co_await live->read(generalSettingsProvider.controller()).setMainWindowPlacement(text);
      },
      .isFullScreen = [watched]() -> QCoro::Task<bool> { co_return watched && watched->isFullScreen(); },
      .timers = options.time.timers,
  });
  wiring->saver->watch(window);
}

// A close before the shell is there (a termination signal during the start): the window leaves
// the screen, the placement is saved and the library closed while the runner's channels still
// answer, and then the window closes.
QCoro::Task<> closeBeforeShell(MainWiring* wiring) {
  if (std::exchange(wiring->closingBeforeShell, true)) co_return;
  const std::shared_ptr<QtMainWindowManager> window = wiring->window;
  window->hide();
  co_await wiring->exitHook.runIfGiven();
  co_await window->setPreventClose(false);
  window->close();
}

void runOutputWindow(EngineInstance& engine, VovazovorOutputWindowApp::Role role) {
  runVovazovorOutputWindow(engine, role);
}

void runMainWindow(EngineInstance& engine, TivroMainOptions options) {
  za4InstallClickGuard();
  auto* wiring = new MainWiring{.controller = engine.windowController()};  // lives until exit
  wiring->placement = std::make_shared<MainWindowPlacement>(engine.appMessenger());
  if (QWidget* top = engine.window()) {
    // Guarded from the start: a close at any moment, also before the shell decides it, saves
    // the placement and closes the library before the window goes.
    wiring->window = std::make_shared<QtMainWindowManager>(top);
    wiring->window->setPreventClose(true);
    wiring->window->setUnheardClose([wiring] { closeBeforeShell(wiring); });
  }
  QWidget* root = engine.rootView();
  // Until the desktop answers (asked when the process started) the palette decides.
  const bool dark = options.dark.value_or(desktopPrefersDarkAppearance());
  za4ApplyTheme(root, Za4Theme::forAppearance(dark ? Za4Appearance::dark : Za4Appearance::light));
  Za4ReduceMotion::set(root, options.reduceMotion.value_or(desktopAsksReducedMotion()));

  if (!options.boot.registerExitHook) {
    options.boot.registerExitHook = [wiring](std::function<QCoro::Task<>()> close) {
      wiring->exitHook.setAction(std::move(close));
    };
  }
  options.boot.extraOverrides.push_back(
      appExitHookProvider.overrideWithValue([wiring] { return wiring->exitHook.run(); }));
  options.boot.extraOverrides.push_back(gpuPreferenceServiceProvider.overrideWithValue(
      std::make_shared<const GpuPreferenceService>(
          std::make_shared<MethodChannel>(engine.appMessenger(), QString::fromLatin1(kGpuPreferenceChannel)),
          std::make_shared<AppDataDir>())));
  // Video stills come from the runner's worker, which only the main window has.
  options.boot.extraOverrides.push_back(videoThumbnailServiceProvider.overrideWithValue(
      std::make_shared<VideoThumbnailService>(
          std::make_shared<MediaStorageService>(),
          channelVideoThumbnailGenerator(
              std::make_shared<MethodChannel>(engine.appMessenger(), QString::fromLatin1(kMediaThumbnailsChannel))))));
  // The audience is the projection engine's own window, drawn by the plug-ins of this window.
  options.boot.extraOverrides.push_back(
      nativeAudiencePlatformsProvider.overrideWithValue(defaultNativeAudiencePlatforms(engine.appMessenger())));
  // NDI and the remote picture the audience scene the projector draws, from the same layout.
  options.boot.extraOverrides.push_back(audienceSceneFrameRendererOverride());
  // So do the outputs panel's monitors of the audience.
  options.boot.extraOverrides.push_back(audienceSceneMonitorPainterOverride());
  // The outputs close inside the shell's close sequence; no main window lifecycle is installed.
  options.boot.extraOverrides.push_back(shellOutputWindowsOverride());
  options.boot.extraOverrides.push_back(songWordsModeOverride());
  options.boot.extraOverrides.push_back(slideEditorLibraryPickersOverride());
  if (wiring->window) {
    options.boot.extraOverrides.push_back(
        mainWindowManagerProvider.overrideWithValue(std::shared_ptr<MainWindowManager>(wiring->window)));
  }
  auto exit = options.exit ? options.exit : [](int code) { QCoreApplication::exit(code); };
  QPointer<QWidget> window = engine.window();
  BootGate::Options gateOptions{
      .appBuilder = [](const BootResult& result, QWidget* parent) -> QWidget* {
        return new TivroApp(result.container, parent);
      },
      .progress = &wiring->progress,
      .libraryUpdating = &wiring->libraryUpdating,
      .onQuit = [exit] { exit(1); },
      .onHandOver = [window, wiring, options](BootResult result, BootGate::ShowApp showApp) {
        return handOver(window, wiring, options, std::move(result), std::move(showApp));
      },
      .hiddenAppSize = QSize(1280, 800),
      .dark = dark,
  };
  auto* gate = new BootGate(std::move(gateOptions), root);
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(gate);
  gate->start(bootAfterReady(wiring, options.boot));

  // The desktop's light or dark and its motion setting, when it answers or changes: the launch
  // window and the boot card follow at once.
  const bool asksDesktop = !options.dark || !options.reduceMotion;
  if (asksDesktop) {
    QPointer<BootGate> boot = gate;
    const std::optional<bool> forcedDark = options.dark, forcedMotion = options.reduceMotion;
    QObject::connect(&DesktopPreferences::instance(), &DesktopPreferences::changed, root,
                     [root, boot, forcedDark, forcedMotion] {
                       if (!forcedMotion) Za4ReduceMotion::set(root, desktopAsksReducedMotion());
                       // Once revealed the application follows the desktop itself.
                       if (forcedDark || !boot || boot->appRevealed()) return;
                       const bool dark = desktopPrefersDarkAppearance();
                       za4ApplyTheme(root, Za4Theme::forAppearance(dark ? Za4Appearance::dark : Za4Appearance::light));
                       boot->bootScreen()->setDark(dark);
                     });
  }

  QPointer<QWidget> view = root;
  QPointer<BootGate> card = gate;
  deferCall(root, [view, card, wiring, asksDesktop] { whenWindowReady(view, card, wiring, asksDesktop); });
}

}  // namespace

nlohmann::ordered_json parseWindowArgs(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return nlohmann::ordered_json::object();
  // Arguments that can't be read start the main window; the log says why, with the text given.
  StoredRead<StoredJson> json = parseStoredJson(QStringLiteral("window arguments"), trimmed);
  if (json.hasValue() && json.value().is_object()) return std::move(json).value();
  logWarning(u"window.argumentsUnreadable",
             {{QStringLiteral("reason"), json.hasValue() ? QStringLiteral("not a JSON object") : json.reason()},
              {QStringLiteral("text"), trimmed.left(200)}});
  return nlohmann::ordered_json::object();
}

WindowDispatch dispatchWindow(const nlohmann::ordered_json& arguments) {
  const auto text = [&](const char* key) {
    const auto it = arguments.find(key);
    return it != arguments.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string type = text("type");
  if (type != "vovazovor-output" && type != "external-output") return {};
  return {true, text("role") == "stage" ? VovazovorOutputWindowApp::Role::stage : VovazovorOutputWindowApp::Role::audience};
}

bool shouldInitMpvAtStartup(const nlohmann::ordered_json& arguments) { return !dispatchWindow(arguments).outputWindow; }

void tivroMain(EngineInstance& engine, TivroMainOptions options) {
  ensureFontsLoaded();
  const nlohmann::ordered_json arguments = parseWindowArgs(engine.windowArgumentsText());
  // Output windows start the player back end only when they first draw a video.
  if (shouldInitMpvAtStartup(arguments)) ensureVideoPlaybackReady();
  const WindowDispatch dispatch = dispatchWindow(arguments);
  if (dispatch.outputWindow) {
    runOutputWindow(engine, dispatch.role);
    return;
  }
  runMainWindow(engine, std::move(options));
}

}  // namespace tivro
