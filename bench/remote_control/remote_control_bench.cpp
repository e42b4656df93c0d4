// Phones driving the show over loopback: eight clients, each from its own 127.0.0.x address,
// send "next slide" with the right token and, between them, a request with a wrong one, until
// each has sent its share. Every good request must be answered 200 and every bad one 401. The
// phones run on a thread of their own, as real phones are other devices: the UI thread carries
// only the show and the requests that reach it.
// Reported: request to answer and request to the slide reaching preview (the transport's
// effect), p50/p95/p99 in ms, and the longest stall of the UI thread meanwhile, with the CPU time
// the thread itself spent in its longest busy gap and how long the longest stall waited for a
// core (a stall far above the busy time is the machine's). A first round of one tap per phone
// comes before and is reported apart (its slowest to the transport, its longest stall and busy gap).
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

#include "../support/remote_bench_show.h"
#include "../support/percentile.h"
#include "../support/stall_probe.h"
#include "features/account/services/secure_secret_store.h"
#include "features/output_management/ui/offscreen/toolkit_managed_output_frame_renderer.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/remote_control/state/remote_control_host.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "state/settings/app_settings_store.h"

using namespace tivro;

namespace {

using Clock = std::chrono::steady_clock;

class NoRenderer final : public ManagedOutputFrameRenderer {
 public:
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSceneFrame(std::optional<ManagedOutputScene>, SceneFrameOptions) override {
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<ManagedOutputFrame>> renderSlideFrame(std::optional<Slide>) override { co_return std::nullopt; }
};

SlideDeck longDeck(int count) {
  SlideDeck deck = SlideDeck::create(QStringLiteral("deck"), QStringLiteral("Bench"));
  for (int i = 0; i < count; ++i) {
    Slide slide;
    slide.id = QStringLiteral("s%1").arg(i);
    slide.order = i;
    TextSlideElement text;
    text.id = slide.id + QStringLiteral("-t");
    text.text = QStringLiteral("Line %1").arg(i);
    slide.elements = {text};
    deck.slides.push_back(slide);
  }
  return deck;
}

// One phone: sends its requests one after another on one kept-alive connection.
struct Phone {
  QTcpSocket socket;
  QByteArray buffer;
  int sent = 0, total = 0;
  bool expectingGood = true;
  Clock::time_point at;
};

// What the phones saw. Filled on the phones' thread, read once it has ended.
struct PhoneResults {
  std::vector<double> toAnswer;
  int answered = 0, wrongAnswers = 0;
};

// Good requests sent and not yet seen reaching the runtime: the phones' thread pushes, the UI
// thread (where the runtime lives) takes them off in order.
class PendingGood {
 public:
  void push(Clock::time_point at) {
    std::lock_guard lock(mutex_);
    sent_.push_back(at);
  }
  std::optional<Clock::time_point> take() {
    std::lock_guard lock(mutex_);
    if (sent_.empty()) return std::nullopt;
    const Clock::time_point at = sent_.front();
    sent_.pop_front();
    return at;
  }

 private:
  std::mutex mutex_;
  std::deque<Clock::time_point> sent_;
};

// Runs on the phones' own thread: its sockets are made there and its event loop turns there,
// so reading and parsing the answers does not take turns with the server on the UI thread.
// Ends when every phone has its answers, or after a minute (a stall shows as a missing count).
void drivePhones(int phones, int perPhone, quint16 port, const QByteArray& good, const QByteArray& bad,
                 PendingGood& pending, PhoneResults& results) {
  std::vector<std::unique_ptr<Phone>> fleet;
  QEventLoop loop;
  int finished = 0;
  for (int i = 0; i < phones; ++i) {
    auto phone = std::make_unique<Phone>();
    Phone* p = phone.get();
    p->total = perPhone;
    p->socket.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i)));
    const auto sendNext = [p, &good, &bad, &pending] {
      p->expectingGood = p->sent % 2 == 0;
      p->at = Clock::now();
      if (p->expectingGood) pending.push(p->at);
      p->socket.write(p->expectingGood ? good : bad);
      ++p->sent;
    };
    QObject::connect(&p->socket, &QTcpSocket::connected, sendNext);
    QObject::connect(&p->socket, &QTcpSocket::readyRead, [p, sendNext, &results, &finished, &loop, phones] {
      p->buffer += p->socket.readAll();
      const qsizetype end = p->buffer.indexOf("\r\n\r\n");
      if (end < 0) return;
      const qsizetype lengthAt = p->buffer.indexOf("Content-Length: ");
      const qsizetype length = p->buffer.mid(lengthAt + 16, p->buffer.indexOf("\r\n", lengthAt) - lengthAt - 16).toLongLong();
      if (p->buffer.size() < end + 4 + length) return;
      const int status = p->buffer.mid(9, 3).toInt();
      p->buffer.remove(0, end + 4 + length);
      results.toAnswer.push_back(std::chrono::duration<double, std::milli>(Clock::now() - p->at).count());
      ++results.answered;
      if (status != (p->expectingGood ? 200 : 401)) ++results.wrongAnswers;
      if (p->sent < p->total) sendNext();
      else if (++finished == phones) loop.quit();
    });
    p->socket.connectToHost(QHostAddress::LocalHost, port);
    fleet.push_back(std::move(phone));
  }
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
}

