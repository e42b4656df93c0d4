/*
 * Turns a run of edits into few writes: markDirty keeps just the latest slide and arms a one-shot
 * timer, and both that timer and flush run flushOf, which drains the slide through the persist
 * callback. The saving flag works as a lock between flushes, and a failed write puts its slide
 * back for another try. finishDetached runs the same drain with the callbacks removed and then
 * disposes, after which markDirty ignores its slide and flush returns false.
 */
#include "features/slides/ui/editor/slide_autosave_controller.h"

#include "platform/log/log.h"
#include "platform/log/logged_task.h"

namespace tivro {

std::shared_ptr<SlideAutosaveController> SlideAutosaveController::create(std::shared_ptr<TimerSource> timers,
                                                                         Persist persist, Callbacks callbacks,
                                                                         std::chrono::milliseconds debounce) {
  // The constructor is private, so make_shared can't reach it. Shared ownership is required
  // because arm and flush ask for weak and shared pointers to this.
  return std::shared_ptr<SlideAutosaveController>(
      new SlideAutosaveController(std::move(timers), std::move(persist), std::move(callbacks), debounce));
}

SlideAutosaveController::SlideAutosaveController(std::shared_ptr<TimerSource> timers, Persist persist,
                                                 Callbacks callbacks, std::chrono::milliseconds debounce)
    : timers_(std::move(timers)), persist_(std::move(persist)), callbacks_(std::move(callbacks)), debounce_(debounce) {}

void SlideAutosaveController::markDirty(Slide slide) {
  if (disposed_) return;
  pending_ = std::move(slide);
  arm();
}

void SlideAutosaveController::arm() {
  // Held weakly, so a waiting timer doesn't keep an abandoned controller alive. Once it fires, the
  // shared pointer is passed as a coroutine parameter and lives in the frame until the write ends.
  std::weak_ptr<SlideAutosaveController> weak = weak_from_this();
  timer_ = timers_->singleShot(debounce_, [weak] {
    if (auto self = weak.lock()) runLogged([](std::shared_ptr<SlideAutosaveController> s) -> QCoro::Task<> {
        QCoro::Task<bool> flushing = flushOf(std::move(s));
        co_await std::move(flushing);
      }(self), QStringLiteral("slideEditor.autosaveFailed"));
  });
}

QCoro::Task<bool> SlideAutosaveController::flush() { return flushOf(shared_from_this()); }

QCoro::Task<bool> SlideAutosaveController::flushOf(std::shared_ptr<SlideAutosaveController> self) {
  if (self->disposed_) co_return false;
  self->timer_.cancel();
  // Nothing suspends between leaving this loop and setting saving_, so two waiting flushes can't
  // both start a write.
  while (self->saving_) {
    co_await self->timers_->sleep(kWaitStep);
    if (self->disposed_) co_return false;
  }
  // A version marked during a write is written too, so a flush fails only on a failed write.
  bool wrote = false;
  while (self->pending_ && !self->disposed_) {
    wrote = true;
    // markDirty during the previous pass armed a timer for the slide that this pass now takes.
    self->timer_.cancel();
    Slide taken = std::move(*self->pending_);
    self->pending_.reset();
    self->saving_ = true;
    if (self->callbacks_.onSavingChanged) self->callbacks_.onSavingChanged(true);
    std::exception_ptr failure;
    try {
      QCoro::Task<> write = self->persist_(taken);
      co_await std::move(write);
    } catch (...) {
      failure = std::current_exception();
    }
    self->saving_ = false;
    if (failure) {
      // A version marked during the failed write is newer and wins; the taken one goes back only
      // into an empty slot.
      if (!self->pending_) self->pending_ = std::move(taken);
      if (self->callbacks_.onSaveError) self->callbacks_.onSaveError(failure);
    }
    if (self->callbacks_.onSavingChanged) self->callbacks_.onSavingChanged(false);
    if (failure) {
      if (self->disposed_) {
        if (self->callbacks_.onIdle) self->callbacks_.onIdle();
      } else {
        self->arm();
      }
      co_return false;
    }
  }
  if (wrote && self->callbacks_.onIdle) self->callbacks_.onIdle();
  co_return !self->pending_;
}

void SlideAutosaveController::dispose() {
  disposed_ = true;
  timer_.cancel();
  pending_.reset();
}

QCoro::Task<bool> SlideAutosaveController::finishDetached() {
  auto self = shared_from_this();
  // Cleared before the first wait, so a write already running can't call back into the view.
  self->callbacks_ = {};
  self->timer_.cancel();
  QCoro::Task<bool> flushing = flushOf(self);
  const bool written = co_await std::move(flushing);
  // Nobody is left to retry a failed version.
  self->dispose();
  if (!written) logEvent(u"slideEditor.detachedWriteFailed");
  co_return written;
}

}  // namespace tivro
