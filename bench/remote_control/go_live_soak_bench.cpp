// The go-live soak: a phone on loopback steps a 40-slide presentation the way an operator runs a
// service, next slide then go live, and fetches the live picture as the phone page does after
// each change; back to the first slide after the last. The resident memory is printed as it goes
// and reported at the first minute and at the end: what one go-live leaves behind shows as growth
// per step, so a faster step (TIVRO_SOAK_STEP_MS, default 2000) gives the same leak per go-live in
// less time; TIVRO_SOAK_MINUTES (default 30) is the length. Target: under 5 MB of growth after the
// first minute. Run on the offscreen platform, e.g.
//   TIVRO_SOAK_STEP_MS=100 TIVRO_SOAK_MINUTES=4 build/relwithdebinfo/bench/remote_control/go_live_soak_bench
// The show runs in this process (transport, audience scene, the remote's picture of it); the
// projector window and the monitors are not on screen. Measured (-O0, load ~25, 951 steps in
// 4 min, about 24 times through the deck): 71.7 MB at start, 89.2 MB at the first minute,
// 67.7 MB at the end; no growth per go-live on this road.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "../support/remote_bench_show.h"
#include "../support/resident_memory.h"
#include "features/output_windows/ui/audience_scene_frame_renderer.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "platform/os/memory_release.h"

using namespace tivro;

namespace {

using bench::residentMb;

// A lyric slide as a song's: four lines over a band.
SlideDeck fortySlides() {
  SlideDeck deck = SlideDeck::create(QStringLiteral("deck"), QStringLiteral("Soak"));
  for (int i = 0; i < 40; ++i) {
    Slide slide;
    slide.id = QStringLiteral("s%1").arg(i);
    slide.order = i;
    ShapeSlideElement band;
    band.id = slide.id + QStringLiteral("-band");
    band.rect = {0, 0.7, 1, 0.3};
    slide.elements.push_back(band);
    for (int line = 0; line < 4; ++line) {
      TextSlideElement text;
      text.id = slide.id + QStringLiteral("-t%1").arg(line);
      text.text = QStringLiteral("Slide %1, line %2: how sweet the sound").arg(i + 1).arg(line + 1);
      text.rect = {0.1, 0.1 + 0.2 * line, 0.8, 0.18};
      slide.elements.push_back(text);
    }
    deck.slides.push_back(slide);
  }
  return deck;
}

// One request on the kept-alive connection, answered before it returns; the status code.
int send(QTcpSocket& socket, const QByteArray& request) {
  QByteArray buffer;
  int status = -1;
  QEventLoop loop;
  const auto read = QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    buffer += socket.readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const qsizetype at = buffer.indexOf("Content-Length: ");
    const qsizetype length = at < 0 ? 0 : buffer.mid(at + 16, buffer.indexOf("\r\n", at) - at - 16).toLongLong();
    if (buffer.size() < end + 4 + length) return;
    status = buffer.mid(9, 3).toInt();
    loop.quit();
  });
  socket.write(request);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(read);
  if (status < 0) std::fprintf(stderr, "[soak] no answer to %s\n", request.left(request.indexOf('\r')).constData());
  return status;
}

void BM_GoLiveSoak(benchmark::State& state) {
  releaseLargeBlocksWhenFreed();  // as the program does
  const int stepMs = qEnvironmentVariableIsSet("TIVRO_SOAK_STEP_MS") ? qEnvironmentVariableIntValue("TIVRO_SOAK_STEP_MS") : 2000;
  const double minutes = qEnvironmentVariableIsSet("TIVRO_SOAK_MINUTES") ? qEnvironmentVariable("TIVRO_SOAK_MINUTES").toDouble() : 30;
  const SlideDeck deck = fortySlides();
  ProviderContainer container(bench::remoteShowOverrides(deck, audienceSceneFrameRendererOverride()));
  if (!bench::startRemoteShow(container, deck)) {
    state.SkipWithError("remote control did not start");
    return;
  }
  const quint16 port = quint16(*container.read(remoteControlHostProvider).port);
  const QByteArray token = container.read(remoteControlHostProvider).settings.accessToken.toUtf8();
  const auto post = [&](const QByteArray& path) {
    return "POST " + path + " HTTP/1.1\r\nHost: soak\r\nX-Tivro-Token: " + token + "\r\nContent-Length: 0\r\n\r\n";
  };
  const QByteArray next = post("/api/commands/next-slide"), live = post("/api/commands/go-live"),
                   first = post("/api/slides/s0/preview"),
                   picture = "GET /api/snapshots/live.png HTTP/1.1\r\nHost: soak\r\nX-Tivro-Token: " + token + "\r\n\r\n";

  QTcpSocket phone;
  {
    QEventLoop wait;
    QObject::connect(&phone, &QTcpSocket::connected, &wait, &QEventLoop::quit);
    phone.connectToHost(QHostAddress::LocalHost, port);
    QTimer::singleShot(15000, &wait, &QEventLoop::quit);
    wait.exec();
  }
  int failed = 0, steps = 0;
  double start = residentMb(), firstMinute = -1;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const qint64 totalMs = qint64(minutes * 60000);
    const int stepsPerMinute = std::max(1, 60000 / std::max(1, stepMs));
    while (clock.elapsed() < totalMs) {
      QElapsedTimer step;
      step.start();
      const bool atEnd = container.read(presentationRuntimeProvider).previewSlideId == deck.slides.back().id;
      if (send(phone, atEnd ? first : next) != 200) ++failed;
      if (send(phone, live) != 200) ++failed;
      if (send(phone, picture) != 200) ++failed;
      ++steps;
      if (firstMinute < 0 && clock.elapsed() >= 60000) firstMinute = residentMb();
      if (steps % std::max(1, stepsPerMinute / 4) == 0)
        std::fprintf(stderr, "[soak] %.1f min steps=%d rss_mb=%.1f\n", double(clock.elapsed()) / 60000, steps, residentMb());
      QEventLoop idle;
      QTimer::singleShot(int(std::max<qint64>(0, stepMs - step.elapsed())), &idle, &QEventLoop::quit);
      idle.exec();
    }
  }
  state.counters["start_mb"] = start;
  state.counters["first_minute_mb"] = firstMinute;
  state.counters["end_mb"] = residentMb();
  state.counters["growth_after_first_minute_mb"] = residentMb() - firstMinute;
  state.counters["steps"] = steps;
  state.counters["failed_requests"] = failed;
}
BENCHMARK(BM_GoLiveSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
