/*
 * Moves the list into a zero-delay timer's callback, which keeps the waiters alive until each is
 * failed in list order.
 */
#include "platform/async/cancel_waiters.h"

#include <QTimer>

#include "platform/async/errors.h"

namespace tivro {

void cancelWaitersLater(std::vector<std::shared_ptr<detail::Completion<std::monostate>>> waiters) {
  if (waiters.empty()) return;
  QTimer::singleShot(0, [waiters = std::move(waiters)] {
    for (const auto& waiter : waiters) waiter->setError(std::make_exception_ptr(OperationCancelled()));
  });
}

}  // namespace tivro