void BM_PhonesDrivingTheShow(benchmark::State& state) {
  constexpr int kPhones = 8, kPerPhone = 60;
  const SlideDeck deck = longDeck(kPhones * kPerPhone + 10);
  ProviderContainer container(bench::remoteShowOverrides(
      deck, managedOutputFrameRendererProvider.overrideWithValue(
                std::shared_ptr<ManagedOutputFrameRenderer>(std::make_shared<NoRenderer>()))));
  if (!bench::startRemoteShow(container, deck)) {
    const RemoteControlHostState s = container.read(remoteControlHostProvider);
    state.SkipWithError(QStringLiteral("remote control did not start (loading %1, running %2, error %3)")
                            .arg(s.load.isLoading())
                            .arg(s.isRunning)
                            .arg(s.errorMessage.value_or(QString()))
                            .toStdString()
                            .c_str());
    return;
  }
  const quint16 port = quint16(*container.read(remoteControlHostProvider).port);
  const QByteArray token = container.read(remoteControlHostProvider).settings.accessToken.toUtf8();
  const QByteArray good = "POST /api/commands/next-slide HTTP/1.1\r\nHost: b\r\nX-Tivro-Token: " + token + "\r\n\r\n";
  const QByteArray bad = "POST /api/commands/next-slide HTTP/1.1\r\nHost: b\r\nX-Tivro-Token: wrongtoken00\r\n\r\n";

  // Each preview change is put down to the oldest good request not yet seen reaching it.
  std::vector<double> firstRound, toTransport;
  PendingGood warmUpPending, pending;
  PendingGood* seen = &warmUpPending;
  std::vector<double>* sink = &firstRound;
  auto watch = container.listen(presentationRuntimeProvider.select(&PresentationRuntimeState::previewSlideId),
                                [&](const std::optional<QString>&) {
                                  if (const auto at = seen->take())
                                    sink->push_back(std::chrono::duration<double, std::milli>(Clock::now() - *at).count());
                                });
  const auto runPhones = [&](int perPhone, PendingGood& goodSent, PhoneResults& seenByPhones) {
    std::unique_ptr<QThread> phones(QThread::create(drivePhones, kPhones, perPhone, port, std::cref(good), std::cref(bad),
                                                    std::ref(goodSent), std::ref(seenByPhones)));
    QEventLoop loop;
    QObject::connect(phones.get(), &QThread::finished, &loop, &QEventLoop::quit);
    phones->start();
    loop.exec();
    phones->wait();
  };
  // The show is running before phones drive it: each phone has tapped once, so what is made once
  // (the output scenes, the first document's picture versions, the route patterns) is not put down
  // to the steps measured. That first round is reported on its own.
  PhoneResults warmUp;
  double firstRoundStall = 0, firstRoundBusy = 0;
  {
    bench::StallProbe stalls;
    runPhones(1, warmUpPending, warmUp);
    firstRoundStall = stalls.longestMs();
    firstRoundBusy = stalls.longestBusyMs();
  }
  seen = &pending;
  sink = &toTransport;
  PhoneResults results;
  for (auto _ : state) {
    bench::StallProbe stalls;
    runPhones(kPerPhone, pending, results);
    state.counters["answered"] = double(results.answered);
    state.counters["expected"] = double(kPhones * kPerPhone);
    state.counters["wrong_answers"] = results.wrongAnswers;
    state.counters["longest_stall_ms"] = stalls.longestMs();
    state.counters["longest_busy_ms"] = stalls.longestBusyMs();  // the UI thread's own CPU time in one gap
    state.counters["longest_stall_wait_ms"] = stalls.waitInLongestMs();  // waiting for a core in the longest
  }
  const std::vector<double>& toAnswer = results.toAnswer;
  state.counters["answer_p50_ms"] = bench::percentile(toAnswer, 0.50);
  state.counters["answer_p95_ms"] = bench::percentile(toAnswer, 0.95);
  state.counters["answer_p99_ms"] = bench::percentile(toAnswer, 0.99);
  state.counters["transport_p50_ms"] = bench::percentile(toTransport, 0.50);
  state.counters["transport_p95_ms"] = bench::percentile(toTransport, 0.95);
  state.counters["transport_p99_ms"] = bench::percentile(toTransport, 0.99);
  state.counters["transport_samples"] = double(toTransport.size());
  state.counters["first_round_transport_max_ms"] = firstRound.empty() ? -1 : *std::max_element(firstRound.begin(), firstRound.end());
  state.counters["first_round_longest_stall_ms"] = firstRoundStall;
  state.counters["first_round_longest_busy_ms"] = firstRoundBusy;
}
BENCHMARK(BM_PhonesDrivingTheShow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
