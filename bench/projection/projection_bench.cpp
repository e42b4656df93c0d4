// The live path's own cost in the main window: turning a slide with 20 auto-fit text boxes into
// an engine scene, and a sync of a scene already on screen (cached, nothing to send). Run pinned
// to one core and read the median rows:
//   taskset -c 0 build/relwithdebinfo/bench/projection/projection_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "features/projection/services/vovazovor_engine_controller.h"

namespace tivro {
namespace {

Slide twentyTextSlide() {
  Slide slide;
  slide.id = QStringLiteral("bench");
  slide.updatedAt = 1;
  for (int i = 0; i < 20; ++i) {
    TextSlideElement text;
    text.id = QStringLiteral("t%1").arg(i);
    text.text = QStringLiteral("Amazing grace how sweet the sound that saved a wretch like me, line %1").arg(i);
    text.rect = {0.05 + (i % 4) * 0.23, 0.05 + (i / 4) * 0.18, 0.2, 0.15};
    text.autoFit = true;
    text.backgroundColorValue = 0x40000000;
    slide.elements.append(text);
  }
  return slide;
}

// An engine that answers every call at once.
class InstantEngine final : public VovazovorEnginePlatform {
 public:
  int sent = 0;
  QCoro::Task<> init(qint64, double) override { co_return; }
  QCoro::Task<> initStandalone(int, int, int, int, double, QString) override { co_return; }
  QCoro::Task<> setScene(EncodableMap) override { ++sent; co_return; }
  QCoro::Task<> transitionTo(EncodableMap, QString, int) override { ++sent; co_return; }
  QCoro::Task<> preloadScenes(EncodableList) override { ++sent; co_return; }
  QCoro::Task<> setAudienceLayers(std::optional<EncodableMap>, std::optional<EncodableMap>) override { co_return; }
  QCoro::Task<> resize(int, int, double) override { ++sent; co_return; }
  QCoro::Task<> setPreloadMode(bool, int) override { co_return; }
  QCoro::Task<> setPerformanceMode(QString) override { co_return; }
  QCoro::Task<> setDebug(bool) override { co_return; }
  QCoro::Task<EncodableMap> getStats() override { co_return EncodableMap{}; }
  QCoro::Task<std::optional<qint64>> getHostWindowHandle() override { co_return std::nullopt; }
  QCoro::Task<> bringToFront() override { co_return; }
  QCoro::Task<> shutdown() override { co_return; }
  EventSubscription listen(EventListener) override { return {}; }
};

void BM_BuildSceneOfTwentyAutoFitTexts(benchmark::State& state) {
  const Slide slide = twentyTextSlide();
  const VovazovorSceneBuilder builder;
  for (auto _ : state) benchmark::DoNotOptimize(builder.buildScene(slide));
}
BENCHMARK(BM_BuildSceneOfTwentyAutoFitTexts);

void BM_SyncOfTheSceneOnScreen(benchmark::State& state) {
  auto engine = std::make_shared<InstantEngine>();
  VovazovorEngineController controller(engine);
  controller.initStandalone(0, 0, 1920, 1080, 1.0);
  const VovazovorEngineSyncRequest request{.scene = {.slide = std::make_shared<const Slide>(twentyTextSlide())},
                                           .logicalSize = {1920, 1080}};
  controller.sync(request);
  const int sentBefore = engine->sent;
  for (auto _ : state) controller.sync(request);
  if (engine->sent != sentBefore) state.SkipWithError("a steady scene was sent again");
}
BENCHMARK(BM_SyncOfTheSceneOnScreen);

}  // namespace
}  // namespace tivro
