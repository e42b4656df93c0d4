/*
 * Turns counters that only grow into percentages by comparing two readings over the time between
 * them. Each sample reads CPU and memory directly but takes the GPU figure from the last finished
 * background query, starting a new one when it is due. The CPU and GPU baselines belong to the
 * sampler and are shared by its listeners. The sampler must be owned by a shared_ptr, because both
 * the timer callback and the query obtain their references from it.
 */
#include "features/output_management/services/runtime_performance_sampler.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <unistd.h>

#include "platform/async/timeout.h"
#include "platform/async/worker_task.h"
#include "platform/log/logged_task.h"

namespace tivro {
namespace {

QByteArray readSmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Files under /proc report no useful size, so the read is bounded by a fixed cap instead.
  return file.read(64 * 1024);
}

qint64 steadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

QString formatPerfPercent(std::optional<double> percent) {
  if (!percent || !std::isfinite(*percent)) return QStringLiteral("--");
  const double value = std::clamp(*percent, 0.0, 100.0);
  // The branch is chosen before rounding, so 9.97 prints as "10.0%" while 10 prints as "10%".
  if (value > 0 && value < 10) return QString::number(value, 'f', 1) + u'%';
  return QString::number(qint64(std::llround(value))) + u'%';
}

QString formatPerfMemory(std::optional<qint64> bytes) {
  if (!bytes || *bytes <= 0) return QStringLiteral("--");
  constexpr qint64 kGiB = 1'073'741'824;
  if (*bytes < kGiB) return QString::number(qint64(std::llround(double(*bytes) / 1'048'576.0))) + QStringLiteral(" MB");
  return QString::number(double(*bytes) / double(kGiB), 'f', 1) + QStringLiteral(" GB");
}

ProcessReadings ProcessReadings::forThisProcess() {
  ProcessReadings readings;
  // sysconf returns -1 on failure; the floor of 1 keeps the later divisions valid.
  readings.processors = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  readings.clockTicksPerSecond = std::max(1L, sysconf(_SC_CLK_TCK));
  readings.pageSize = std::max(1L, sysconf(_SC_PAGESIZE));
  readings.nowUs = steadyUs;
  return readings;
}

std::optional<qint64> ProcessCpuSampler::readProcessTime100ns() const {
  const QByteArray stat = readSmallFile(readings_.procSelf + QStringLiteral("/stat"));
  // The command name in parentheses may hold spaces: count fields after the last ')'.
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0) return std::nullopt;
  // The list starts at the state, field 3 of stat, so user time (field 14) is index 11 and system
  // time (field 15) is index 12.
  const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
  if (fields.size() < 13) return std::nullopt;
  bool userOk = false;
  bool systemOk = false;
  const qint64 user = fields[11].toLongLong(&userOk);
  const qint64 system = fields[12].toLongLong(&systemOk);
  if (!userOk || !systemOk) return std::nullopt;
  // Multiplying first keeps fractions of a second: 250 ticks at 100 per second give 25,000,000
  // units.
  return (user + system) * 10'000'000 / readings_.clockTicksPerSecond;
}

std::optional<double> ProcessCpuSampler::samplePercent(qint64 nowUs) {
  const std::optional<qint64> time = readProcessTime100ns();
  if (!time) return std::nullopt;
  // A failed read returned above without touching the baseline, so the next good one covers the
  // longer span.
  const std::optional<qint64> previousTime = std::exchange(lastProcessTime_, time);
  const std::optional<qint64> previousAt = std::exchange(lastSampleAt_, nowUs);
  if (!previousTime || !previousAt) return 0.0;
  const qint64 elapsed = nowUs - *previousAt;
  if (elapsed <= 0) return 0.0;
  const qint64 used = *time - *previousTime;
  if (used < 0) return 0.0;
  // Microseconds times 10 are 100 ns units. Two CPU seconds used in one second on 8 processors
  // give 200 / 8 = 25 percent.
  const double percent = double(used) / (double(elapsed) * 10.0) * 100.0 / double(readings_.processors);
  return std::clamp(percent, 0.0, 100.0);
}

