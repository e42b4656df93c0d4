// The exit hook: the close runs, and the exit goes on within its limit whatever the close does.
#include "database/database_fixture.h"
#include "platform/os/app_exit.h"

#include <QCoreApplication>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <coroutine>
#include <stdexcept>

using namespace tivro;
using namespace tivro::test;

namespace {
// A close that hangs until the test lets it go.
struct Hang {
  std::coroutine_handle<> waiter;
  void release() {
    if (auto h = std::exchange(waiter, {})) h.resume();
  }
  // Awaiters may be copied, so the one awaited points back at the Hang.
  struct Awaiter {
    Hang* hang;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { hang->waiter = h; }
    void await_resume() const noexcept {}
  };
};

QCoro::Task<void> hangOn(Hang& hang) { co_await Hang::Awaiter{&hang}; }

QCoro::Task<void> failLater() {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(1);
  co_await timer;
  throw std::runtime_error("close failed later");
}
}  // namespace

TEST(DatabaseExit, TheHookClosesTheDatabase) {
  QTemporaryDir dir;
  auto database = TivroDatabase::openAtPath(dir.filePath(QStringLiteral("tivro.db")), [] {});
  await(database->select(QStringLiteral("SELECT 1")));
  TivroDatabase* db = database.get();
  TivroDatabase::closeOnAppExit([db] { return db->close(); });
  await(AppExitRequest::of(QCoreApplication::instance()).run());
  EXPECT_TRUE(database->isClosed());
}

TEST(DatabaseExit, AHangingCloseIsAbandonedAtTheLimit) {
  Hang hang;
  bool exited = false;
  const std::function<QCoro::Task<void>()> close = [&] { return hangOn(hang); };
  auto exitTask = [&]() -> QCoro::Task<void> {
    co_await runWithinLimit(close, std::chrono::milliseconds(50));
    exited = true;
  };
  auto running = exitTask();
  EXPECT_FALSE(exited);
  EXPECT_TRUE(waitUntil([&] { return exited; }));
  hang.release();
  await(std::move(running));
}

TEST(DatabaseExit, AFailingCloseDoesNotStopTheExit) {
  const std::function<QCoro::Task<void>()> throwsAtOnce = []() -> QCoro::Task<void> {
    throw std::runtime_error("close failed at once");
  };
  await(runWithinLimit(throwsAtOnce, std::chrono::hours(1)));
  await(runWithinLimit(failLater, std::chrono::hours(1)));
}
