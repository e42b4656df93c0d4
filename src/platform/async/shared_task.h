#pragma once
// One running operation whose outcome many callers await (a token refresh all requests share):
//
//   SharedTask<Result> refresh_ = SharedTask<Result>::start(doRefresh());
//   Result r = co_await refresh_.wait();   // any number of times, before or after it ends
//
// Waiters resume in the order they began to wait, right after the operation ends. UI thread only.
#include "platform/async/detail/completion.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace tivro {

template <class T>
class SharedTask {
 public:
  SharedTask() = default;

  static SharedTask start(QCoro::Task<T> task) {
    SharedTask shared;
    shared.state_ = std::make_shared<State>();
    drive(shared.state_, std::move(task));
    return shared;
  }

  bool isValid() const { return state_ != nullptr; }
  bool isDone() const { return state_ && state_->done; }
  bool operator==(const SharedTask& other) const { return state_ == other.state_; }

  QCoro::Task<T> wait() const {
    auto state = state_;
    if (!state->done) {
      auto waiter = std::make_shared<detail::Completion<bool>>();
      state->waiters.push_back(waiter);
      co_await *waiter;
    }
    if (state->error) std::rethrow_exception(state->error);
    // A copy for each waiter: co_return moves from what it is given.
    T copy = *state->value;
    co_return copy;
  }

 private:
  struct State {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<std::shared_ptr<detail::Completion<bool>>> waiters;
  };

  static QCoro::Task<> drive(std::shared_ptr<State> state, QCoro::Task<T> task) {
    try {
      state->value.emplace(co_await task);
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done = true;
    for (auto& waiter : std::exchange(state->waiters, {})) waiter->setValue(true);
  }

  std::shared_ptr<State> state_;
};

}  // namespace tivro
