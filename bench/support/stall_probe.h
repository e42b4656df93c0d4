#pragma once
// The longest gap between turns of the event loop while the probe lives: how long the UI
// thread would have been unable to answer. Also the CPU time the UI thread itself used in the
// busiest gap, and how long it stood runnable waiting for a core inside the longest one (Linux
// schedstat). A long gap with a wait near its length is other processes on the cores; one with
// neither CPU time nor a wait is time the machine took from the thread (on a virtual machine,
// the host). The event loop turning with nothing to do is the control: on a virtual machine the
// host's pauses can count as the thread's CPU time too.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace tivro::bench {

class StallProbe {
 public:
  StallProbe() : schedstat_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      const qint64 cpu = threadCpuNs();
      const qint64 wait = runQueueWaitNs();
      if (now - last_ > longest_) {
        longest_ = now - last_;
        waitInLongest_ = wait - lastWait_;
      }
      longestBusy_ = std::max(longestBusy_, cpu - lastCpu_);
      last_ = now;
      lastCpu_ = cpu;
      lastWait_ = wait;
    });
    clock_.start();
    lastCpu_ = threadCpuNs();
    lastWait_ = runQueueWaitNs();
    timer_.start();
  }
  ~StallProbe() {
    if (schedstat_ >= 0) ::close(schedstat_);
  }
  StallProbe(const StallProbe&) = delete;
  StallProbe& operator=(const StallProbe&) = delete;

  double longestMs() const { return double(longest_) / 1e6; }
  // Since the probe was made.
  double elapsedMs() const { return double(clock_.nsecsElapsed()) / 1e6; }
  // The most CPU time the UI thread used between two turns of the event loop.
  double longestBusyMs() const { return double(longestBusy_) / 1e6; }
  // How long the UI thread waited for a core inside the longest gap; -1 without schedstat.
  double waitInLongestMs() const { return schedstat_ < 0 ? -1 : double(waitInLongest_) / 1e6; }

 private:
  static qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  }
  // The second field of "<on cpu ns> <waiting ns> <slices>".
  qint64 runQueueWaitNs() const {
    char text[96];
    const ssize_t n = schedstat_ < 0 ? -1 : ::pread(schedstat_, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = '\0';
    char* end = nullptr;
    std::strtoll(text, &end, 10);
    return std::strtoll(end, nullptr, 10);
  }

  int schedstat_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  qint64 waitInLongest_ = 0;
  qint64 lastCpu_ = 0;
  qint64 longestBusy_ = 0;
  qint64 lastWait_ = 0;
};

}  // namespace tivro::bench
