#pragma once
// Waits for a coroutine in a test, on a nested event loop. Unlike QCoro::waitFor (0.8), a task
// that fails ends the wait and its exception is thrown here.
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace tivro::test {

namespace detail {
template <class T>
QCoro::Task<void> settleInto(QCoro::Task<T> task, std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>& value,
                             std::exception_ptr& error, bool& done, QEventLoop& loop) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      value.emplace(true);
    } else {
      T result = co_await task;
      value.emplace(std::move(result));
    }
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
  loop.quit();
}
}  // namespace detail

template <class T>
T await(QCoro::Task<T>&& task) {
  QEventLoop loop;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;
  bool done = false;
  detail::settleInto<T>(std::move(task), value, error, done, loop);
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*value);
}

}  // namespace tivro::test
