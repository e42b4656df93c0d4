/*
 * Runs the exit hooks side by side and bounds a callback by a time limit. Both rest on FirstOf, a
 * one-shot event held by shared_ptr, so a hook or timer that ends late still finds it alive.
 */
#include "platform/os/app_exit.h"

#include <QCoreApplication>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace tivro {

namespace {
// Whichever comes first of several events; later ones change nothing.
struct FirstOf {
  bool done = false;
  std::coroutine_handle<> waiter;

  void finish() {
    // The flag is set before resuming, so a finish() reached from the resumed coroutine does
    // nothing.
    if (done) return;
    done = true;
    if (auto h = std::exchange(waiter, {})) h.resume();
  }

  struct Awaiter {
    FirstOf& state;
    bool await_ready() const noexcept { return state.done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state.waiter = h; }
    void await_resume() const noexcept {}
  };
};

QCoro::Task<void> finishWhenDone(std::function<QCoro::Task<void>()> callback, std::shared_ptr<FirstOf> state) {
  try {
    co_await callback();
  } catch (...) {
    // An exit proceeds whatever the hook reports.
  }
  state->finish();
}

// The hook is taken by value: the coroutine's frame then keeps the callable and its captures alive
// while it is suspended.
QCoro::Task<void> countDown(AppExitRequest::Hook hook, std::shared_ptr<int> pending, std::shared_ptr<FirstOf> all) {
  try {
    co_await hook();
  } catch (...) {
  }
  if (--*pending == 0) all->finish();
}
}  // namespace

AppExitRequest& AppExitRequest::of(QCoreApplication* app) {
  Q_ASSERT(app);
  if (auto* existing = app->findChild<AppExitRequest*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
  return *new AppExitRequest(app);
}

void AppExitRequest::addHook(Hook hook) { hooks_.push_back(std::move(hook)); }

QCoro::Task<void> AppExitRequest::run() {
  // A copy, so a hook added while these run cannot disturb the loop or the count.
  const std::vector<Hook> hooks = hooks_;
  if (hooks.empty()) co_return;
  // The full count stands before the first hook starts; a hook that completes at once cannot bring
  // it to zero early.
  auto pending = std::make_shared<int>(int(hooks.size()));
  auto all = std::make_shared<FirstOf>();
  for (const Hook& hook : hooks) countDown(hook, pending, all);
  co_await FirstOf::Awaiter{*all};
}

QCoro::Task<void> runWithinLimit(std::function<QCoro::Task<void>()> callback, std::chrono::milliseconds limit) {
  auto state = std::make_shared<FirstOf>();
  QTimer::singleShot(limit, QCoreApplication::instance(), [state] { state->finish(); });
  finishWhenDone(std::move(callback), state);
  co_await FirstOf::Awaiter{*state};
}

}  // namespace tivro
