#pragma once
#include <coroutine>
#include <deque>

namespace tivro {

// First-come-first-served access to the connection for coroutines of one thread. A plain
// statement passes when nothing holds the connection and nobody waits before it; a
// transaction (hold) keeps it until release().
// Thread affinity: the database owner's thread.
class SqlGate {
 public:
  bool isFree() const { return !held_ && waiters_.empty(); }

  class Entry {
   public:
    Entry(SqlGate& gate, bool hold) : gate_(gate), hold_(hold) {}
    bool await_ready() {
      if (!gate_.isFree()) return false;
      gate_.held_ = hold_;
      return true;
    }
    void await_suspend(std::coroutine_handle<> h) { gate_.waiters_.push_back({h, hold_}); }
    void await_resume() const noexcept {}

   private:
    SqlGate& gate_;
    bool hold_;
  };

  Entry enter(bool hold) { return Entry(*this, hold); }

  // Lets the waiters in, in order, up to and including the next one that holds.
  void release() {
    held_ = false;
    while (!held_ && !waiters_.empty()) {
      const Waiter next = waiters_.front();
      waiters_.pop_front();
      held_ = next.hold;
      next.handle.resume();
    }
  }

 private:
  struct Waiter {
    std::coroutine_handle<> handle;
    bool hold;
  };
  bool held_ = false;
  std::deque<Waiter> waiters_;
};

}  // namespace tivro
