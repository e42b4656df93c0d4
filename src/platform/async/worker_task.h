#pragma once
// Runs a function on Qt's global thread pool, or a given one, and awaits its result; unlike a
// bare QFuture, an exception comes back as the one that was thrown, not wrapped in
// QUnhandledException.
//
//   const auto read = [path] { return readBundle(path); };
//   BibleSeedBundle bundle = co_await onWorker(read);
//
// The function must be a named object: GCC 12 destroys a capturing lambda that is a temporary
// inside an awaited expression twice (its captures are released twice and the heap is
// corrupted), so onWorker takes only lvalues and never awaits a lambda itself.
// Header only: a target that uses it links Qt6::Concurrent.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace tivro {
namespace worker_detail {

template <class R>
struct Outcome {
  std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
  std::exception_ptr error;
};

template <class R>
QCoro::Task<R> awaitOutcome(QFuture<Outcome<R>> future) {
  Outcome<R> outcome = co_await future;
  if (outcome.error) std::rethrow_exception(outcome.error);
  if constexpr (!std::is_void_v<R>) co_return std::move(*outcome.value);
}

}  // namespace worker_detail

// Starts `work` on `pool` at once (a copy of it); the task gives its result.
template <class F, class R = std::invoke_result_t<std::remove_reference_t<F>&>>
  requires std::is_lvalue_reference_v<F>
QCoro::Task<R> onWorker(QThreadPool* pool, F&& work) {
  auto job = [work = std::remove_cvref_t<F>(work)]() mutable {
    worker_detail::Outcome<R> o;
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
  };
  QFuture<worker_detail::Outcome<R>> future = QtConcurrent::run(pool, std::move(job));
  return worker_detail::awaitOutcome<R>(std::move(future));
}

// The same on Qt's global pool.
template <class F>
  requires std::is_lvalue_reference_v<F>
auto onWorker(F&& work) {
  return onWorker(QThreadPool::globalInstance(), work);
}

}  // namespace tivro
