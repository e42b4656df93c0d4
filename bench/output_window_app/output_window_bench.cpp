// From the main window's go-live to the audience output window having painted the new frame:
// a real window manager, the output window coordinator, and two output windows that run the
// output window application, on two displays side by side. Beside it the same go-live to the
// frame the projection engine's own audience window presented (its buffers swapped showing the
// new scene), with the real engine and video plug-ins. Run under Xvfb (Mesa's llvmpipe for the
// engine) with one screen wide enough for both displays:
//   Xvfb :7 -screen 0 3200x1080x24 & DISPLAY=:7 build/relwithdebinfo/bench/output_window_app/output_window_bench
// With --shots=<folder> it instead takes the live slide to both outputs with a fade, then
// blackout and clear, and saves a screenshot of the desktop after each step.
#include "../support/background_photo.h"
#include "../support/fixed_deck_reader.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "features/live_inputs/live_inputs.h"
#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_window_app/ui/vovazovor_output_window_app.h"
#include "features/output_windows/services/native_audience_host.h"
#include "features/output_windows/services/output_window_coordinator.h"
#include "features/output_windows/services/vovazovor_configure_payload.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "platform/engine/window_manager.h"
#include "platform/os/window_handles.h"
#include "platform/state/provider_container.h"
#include "state/boot/startup_providers.h"
#include "tivro_vovazovor_engine/gl_hosts.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"
#include "tivro_vovazovor_video/tivro_vovazovor_video_plugin.h"
#include "ui/za4/za4_fonts.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

class SideBySideDisplays final : public DisplayEnumerator {
 public:
  QCoro::Task<QList<PlatformDisplay>> getAllDisplays() override {
    QList<PlatformDisplay> displays = all();
    co_return displays;
  }
  QCoro::Task<std::optional<PlatformDisplay>> getPrimaryDisplay() override {
    std::optional<PlatformDisplay> primary = all().front();
    co_return primary;
  }

 private:
  static QList<PlatformDisplay> all() {
    return {{.id = QStringLiteral("audience"), .name = QStringLiteral("Audience display"), .size = QSizeF(1920, 1080),
             .visiblePosition = QPointF(0, 0), .scaleFactor = 1.0},
            {.id = QStringLiteral("stage"), .name = QStringLiteral("Stage display"), .size = QSizeF(1280, 720),
             .visiblePosition = QPointF(1920, 0), .scaleFactor = 1.0}};
  }
};

using BenchDeckReader = bench::FixedDeckReader;

