#pragma once
// What the program itself costs the machine, for the status bar's meter: its share of all
// processors, the load it puts on its busiest GPU engine, and its resident memory. Read from
// /proc: CPU time from stat, memory from statm, GPU busy time from the DRM usage lines of its
// open device files in fdinfo (none without a DRM client). Samples come at once and then about
// once a second while someone listens; the GPU reading runs off the UI thread, at most once every
// 5 seconds and never twice at once, and is given up after 10 seconds.
#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/async/broadcast.h"
#include "platform/async/timer_source.h"
#include "platform/state/providers.h"

namespace tivro {

struct RuntimePerformanceSample {
  std::optional<double> cpuPercent{};
  std::optional<double> gpuPercent{};
  qint64 memoryBytes = 0;
  bool operator==(const RuntimePerformanceSample&) const = default;
};

// "--" for none, NaN or infinity; clamped to 0..100; one decimal above 0 and below 10, else
// whole: "0%", "4.2%", "10.0%", "38%".
QString formatPerfPercent(std::optional<double> percent);
// "--" for none or not positive; "512 MB" below 1 GiB, else "1.5 GB".
QString formatPerfMemory(std::optional<qint64> bytes);

class RuntimePerformanceSampler {
 public:
  virtual ~RuntimePerformanceSampler() = default;
  // A stream of its own per listener; cancelling the subscription ends it.
  [[nodiscard]] virtual BroadcastSubscription watch(std::function<void(const RuntimePerformanceSample&)> listener) = 0;
};

struct ProcessReadings {
  QString procSelf = QStringLiteral("/proc/self");
  int processors = 1;
  qint64 clockTicksPerSecond = 100;
  qint64 pageSize = 4096;
  // Monotonic microseconds.
  std::function<qint64()> nowUs;

  static ProcessReadings forThisProcess();
};

// The process's share of all processors since the previous reading.
class ProcessCpuSampler {
 public:
  explicit ProcessCpuSampler(ProcessReadings readings) : readings_(std::move(readings)) {}
  std::optional<double> samplePercent(qint64 nowUs);
  // User plus system time, in 100 ns units.
  std::optional<qint64> readProcessTime100ns() const;

 private:
  ProcessReadings readings_;
  std::optional<qint64> lastProcessTime_;
  std::optional<qint64> lastSampleAt_;
};

// Busy nanoseconds per DRM engine, each client counted once; none without a DRM client.
std::optional<QHash<QString, qint64>> readDrmEngineBusyNs(const QString& procSelf);
// Resident memory in bytes, 0 when unreadable.
qint64 readResidentBytes(const ProcessReadings& readings);

class ProcRuntimePerformanceSampler final : public RuntimePerformanceSampler,
                                            public std::enable_shared_from_this<ProcRuntimePerformanceSampler> {
 public:
  ProcRuntimePerformanceSampler(ProcessReadings readings, std::shared_ptr<TimerSource> timers,
                                std::chrono::milliseconds gpuSampleInterval = std::chrono::seconds(5),
                                std::chrono::milliseconds gpuQueryTimeout = std::chrono::seconds(10));

  BroadcastSubscription watch(std::function<void(const RuntimePerformanceSample&)> listener) override;
  RuntimePerformanceSample sample();
  bool gpuQueryInFlight() const { return gpuInFlight_; }
  int gpuQueriesStarted() const { return gpuQueries_; }

 private:
  QCoro::Task<> runGpuQuery();
  std::optional<double> gpuPercentFrom(const std::optional<QHash<QString, qint64>>& busy, qint64 atUs);

  ProcessReadings readings_;
  std::shared_ptr<TimerSource> timers_;
  std::chrono::milliseconds gpuSampleInterval_;
  std::chrono::milliseconds gpuQueryTimeout_;
  ProcessCpuSampler cpu_;
  std::optional<qint64> lastGpuQueryAt_;
  std::optional<double> lastGpuPercent_;
  bool gpuInFlight_ = false;
  int gpuQueries_ = 0;
  std::optional<std::pair<QHash<QString, qint64>, qint64>> lastDrm_;
};

std::shared_ptr<RuntimePerformanceSampler> createRuntimePerformanceSampler(std::shared_ptr<TimerSource> timers);

extern const Provider<std::shared_ptr<RuntimePerformanceSampler>> runtimePerformanceSamplerProvider;

}  // namespace tivro
