// Drawing a typical lyrics slide (a background picture, two text boxes with a soft shadow) at
// 1920 x 1080, as an output repaints it, and offscreen BGRA frames of it and of its audience
// scene, as the NDI output asks for them, the NDI output's whole step for a changed still scene,
// the stage display, and the fit and drawing of a six-line auto-fit lyric box. Run pinned to one core and read
// the median rows:
//   taskset -c 0 build/relwithdebinfo/bench/canvas/canvas_bench
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <cstring>
#include <functional>

#include "../support/background_photo.h"
#include "../support/percentile.h"
#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "features/output_management/ui/stage_confidence_layout.h"
#include "features/output_windows/ndi/ndi_audience_output_controller.h"

namespace tivro {
namespace {

TextSlideElement lyricBox(const QString& id, const QString& text, SlideRect rect, double size, bool shadow) {
  TextSlideElement e;
  e.id = id;
  e.text = text;
  e.rect = rect;
  e.fontSize = size;
  if (shadow) {
    e.shadowColorValue = 0x80000000;
    e.shadowOffsetX = 2;
    e.shadowOffsetY = 3;
    e.blurSigma = 6;
  }
  return e;
}

Slide lyricsSlide(bool shadow) {
  Slide slide;
  slide.id = "slide_bench";
  slide.background.imagePath = bench::backgroundPhoto();
  slide.elements = {
      lyricBox("lyrics", "Amazing grace, how sweet the sound\nThat saved a wretch like me\n"
                         "I once was lost, but now am found\nWas blind, but now I see",
               {0.08, 0.2, 0.84, 0.55}, 72, shadow),
      lyricBox("credit", "John Newton · Public domain", {0.2, 0.85, 0.6, 0.08}, 28, shadow),
  };
  return slide;
}

SlideCanvasServices services() {
  return {std::make_shared<SlideImageCache>(), nullptr, fileSlideMediaPresence()};
}

void drawSlide(benchmark::State& state, QImage::Format format, bool shadow, QSize size) {
  const SlideCanvasInputs inputs{.slide = lyricsSlide(shadow)};
  SlideCanvasMedia media(services(), {.decode = PictureDecode::synchronous, .fadeIn = false});
  QImage target(size, format);
  for (auto _ : state) {
    target.fill(Qt::black);
    QPainter painter(&target);
    SlideCanvas::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), inputs, media);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}

void BM_LyricsSlide_Rgba8888(benchmark::State& state) {
  drawSlide(state, QImage::Format_RGBA8888_Premultiplied, true, {1920, 1080});
}
void BM_LyricsSlide_Argb32(benchmark::State& state) {
  drawSlide(state, QImage::Format_ARGB32_Premultiplied, true, {1920, 1080});
}
void BM_LyricsSlideNoShadow_Rgba8888(benchmark::State& state) {
  drawSlide(state, QImage::Format_RGBA8888_Premultiplied, false, {1920, 1080});
}
void BM_LyricsSlideThumbnail(benchmark::State& state) {
  drawSlide(state, QImage::Format_ARGB32_Premultiplied, true, {320, 180});
}

// A slide going live: its first frame lays out and rasterises its text (and blurs the shadow),
// the background picture being decoded already.
void firstFrame(benchmark::State& state, bool shadow) {
  SlideCanvasServices shared = services();
  QImage target(1920, 1080, QImage::Format_RGBA8888_Premultiplied);
  int verse = 0;
  for (auto _ : state) {
    Slide slide = lyricsSlide(shadow);
    slide.elements[0] = lyricBox("lyrics", QStringLiteral("Verse %1\nThrough many dangers, toils and snares\n"
                                                          "I have already come").arg(++verse),
                                 {0.08, 0.2, 0.84, 0.55}, 72, shadow);
    SlideCanvasMedia media(shared, {.decode = PictureDecode::synchronous, .fadeIn = false});
    target.fill(Qt::black);
    QPainter painter(&target);
    SlideCanvas::paint(painter, QRectF(0, 0, 1920, 1080), {.slide = slide}, media);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
void BM_LyricsSlideFirstFrame(benchmark::State& state) { firstFrame(state, true); }
void BM_LyricsSlideFirstFrameNoShadow(benchmark::State& state) { firstFrame(state, false); }

void BM_OffscreenFrameBgra(benchmark::State& state) {
  const SlideCanvasInputs inputs{.slide = lyricsSlide(true)};
  ToolkitManagedOutputFrameRenderer renderer(services());
  const FrameContent content = [&inputs](QPainter& painter, const QRectF& box, SlideCanvasMedia& media) {
    SlideCanvas::paint(painter, box, inputs, media);
  };
  for (auto _ : state) {
    auto frame = QCoro::waitFor(renderer.renderSceneContent(content, ManagedOutputFrameFormat::bgra8888));
    benchmark::DoNotOptimize(frame->bytes.constData());
  }
}

// The audience scene of that slide with a message over it, as the NDI output renders it.
void BM_OffscreenSceneFrameBgra(benchmark::State& state) {
  ManagedOutputScene scene;
  const Slide slide = lyricsSlide(true);
  scene.slideId = slide.id;
  scene.slide = shareSlide(slide);
  scene.messageLayer = AudienceMessageLayerContent::fromText(QStringLiteral("Welcome! Please silence your phones."),
                                                             AudienceMessagePositionPreset::bottomCenter,
                                                             AudienceMessageStylePreset::standard);
  ToolkitManagedOutputFrameRenderer renderer(services());
  const SceneFrameOptions options{.format = ManagedOutputFrameFormat::bgra8888, .preferNativeVideoPaths = false};
  for (auto _ : state) {
    auto frame = QCoro::waitFor(renderer.renderSceneFrame(scene, options));
    benchmark::DoNotOptimize(frame->bytes.constData());
  }
}

// What the NDI output does for each change of a still scene: render the 1920 x 1080 frame, hand
// it to the sender, which turns it into BGRA and copies it into the sender's buffer (done here on
// this thread, as the worker does it on its own).
void spinUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class CopyingSender final : public NdiSenderRuntime {
 public:
  Broadcast<NdiSenderRuntimeEvent> bus;
  QByteArray buffer = QByteArray(1920 * 1080 * 4, '\0');
  int frames = 0;
  Broadcast<NdiSenderRuntimeEvent>& events() override { return bus; }
  QCoro::Task<> start(NdiFrameRatePreset, QString) override { co_return; }
  QCoro::Task<> updateFrame(NdiSenderFrame frame) override {
    const QByteArray bgra = frame.format == NdiSenderFrameFormat::rgba8888 ? rgbaToBgra(frame.bytes) : frame.bytes;
    std::memcpy(buffer.data(), bgra.constData(), size_t(std::min(buffer.size(), bgra.size())));
    ++frames;
    co_return;
  }
  QCoro::Task<> stop() override { co_return; }
  void releaseResources() override {}
  void dispose() override {}
};

class PresentBridge final : public NdiNativeBridge {
 public:
  NdiRuntimeAvailability availability() const override { return {.sdkAvailable = true}; }
  NdiSenderHandle createSender(const QString&) override { return {}; }
  void destroySender(NdiSenderHandle) override {}
  void sendVideoFrame(const NdiVideoFramePayload&, NdiSenderHandle) override {}
  void shutdown() override {}
};

void BM_NdiStillFrameResolveAndPush(benchmark::State& state) {
  auto sender = std::make_shared<CopyingSender>();
  ProviderContainer container(
      {ndiSenderRuntimeProvider.overrideWithValue(std::shared_ptr<NdiSenderRuntime>(sender)),
       ndiNativeBridgeProvider.overrideWithValue(std::shared_ptr<NdiNativeBridge>(std::make_shared<PresentBridge>())),
       managedOutputFrameRendererProvider.overrideWithValue(
           std::shared_ptr<ManagedOutputFrameRenderer>(std::make_shared<ToolkitManagedOutputFrameRenderer>(services())))});
  auto& controller = container.read(ndiAudienceOutputControllerProvider.controller());
  controller.applySettings({.audienceEnabled = true});
  sender->bus.send({NdiSenderRuntimeEventType::started});
  QCoreApplication::processEvents();
  const Slide slide = lyricsSlide(true);
  int n = 0;
  for (auto _ : state) {
    ManagedOutputScene scene;
    scene.slideId = slide.id;
    scene.slide = shareSlide(slide);
    scene.title = QString::number(n++);  // a new signature: rendered again
    const int before = sender->frames;
    controller.applyLiveScene(scene);
    spinUntil([&] { return sender->frames > before; });
  }
}

// The stage output repaints at least once a second (each clock tick is a new scene): one paint
// of a long current text, which is fitted to its region.
void BM_StageDisplayPaint(benchmark::State& state) {
  ManagedOutputScene scene;
  scene.kind = ManagedOutputSceneKind::stageConfidence;
  scene.title = QStringLiteral("Amazing Grace");
  scene.body = QStringLiteral("Amazing grace, how sweet the sound that saved a wretch like me. I once was lost, but "
                              "now am found, was blind, but now I see. 'Twas grace that taught my heart to fear");
  scene.nextBody = QStringLiteral("Through many dangers, toils and snares I have already come");
  scene.clockLabel = QStringLiteral("7:30 AM");
  scene.timerLabel = QStringLiteral("04:59");
  scene.stageLook.slideIndex = 2;
  scene.stageLook.slideCount = 6;
  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&target);
    StageConfidenceLayout::paint(painter, QRectF(0, 0, 1920, 1080), scene);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}

constexpr int kRepetitions = 9;
// A six-line lyric box, auto-fitted at the edge of its box, fitted and drawn at 1920 x 1080 as
// an output shows a new slide: each step a text not fitted before, so the fit is searched anew.
void BM_FitAndDrawSixLineLyricBox(benchmark::State& state) {
  SlideCanvasMedia media(services(), {.decode = PictureDecode::synchronous, .fadeIn = false});
  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  static int step = 0;
  for (auto _ : state) {
    Slide slide;
    slide.id = QStringLiteral("fit_bench");
    TextSlideElement box = lyricBox(QStringLiteral("lyrics"),
                                    QStringLiteral("Amazing grace how sweet the sound %1\nThat saved a wretch like me\n"
                                                   "I once was lost but now am found\nWas blind but now I see\n"
                                                   "Through many dangers toils and snares\nI have already come")
                                        .arg(++step),
                                    {0.06, 0.1, 0.88, 0.8}, 120, false);
    box.autoFit = true;
    slide.elements = {box};
    const SlideCanvasInputs inputs{.slide = slide};
    QElapsedTimer timer;
    timer.start();
    target.fill(Qt::black);
    QPainter painter(&target);
    SlideCanvas::paint(painter, QRectF(0, 0, 1920, 1080), inputs, media);
    painter.end();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_FitAndDrawSixLineLyricBox)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(60)
    ->ReportAggregatesOnly()
    ->ComputeStatistics("p90", [](const std::vector<double>& v) { return bench::percentile(v, 0.9); });

BENCHMARK(BM_LyricsSlide_Rgba8888)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LyricsSlide_Argb32)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LyricsSlideNoShadow_Rgba8888)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LyricsSlideThumbnail)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LyricsSlideFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_LyricsSlideFirstFrameNoShadow)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_StageDisplayPaint)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_OffscreenSceneFrameBgra)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_NdiStillFrameResolveAndPush)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_OffscreenFrameBgra)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tivro