// Runs the event loop until `done` holds or `limit` passes. Between events the thread sleeps, as
// the program's own UI thread does, instead of spinning: a thread that never sleeps loses its
// place to the other threads of a loaded machine. A tick wakes it to look at the limit.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.start(5);
  while (!done()) {
    if (clock.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void wait(std::chrono::milliseconds duration) {
  QElapsedTimer clock;
  clock.start();
  runUntil([&] { return clock.elapsed() >= duration.count(); }, duration + 1s);
}

TextSlideElement lyricLine(const QString& id, const QString& text, SlideRect rect, double size) {
  TextSlideElement element;
  element.id = id;
  element.text = text;
  element.rect = rect;
  element.fontSize = size;
  return element;
}

Slide lyricSlide(int verse) {
  Slide slide;
  slide.id = QStringLiteral("slide_%1").arg(verse);
  slide.order = verse;
  slide.name = QStringLiteral("Verse %1").arg(verse + 1);
  slide.background.colorValue = 0xFF14203A;
  slide.elements = {lyricLine(slide.id + "_lyrics",
                              QStringLiteral("Verse %1\nAmazing grace, how sweet the sound\nThat saved a wretch like me")
                                  .arg(verse + 1),
                              {0.08, 0.22, 0.84, 0.5}, 72),
                    lyricLine(slide.id + "_credit", QStringLiteral("John Newton \u00B7 Public domain"),
                              {0.2, 0.85, 0.6, 0.08}, 28)};
  return slide;
}

// Five photos side by side, each a file of its own that no scene has shown.
Slide photoSlide(int index, const QString& folder) {
  Slide slide;
  slide.id = QStringLiteral("photos_%1").arg(index);
  slide.order = index;
  slide.name = QStringLiteral("Photos %1").arg(index + 1);
  slide.background.colorValue = 0xFF101010;
  for (int k = 0; k < 5; ++k) {
    ImageSlideElement photo;
    photo.id = slide.id + QStringLiteral("_%1").arg(k);
    photo.filePath = QDir(folder).filePath(QStringLiteral("photo_%1_%2.jpg").arg(index).arg(k));
    photo.rect = {0.01 + k * 0.198, 0.3, 0.19, 0.4};
    photo.fit = SlideElementFit::cover;
    slide.elements.push_back(photo);
  }
  return slide;
}

// A 4000 x 3000 photo as a JPEG.
QByteArray largePhotoBytes() {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  bench::photoLikeImage({4000, 3000}).save(&buffer, "JPEG", 85);
  return jpeg;
}

struct OutputRig {
  // `nativeAudience`: the main window has the engine and the video player, so the audience is
  // the engine's own window; otherwise it is an output window. `deckSlides`: the deck's slides,
  // lyrics when empty.
  explicit OutputRig(bool nativeAudience = false, QList<Slide> deckSlides = {})
      : deck(benchDeck(std::move(deckSlides))),
        windows([this](const QString& id, const WindowConfiguration& configuration) {
          auto engine = std::make_unique<EngineInstance>(id, configuration.argumentsText(), new QWidget);
          const bool stage = configuration.arguments.value("role", "") == "stage";
          VovazovorOutputWindowApp* app =
              runVovazovorOutputWindow(*engine, stage ? ManagedOutputRole::stage : ManagedOutputRole::audience);
          (stage ? this->stage : audience) = app;
          (stage ? stageWindowId : audienceWindowId) = id;
          QObject::connect(app, &VovazovorOutputWindowApp::framePainted, app, [this, stage](const QString& token) {
            if (!stage && token != audienceToken) audiencePaintedNs = clock.nsecsElapsed();
            (stage ? stageToken : audienceToken) = token;
            ++(stage ? stageFrames : audienceFrames);
          });
          return engine;
        }) {
    clock.start();
    clockStartSteadyNs = steadyNowNs();
    mainEngine = std::make_unique<EngineInstance>(WindowManager::mainWindowId(), QString(), new QWidget);
    windows.attachMainEngine(*mainEngine);
    std::vector<Override> native;
    if (nativeAudience) {
      PluginRegistrar& registrar = mainEngine->registrarForPlugin(QStringLiteral("TivroVovazovorEnginePlugin"));
      auto plugin = std::make_unique<tivro_vovazovor_engine::TivroVovazovorEnginePlugin>(registrar.messenger());
      enginePlugin = plugin.get();
      registrar.addPlugin(std::move(plugin));
      TivroVovazovorVideoPluginCApiRegisterWithRegistrar(
          &mainEngine->registrarForPlugin(QStringLiteral("TivroVovazovorVideoPlugin")));
      native.push_back(nativeAudiencePlatformsProvider.overrideWithValue(
          std::optional(defaultNativeAudiencePlatforms(mainEngine->appMessenger()))));
    }
    std::vector<Override> overrides{
        currentWindowControllerProvider.overrideWithValue(mainEngine->windowController()),
        displayEnumeratorProvider.overrideWithValue(std::shared_ptr<DisplayEnumerator>(std::make_shared<SideBySideDisplays>())),
        deckReaderProvider.overrideWithValue(std::shared_ptr<DeckReader>(std::make_shared<BenchDeckReader>(deck))),
        openPresentationProvider.overrideWithValue(
            OpenPresentation{.isOpen = true, .id = "p_bench", .deckId = deck.id, .title = "Amazing Grace"}),
        openDeckProvider.overrideWithValue(std::optional<SlideDeck>(deck)),
    };
    for (Override& o : native) overrides.push_back(std::move(o));
    container = std::make_shared<ProviderContainer>(std::move(overrides));
    coordinator = OutputWindowCoordinator::create(container, [] {});
    coordinator->init();
    wait(300ms);
  }
  ~OutputRig() {
    coordinator->dispose();
    coordinator.reset();
  }

  void enable(ManagedOutputRole role, const char* displayId) {
    auto& outputs = container->read(outputManagementProvider.controller());
    outputs.assignDisplay(role, QString::fromLatin1(displayId));
    outputs.setOutputEnabled(role, true);
  }

  void openBoth() {
    enable(ManagedOutputRole::audience, "audience");
    enable(ManagedOutputRole::stage, "stage");
    runUntil([&] { return audience != nullptr; });
    // The stage window opens by the operator's switch only.
    coordinator->toggleOutputWindow(ManagedOutputRole::stage);
    runUntil([&] { return stage != nullptr && stage->state().shown; });
  }

  static SlideDeck benchDeck(QList<Slide> slides) {
    SlideDeck deck = SlideDeck::create(QStringLiteral("deck_bench"), QStringLiteral("Amazing Grace"));
    if (slides.isEmpty()) {
      for (int i = 0; i < 200; ++i) deck.slides.push_back(lyricSlide(i));
    } else {
      for (Slide& slide : slides) deck.slides.push_back(std::move(slide));
    }
    return deck;
  }

  QString liveToken() {
    const PresentationFrame* live = container->read(presentationRuntimeProvider).activeAudienceFrame();
    return live ? live->activationToken : QString();
  }

  // Through the runtime, with a transition of the caller's choice.
  QString goLive(int verse, PresentationTransition transition = {}) {
    const Slide& slide = deck.slides[verse];
    PresentationFrame frame;
    frame.title = slide.name;
    frame.body = QStringLiteral("Amazing grace, how sweet the sound");
    frame.subtitle = QStringLiteral("Slide %1").arg(verse);
    frame.slideId = slide.id;
    frame.slide = shareSlide(slide);
    auto& runtime = container->read(presentationRuntimeProvider.controller());
    runtime.stagePreview(frame, frame.slideId);
    runtime.goLive({.transition = transition, .source = QStringLiteral("bench")});
    return liveToken();
  }

  static qint64 steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // A time of the steady clock on the rig's clock.
  qint64 steadyToClock(qint64 steadyNs) const { return steadyNs - clockStartSteadyNs; }

  // What the iterations time against. The frames are stamped where they are signalled, not when
  // the waiting loop next looks, which may be after later work of the same turn.
  QElapsedTimer clock;
  qint64 clockStartSteadyNs = 0;
  SlideDeck deck;
  WindowManager windows;
  std::unique_ptr<EngineInstance> mainEngine;
  std::shared_ptr<ProviderContainer> container;
  std::shared_ptr<OutputWindowCoordinator> coordinator;
  QString audienceWindowId;
  QString stageWindowId;
  VovazovorOutputWindowApp* audience = nullptr;
  VovazovorOutputWindowApp* stage = nullptr;
  QString audienceToken;
  qint64 audiencePaintedNs = 0;  // when the audience window first painted `audienceToken`
  QString stageToken;
  int audienceFrames = 0;
  int stageFrames = 0;
  tivro_vovazovor_engine::TivroVovazovorEnginePlugin* enginePlugin = nullptr;  // with a native audience
  QString awaitedScene;      // the engine scene an iteration waits for
  qint64 frameStartNs = -1;  // when the engine's window began the frame that draws it
  qint64 presentedNs = -1;   // when that window had swapped its buffers showing it, whole
};

// Calls `started` when the watched window is asked to draw a frame, `recorded` with the number
// of each frame it recorded and `presented` with the number of each frame it presented and the
// steady clock's time of its swap on the presenting thread.
class FrameStamps final : public QObject {
 public:
  std::function<void()> started;
  std::function<void(quint64)> recorded;
  std::function<void(quint64, qint64)> presented;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) started();
    if (event->type() == QEvent::DynamicPropertyChange) {
      const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
      const quint64 number = watched->property(name.constData()).toULongLong();
      if (name == tivro_vovazovor_engine::kFramesRecordedProperty) recorded(number);
      if (name == tivro_vovazovor_engine::kFramesPresentedProperty) {
        presented(number, watched->property(tivro_vovazovor_engine::kFramePresentedAtProperty).toLongLong());
      }
    }
    return false;
  }
};