// Each open descriptor has its own fdinfo file, and those of ordinary files carry no client id, so
// they are passed over.
std::optional<QHash<QString, qint64>> readDrmEngineBusyNs(const QString& procSelf) {
  const QDir dir(procSelf + QStringLiteral("/fdinfo"));
  QHash<QString, qint64> busy;
  QSet<QByteArray> clients;
  bool anyClient = false;
  for (const QString& name : dir.entryList(QDir::Files)) {
    const QList<QByteArray> lines = readSmallFile(dir.filePath(name)).split('\n');
    QByteArray client;
    QHash<QString, qint64> engines;
    for (const QByteArray& line : lines) {
      const qsizetype colon = line.indexOf(':');
      if (colon < 0) continue;
      const QByteArray key = line.left(colon).trimmed();
      const QByteArray value = line.mid(colon + 1).trimmed();
      if (key == "drm-client-id") {
        client = value;
      } else if (key.startsWith("drm-engine-") && value.endsWith(" ns")) {
        bool ok = false;
        const qint64 ns = value.chopped(3).trimmed().toLongLong(&ok);
        // The prefix is 11 characters long, so "drm-engine-render" is stored as "render".
        if (ok) engines.insert(QString::fromLatin1(key.mid(11)), ns);
      }
    }
    // A device file opened twice (or duplicated) is one client.
    if (client.isEmpty() || clients.contains(client)) continue;
    clients.insert(client);
    // A client without engine lines still counts: the result is then an empty map, which reads as
    // no load rather than as unknown.
    anyClient = true;
    for (auto it = engines.cbegin(); it != engines.cend(); ++it) busy[it.key()] += it.value();
  }
  if (!anyClient) return std::nullopt;
  return busy;
}

qint64 readResidentBytes(const ProcessReadings& readings) {
  // The second field of statm is the resident size in pages.
  const QList<QByteArray> fields = readSmallFile(readings.procSelf + QStringLiteral("/statm")).simplified().split(' ');
  if (fields.size() < 2) return 0;
  bool ok = false;
  const qint64 pages = fields[1].toLongLong(&ok);
  return ok ? pages * readings.pageSize : 0;
}

// cpu_ copies the member readings_, not the parameter, which has been moved from by then; this
// relies on readings_ being declared first.
ProcRuntimePerformanceSampler::ProcRuntimePerformanceSampler(ProcessReadings readings, std::shared_ptr<TimerSource> timers,
                                                             std::chrono::milliseconds gpuSampleInterval,
                                                             std::chrono::milliseconds gpuQueryTimeout)
    : readings_(std::move(readings)),
      timers_(std::move(timers)),
      gpuSampleInterval_(gpuSampleInterval),
      gpuQueryTimeout_(gpuQueryTimeout),
      cpu_(readings_) {
  if (!readings_.nowUs) readings_.nowUs = steadyUs;
}

BroadcastSubscription ProcRuntimePerformanceSampler::watch(std::function<void(const RuntimePerformanceSample&)> listener) {
  auto shared = std::make_shared<std::function<void(const RuntimePerformanceSample&)>>(std::move(listener));
  auto timer = std::make_shared<TimerHandle>();
  // A weak reference keeps a running timer from prolonging the sampler's life. The first sample
  // below reaches the listener before watch returns.
  const std::weak_ptr<ProcRuntimePerformanceSampler> weak = weak_from_this();
  auto alive = std::make_shared<bool>(true);
  (*shared)(sample());
  *timer = timers_->periodic(std::chrono::seconds(1), [weak, shared, alive] {
    auto self = weak.lock();
    if (self && *alive) (*shared)(self->sample());
  });
  // The flag is cleared before the timer is cancelled, so a tick that still arrives does not call
  // the listener.
  return BroadcastSubscription([timer, alive] {
    *alive = false;
    timer->cancel();
  });
}

