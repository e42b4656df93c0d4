// What a playing player costs the UI thread per frame: libmpv drawing a 1080p frame into the
// picture the engine then uploads. Decoding runs on libmpv's own threads and is not counted.
#include <benchmark/benchmark.h>

#include <mpv/client.h>
#include <mpv/render.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "../support/background_clip.h"
#include "features/media/services/video_playback.h"

namespace {

void BM_PlayerFrame1080p30(benchmark::State& state) {
  QTemporaryDir dir;
  const QString clip = makeBackgroundClip(dir.path());
  if (clip.isEmpty()) {
    state.SkipWithError("ffmpeg cannot make the clip");
    return;
  }
  mpv_handle* mpv = tivro::createRestrictedMpv({}, {{"ao", "null"}, {"loop-file", "inf"}});
  mpv_render_context* render = mpv ? tivro::createSoftwareRenderContext(mpv) : nullptr;
  if (!render) {
    state.SkipWithError("libmpv cannot start");
    if (mpv) mpv_terminate_destroy(mpv);
    return;
  }
  std::atomic<int> updates{0};
  mpv_render_context_set_update_callback(render, [](void* count) { ++*static_cast<std::atomic<int>*>(count); }, &updates);
  const QByteArray path = clip.toUtf8();
  const char* load[] = {"loadfile", path.constData(), nullptr};
  mpv_command(mpv, load);
  mpv_set_property_string(mpv, "pause", "no");
  QSize natural;
  for (auto _ : state) {
    state.PauseTiming();
    QElapsedTimer waited;
    waited.start();
    // The next frame libmpv has for us, as its update callback would announce it.
    while (!(mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) && waited.elapsed() < 1000) {
      while (updates.load() == 0 && waited.elapsed() < 1000) QThread::usleep(200);
      updates = 0;
    }
    if (natural.isEmpty()) natural = tivro::mpvNaturalSize(mpv);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tivro::renderMpvSoftwareFrame(render, natural));
  }
  mpv_render_context_set_update_callback(render, nullptr, nullptr);
  mpv_render_context_free(render);
  mpv_terminate_destroy(mpv);
}

}  // namespace

BENCHMARK(BM_PlayerFrame1080p30)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
