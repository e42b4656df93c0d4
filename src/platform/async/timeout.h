#pragma once
// Waits for a task for at most a given time:
//
//   try {
//     co_await withTimeout(placement.setLaunchMode(true), 3s, *timers);
//   } catch (const TimeoutError&) {
//     // 3 s passed: go on without the answer
//   }
//
// Fails with TimeoutError exactly when the limit passes on the given timer source (fake time in
// tests). The task itself cannot be stopped: it runs on and its late result is dropped.
#include "platform/async/detail/completion.h"
#include "platform/async/errors.h"
#include "platform/async/timer_source.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace tivro {
namespace detail {
// Static members of a class template, so that the coroutine frames belong to the instantiation
// (GCC warns about frames of free function templates holding a caller's local types).
template <class T>
struct Timeout {
  static QCoro::Task<> forward(QCoro::Task<T> task, std::shared_ptr<Completion<Stored<T>>> outcome) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
        outcome->setValue({});
      } else {
        outcome->setValue(co_await task);
      }
    } catch (...) {
      outcome->setError(std::current_exception());
    }
  }

  static QCoro::Task<T> race(QCoro::Task<T> task, std::chrono::milliseconds limit, TimerSource& timers) {
    auto outcome = std::make_shared<Completion<Stored<T>>>();
    TimerHandle timer =
        timers.singleShot(limit, [outcome] { outcome->setError(std::make_exception_ptr(TimeoutError())); });
    forward(std::move(task), outcome);
    if constexpr (std::is_void_v<T>) {
      co_await *outcome;
    } else {
      co_return co_await *outcome;
    }
  }
};
}  // namespace detail

template <class T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit,
                           TimerSource& timers = *systemTimers()) {
  return detail::Timeout<T>::race(std::move(task), limit, timers);
}

}  // namespace tivro
