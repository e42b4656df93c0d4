/*
 * Moves the launch window to the main window's size and place while it is faded out, then reveals
 * the application in it and fades it back in. runLaunchHandOver builds the shared state and calls
 * runGuarded, which wraps runHandOver: placeWindow first, placeCentredDefault if that fails or
 * runs out of time, then the reveal. A failure in one of these stages is caught, so the next still
 * runs, and setting full opacity comes last. Flags in the shared state tell a step that resumes
 * late to stop.
 */
#include "app/launch/launch_hand_over.h"

#include "platform/async/timeout.h"
#include "platform/log/log.h"

#include <QEasingCurve>
#include <cmath>

namespace tivro {
namespace {

using namespace std::chrono_literals;
// Applied separately to the placement, the fallback, the reveal, the fade-in and the final
// opacity, so a whole hand-over can take longer than this.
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

// One hand-over's state, shared by its steps: a step the deadline overtook may still be running.
struct HandOverState {
  std::shared_ptr<DesktopLaunchWindow> window;
  LaunchHandOverTime time;
  qint64 startMs = 0;
  // Set when the placement fails and again when the hand-over ends; placeWindow and fade stop at
  // their next check of it.
  bool abandoned = false;
  // The fallback runs with abandoned already set, so it needs a stop flag of its own.
  bool fallbackEnded = false;
  // The hand-over's result: true only after applyPlacement or applyCentred reported success, not
  // after resizeAndCentre.
  bool placedByRunner = false;
};
using State = std::shared_ptr<HandOverState>;

// The time left counts from fromMs: 400 ms after it the operation gets 2600 ms, and beyond 3000 ms
// it gets 0, not a negative time.
QCoro::Task<> beforeDeadline(State s, QCoro::Task<> operation, qint64 fromMs) {
  const auto left = std::max<qint64>(0, kHandOverLimit.count() - (s->time.clock->nowMs() - fromMs));
  bool timedOut = false;
  try {
    co_await withTimeout(std::move(operation), std::chrono::milliseconds(left), *s->time.timers);
  } catch (const TimeoutError&) {
    timedOut = true;
  }
  if (timedOut) throw HandOverTimeout();
}

QCoro::Task<> fade(State s, double from, double to, std::chrono::microseconds duration) {
  const int n = fadeStepCount(duration);
  const bool rising = to >= from;
  const QEasingCurve curve = rising ? cubic(0, 0, 0.58, 1) : cubic(0.42, 0, 1, 1);
  const double stepUs = double(duration.count()) / n;
  // A rising fade leaves out its last step: of the 13 for 200 ms it sets 12, and runGuarded sets
  // the final 1. A falling fade runs them all and ends exactly at its target.
  const int last = rising ? n - 1 : n;
  for (int i = 1; i <= last && !s->abandoned; ++i) {
    double t = double(i) / n;
    if (t != 0 && t != 1) t = curve.valueForProgress(t);
    const double opacity = i == n ? to : std::max(0.0, from + t * (to - from));
    co_await s->window->setOpacity(opacity);
    // Whole milliseconds on the timer, without drifting from the exact step length.
    const auto before = std::llround((i - 1) * stepUs / 1000);
    // With 13 steps in 200 ms the marks round to 15, 31 and 46 ms, so the first sleeps are 15, 16
    // and 15 ms.
    const auto after = std::llround(i * stepUs / 1000);
    co_await s->time.timers->sleep(std::chrono::milliseconds(after - before));
  }
}

QCoro::Task<> placeCentred(State s, std::function<bool()> cancelled) {
  const bool centred = co_await s->window->applyCentred();
  if (cancelled()) co_return;
  if (centred) {
    s->placedByRunner = true;
  } else {
    co_await s->window->resizeAndCentre();
  }
}

std::function<bool()> fallbackEndedTest(State s) {
  return [s] { return s->fallbackEnded; };
}
std::function<bool()> abandonedTest(State s) {
  return [s] { return s->abandoned; };
}

QCoro::Task<> placeCentredDefault(State s) {
  // placeWindow may have set this before it failed, for example when maximize threw after a saved
  // placement was applied.
  s->placedByRunner = false;
  co_await quietly(s->window->setMinSize());
  // Still in launch mode the window keeps its launch size, and no resize would take.
  co_await quietly(s->window->setLaunchMode(false));
  if (s->fallbackEnded) co_return;
  co_await quietly(placeCentred(s, fallbackEndedTest(s)));
}

QCoro::Task<> placeWindow(State s, bool reduceMotion, GeneralSettings settings) {
  if (reduceMotion) {
    co_await s->window->setOpacity(0);
  } else {
    co_await fade(s, 1, 0, 120ms);
  }
  // Checked before the hold, so a fade that ends late cannot hold the content again after
  // runHandOver has released it.
  if (s->abandoned) co_return;
  s->window->holdContent(true);
  co_await s->window->setMinSize();
  if (s->abandoned) co_return;
  co_await s->window->setLaunchMode(false);
  if (s->abandoned) co_return;
  const std::optional<QString> placement = settings.mainWindowPlacement;
  bool applied = false;
  if (placement && !placement->isEmpty()) applied = co_await s->window->applyPlacement(*placement);
  if (s->abandoned) co_return;
  s->placedByRunner = applied;
  const LaunchTarget target = chooseLaunchTarget(settings.openWindowMaximized, placement, applied);
  if (target.place == LaunchPlace::centredDefault) {
    co_await placeCentred(s, abandonedTest(s));
    if (s->abandoned) co_return;
  }
  if (target.maximize) co_await s->window->maximize();
}

QCoro::Task<bool> runHandOver(State s, bool reduceMotion, GeneralSettings settings,
                              std::function<QCoro::Task<>()> reveal) {
  // The fallback has to wait on coroutines, which C++ does not allow inside a catch block, so the
  // handler only notes the failure.
  bool placementFailed = false;
  try {
    co_await beforeDeadline(s, placeWindow(s, reduceMotion, settings), s->startMs);
  } catch (...) {
    s->abandoned = true;
    placementFailed = true;
    logError(u"launch.placementFailed", std::current_exception());
  }
  if (placementFailed) {
    try {
      // A limit of its own: on a busy machine the step that gave up took all of the first one.
      co_await beforeDeadline(s, placeCentredDefault(s), s->time.clock->nowMs());
    } catch (...) {
    }
    // Stops a fallback that outlived its limit from centring the window once the reveal is under
    // way.
    s->fallbackEnded = true;
  }
  s->window->holdContent(false);
  try {
    co_await withTimeout(reveal(), kHandOverLimit, *s->time.timers);
  } catch (...) {
    logError(u"launch.revealFailed", std::current_exception());
  }
  if (!reduceMotion) {
    try {
      // After a failed placement abandoned is already set, so this fade changes nothing and
      // runGuarded brings the window to full opacity in one step.
      co_await withTimeout(fade(s, 0, 1, 200ms), kHandOverLimit, *s->time.timers);
    } catch (...) {
      logError(u"launch.fadeInFailed", std::current_exception());
    }
  }
  co_return s->placedByRunner;
}

QCoro::Task<bool> runGuarded(State s, bool reduceMotion, GeneralSettings settings,
                             std::function<QCoro::Task<>()> reveal) {
  std::exception_ptr unexpected;
  bool placed = false;
  try {
    placed = co_await runHandOver(s, reduceMotion, std::move(settings), std::move(reveal));
  } catch (...) {
    unexpected = std::current_exception();
  }
  // Set before the opacity below, so a fade that timed out does not go on to lower it again.
  s->abandoned = true;
  s->window->holdContent(false);
  try {
    co_await withTimeout(s->window->setOpacity(1), kHandOverLimit, *s->time.timers);
  } catch (...) {
    logError(u"launch.opacityFailed", std::current_exception());
  }
  // Passed on only now, so that even an unexpected error leaves the window drawn and its opacity
  // restored as far as possible.
  if (unexpected) std::rethrow_exception(unexpected);
  co_return placed;
}

}  // namespace

QString LaunchTarget::toString() const {
  return QStringLiteral("LaunchTarget(LaunchPlace.%1, maximize: %2)")
      .arg(place == LaunchPlace::restoreSaved ? QStringLiteral("restoreSaved") : QStringLiteral("centredDefault"),
           maximize ? QStringLiteral("true") : QStringLiteral("false"));
}

// Maximizing does not depend on the place: a restored window and a centred one are both maximized
// when the setting asks for it.
LaunchTarget chooseLaunchTarget(bool openMaximized, const std::optional<QString>& placement, bool applied) {
  const bool restore = placement && !placement->isEmpty() && applied;
  return {restore ? LaunchPlace::restoreSaved : LaunchPlace::centredDefault, openMaximized};
}

int fadeStepCount(std::chrono::microseconds duration) {
  // One step for about every 16 ms: 120 ms gives 7.5, rounded to 8. The minimum of 1 keeps fade
  // from dividing by zero.
  return std::max<int>(1, int(std::llround(double(duration.count()) / 16000.0)));
}

QCoro::Task<bool> runLaunchHandOver(bool reduceMotion, GeneralSettings settings, std::function<QCoro::Task<>()> reveal,
                                    std::shared_ptr<DesktopLaunchWindow> window, LaunchHandOverTime time) {
  auto state = std::make_shared<HandOverState>();
  state->window = std::move(window);
  state->time = std::move(time);
  // Taken before the fade-out begins, so the fade counts towards the placement's limit.
  state->startMs = state->time.clock->nowMs();
  // A fade nobody can see (no compositor) is not waited for: the opacity goes straight to 0 and
  // back to 1, as with reduced motion.
  const bool fadesSkipped = reduceMotion || !state->window->opacityShows();
  return runGuarded(state, fadesSkipped, std::move(settings), std::move(reveal));
}

}  // namespace tivro
