#pragma once
// Long work stops when the program closes or its operator cancels it. The close calls
// `WorkerStop::stopAll()`; a job takes a WorkerStop when it is made, on the thread that starts
// it, and calls `throwIfStopped()` between its items: OperationCancelled once a close came after
// it was made, or once `stop()` was called on it or a copy (a Cancel). The pool then empties at
// once, so the process ends without waiting out work whose result nobody will read. Jobs made
// after a close run as usual.
//
//   const auto build = [texts, stop = WorkerStop()] { for (...) { stop.throwIfStopped(); ... } };
//
// An import takes `WorkerStop::forImport()`: it stops the moment the operator closes
// (`stopImports()`), and rolls back while the close writes what it keeps, where other work (a
// backup the close still sends) stops only once the close has flushed it.
#include <QtGlobal>

#include <atomic>
#include <memory>

#include "platform/async/errors.h"

namespace tivro {

class WorkerStop {
 public:
  WorkerStop()
      : generation_(generation().load(std::memory_order_acquire)), cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

  static WorkerStop forImport() {
    WorkerStop stop;
    stop.importGeneration_ = importGeneration().load(std::memory_order_acquire);
    return stop;
  }

  bool stopped() const {
    return cancelled_->load(std::memory_order_acquire) || generation().load(std::memory_order_acquire) != generation_ ||
           (importGeneration_ != kNotAnImport && importGeneration().load(std::memory_order_acquire) != importGeneration_);
  }
  void throwIfStopped() const {
    if (stopped()) throw OperationCancelled();
  }
  // Stops this job (and every copy of this WorkerStop), not others.
  void stop() const { cancelled_->store(true, std::memory_order_release); }

  // Every WorkerStop made so far is stopped.
  static void stopAll() {
    stopImports();
    generation().fetch_add(1, std::memory_order_acq_rel);
  }
  // Every import's WorkerStop made so far is stopped.
  static void stopImports() { importGeneration().fetch_add(1, std::memory_order_acq_rel); }
  // Whether a close has begun (it stops the imports first): work whose result only the open
  // window would show is not begun after it.
  static bool closeBegun() { return importGeneration().load(std::memory_order_acquire) > 0; }

 private:
  static constexpr quint64 kNotAnImport = ~quint64(0);
  static std::atomic<quint64>& generation() {
    static std::atomic<quint64> value{0};
    return value;
  }
  static std::atomic<quint64>& importGeneration() {
    static std::atomic<quint64> value{0};
    return value;
  }

  quint64 generation_;
  quint64 importGeneration_ = kNotAnImport;
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

}  // namespace tivro
