#pragma once
// Runs a function on Qt's global thread pool and awaits its result; unlike a bare QFuture, an
// exception comes back as the one that was thrown, not wrapped in QUnhandledException.
//
//   BibleSeedBundle bundle = co_await onWorker([path] { return readBundle(path); });
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace tivro {

template <class F, class R = std::invoke_result_t<F&>>
QCoro::Task<R> onWorker(F work) {
  struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
    std::exception_ptr error;
  };
  Outcome outcome = co_await QtConcurrent::run([work = std::move(work)]() mutable {
    Outcome o;
    try {
      if constexpr (std::is_void_v<R>) {
        work();
        o.value.emplace(true);
      } else {
        o.value.emplace(work());
      }
    } catch (...) {
      o.error = std::current_exception();
    }
    return o;
  });
  if (outcome.error) std::rethrow_exception(outcome.error);
  if constexpr (!std::is_void_v<R>) co_return std::move(*outcome.value);
}

}  // namespace tivro
