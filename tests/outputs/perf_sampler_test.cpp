// The process's own CPU, GPU and memory figures, read from a fake /proc folder on fake time.
#include "features/output_management/services/runtime_performance_sampler.h"
#include "platform/async/fake_time.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using namespace std::chrono_literals;

TEST(PerfFormats, PercentAndMemory) {
  const std::pair<std::optional<double>, QString> percents[] = {
      {std::nullopt, "--"}, {std::nan(""), "--"}, {INFINITY, "--"}, {0.0, "0%"},  {4.24, "4.2%"},
      {9.99, "10.0%"},      {37.6, "38%"},        {150.0, "100%"},  {-3.0, "0%"}, {10.5, "11%"}};
  for (const auto& [value, text] : percents) EXPECT_EQ(formatPerfPercent(value), text) << text.toStdString();
  const std::pair<std::optional<qint64>, QString> memory[] = {{std::nullopt, "--"},    {0, "--"},
                                                              {-5, "--"},              {536'870'912, "512 MB"},
                                                              {1'073'741'823, "1024 MB"}, {1'610'612'736, "1.5 GB"}};
  for (const auto& [value, text] : memory) EXPECT_EQ(formatPerfMemory(value), text) << text.toStdString();
}

struct FakeProc {
  QTemporaryDir dir;
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  FakeProc() { QDir(dir.path()).mkpath("fdinfo"); }
  void write(const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // utime and stime in clock ticks; the command name holds a space and a parenthesis.
  void cpuTicks(qint64 user, qint64 system) {
    write("stat", "4242 (tivro (main)) S 1 2 3 4 5 6 7 8 9 10 " + QByteArray::number(user) + " " +
                      QByteArray::number(system) + " 0 0 20 0 12\n");
  }
  ProcessReadings readings() {
    ProcessReadings r;
    r.procSelf = dir.path();
    r.processors = 8;
    r.clockTicksPerSecond = 100;
    r.pageSize = 4096;
    r.nowUs = [time = time] { return time->nowMs() * 1000; };
    return r;
  }
};

TEST(ProcessCpuSampler, ShareOfAllProcessors) {
  FakeProc proc;
  ProcessCpuSampler cpu(proc.readings());
  EXPECT_FALSE(cpu.samplePercent(0));  // no stat file: no figure
  proc.cpuTicks(100, 50);
  EXPECT_EQ(cpu.samplePercent(1'000'000), 0.0);  // the first reading
  proc.cpuTicks(110, 60);                        // 0.2 s of CPU in 1 s over 8 processors
  EXPECT_DOUBLE_EQ(*cpu.samplePercent(2'000'000), 2.5);
  proc.cpuTicks(1, 1);  // went down
  EXPECT_EQ(cpu.samplePercent(3'000'000), 0.0);
  EXPECT_EQ(cpu.samplePercent(3'000'000), 0.0);  // no time passed
}

TEST(RuntimePerformanceSampler, SamplesGpuQueriesAndTheStream) {
  FakeProc proc;
  proc.cpuTicks(100, 50);
  proc.write("statm", "9000 2000 300 1 0 100 0\n");
  // One client seen through two descriptors, another with a second engine.
  const auto drm = [&](qint64 render, qint64 video) {
    proc.write("fdinfo/7", "pos:\t0\ndrm-driver:\ti915\ndrm-client-id:\t5\ndrm-engine-render:\t" +
                               QByteArray::number(render) + " ns\n");
    proc.write("fdinfo/8", "drm-client-id:\t5\ndrm-engine-render:\t" + QByteArray::number(render) + " ns\n");
    proc.write("fdinfo/9", "drm-client-id:\t6\ndrm-engine-video:\t" + QByteArray::number(video) + " ns\n");
  };
  drm(1'000'000'000, 0);
  auto sampler = std::make_shared<ProcRuntimePerformanceSampler>(proc.readings(), proc.time);

  std::vector<RuntimePerformanceSample> samples;
  BroadcastSubscription watching = sampler->watch([&](const RuntimePerformanceSample& s) { samples.push_back(s); });
  ASSERT_EQ(samples.size(), 1u);  // at once
  EXPECT_EQ(samples[0].cpuPercent, 0.0);
  EXPECT_FALSE(samples[0].gpuPercent);
  EXPECT_EQ(samples[0].memoryBytes, 2000 * 4096);
  ASSERT_TRUE(test::waitUntil([&] { return !sampler->gpuQueryInFlight(); }));  // the baseline

  proc.time->advance(1s);
  EXPECT_EQ(samples.size(), 2u);
  EXPECT_EQ(sampler->gpuQueriesStarted(), 1);  // not again within 5 s

  drm(2'000'000'000, 500'000'000);  // render busy 1 s of the next 5, video 0.5 s
  proc.time->advance(4s);
  EXPECT_EQ(sampler->gpuQueriesStarted(), 2);
  ASSERT_TRUE(test::waitUntil([&] { return !sampler->gpuQueryInFlight(); }));
  proc.time->advance(1s);
  EXPECT_EQ(samples.back().gpuPercent, 20.0);

  // Without a DRM client the last figure stays.
  QDir(proc.dir.filePath("fdinfo")).removeRecursively();
  proc.time->advance(4s);
  ASSERT_TRUE(test::waitUntil([&] { return !sampler->gpuQueryInFlight(); }));
  proc.time->advance(1s);
  EXPECT_EQ(samples.back().gpuPercent, 20.0);

  const size_t seen = samples.size();
  watching.cancel();
  proc.time->advance(3s);
  EXPECT_EQ(samples.size(), seen);
  EXPECT_EQ(proc.time->activeTimers(), 0);
}

}  // namespace
}  // namespace tivro
