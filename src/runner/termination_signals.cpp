/*
 * Turns Unix signals into a Qt signal through a socket pair: the handler writes one byte, the
 * notifier wakes the event loop, and the drain emits one request per byte read. The descriptors
 * are process-wide because a signal handler has no object to reach them through.
 */
#include "runner/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tivro::runner {
namespace {

constexpr std::array kHandled{SIGTERM, SIGINT, SIGHUP};

// The handler only writes the signal's number into a socket the event loop watches.
int wakeFds[2] = {-1, -1};

// Only calls allowed inside a signal handler are made here, and errno is put back so the
// interrupted code does not see it change.
void onSignal(int number) {
  const int saved = errno;
  const char byte = char(number);
  [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  // A second instance, or a failed socketpair, leaves notifier_ null; the destructor then touches
  // nothing.
  if (wakeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) return;
  ::fcntl(wakeFds[1], F_SETFL, ::fcntl(wakeFds[1], F_GETFL) | O_NONBLOCK);
  ::fcntl(wakeFds[0], F_SETFL, ::fcntl(wakeFds[0], F_GETFL) | O_NONBLOCK);
  notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
  // Handlers go in last, when the descriptors they write to are ready.
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kHandled) ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  // Default handling returns before the descriptors close, so no later signal writes to a closed
  // one.
  for (const int number : kHandled) std::signal(number, SIG_DFL);
  delete notifier_;
  ::close(wakeFds[0]);
  ::close(wakeFds[1]);
  wakeFds[0] = wakeFds[1] = -1;
}

void TerminationSignals::drain() {
  char bytes[16];
  ssize_t n = 0;
  while ((n = ::read(wakeFds[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) emit requested(int(bytes[i]));
  }
}

}  // namespace tivro::runner

#include "moc_termination_signals.cpp"
