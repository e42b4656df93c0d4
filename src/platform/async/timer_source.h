#pragma once
// The injectable timer source: one-shot and periodic timers, and sleep(). Controllers take it
// from the container so that tests run on fake time (FakeClock, fake_time.h):
//
//   auto timers = ref.read(timerSourceProvider);
//   saveTimer_ = timers->singleShot(180ms, [this] { persist(); });  // the handle owns the timer
//   co_await timers->sleep(50ms);
//
// A timer stops when its handle is cancelled or destroyed, so a member handle never fires into a
// destroyed owner. Qt timers are precise (no coalescing). UI thread only.
#include "platform/state/providers.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tivro {

class TimerHandle {
 public:
  struct Impl {
    virtual ~Impl() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
  };

  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  TimerHandle(TimerHandle&&) noexcept = default;
  TimerHandle& operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      impl_ = std::move(other.impl_);
    }
    return *this;
  }
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { cancel(); }

  void cancel() {
    if (auto impl = std::exchange(impl_, nullptr)) impl->cancel();
  }
  // A one-shot timer stops being active once it has fired.
  bool isActive() const { return impl_ && impl_->isActive(); }

 private:
  std::shared_ptr<Impl> impl_;
};

class TimerSource {
 public:
  virtual ~TimerSource() = default;
  [[nodiscard]] virtual TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
  [[nodiscard]] virtual TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) = 0;

  // Completes after `delay`.
  QCoro::Task<> sleep(std::chrono::milliseconds delay);
};

class QtTimerSource final : public TimerSource {
 public:
  TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
  TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) override;
};

// Real timers, for code outside any container.
std::shared_ptr<TimerSource> systemTimers();

extern const Provider<std::shared_ptr<TimerSource>> timerSourceProvider;

}  // namespace tivro
