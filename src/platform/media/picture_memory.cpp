#include "platform/media/picture_memory.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <set>

namespace tivro {

namespace {

// About the pictures on screen and next up with a deck of full-HD pages live (8 MB each): the
// projector's current, outgoing and next few, the monitors' and the remote's live and preview.
// Software GL keeps a texture of each of the projector's in the process too. Measured with a
// 40-page deck live and stepped: 64 MiB holds the process near 390 MB, 96 MiB near 430, 160 MiB
// near 510.
constexpr qint64 kProcessBudget = 64ll << 20;

}  // namespace

PictureMemory& PictureMemory::process() {
  // Never destroyed: caches that outlive main's objects still find it.
  static PictureMemory* memory = new PictureMemory(kProcessBudget);
  return *memory;
}

quint64 PictureMemory::stamp() {
  static std::atomic<quint64> uses{0};
  return ++uses;
}

PictureMemory::PictureMemory(qint64 budget)
    : budget_(budget), self_(std::make_shared<std::atomic<PictureMemory*>>(this)) {}

PictureMemory::~PictureMemory() { *self_ = nullptr; }

void PictureMemory::setBudget(qint64 budget) {
  budget_ = budget;
  grew();
}

void PictureMemory::grew() {
  if (bytes_.load() <= budget_.load()) return;
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || balanceQueued_.exchange(true)) return;
  // Queued: the account that grew may hold its cache's lock, and the callbacks take them all.
  QMetaObject::invokeMethod(
      application,
      [self = self_] {
        PictureMemory* memory = self->load();
        if (!memory) return;
        memory->balanceQueued_ = false;
        memory->balance();
      },
      Qt::QueuedConnection);
}

void PictureMemory::balance() {
  std::lock_guard lock(mutex_);
  std::set<Account*> spent;  // offered nothing, or let go of nothing
  while (bytes_.load() > budget_.load()) {
    Account* victim = nullptr;
    quint64 oldest = 0;
    for (Account* account : accounts_) {
      if (spent.count(account) || !account->callbacks_.oldest) continue;
      const std::optional<quint64> its = account->callbacks_.oldest();
      if (!its) {
        spent.insert(account);
      } else if (!victim || *its < oldest) {
        victim = account;
        oldest = *its;
      }
    }
    if (!victim) return;
    const qint64 before = victim->bytes();
    victim->callbacks_.dropOldest();
    if (victim->bytes() >= before) spent.insert(victim);
  }
}

PictureMemory::Account::Account(PictureMemory& memory, Callbacks callbacks)
    : memory_(memory), callbacks_(std::move(callbacks)) {
  std::lock_guard lock(memory_.mutex_);
  memory_.accounts_.push_back(this);
}

PictureMemory::Account::~Account() {
  std::lock_guard lock(memory_.mutex_);
  memory_.accounts_.erase(std::remove(memory_.accounts_.begin(), memory_.accounts_.end(), this),
                          memory_.accounts_.end());
  memory_.bytes_ -= bytes_.exchange(0);
}

void PictureMemory::Account::setBytes(qint64 bytes) {
  const qint64 before = bytes_.exchange(bytes);
  memory_.bytes_ += bytes - before;
  if (bytes > before) memory_.grew();
}

}  // namespace tivro
