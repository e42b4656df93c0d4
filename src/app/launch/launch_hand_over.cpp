#include "app/launch/launch_hand_over.h"

#include "platform/async/timeout.h"
#include "platform/log/log.h"

#include <QEasingCurve>
#include <cmath>

namespace tivro {
namespace {

using namespace std::chrono_literals;
constexpr auto kHandOverLimit = 3000ms;

class HandOverTimeout : public std::runtime_error {
 public:
  HandOverTimeout() : std::runtime_error("launch hand-over") {}
};

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

QCoro::Task<> quietly(QCoro::Task<> operation) {
  try {
    co_await std::move(operation);
  } catch (...) {
  }
}

class HandOver : public std::enable_shared_from_this<HandOver> {
 public:
  HandOver(std::shared_ptr<DesktopLaunchWindow> window, LaunchHandOverTime time)
      : window_(std::move(window)), time_(std::move(time)), startMs_(time_.clock->nowMs()) {}

  QCoro::Task<bool> run(bool reduceMotion, GeneralSettings settings, std::function<QCoro::Task<>()> reveal) {
    auto self = shared_from_this();
    std::exception_ptr unexpected;
    try {
      bool placementFailed = false;
      try {
        co_await beforeDeadline(placeWindow(reduceMotion, settings));
      } catch (...) {
        abandoned_ = true;
        placementFailed = true;
        logError(u"launch.placementFailed", std::current_exception());
      }
      if (placementFailed) {
        try {
          co_await beforeDeadline(placeCentredDefault());
        } catch (...) {
        }
        fallbackEnded_ = true;
      }
      try {
        co_await withTimeout(reveal(), kHandOverLimit, *time_.timers);
      } catch (...) {
        logError(u"launch.revealFailed", std::current_exception());
      }
      if (!reduceMotion) {
        try {
          co_await withTimeout(fade(0, 1, 200ms), kHandOverLimit, *time_.timers);
        } catch (...) {
          logError(u"launch.fadeInFailed", std::current_exception());
        }
      }
    } catch (...) {
      unexpected = std::current_exception();
    }
    abandoned_ = true;
    try {
      co_await withTimeout(window_->setOpacity(1), kHandOverLimit, *time_.timers);
    } catch (...) {
      logError(u"launch.opacityFailed", std::current_exception());
    }
    if (unexpected) std::rethrow_exception(unexpected);
    co_return placedByRunner_;
  }

 private:
  QCoro::Task<> beforeDeadline(QCoro::Task<> operation) {
    const auto left = std::max<qint64>(0, kHandOverLimit.count() - (time_.clock->nowMs() - startMs_));
    try {
      co_await withTimeout(std::move(operation), std::chrono::milliseconds(left), *time_.timers);
    } catch (const TimeoutError&) {
      throw HandOverTimeout();
    }
  }

  QCoro::Task<> fade(double from, double to, std::chrono::microseconds duration) {
    auto self = shared_from_this();
    const int n = fadeStepCount(duration);
    const bool rising = to >= from;
    const QEasingCurve curve = rising ? cubic(0, 0, 0.58, 1) : cubic(0.42, 0, 1, 1);
    const double stepUs = double(duration.count()) / n;
    const int last = rising ? n - 1 : n;
    for (int i = 1; i <= last && !abandoned_; ++i) {
      double t = double(i) / n;
      if (t != 0 && t != 1) t = curve.valueForProgress(t);
      const double opacity = i == n ? to : std::max(0.0, from + t * (to - from));
      co_await window_->setOpacity(opacity);
      // Whole milliseconds on the timer, without drifting from the exact step length.
      const auto before = std::llround((i - 1) * stepUs / 1000);
      const auto after = std::llround(i * stepUs / 1000);
      co_await time_.timers->sleep(std::chrono::milliseconds(after - before));
    }
  }

  QCoro::Task<> placeCentred(std::function<bool()> cancelled) {
    auto self = shared_from_this();
    const bool centred = co_await window_->applyCentred();
    if (cancelled()) co_return;
    if (centred) {
      placedByRunner_ = true;
    } else {
      co_await window_->resizeAndCentre();
    }
  }

  QCoro::Task<> placeCentredDefault() {
    auto self = shared_from_this();
    placedByRunner_ = false;
    auto minSize = quietly(window_->setMinSize());
    auto launchMode = quietly(window_->setLaunchMode(false));
    auto centred = quietly(placeCentred([self] { return self->fallbackEnded_; }));
    co_await std::move(minSize);
    co_await std::move(launchMode);
    co_await std::move(centred);
  }

  QCoro::Task<> placeWindow(bool reduceMotion, GeneralSettings settings) {
    auto self = shared_from_this();
    if (reduceMotion) {
      co_await window_->setOpacity(0);
    } else {
      co_await fade(1, 0, 120ms);
    }
    if (abandoned_) co_return;
    co_await window_->setMinSize();
    if (abandoned_) co_return;
    co_await window_->setLaunchMode(false);
    if (abandoned_) co_return;
    const std::optional<QString>& placement = settings.mainWindowPlacement;
    bool applied = false;
    if (placement && !placement->isEmpty()) applied = co_await window_->applyPlacement(*placement);
    if (abandoned_) co_return;
    placedByRunner_ = applied;
    const LaunchTarget target = chooseLaunchTarget(settings.openWindowMaximized, placement, applied);
    if (target.place == LaunchPlace::centredDefault) {
      co_await placeCentred([self] { return self->abandoned_; });
      if (abandoned_) co_return;
    }
    if (target.maximize) co_await window_->maximize();
  }

  std::shared_ptr<DesktopLaunchWindow> window_;
  LaunchHandOverTime time_;
  qint64 startMs_;
  bool abandoned_ = false;
  bool fallbackEnded_ = false;
  bool placedByRunner_ = false;
};

}  // namespace

QString LaunchTarget::toString() const {
  return QStringLiteral("LaunchTarget(LaunchPlace.%1, maximize: %2)")
      .arg(place == LaunchPlace::restoreSaved ? QStringLiteral("restoreSaved") : QStringLiteral("centredDefault"),
           maximize ? QStringLiteral("true") : QStringLiteral("false"));
}

LaunchTarget chooseLaunchTarget(bool openMaximized, const std::optional<QString>& placement, bool applied) {
  const bool restore = placement && !placement->isEmpty() && applied;
  return {restore ? LaunchPlace::restoreSaved : LaunchPlace::centredDefault, openMaximized};
}

int fadeStepCount(std::chrono::microseconds duration) {
  return std::max<int>(1, int(std::llround(double(duration.count()) / 16000.0)));
}

QCoro::Task<bool> runLaunchHandOver(bool reduceMotion, GeneralSettings settings, std::function<QCoro::Task<>()> reveal,
                                    std::shared_ptr<DesktopLaunchWindow> window, LaunchHandOverTime time) {
  // run() keeps the hand-over alive itself, for as long as any of its steps runs.
  return std::make_shared<HandOver>(std::move(window), std::move(time))
      ->run(reduceMotion, std::move(settings), std::move(reveal));
}

}  // namespace tivro
