#pragma once
// The injectable wall clock. Code that needs "now" reads it from the container, so tests can
// put a FakeClock in its place:
//
//   const qint64 now = ref.read(clockProvider)->nowMs();
//   ProviderContainer test(fakeTimeOverrides(fake));  // see fake_time.h
#include "platform/state/providers.h"

#include <QtGlobal>
#include <memory>

namespace tivro {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual qint64 nowMs() const = 0;  // epoch milliseconds
  virtual qint64 nowUs() const { return nowMs() * 1000; }  // epoch microseconds
};

class SystemClock final : public Clock {
 public:
  qint64 nowMs() const override;
  qint64 nowUs() const override;
};

// The system clock, for code outside any container.
std::shared_ptr<Clock> systemClock();

extern const Provider<std::shared_ptr<Clock>> clockProvider;

}  // namespace tivro