// One timed go-live, from `startNs` to `doneNs` of the rig's clock: false (and the run marked
// failed) when the frame never came.
bool recordPaint(benchmark::State& state, std::vector<double>& samples, qint64 startNs, qint64 doneNs, bool painted) {
  const double seconds = double(doneNs - startNs) / 1e9;
  state.SetIterationTime(seconds);
  if (!painted) {
    state.SkipWithError("the audience window never painted the slide");
    return false;
  }
  samples.push_back(seconds * 1000);
  return true;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["p90_ms"] = samples[samples.size() * 9 / 10];
}

// Stages the next slide outside the measure and leaves the outputs at rest, so that each
// go-live meets an idle audience, as an operator's do (changes within 40 ms of the last sync are
// coalesced); then notes the rig's time in `startNs` and goes live. The live activation token.
// `atStart` runs just before.
QString goLiveFromRest(OutputRig& rig, int& verse, qint64& startNs, const std::function<void()>& atStart = {}) {
  auto& transport = *rig.container->read(serviceTransportControllerProvider);
  transport.previewSlide(rig.deck.slides[++verse % rig.deck.slides.size()]);
  wait(60ms);
  if (atStart) atStart();
  startNs = rig.clock.nsecsElapsed();
  transport.goLive();  // completes at once: the preview is staged
  return rig.liveToken();
}

