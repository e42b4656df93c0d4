/*
 * Reruns watched queries when their tables change, with at most one run of an entry at a time.
 * Adding and notifying both go through trigger, which starts the loop in runUntilClean or, if the
 * entry is already running, marks it dirty so that the loop goes round again. The shared activity
 * counts running loops, and settled waits for that count to reach zero.
 */
#include "platform/sql/sql_watch_store.h"

#include <utility>

namespace tivro {

quint64 SqlWatchStore::add(std::shared_ptr<Entry> entry) {
  const quint64 id = nextId_++;
  entry->activity = activity_;
  entries_.emplace(id, entry);
  trigger(entry);
  return id;
}

void SqlWatchStore::remove(quint64 id) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
  // A run in progress keeps its own reference to the entry and finishes; the flag stops it from
  // repeating.
  it->second->alive = false;
  entries_.erase(it);
}

void SqlWatchStore::notify(const QStringList& tables) {
  // Copied first: a delivery may add or remove watches.
  std::vector<std::shared_ptr<Entry>> matching;
  for (const auto& [id, entry] : entries_) {
    for (const QString& table : tables) {
      if (entry->tables.contains(table)) {
        matching.push_back(entry);
        break;
      }
    }
  }
  for (const auto& entry : matching) trigger(entry);
}

QCoro::Task<void> SqlWatchStore::settled() {
  if (activity_->running == 0) co_return;
  auto done = std::make_shared<detail::Completion<std::monostate>>();
  activity_->waiters.push_back(done);
  co_await *done;
}

void SqlWatchStore::closeAll() {
  for (auto& [id, entry] : entries_) entry->alive = false;
  entries_.clear();
}

void SqlWatchStore::trigger(const std::shared_ptr<Entry>& entry) {
  if (!entry->alive) return;
  if (entry->running) {
    entry->dirty = true;
    return;
  }
  runUntilClean(entry);
}

QCoro::Task<void> SqlWatchStore::runUntilClean(std::shared_ptr<Entry> entry) {
  entry->running = true;
  // Held by the coroutine itself, so the count can still be lowered after the store is gone.
  const std::shared_ptr<SqlWatchActivity> activity = entry->activity;
  if (activity) ++activity->running;
  do {
    // Cleared before the run, so three changes reported during it lead to one more round, not
    // three.
    entry->dirty = false;
    co_await entry->run();
  } while (entry->dirty && entry->alive);
  entry->running = false;
  if (activity && --activity->running == 0) {
    // Taken first: a waiter resumed here may wait again.
    const auto waiters = std::exchange(activity->waiters, {});
    for (const auto& waiter : waiters) waiter->setValue({});
  }
}

}  // namespace tivro
