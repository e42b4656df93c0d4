// Background threads sit below the thread that started them: the ones that lower themselves,
// and the ones another library starts while a job runs; no other thread moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>

#include "platform/os/thread_priority.h"

namespace tivro::test {
namespace {

int backgroundLevel(int from) { return std::min(from + kBackgroundNiceSteps, 19); }

// A thread that waits until asked, then reads its own niceness and ends.
class ParkedThread {
 public:
  ParkedThread() : thread_([this] { answer_.set_value((ask_.get_future().wait(), currentThreadNiceness())); }) {}
  ~ParkedThread() {
    if (thread_.joinable()) niceness();
  }
  int niceness() {
    ask_.set_value();
    const int value = answer_.get_future().get();
    thread_.join();
    return value;
  }

 private:
  std::promise<void> ask_;
  std::promise<int> answer_;
  std::thread thread_;
};

TEST(ThreadPriority, AThreadLowersItselfOnceAndTheThreadsItStartsFollow) {
  const int start = currentThreadNiceness();
  int lowered = 0;
  int again = 0;
  int child = 0;
  std::thread([&] {
    moveCurrentThreadToBackground();
    lowered = currentThreadNiceness();
    moveCurrentThreadToBackground();
    again = currentThreadNiceness();
    std::thread([&] { child = currentThreadNiceness(); }).join();
  }).join();
  EXPECT_EQ(lowered, backgroundLevel(start));
  EXPECT_EQ(again, lowered);
  EXPECT_EQ(child, lowered);
  EXPECT_EQ(currentThreadNiceness(), start);
}

TEST(ThreadPriority, OnlyThreadsStartedDuringTheWorkAreLowered) {
  const int start = currentThreadNiceness();
  ParkedThread before;
  std::unique_ptr<ParkedThread> during;
  std::thread ended;
  moveThreadsStartedDuringToBackground([&] {
    during = std::make_unique<ParkedThread>();
    ended = std::thread([] {});
    ended.join();  // gone before the work returns: nothing to lower
  });
  ParkedThread after;
  EXPECT_EQ(currentThreadNiceness(), start);
  EXPECT_EQ(before.niceness(), start);
  EXPECT_EQ(during->niceness(), backgroundLevel(start));
  EXPECT_EQ(after.niceness(), start);
}

}  // namespace
}  // namespace tivro::test
