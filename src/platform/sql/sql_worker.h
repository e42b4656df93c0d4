#pragma once
#include "platform/sql/sqlite_connection.h"

#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tivro {

// The answer of work that answers nothing.
struct SqlDone {};

// What a statement does on the worker with the connection.
// (Coroutines keep such work in a named local: GCC 12 destroys a capturing lambda or an
// aggregate temporary written inside a co_await expression twice.)
template <class T>
using SqlWork = std::function<T(SqliteConnection&)>;

// Tells the owner's thread, once, that a statement found the file damaged.
// Thread affinity: the owner's thread.
struct SqlDamageRelay {
  std::optional<SqlDamage> found;
  std::vector<std::function<void(const SqlDamage&)>> listeners;
  void deliver(const SqlDamage& damage) {
    if (found) return;
    found = damage;
    for (const auto& listener : std::vector(listeners)) listener(damage);
  }
};

// Runs the SQLite work of one database on its own thread, one job at a time, in the order the
// jobs arrive. The thread starts with the first job.
// Thread affinity: post() from any thread; everything else from the owner's thread.
class SqlWorker {
 public:
  // Runs on the worker with the connection; nullptr when the worker stopped before running it.
  using Job = std::function<void(SqliteConnection*)>;

  SqlWorker() = default;
  SqlWorker(const SqlWorker&) = delete;
  SqlWorker& operator=(const SqlWorker&) = delete;
  ~SqlWorker() { stop(); }

  void post(Job job);
  // Lets the running job finish, cancels the queued ones, closes the connection and joins.
  void stop();

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  SqliteConnection connection_;
  std::thread thread_;
};

// The answer of one job, filled in on the worker and taken on the caller's thread. `done`
// and `waiter` are touched only on the caller's thread.
template <class T>
struct SqlReply {
  std::optional<T> value;
  std::optional<SqlError> error;
  bool done = false;
  std::coroutine_handle<> waiter;

  void complete() {
    done = true;
    if (auto h = std::exchange(waiter, {})) h.resume();
  }
};

template <class T>
class SqlReplyAwaiter {
 public:
  explicit SqlReplyAwaiter(std::shared_ptr<SqlReply<T>> reply) : reply_(std::move(reply)) {}
  bool await_ready() const noexcept { return reply_->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { reply_->waiter = h; }
  T await_resume() {
    if (reply_->error) throw *reply_->error;
    return std::move(*reply_->value);
  }

 private:
  std::shared_ptr<SqlReply<T>> reply_;
};

// Wraps `work` into a job whose answer is handed to `context`'s thread.
template <class T>
SqlWorker::Job makeSqlJob(std::shared_ptr<SqlReply<T>> reply, QObject* context, SqlWork<T> work,
                          std::weak_ptr<SqlDamageRelay> relay = {}) {
  return [reply = std::move(reply), context, work = std::move(work), relay](SqliteConnection* connection) mutable {
    if (!connection) {
      reply->error = SqlError(SqlErrorKind::closed, QStringLiteral("The database is closed"));
    } else {
      try {
        reply->value.emplace(work(*connection));
      } catch (const SqlError& e) {
        reply->error = e;
      } catch (const std::exception& e) {
        reply->error = SqlError(SqlErrorKind::sqlite, QString::fromUtf8(e.what()));
      }
      // Told before the answer, so the caller already sees the damage.
      if (connection->takeDamageFound() && connection->damage())
        QMetaObject::invokeMethod(
            context,
            [relay, damage = *connection->damage()] {
              if (auto r = relay.lock()) r->deliver(damage);
            },
            Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(context, [reply] { reply->complete(); }, Qt::QueuedConnection);
  };
}

}  // namespace tivro
