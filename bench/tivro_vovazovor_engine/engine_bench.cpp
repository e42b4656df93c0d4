// The engine's frames of a 1080p lyrics scene (a background photo and four text layers) on
// OpenGL: a repeat frame of a scene on screen, setScene of a scene whose media are loaded until
// its frame is finished on the device, transitionTo a preloaded scene until its first frame is
// finished, and one frame of a 1080p30 background video (decode, convert, upload, draw). The host is an offscreen framebuffer, and each
// frame ends with glFinish so the figures hold the device's work too. Run on a display with
// Mesa's llvmpipe and read the median rows:
//   DISPLAY=:23 QT_QPA_PLATFORM=xcb build/relwithdebinfo/bench/tivro_vovazovor_engine/engine_bench
#include <benchmark/benchmark.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../support/background_clip.h"
#include "../support/background_photo.h"
#include "platform/async/fake_time.h"
#include "platform/channel/binary_messenger.h"
#include "tivro_vovazovor_engine/gl_frame_painter.h"
#include "tivro_vovazovor_engine/tivro_vovazovor_engine_plugin.h"

namespace tivro_vovazovor_engine {
namespace {

using tivro::EncodableList;
using tivro::EncodableMap;
using tivro::EncodableValue;

EncodableMap textLayer(const char* text, double y, double h, double size) {
  return {{"type", "text"}, {"text", text},  {"x", 150.0},         {"y", y},
          {"w", 1620.0},    {"h", h},        {"fontSize", size},   {"fontWeight", std::int32_t(600)},
          {"align", "center"}, {"valign", "middle"}, {"color", "#FFFFFFFF"}, {"shadowColor", "#80000000"},
          {"shadowOffsetX", 2.0}, {"shadowOffsetY", 3.0}};
}

EncodableMap lyricsScene(const char* id) {
  return {
      {"sceneId", id},
      {"background", EncodableMap{{"color", "#FF000000"}, {"imagePath", tivro::bench::backgroundPhoto()}}},
      {"layers", EncodableList{textLayer("Amazing grace, how sweet the sound", 220, 150, 72),
                               textLayer("That saved a wretch like me", 380, 150, 72),
                               textLayer("I once was lost, but now am found\nWas blind, but now I see", 540, 300, 72),
                               textLayer("John Newton · Public domain", 920, 60, 28)}},
  };
}

class FboHost;

// The engine's host as a framebuffer of 1920 × 1080 on a context of its own.
struct OffscreenGl {
  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  GlFramePainter painter;
  HostClient* client = nullptr;

  ~OffscreenGl() {
    // The painter's objects and the framebuffer go with their context current, before it.
    if (context.isValid() && context.makeCurrent(&surface)) {
      painter.release(true);
      fbo.reset();
      context.doneCurrent();
    }
  }
  bool start() {
    if (!context.create()) return false;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return false;
    fbo = std::make_unique<QOpenGLFramebufferObject>(1920, 1080);
    return true;
  }
  // One frame, finished on the device.
  void frame() {
    struct Surface final : FrameSurface {
      OffscreenGl& gl;
      explicit Surface(OffscreenGl& g) : gl(g) {}
      FramePainter* begin() override {
        if (!gl.painter.ensure()) return nullptr;
        gl.painter.beginFrame(QSize(1920, 1080), gl.fbo->handle());
        return &gl.painter;
      }
      bool finish() override {
        gl.painter.endFrame();
        gl.context.functions()->glFinish();
        return true;
      }
    } surface(*this);
    client->hostPaint(surface);
  }
};

class FboHost final : public EngineHost {
 public:
  explicit FboHost(OffscreenGl& gl) : gl_(gl) {}
  bool alive() const override { return true; }
  qint64 handle() const override { return 1; }
  bool standalone() const override { return true; }
  void coverParent() override {}
  void resizeChild(QSize) override {}
  bool placeStandalone(const QRect&, const QString&) override { return true; }
  void raise() override {}
  void setLayered(bool) override {}
  void requestRedraw() override {}
  void requestRedrawNow() override {}
  QSize sizePx() const override { return {1920, 1080}; }
  std::optional<DisplayInfo> display() const override { return DisplayInfo{"bench", 60}; }
  void releaseDevice() override {}
  int maxTextureSize() const override { return 8192; }
  void prepareTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) override {
    gl_.painter.prepare(pictures, coverages);
  }

 private:
  OffscreenGl& gl_;
};

struct Bench {
  OffscreenGl gl;
  std::pair<std::unique_ptr<tivro::BinaryMessenger>, std::unique_ptr<tivro::BinaryMessenger>> messengers =
      tivro::BinaryMessenger::createPair();
  std::unique_ptr<TivroVovazovorEnginePlugin> engine;
  std::shared_ptr<tivro::FakeClock> time;  // the steady clock when null

