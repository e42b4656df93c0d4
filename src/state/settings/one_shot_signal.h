#pragma once
// A completion without a value that any number of coroutines can wait for; completing it twice
// changes nothing. UI thread only.
#include "platform/async/cancel_waiters.h"
#include "platform/async/detail/completion.h"
#include "platform/state/loaded_store.h"

#include <exception>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>
#include <variant>
#include <vector>

namespace tivro {

class OneShotSignal {
 public:
  OneShotSignal() = default;
  OneShotSignal(const OneShotSignal&) = delete;
  OneShotSignal& operator=(const OneShotSignal&) = delete;
  // Its owner is going: whoever still waits fails with OperationCancelled instead of waiting on.
  ~OneShotSignal() { cancelWaitersLater(std::exchange(waiters_, {})); }

  bool isDone() const { return done_; }
  void complete() {
    if (done_) return;
    done_ = true;
    for (auto& waiter : std::exchange(waiters_, {})) waiter->setValue({});
  }
  QCoro::Task<> wait() {
    if (done_) co_return;
    auto waiter = std::make_shared<detail::Completion<std::monostate>>();
    waiters_.push_back(waiter);
    co_await *waiter;
  }

 private:
  bool done_ = false;
  std::vector<std::shared_ptr<detail::Completion<std::monostate>>> waiters_;
};

}  // namespace tivro

namespace tivro {

// The end of a controller's one initial load: `completed` waits for it however it ended,
// `succeeded` fails with the load's error. How it ended is kept as the one loaded state the
// controller's own state shows. Held in a shared_ptr so a coroutine that outlives its controller
// still has it.
class LoadOutcome {
 public:
  bool isDone() const { return !status_.isLoading(); }
  bool failed() const { return error_ != nullptr; }
  const std::exception_ptr& error() const { return error_; }
  // Loading, loaded, unreadable or failed.
  const LoadedStore& status() const { return status_; }
  void complete() { end(LoadedStore::loaded(), nullptr); }
  void fail(std::exception_ptr error) {
    LoadedStore status = error ? LoadedStore::fromError(error) : LoadedStore::loaded();
    end(std::move(status), std::move(error));
  }
  QCoro::Task<> completed() { return done_.wait(); }
  QCoro::Task<> succeeded() {
    co_await done_.wait();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void end(LoadedStore status, std::exception_ptr error) {
    if (isDone()) return;
    status_ = std::move(status);
    error_ = std::move(error);
    done_.complete();
  }

  LoadedStore status_;
  std::exception_ptr error_;
  OneShotSignal done_;
};

}  // namespace tivro
