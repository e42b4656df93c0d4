/*
 * Lets one operation through at a time: acquire() takes the idle queue or waits in line, and the
 * Turn held by the running operation passes the place on when destroyed. The operation shares
 * State, so it outlives the queue if need be.
 */
#include "platform/async/serial_queue.h"

#include <QTimer>

#include "platform/async/cancel_waiters.h"

namespace tivro {

SerialQueue::SerialQueue() : state_(std::make_shared<State>()) {}

SerialQueue::~SerialQueue() {
  state_->closed = true;
  auto waiting = std::exchange(state_->waiting, {});
  cancelWaitersLater({waiting.begin(), waiting.end()});
}

QCoro::Task<> SerialQueue::acquire(std::shared_ptr<State> state) {
  if (state->closed) throw OperationCancelled();
  if (!state->busy) {
    state->busy = true;
    co_return;
  }
  auto turn = std::make_shared<detail::Completion<std::monostate>>();
  state->waiting.push_back(turn);
  co_await *turn;
}

SerialQueue::Turn::~Turn() {
  if (state->closed) return;
  // With waiters present busy stays true until the hand-over, so a new caller lines up behind
  // them.
  if (state->waiting.empty()) {
    state->busy = false;
    return;
  }
  // On the next turn, so that a chain of quick failures never nests on the stack.
  QTimer::singleShot(0, [weak = std::weak_ptr<State>(state)] {
    if (auto state = weak.lock()) state->handOver();
  });
}

void SerialQueue::State::handOver() {
  if (closed) return;
  if (waiting.empty()) {
    busy = false;
    return;
  }
  auto next = waiting.front();
  // Removed before it is resumed, since setValue() starts the next operation right here.
  waiting.pop_front();
  next->setValue({});
}

}  // namespace tivro
