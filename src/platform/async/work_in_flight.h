#pragma once
// Work that writes the library and has to end, done or rolled back, before the library closes:
// a stopped import removes its rows after the stop. Such a job holds a WorkInFlight while it
// runs; the close waits, for a moment at most, until none is held.
//
//   const WorkInFlight writing;  // first thing in the import's coroutine
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <functional>

namespace tivro {

class WorkInFlight {
 public:
  WorkInFlight() { held().fetch_add(1, std::memory_order_acq_rel); }
  ~WorkInFlight() { held().fetch_sub(1, std::memory_order_acq_rel); }
  WorkInFlight(const WorkInFlight&) = delete;
  WorkInFlight& operator=(const WorkInFlight&) = delete;

  static bool any() { return held().load(std::memory_order_acquire) > 0; }

 private:
  static std::atomic<int>& held() {
    static std::atomic<int> count{0};
    return count;
  }
};

// Ends once `busy()` is false, or once `limit` has passed: what it waits for was stopped, so
// it ends soon, and a close is never held up for long by work that did not.
QCoro::Task<> whileBusy(std::function<bool()> busy, std::chrono::milliseconds limit);

}  // namespace tivro
