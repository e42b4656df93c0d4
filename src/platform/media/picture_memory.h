#pragma once
// One byte budget over every cache of decoded pictures in the process: the projector's, the
// remote's and the monitors' pictures of scenes, the slide canvases'. Each cache keeps its own
// pictures and tells its account what they weigh; when all of them together are over the budget,
// the least recently used picture of any cache goes first, until they are within it. A picture a
// cache cannot let go (one on screen or next up) is never offered, so the total may stay over
// while such pictures outweigh the budget.
//
//   PictureMemory::Account account(PictureMemory::process(), {.oldest = ..., .dropOldest = ...});
//   account.setBytes(bytes);  // after each change, from any thread
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tivro {

class PictureMemory {
 public:
  // The process's one ledger (lives until the process ends).
  static PictureMemory& process();
  // A use stamp: a later use has a larger one, in every cache alike.
  static quint64 stamp();

  explicit PictureMemory(qint64 budget);
  ~PictureMemory();
  PictureMemory(const PictureMemory&) = delete;
  PictureMemory& operator=(const PictureMemory&) = delete;

  // Both any thread.
  qint64 bytes() const { return bytes_.load(); }
  qint64 budget() const { return budget_.load(); }
  void setBudget(qint64 budget);

  // Lets go of the least recently used pictures over every account until within the budget, or
  // none can go. The accounts' callbacks run here, on the caller's thread (the application's),
  // which holds none of the caches' locks. Runs by itself there, queued, once an account grows
  // past the budget.
  void balance();

  class Account {
   public:
    struct Callbacks {
      // The use stamp of the least recently used picture the cache can let go; none when none.
      std::function<std::optional<quint64>()> oldest;
      // Lets that picture go (and calls setBytes).
      std::function<void()> dropOldest;
    };
    // The callbacks run on the application's thread and take the cache's own lock where others
    // reach it. Destroyed before what they reach: once the destructor returns, no callback runs.
    Account(PictureMemory& memory, Callbacks callbacks);
    ~Account();
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    // What the cache's pictures weigh now. Any thread; never calls back.
    void setBytes(qint64 bytes);
    qint64 bytes() const { return bytes_.load(); }

   private:
    friend class PictureMemory;
    PictureMemory& memory_;
    Callbacks callbacks_;
    std::atomic<qint64> bytes_{0};
  };

 private:
  void grew();

  std::atomic<qint64> budget_;
  std::atomic<qint64> bytes_{0};
  std::atomic<bool> balanceQueued_{false};
  std::shared_ptr<std::atomic<PictureMemory*>> self_;  // cleared when gone, for a queued balance
  std::recursive_mutex mutex_;  // the accounts; held while their callbacks run
  std::vector<Account*> accounts_;
};

}  // namespace tivro