  bool start() {
    if (!gl.start()) return false;
    EngineOptions options{.hostFactory = [this](const HostRequest& request, QString&) {
      gl.client = request.client;
      return std::make_unique<FboHost>(gl);
    }};
    if (time) {
      options.clock = time;
      options.timers = time;
    }
    // These frames are timed with their pictures decoded: in place, as the frames are drawn here
    // without the event loop.
    options.decodeRunner = InlinePictureDecodes();
    engine = std::make_unique<TivroVovazovorEnginePlugin>(*messengers.second, std::move(options));
    return call("initStandalone", EncodableMap{{"x", std::int32_t(0)}, {"y", std::int32_t(0)},
                                               {"widthPx", std::int32_t(1920)}, {"heightPx", std::int32_t(1080)}})
        .isSuccess();
  }
  tivro::MethodResult call(const char* method, EncodableValue args) {
    return engine->HandleMethodCall({QString::fromLatin1(method), std::move(args)});
  }
};

void BM_LyricsSceneRepeatFrame(benchmark::State& state) {
  Bench bench;
  if (!bench.start()) {
    state.SkipWithError("no OpenGL");
    return;
  }
  bench.call("setScene", EncodableMap{{"scene", lyricsScene("a")}});
  bench.gl.frame();  // uploads the textures once
  for (auto _ : state) bench.gl.frame();
}

void BM_LyricsSetSceneToFrame(benchmark::State& state) {
  Bench bench;
  if (!bench.start()) {
    state.SkipWithError("no OpenGL");
    return;
  }
  // Two scenes with the same media, loaded and drawn once, then shown in turn.
  const EncodableMap scenes[] = {lyricsScene("a"), lyricsScene("b")};
  for (const EncodableMap& scene : scenes) {
    bench.call("setScene", EncodableMap{{"scene", scene}});
    bench.gl.frame();
  }
  int next = 0;
  for (auto _ : state) {
    bench.call("setScene", EncodableMap{{"scene", scenes[next]}});
    bench.gl.frame();
    next ^= 1;
  }
}

void BM_LyricsTransitionToFrame(benchmark::State& state) {
  Bench bench;
  bench.time = std::make_shared<tivro::FakeClock>();
  if (!bench.start()) {
    state.SkipWithError("no OpenGL");
    return;
  }
  const EncodableMap scenes[] = {lyricsScene("a"), lyricsScene("b")};
  bench.call("setScene", EncodableMap{{"scene", scenes[0]}});
  bench.call("preloadScenes", EncodableMap{{"scenes", EncodableList{scenes[1]}}});
  bench.gl.frame();
  bench.time->advance(std::chrono::milliseconds(0));  // the preload step after the frame
  int next = 1;
  for (auto _ : state) {
    // The first frame is taken half way, where both scenes are drawn.
    bench.call("transitionTo", EncodableMap{{"nextScene", scenes[next]}, {"durationMs", std::int32_t(300)}});
    state.PauseTiming();
    bench.time->advance(std::chrono::milliseconds(150));
    state.ResumeTiming();
    bench.gl.frame();
    state.PauseTiming();
    bench.time->advance(std::chrono::milliseconds(200));
    bench.gl.frame();  // ends it: the next one starts from a whole scene
    next ^= 1;
    state.ResumeTiming();
  }
}

void BM_BackgroundVideoFrame1080p30(benchmark::State& state) {
  QTemporaryDir dir;
  const QString clip = makeBackgroundClip(dir.path());
  if (clip.isEmpty()) {
    state.SkipWithError("ffmpeg cannot make the clip");
    return;
  }
  Bench bench;
  bench.time = std::make_shared<tivro::FakeClock>();
  if (!bench.start()) {
    state.SkipWithError("no OpenGL");
    return;
  }
  bench.call("setScene", EncodableMap{{"scene", EncodableMap{{"background", EncodableMap{{"videoPath", clip}}}}}});
  bench.gl.frame();
  for (auto _ : state) {
    state.PauseTiming();
    bench.time->advance(std::chrono::milliseconds(34));  // a new frame is due
    state.ResumeTiming();
    bench.gl.frame();
  }
}

// The decode and conversion alone, without the device.
void BM_BackgroundVideoDecode1080p30(benchmark::State& state) {
  QTemporaryDir dir;
  const QString clip = makeBackgroundClip(dir.path());
  if (clip.isEmpty()) {
    state.SkipWithError("ffmpeg cannot make the clip");
    return;
  }
  VideoFrameSources sources(OpenVideoFile);
  qint64 nowUs = 0;
  sources.get(clip, nowUs);
  for (auto _ : state) {
    nowUs += 34'000;
    benchmark::DoNotOptimize(sources.get(clip, nowUs));
  }
}

constexpr int kRepetitions = 5;
BENCHMARK(BM_LyricsSceneRepeatFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LyricsSetSceneToFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LyricsTransitionToFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_BackgroundVideoFrame1080p30)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_BackgroundVideoDecode1080p30)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tivro_vovazovor_engine
