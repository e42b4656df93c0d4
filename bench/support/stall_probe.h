#pragma once
// The longest gap between turns of the event loop while the probe lives: how long the UI
// thread would have been unable to answer. Also the most CPU time the UI thread itself spent
// inside one gap: a long gap with little of it is the machine (other processes, the kernel's
// writeback, the host of a virtual machine), not this program's work on the UI thread.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace tivro::bench {

class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      const qint64 cpu = threadCpuNs();
      longest_ = std::max(longest_, now - last_);
      longestBusy_ = std::max(longestBusy_, cpu - lastCpu_);
      last_ = now;
      lastCpu_ = cpu;
    });
    clock_.start();
    lastCpu_ = threadCpuNs();
    timer_.start();
  }
  double longestMs() const { return double(longest_) / 1e6; }
  // The most CPU time the UI thread used between two turns of the event loop.
  double longestBusyMs() const { return double(longestBusy_) / 1e6; }

 private:
  static qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  }

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  qint64 lastCpu_ = 0;
  qint64 longestBusy_ = 0;
};

}  // namespace tivro::bench
