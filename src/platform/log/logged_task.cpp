/*
 * Awaits the task inside a wrapper coroutine that catches whatever it throws. The parameters are
 * values, so they live in the coroutine's frame across suspensions.
 */
#include "platform/log/logged_task.h"

namespace tivro {

QCoro::Task<> runLogged(QCoro::Task<> task, QString event, LogFields fields) {
  try {
    co_await std::move(task);
  } catch (...) {
    logError(event, std::current_exception(), std::move(fields));
  }
}

}  // namespace tivro