void BM_GoLiveToAudienceFramePainted(benchmark::State& state) {
  OutputRig rig;
  rig.openBoth();
  std::vector<double> samples;
  int verse = 0;
  for (auto _ : state) {
    qint64 startNs = 0;
    const QString token = goLiveFromRest(rig, verse, startNs);
    const bool painted = runUntil([&] { return rig.audienceToken == token; });
    if (!recordPaint(state, samples, startNs, rig.audiencePaintedNs, painted)) break;
  }
  reportPercentiles(state, samples);
}
BENCHMARK(BM_GoLiveToAudienceFramePainted)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The longest time the UI thread did not get to a 1 ms timer while it ran: how long the
// operator's window could not answer.
class UiStallProbe {
 public:
  UiStallProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longestNs_ = std::max(longestNs_, now - lastNs_);
      lastNs_ = now;
    });
  }
  void start() {
    clock_.start();
    lastNs_ = 0;
    longestNs_ = 0;
    timer_.start();
  }
  // The longest gap, the last one (to now) included.
  double stopMs() {
    timer_.stop();
    longestNs_ = std::max(longestNs_, clock_.nsecsElapsed() - lastNs_);
    return double(longestNs_) / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  qint64 longestNs_ = 0;
};

// Go-live to the engine's window presenting the new scene whole, with the UI thread's longest
// stall meanwhile.
void goLiveToEngineFrames(benchmark::State& state, OutputRig& rig) {
  rig.enable(ManagedOutputRole::audience, "audience");
  const bool opened = runUntil([&] { return rig.coordinator->isNativeHostActive(); }, 10s);
  QWindow* window = opened && rig.enginePlugin->host()
                       ? WindowHandleRegistry::instance().window(rig.enginePlugin->host()->handle())
                       : nullptr;
  if (!window) {
    state.SkipWithError("the engine's audience window did not open (no OpenGL?)");
    return;
  }
  auto showsAwaited = [&rig] {
    const auto* scene = rig.enginePlugin->currentScene();
    return scene && !rig.enginePlugin->transition() && scene->sceneId == rig.awaitedScene;
  };
  // The window records its frames on the UI thread and presents them on a thread of its own:
  // the first frame recorded showing the awaited scene is presented when that thread's swap
  // returned, whenever the UI thread gets to hear of it.
  quint64 awaitedFrame = 0;
  FrameStamps stamps;
  stamps.started = [&rig, showsAwaited] {
    if (rig.frameStartNs < 0 && showsAwaited()) rig.frameStartNs = rig.clock.nsecsElapsed();
  };
  stamps.recorded = [&awaitedFrame, showsAwaited](quint64 number) {
    if (!awaitedFrame && showsAwaited()) awaitedFrame = number;
  };
  stamps.presented = [&rig, &awaitedFrame](quint64 number, qint64 swappedAtNs) {
    if (rig.presentedNs < 0 && awaitedFrame && number >= awaitedFrame) rig.presentedNs = rig.steadyToClock(swappedAtNs);
  };
  window->installEventFilter(&stamps);
  std::vector<double> samples;
  std::vector<double> started;
  std::vector<double> stalls;
  UiStallProbe probe;
  int verse = 0;
  for (auto _ : state) {
    qint64 startNs = 0;
    rig.awaitedScene.clear();  // the frames of the rest before it show the last scene
    const QString token = goLiveFromRest(rig, verse, startNs, [&probe] { probe.start(); });
    // No frame starts before the go-live returns: the engine is reached through the event loop.
    rig.presentedNs = rig.frameStartNs = -1;
    awaitedFrame = 0;
    rig.awaitedScene = QStringLiteral("presentation:") + token;
    const bool presented = runUntil([&] { return rig.presentedNs >= 0; });
    stalls.push_back(probe.stopMs());
    if (!recordPaint(state, samples, startNs, rig.presentedNs, presented)) break;
    started.push_back(double(rig.frameStartNs - startNs) / 1e6);
  }
  reportPercentiles(state, samples);
  // Where the time goes: until the frame starts (the scene sent, the engine's frame asked for),
  // the rest is drawing and the swap.
  if (!started.empty()) {
    std::sort(started.begin(), started.end());
    state.counters["frame_start_median_ms"] = started[started.size() / 2];
  }
  if (!stalls.empty()) {
    std::sort(stalls.begin(), stalls.end());
    state.counters["ui_stall_median_ms"] = stalls[stalls.size() / 2];
    state.counters["ui_stall_p90_ms"] = stalls[stalls.size() * 9 / 10];
    state.counters["ui_stall_max_ms"] = stalls.back();
  }
}

