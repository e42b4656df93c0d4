/*
 * Provides timers on QTimer, and a coroutine sleep() built on the source's own singleShot().
 * startQtTimer() ties the QTimer to a QtTimer owned by the returned handle, so dropping the handle
 * stops the timer.
 */
#include "platform/async/timer_source.h"

#include "platform/async/detail/completion.h"

#include <QTimer>

namespace tivro {

QCoro::Task<> TimerSource::sleep(std::chrono::milliseconds delay) {
  auto done = std::make_shared<detail::Completion<std::monostate>>();
  // The handle must be kept across the await: a discarded one would cancel the timer and the
  // coroutine would never resume.
  TimerHandle timer = singleShot(delay, [done] { done->setValue({}); });
  co_await *done;
}

namespace {

// The QTimer is deleted later: a callback may drop its own handle while the timer is emitting.
struct QtTimer final : TimerHandle::Impl {
  ~QtTimer() override { cancel(); }
  void cancel() override {
    // A second cancel, such as the destructor's after an explicit one, finds null and does
    // nothing.
    if (!timer) return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
  }
  bool isActive() const override { return timer && timer->isActive(); }
  QTimer* timer = nullptr;
};

TimerHandle startQtTimer(std::chrono::milliseconds delay, bool repeat, std::function<void()> callback) {
  auto impl = std::make_shared<QtTimer>();
  impl->timer = new QTimer;
  impl->timer->setTimerType(Qt::PreciseTimer);
  impl->timer->setSingleShot(!repeat);
  QObject::connect(impl->timer, &QTimer::timeout, impl->timer, std::move(callback));
  impl->timer->start(delay);
  return TimerHandle(std::move(impl));
}

}  // namespace

TimerHandle QtTimerSource::singleShot(std::chrono::milliseconds delay, std::function<void()> callback) {
  return startQtTimer(delay, false, std::move(callback));
}

TimerHandle QtTimerSource::periodic(std::chrono::milliseconds interval, std::function<void()> callback) {
  // A repeating QTimer at 0 ms would fire on every pass of the event loop.
  return startQtTimer(std::max(interval, std::chrono::milliseconds(1)), true, std::move(callback));
}

std::shared_ptr<TimerSource> systemTimers() {
  static const auto timers = std::make_shared<QtTimerSource>();
  return timers;
}

const Provider<std::shared_ptr<TimerSource>> timerSourceProvider(
    [](Ref&) { return systemTimers(); }, {.name = "timerSource"});

}  // namespace tivro