RuntimePerformanceSample ProcRuntimePerformanceSampler::sample() {
  const qint64 now = readings_.nowUs();
  const qint64 intervalUs = std::chrono::duration_cast<std::chrono::microseconds>(gpuSampleInterval_).count();
  // The first call starts a query at once; later ones wait for both the interval and the end of
  // the running query.
  if (!gpuInFlight_ && (!lastGpuQueryAt_ || now - *lastGpuQueryAt_ >= intervalUs)) {
    lastGpuQueryAt_ = now;
    // Set before the start, since the coroutine runs at once up to its first suspension and clears
    // the flag when it ends.
    gpuInFlight_ = true;
    ++gpuQueries_;
    runLogged(runGpuQuery(), QStringLiteral("GPU reading"));
  }
  RuntimePerformanceSample out;
  // Each call moves the CPU baseline, so the share covers the time since the previous call,
  // whichever listener caused it.
  out.cpuPercent = cpu_.samplePercent(now);
  out.gpuPercent = lastGpuPercent_;
  out.memoryBytes = readResidentBytes(readings_);
  return out;
}

std::optional<double> ProcRuntimePerformanceSampler::gpuPercentFrom(const std::optional<QHash<QString, qint64>>& busy,
                                                                    qint64 atUs) {
  // Nothing read keeps what was shown; the first reading only sets the baseline.
  if (!busy) return lastGpuPercent_;
  const auto previous = std::exchange(lastDrm_, std::make_pair(*busy, atUs));
  if (!previous || atUs <= previous->second) return lastGpuPercent_;
  // Microseconds become nanoseconds to match the counters: 1.2 billion busy ns over 5 seconds give
  // 24 percent.
  const double wallNs = double(atUs - previous->second) * 1000.0;
  double highest = 0;
  for (auto it = busy->cbegin(); it != busy->cend(); ++it) {
    // An engine not seen before is compared with itself and adds nothing. A sum that fell, as when
    // a client closes, counts as 0.
    const qint64 before = previous->first.value(it.key(), it.value());
    highest = std::max(highest, double(std::max<qint64>(0, it.value() - before)) / wallNs * 100.0);
  }
  return std::clamp(std::round(highest * 10.0) / 10.0, 0.0, 100.0);
}

QCoro::Task<> ProcRuntimePerformanceSampler::runGpuQuery() {
  // Holds the sampler alive until the query ends, even if its owner lets go meanwhile.
  auto self = shared_from_this();
  const QString procSelf = readings_.procSelf;
  // The worker gets a copy of the path and so touches no member of the sampler.
  const auto read = [procSelf] { return readDrmEngineBusyNs(procSelf); };
  try {
    QCoro::Task<std::optional<QHash<QString, qint64>>> reading = onWorker(read);
    QCoro::Task<std::optional<QHash<QString, qint64>>> bounded =
        withTimeout(std::move(reading), gpuQueryTimeout_, *timers_);
    const std::optional<QHash<QString, qint64>> busy = co_await std::move(bounded);
    lastGpuPercent_ = gpuPercentFrom(busy, readings_.nowUs());
  } catch (const std::exception&) {
    // Slow or failed: the last value stays.
  }
  // Reached after a reading and after a caught failure alike; left set, it would block later
  // queries.
  gpuInFlight_ = false;
}

std::shared_ptr<RuntimePerformanceSampler> createRuntimePerformanceSampler(std::shared_ptr<TimerSource> timers) {
  return std::make_shared<ProcRuntimePerformanceSampler>(ProcessReadings::forThisProcess(), std::move(timers));
}

const Provider<std::shared_ptr<RuntimePerformanceSampler>> runtimePerformanceSamplerProvider(
    [](Ref& ref) { return createRuntimePerformanceSampler(ref.read(timerSourceProvider)); },
    {.name = "runtimePerformanceSampler"});

}  // namespace tivro
