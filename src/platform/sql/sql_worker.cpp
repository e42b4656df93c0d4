#include "platform/sql/sql_worker.h"

namespace tivro {

void SqlWorker::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.push_back(std::move(job));
      if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
      job = nullptr;
    }
  }
  // Woken after the lock is let go, so that the worker does not wake only to wait for it.
  if (!job) {
    wake_.notify_one();
    return;
  }
  job(nullptr);
}

void SqlWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
  connection_.close();
}

void SqlWorker::loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job(&connection_);
  }
  std::deque<Job> cancelled;
  {
    std::lock_guard lock(mutex_);
    cancelled.swap(queue_);
  }
  for (Job& job : cancelled) job(nullptr);
  connection_.close();
}

}  // namespace tivro
