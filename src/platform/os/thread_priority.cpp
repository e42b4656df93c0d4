#include "platform/os/thread_priority.h"

#include <algorithm>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace tivro {

#if defined(__linux__)
namespace {

// On Linux the niceness belongs to each thread, named by its id.
pid_t currentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

int nicenessOf(pid_t thread) {
  errno = 0;
  const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
  return errno == 0 ? value : 0;
}

// Lowers a thread to the background level below `from`; a thread already that low stays.
void lower(pid_t thread, int from) {
  const int target = std::min(from + kBackgroundNiceSteps, 19);
  if (nicenessOf(thread) < target) setpriority(PRIO_PROCESS, static_cast<id_t>(thread), target);
}

std::vector<pid_t> programThreads() {
  std::vector<pid_t> threads;
  DIR* folder = opendir("/proc/self/task");
  if (!folder) return threads;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    threads.push_back(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)));
  }
  closedir(folder);
  std::sort(threads.begin(), threads.end());
  return threads;
}

// Whether the calling thread lowered itself: a pool thread asks before each job.
thread_local bool lowered = false;

}  // namespace

void moveCurrentThreadToBackground() {
  if (std::exchange(lowered, true)) return;
  const pid_t self = currentThreadId();
  lower(self, nicenessOf(self));
}

void moveThreadsStartedDuringToBackground(const std::function<void()>& work) {
  const std::vector<pid_t> before = programThreads();
  const int from = nicenessOf(currentThreadId());
  work();
  for (const pid_t thread : programThreads()) {
    if (!std::binary_search(before.begin(), before.end(), thread)) lower(thread, from);
  }
}

int currentThreadNiceness() { return nicenessOf(currentThreadId()); }

#else

void moveCurrentThreadToBackground() {}
void moveThreadsStartedDuringToBackground(const std::function<void()>& work) { work(); }
int currentThreadNiceness() { return 0; }

#endif

}  // namespace tivro