void BM_GoLiveToEngineFramePresented(benchmark::State& state) {
  OutputRig rig(true);
  goLiveToEngineFrames(state, rig);
}
BENCHMARK(BM_GoLiveToEngineFramePresented)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The same with a slide of five 4000 x 3000 photos no scene has shown: every photo of every
// slide has a path of its own (links to one file, so the disk holds one).
void BM_GoLiveWithFivePhotosToEngineFramePresented(benchmark::State& state) {
  QTemporaryDir folder;
  const QString original = folder.filePath(QStringLiteral("photo.jpg"));
  QFile file(original);
  if (!file.open(QIODevice::WriteOnly) || file.write(largePhotoBytes()) <= 0) {
    state.SkipWithError("the photo could not be written");
    return;
  }
  file.close();
  QList<Slide> slides;
  for (int i = 0; i < 40; ++i) {
    slides.push_back(photoSlide(i, folder.path()));
    for (const SlideElement& element : slides.last().elements) {
      if (const auto* image = element.as<ImageSlideElement>()) QFile::link(original, image->filePath);
    }
  }
  OutputRig rig(true, slides);
  goLiveToEngineFrames(state, rig);
}
BENCHMARK(BM_GoLiveWithFivePhotosToEngineFramePresented)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The output window's own share: from the configure message leaving the main window (encoded,
// delivered, read, drawn) to the audience window's painted frame.
void BM_ConfigureToAudienceFramePainted(benchmark::State& state) {
  OutputRig rig;
  rig.openBoth();
  wait(300ms);
  ManagedOutputWindowState output = rig.coordinator->currentOutputWindowState(ManagedOutputRole::audience);
  std::vector<double> samples;
  int verse = 0;
  for (auto _ : state) {
    const Slide& slide = rig.deck.slides[++verse % rig.deck.slides.size()];
    ManagedOutputScene scene;
    scene.title = slide.name;
    scene.body = QStringLiteral("Amazing grace, how sweet the sound");
    scene.slideId = slide.id;
    scene.slide = shareSlide(slide);
    scene.activationToken = QStringLiteral("bench-%1").arg(verse);
    output.scene = scene;
    const EncodableMap payload = buildVovazovorConfigurePayload(output, {});
    const qint64 startNs = rig.clock.nsecsElapsed();
    rig.windows.invokeMethod(WindowManager::mainWindowId(), rig.audienceWindowId, QStringLiteral("vovazovor.configure"),
                             EncodableValue(payload));
    const bool painted = runUntil([&] { return rig.audienceToken == scene.activationToken; });
    if (!recordPaint(state, samples, startNs, rig.audiencePaintedNs, painted)) break;
  }
  reportPercentiles(state, samples);
}
BENCHMARK(BM_ConfigureToAudienceFramePainted)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void saveShot(const QString& folder, const QString& name) {
  QScreen* screen = QGuiApplication::primaryScreen();
  screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

int takeScreenshots(const QString& folder) {
  QDir().mkpath(folder);
  OutputRig rig;
  rig.openBoth();
  wait(500ms);
  const QString token = rig.goLive(0, {PresentationTransitionType::fade, 1000});
  runUntil([&] { return rig.audienceToken == token; });
  wait(400ms);
  saveShot(folder, QStringLiteral("1-fading-in"));
  wait(900ms);
  saveShot(folder, QStringLiteral("2-live"));
  const QString second = rig.goLive(1, {PresentationTransitionType::slideLeft, 1200});
  runUntil([&] { return rig.audienceToken == second; });
  wait(300ms);
  saveShot(folder, QStringLiteral("3-sliding-left"));
  wait(1200ms);

  auto& runtime = rig.container->read(presentationRuntimeProvider.controller());
  PresentationFrame black;
  black.title = QStringLiteral("Black");
  black.subtitle = QStringLiteral("Black frame");
  black.slideId = QStringLiteral("black_1");
  Slide blackSlide;
  blackSlide.id = black.slideId;
  black.slide = shareSlide(std::move(blackSlide));
  runtime.blackOut(PresentationOutputChannel::audience, black, black.slideId);
  wait(600ms);
  saveShot(folder, QStringLiteral("4-blackout"));
  runtime.releaseBlack(PresentationOutputChannel::audience, {});
  wait(600ms);
  saveShot(folder, QStringLiteral("5-released"));
  runtime.clearLive(PresentationOutputChannel::audience);
  wait(600ms);
  saveShot(folder, QStringLiteral("6-cleared"));
  return 0;
}

}  // namespace
}  // namespace tivro

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tivro::Za4Fonts::loadBundled();
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.startsWith(QStringLiteral("--shots="))) return tivro::takeScreenshots(arg.mid(8));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
