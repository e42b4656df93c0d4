#pragma once
// Writes the newest version of the edited slide a short while after the last change, one write
// at a time; a failed version stays pending and is tried again after the same delay.
//
//   auto autosave = SlideAutosaveController::create(timers, persist, {.onIdle = ...});
//   autosave->markDirty(slide);          // restarts the 700 ms delay
//   const bool ok = co_await autosave->flush();   // before leaving the slide
//
// A write in progress keeps the controller alive, so the owner may let go of it at any time.
// UI thread only.
#include "features/slides/models/slide.h"
#include "platform/async/timer_source.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tivro {

class SlideAutosaveController : public std::enable_shared_from_this<SlideAutosaveController> {
 public:
  using Persist = std::function<QCoro::Task<>(Slide)>;
  struct Callbacks {
    std::function<void(bool)> onSavingChanged{};
    std::function<void(std::exception_ptr)> onSaveError{};
    std::function<void()> onIdle{};
  };
  static constexpr std::chrono::milliseconds kDebounce{700};
  static constexpr std::chrono::milliseconds kWaitStep{10};

  static std::shared_ptr<SlideAutosaveController> create(std::shared_ptr<TimerSource> timers, Persist persist,
                                                         Callbacks callbacks,
                                                         std::chrono::milliseconds debounce = kDebounce);

  void markDirty(Slide slide);
  // True when nothing is left unwritten. Waits for a running write, then writes what is
  // pending, also a version marked while it waited.
  QCoro::Task<bool> flush();
  // Nothing more is accepted or written; a pending version is dropped.
  void dispose();
  // The view lets go: its callbacks are dropped and what is pending is written without it.
  // True when everything got written.
  QCoro::Task<bool> finishDetached();

  bool hasPending() const { return pending_.has_value(); }
  bool isSaving() const { return saving_; }
  bool isDisposed() const { return disposed_; }
  bool isWaiting() const { return timer_.isActive(); }

 private:
  SlideAutosaveController(std::shared_ptr<TimerSource> timers, Persist persist, Callbacks callbacks,
                          std::chrono::milliseconds debounce);
  static QCoro::Task<bool> flushOf(std::shared_ptr<SlideAutosaveController> self);
  void arm();

  std::shared_ptr<TimerSource> timers_;
  Persist persist_;
  Callbacks callbacks_;
  std::chrono::milliseconds debounce_;
  TimerHandle timer_;
  std::optional<Slide> pending_;
  bool saving_ = false;
  bool disposed_ = false;
};

}  // namespace tivro
