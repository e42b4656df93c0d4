/*
 * Reads the system's wall clock and offers one shared instance of it, both directly and through
 * the provider.
 */
#include "platform/async/clock.h"

#include <chrono>

namespace tivro {

qint64 SystemClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 SystemClock::nowUs() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<Clock> systemClock() {
  // Built on the first call; later callers share the same instance.
  static const auto clock = std::make_shared<SystemClock>();
  return clock;
}

const Provider<std::shared_ptr<Clock>> clockProvider([](Ref&) { return systemClock(); }, {.name = "clock"});

}  // namespace tivro
