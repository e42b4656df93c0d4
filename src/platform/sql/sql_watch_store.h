#pragma once
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "platform/async/detail/completion.h"

namespace tivro {

// The watched queries of one database. A query runs once when it is added and again each time
// one of the tables it reads is reported changed; a change that arrives while it runs makes it
// run once more afterwards, so the last answer always reflects the last change.
// Thread affinity: the database owner's thread.
// How many of a store's queries run, and who waits for none to.
struct SqlWatchActivity {
  int running = 0;
  std::vector<std::shared_ptr<detail::Completion<std::monostate>>> waiters;
};

class SqlWatchStore {
 public:
  struct Entry {
    QStringList tables;
    std::function<QCoro::Task<void>()> run;  // runs the query and delivers its answer; never throws
    bool alive = true;
    bool running = false;
    bool dirty = false;
    std::shared_ptr<SqlWatchActivity> activity;  // the store's, set when added
  };

  quint64 add(std::shared_ptr<Entry> entry);
  void remove(quint64 id);
  void notify(const QStringList& tables);
  // Completes once no query runs: every change reported before it has been delivered.
  QCoro::Task<void> settled();
  // Stops every query; none delivers again.
  void closeAll();
  std::size_t size() const { return entries_.size(); }

 private:
  static void trigger(const std::shared_ptr<Entry>& entry);
  static QCoro::Task<void> runUntilClean(std::shared_ptr<Entry> entry);

  quint64 nextId_ = 1;
  std::map<quint64, std::shared_ptr<Entry>> entries_;
  std::shared_ptr<SqlWatchActivity> activity_ = std::make_shared<SqlWatchActivity>();
};

}  // namespace tivro
