#pragma once
// Runs asynchronous operations one after another, in the order they were queued. A failing
// operation does not stop the ones behind it: its caller gets the failure, the next one starts.
//
//   SerialQueue queue_;  // a member of the controller
//   QCoro::Task<> UpdateCheckController::check() {
//     auto alive = guard();
//     const auto state = co_await queue_.run([this]() -> QCoro::Task<UpdateState> { co_return co_await readState(); });
//     if (!alive) co_return;
//     ...
//   }
//
// An operation starts at once when the queue is idle, else on the event-loop turn after the one
// before it ends. When the queue is destroyed, operations that have not started never start;
// their callers get OperationCancelled on a later turn (touch nothing of the destroyed owner
// then). An operation already running goes on to its end. UI thread only.
#include "platform/async/detail/completion.h"
#include "platform/async/errors.h"

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

namespace tivro {

class SerialQueue {
 public:
  SerialQueue();
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  // `operation` is called when its turn comes and returns a QCoro::Task.
  template <class F>
  auto run(F operation) -> std::invoke_result_t<F&> {
    using Task = std::invoke_result_t<F&>;
    auto shared = std::make_shared<F>(std::move(operation));
    return InTurn<typename Task::value_type>::run(state_, [shared] { return (*shared)(); });
  }

  bool isBusy() const { return state_->busy; }
  int waiting() const { return static_cast<int>(state_->waiting.size()); }

 private:
  struct State {
    bool busy = false;
    bool closed = false;
    std::deque<std::shared_ptr<detail::Completion<std::monostate>>> waiting;
    void handOver();
  };
  // Passes the queue on when the operation ends, however it ends.
  struct Turn {
    std::shared_ptr<State> state;
    ~Turn();
  };
  static QCoro::Task<> acquire(std::shared_ptr<State> state);

  // The operation is type-erased and the coroutine is a member of a class template, so that no
  // coroutine frame holds the caller's local types (GCC warns about those in headers).
  template <class R>
  struct InTurn {
    static QCoro::Task<R> run(std::shared_ptr<State> state, std::function<QCoro::Task<R>()> operation) {
      co_await acquire(state);
      Turn turn{state};
      co_return co_await operation();
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace tivro
