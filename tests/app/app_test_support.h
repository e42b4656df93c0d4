#pragma once
// Awaiting coroutines from a test body, on real or fake time.
#include "support/test_support.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro::test {

// Where a task ended: its value, or the text of its failure.
template <class T>
struct Settled {
  bool done = false;
  std::optional<T> value;
  std::exception_ptr error;
};
template <>
struct Settled<void> {
  bool done = false;
  bool value = false;
  std::exception_ptr error;
};

template <class T>
QCoro::Task<> settleInto(QCoro::Task<T> task, Settled<T>& out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      out.value = true;
    } else {
      out.value = co_await std::move(task);
    }
  } catch (...) {
    out.error = std::current_exception();
  }
  out.done = true;
}

// Runs the event loop until the task ends (at most `limit`); rethrows its failure. A task that
// outlives its limit goes on running after the test has moved on, so it settles into a record
// it shares rather than into this frame.
template <class T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto settled = std::make_shared<Settled<T>>();
  auto running = [](QCoro::Task<T> task, std::shared_ptr<Settled<T>> into) -> QCoro::Task<> {
    co_await settleInto(std::move(task), *into);
  }(std::move(task), settled);
  if (!waitUntil([&] { return settled->done; }, limit)) throw std::runtime_error("the task did not finish");
  if (settled->error) std::rethrow_exception(settled->error);
  if constexpr (!std::is_void_v<T>) return std::move(*settled->value);
}

}  // namespace tivro::test
