#pragma once
// A value that arrives later and that one coroutine awaits. The first completion wins; the
// awaiting coroutine resumes inside `complete`, on the thread that completes it.
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace tivro {

template <typename T>
class AsyncReply {
 public:
  AsyncReply() : state_(std::make_shared<State>()) {}

  // Returns false when it was already complete.
  bool complete(T value) const {
    if (state_->value) return false;
    state_->value = std::move(value);
    if (auto waiting = std::exchange(state_->waiting, nullptr)) waiting.resume();
    return true;
  }
  bool isComplete() const { return state_->value.has_value(); }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->value.has_value(); }
      void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiting = handle; }
      T await_resume() { return std::move(*state->value); }
    };
    return Awaiter{state_};
  }

 private:
  struct State {
    std::optional<T> value;
    std::coroutine_handle<> waiting;
  };
  std::shared_ptr<State> state_;
};

}  // namespace tivro
