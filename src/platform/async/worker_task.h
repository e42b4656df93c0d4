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
// A close (`WorkerStop::stopAll`) after the call and before a pool thread takes the job up ends
// it unstarted with OperationCancelled: nobody waits for its result any more. A job of several
// steps takes that same stop as its argument and checks it between them:
//
//   const auto pack = [rows](const WorkerStop& stop) { for (...) { stop.throwIfStopped(); ... } };
//
// Header only: a target that uses it links Qt6::Concurrent.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

#include "platform/async/worker_stop.h"

namespace tivro {
namespace worker_detail {

template <class R>
struct Outcome {
  std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
  std::exception_ptr error;
};

// What the job gives, called with the stop or without.
template <class F>
using Result = typename std::conditional_t<std::is_invocable_v<F&, const WorkerStop&>,
                                           std::invoke_result<F&, const WorkerStop&>, std::invoke_result<F&>>::type;

template <class F>
decltype(auto) run(F& work, const WorkerStop& stop) {
  if constexpr (std::is_invocable_v<F&, const WorkerStop&>) {
    return work(stop);
  } else {
    return work();
  }
}

template <class R>
QCoro::Task<R> awaitOutcome(QFuture<Outcome<R>> future) {
  Outcome<R> outcome = co_await future;
  if (outcome.error) std::rethrow_exception(outcome.error);
  if constexpr (!std::is_void_v<R>) co_return std::move(*outcome.value);
}

}  // namespace worker_detail

// Starts `work` on `pool` at once (a copy of it); the task gives its result.
template <class F, class R = worker_detail::Result<std::remove_cvref_t<F>>>
  requires std::is_lvalue_reference_v<F>
QCoro::Task<R> onWorker(QThreadPool* pool, F&& work) {
  auto job = [work = std::remove_cvref_t<F>(work), stop = WorkerStop()]() mutable {
    worker_detail::Outcome<R> o;
    try {
      stop.throwIfStopped();
      if constexpr (std::is_void_v<R>) {
        worker_detail::run(work, stop);
        o.value.emplace(true);
      } else {
        o.value.emplace(worker_detail::run(work, stop));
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
