#pragma once
// A one-shot result that one coroutine can co_await; the first setValue/setError wins and resumes
// the waiting coroutine at once. Shared by the async helpers; hold it in a shared_ptr.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace tivro::detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
class Completion : public std::enable_shared_from_this<Completion<T>> {
 public:
  bool isDone() const { return result_.index() != 0; }

  void setValue(T value) { finish(std::variant<std::monostate, T, std::exception_ptr>(std::in_place_index<1>, std::move(value))); }
  void setError(std::exception_ptr error) {
    finish(std::variant<std::monostate, T, std::exception_ptr>(std::in_place_index<2>, error));
  }

  auto operator co_await() {
    struct Awaiter {
      std::shared_ptr<Completion> self;
      bool await_ready() const noexcept { return self->isDone(); }
      void await_suspend(std::coroutine_handle<> waiter) noexcept { self->waiter_ = waiter; }
      T await_resume() {
        if (auto* error = std::get_if<2>(&self->result_)) std::rethrow_exception(*error);
        return std::move(std::get<1>(self->result_));
      }
    };
    return Awaiter{this->shared_from_this()};
  }

 private:
  void finish(std::variant<std::monostate, T, std::exception_ptr> result) {
    if (isDone()) return;
    result_ = std::move(result);
    if (auto waiter = std::exchange(waiter_, {})) waiter.resume();
  }

  std::variant<std::monostate, T, std::exception_ptr> result_;
  std::coroutine_handle<> waiter_;
};

}  // namespace tivro::detail
