#include "platform/sql/sql_watch_store.h"

namespace tivro {

quint64 SqlWatchStore::add(std::shared_ptr<Entry> entry) {
  const quint64 id = nextId_++;
  entries_.emplace(id, entry);
  trigger(entry);
  return id;
}

void SqlWatchStore::remove(quint64 id) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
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
  do {
    entry->dirty = false;
    co_await entry->run();
  } while (entry->dirty && entry->alive);
  entry->running = false;
}

}  // namespace tivro
