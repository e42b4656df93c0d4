#pragma once
// The longest gap between turns of the event loop while the probe lives: how long the UI
// thread would have been unable to answer.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace tivro::bench {

class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  double longestMs() const { return double(longest_) / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

}  // namespace tivro::bench
