/*
 * Runs Qt's event processing by hand, until a condition holds or for a fixed number of rounds.
 * Both ways send DeferredDelete events explicitly, because processEvents does not deliver them
 * when no event loop is running.
 */
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <cstdio>

namespace tivro::test {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, std::source_location where) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeout.count()) {
      if (timeout >= kPatience)
        std::fprintf(stderr, "waitUntil: gave up after %llds at %s:%u\n", static_cast<long long>(timeout.count() / 1000),
                     where.file_name(), static_cast<unsigned>(where.line()));
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

void drainEvents() {
  // Handling one event can post another, so a single pass may leave work behind; chains longer
  // than five rounds can still remain.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace tivro::test
