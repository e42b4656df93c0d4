#pragma once
// A completion without a value that any number of coroutines can wait for; completing it twice
// changes nothing. UI thread only.
#include "platform/async/detail/completion.h"

#include <memory>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

namespace tivro {

class OneShotSignal {
 public:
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
