// What a playing player costs the UI thread per frame: libmpv drawing a 1080p frame into the
// picture the engine then uploads. Decoding runs on libmpv's own threads and is not counted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "../support/background_clip.h"
#include "platform/media/video_playback.h"

namespace {

void BM_PlayerFrame1080p30(benchmark::State& state) {
  QTemporaryDir dir;
  const QString clip = makeBackgroundClip(dir.path());
  if (clip.isEmpty()) {
    state.SkipWithError("ffmpeg cannot make the clip");
    return;
  }
  QString error;
  std::unique_ptr<tivro::PlayerSession> player =
      tivro::createPlayerSession({.extraOptions = {{"ao", "null"}, {"loop-file", "inf"}}}, error);
  if (!player) {
    const QByteArray why = ("libmpv cannot start: " + error).toUtf8();
    state.SkipWithError(why.constData());
    return;
  }
  // Kept by the player's wakeups, which may run until libmpv has shut down.
  auto updates = std::make_shared<std::atomic<int>>(0);
  player->setWakeups({}, [updates] { ++*updates; });
  player->loadFile(clip);
  player->setString("pause", "no");
  QSize natural;
  for (auto _ : state) {
    state.PauseTiming();
    QElapsedTimer waited;
    waited.start();
    // The next frame libmpv has for us, as its update callback would announce it.
    while (!player->frameUpdated() && waited.elapsed() < 1000) {
      while (updates->load() == 0 && waited.elapsed() < 1000) QThread::usleep(200);
      *updates = 0;
    }
    if (natural.isEmpty()) natural = player->naturalSize();
    state.ResumeTiming();
    benchmark::DoNotOptimize(player->renderFrame(natural));
  }
}

}  // namespace

BENCHMARK(BM_PlayerFrame1080p30)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
