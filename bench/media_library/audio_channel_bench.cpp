// The audio channel on a real libmpv (null audio output): the time from playItem to the first
// state that says it plays, and how evenly the five steps of the fade-out are spaced.
//
// Run: build/relwithdebinfo/bench/media_library/audio_channel_bench
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>

#include "features/media_library/state/audio_playback_controller.h"
#include "../support/percentile.h"

using namespace tivro;

namespace {

struct Track {
  QTemporaryDir dir;
  // Initialised from dir, which therefore has to stay declared above it. The file goes with the
  // folder when the Track is destroyed.
  QString path = dir.filePath("walk-in.wav");
  Track() {
    QProcess ffmpeg;
    ffmpeg.start(QStandardPaths::findExecutable("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-y", path});
    // Blocks until ffmpeg has ended, for 60 seconds at most, so the path is not handed to a player
    // while the file is still being written.
    ffmpeg.waitForFinished(60000);
  }
};

// Passes everything to libmpv and notes when each volume change was asked for.
class TimedEngine final : public AudioEngine {
 public:
  explicit TimedEngine(std::shared_ptr<AudioEngine> inner) : inner_(std::move(inner)) { clock.start(); }
  BroadcastSubscription states(std::function<void(const AudioEngineState&)> l) override { return inner_->states(std::move(l)); }
  QCoro::Task<QList<AudioDeviceInfo>> devices() override { return inner_->devices(); }
  QCoro::Task<> setDevice(std::optional<QString> id) override { return inner_->setDevice(id); }
  QCoro::Task<> open(QString path) override { return inner_->open(path); }
  QCoro::Task<> play() override { return inner_->play(); }
  QCoro::Task<> pause() override { return inner_->pause(); }
  QCoro::Task<> stop() override { return inner_->stop(); }
  QCoro::Task<> seek(std::chrono::microseconds p) override { return inner_->seek(p); }
  QCoro::Task<> setVolume(double v) override {
    // Noted before the call is passed on, so it is the moment of the request and not of the
    // engine's answer. The clock starts once, in the constructor, so only differences between
    // entries mean anything.
    volumeAtMs.push_back(clock.nsecsElapsed() / 1e6);
    return inner_->setVolume(v);
  }
  QCoro::Task<> setLooping(bool l) override { return inner_->setLooping(l); }
  QCoro::Task<> dispose() override { return inner_->dispose(); }

  QElapsedTimer clock;
  std::vector<double> volumeAtMs;

 private:
  std::shared_ptr<AudioEngine> inner_;
};

// Turns this thread's event loop until done() holds or ten seconds have gone. It returns the same
// way in both cases, so a caller that must tell them apart has to check its own condition again.
void spin(const std::function<bool()>& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_PlayItemToFirstPlaying(benchmark::State& state) {
  static Track track;
  auto engine = std::make_shared<MpvAudioEngine>(MpvAudioEngineOptions{.audioOutput = "null"});
  AudioPlaybackController channel({.engine = engine, .readSettings = [] { return AudioSettings{}; }});
  bool playing = false;
  bool playingNow = false;
  BroadcastSubscription sub = engine->states([&](const AudioEngineState& s) {
    playingNow = s.playing;
    // Latches, while playingNow follows the latest state: after the states true, false, playing is
    // still true and playingNow is false.
    playing = playing || s.playing;
  });
  std::vector<double> samples;
  for (auto _ : state) {
    state.PauseTiming();
    QCoro::waitFor(engine->stop());
    // The old playback has to be seen to end before the latch is cleared. Otherwise a late playing
    // state could set it again, and the next sample would end almost at once.
    spin([&] { return !playingNow; });
    playing = false;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    // Not awaited: the sample ends at the first state that says playing, whether or not the task
    // has finished by then.
    channel.playItem(track.path, "walk-in", "Walk-in");
    spin([&] { return playing; });
    samples.push_back(timer.nsecsElapsed() / 1e6);
  }
  state.counters["median_ms"] = bench::percentile(samples, 0.50);
  QCoro::waitFor(engine->dispose());
}
BENCHMARK(BM_PlayItemToFirstPlaying)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_FadeOutStepSpacing(benchmark::State& state) {
  static Track track;
  auto engine = std::make_shared<TimedEngine>(std::make_shared<MpvAudioEngine>(MpvAudioEngineOptions{.audioOutput = "null"}));
  AudioPlaybackController channel({.engine = engine, .readSettings = [] { return AudioSettings{}; }});
  double worst = 0;
  std::vector<double> gaps;
  for (auto _ : state) {
    state.PauseTiming();
    QCoro::waitFor(channel.playItem(track.path, "walk-in", "Walk-in"));
    // Drops the volume requests made up to the end of playItem, so the first entry left belongs to
    // the stop.
    engine->volumeAtMs.clear();
    state.ResumeTiming();
    QCoro::waitFor(channel.stop());
    // Five fade steps, then the restore: five gaps that should each be 60 ms.
    for (size_t i = 1; i < engine->volumeAtMs.size() && i <= 5; ++i) {
      const double gap = engine->volumeAtMs[i] - engine->volumeAtMs[i - 1];
      gaps.push_back(gap);
      // Early and late steps count alike. Requests at 0, 60, 122, 180, 240 and 300 ms give gaps of
      // 60, 62, 58, 60 and 60, so the worst error is 2.
      worst = std::max(worst, std::abs(gap - 60.0));
    }
  }
  state.counters["median_step_ms"] = bench::percentile(gaps, 0.50);
  state.counters["worst_step_error_ms"] = worst;
  QCoro::waitFor(engine->dispose());
}
BENCHMARK(BM_FadeOutStepSpacing)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
