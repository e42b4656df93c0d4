/*
 * Polls the caller's predicate about every 20 ms from a coroutine, leaving the thread free to run
 * between checks.
 */
#include "platform/async/work_in_flight.h"

#include <QElapsedTimer>
#include <qcoro/qcorotimer.h>

namespace tivro {

QCoro::Task<> whileBusy(std::function<bool()> busy, std::chrono::milliseconds limit) {
  using namespace std::chrono_literals;
  QElapsedTimer waited;
  waited.start();
  while (busy() && waited.elapsed() < limit.count()) co_await QCoro::sleepFor(20ms);
}

}  // namespace tivro
