/*
 * Answers display queries from a list the test fills in, so code that asks for screens runs
 * without any. The list and primary queries raise their counters at once, wait on the shared fake
 * clock if a delay is set, and read their answers only afterwards, so a test can change them
 * during the wait. The audience query passes to the primary one unless an audience id is set.
 */
#pragma once
// A display enumerator whose answers, and how long they take, the test sets.
#include <QList>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "features/output_management/services/display_enumerator.h"
#include "platform/async/fake_time.h"

namespace tivro::test {

inline PlatformDisplay platformDisplay(const QString& id, std::optional<QString> name = std::nullopt,
                                       QSizeF size = {1920, 1080}, std::optional<double> scale = std::nullopt) {
  return {id, std::move(name), size, QPointF(0, 0), scale};
}

class FakeDisplayEnumerator final : public DisplayEnumerator {
 public:
  explicit FakeDisplayEnumerator(std::shared_ptr<FakeClock> time) : time_(std::move(time)) {}

  QList<PlatformDisplay> displays;
  std::optional<QString> primaryId;
  std::optional<QString> audienceId;  // the audience's default where it is not the primary
  std::chrono::milliseconds listDelay{0};
  std::chrono::milliseconds primaryDelay{0};
  bool failList = false;
  int listCalls = 0;
  int primaryCalls = 0;

  QCoro::Task<QList<PlatformDisplay>> getAllDisplays() override {
    ++listCalls;
    if (listDelay.count() > 0) {
      QCoro::Task<> wait = time_->sleep(listDelay);
      co_await std::move(wait);
    }
    if (failList) throw std::runtime_error("no screens");
    QList<PlatformDisplay> answer = displays;  // GCC 12 moves from a member named in co_return
    co_return answer;
  }
  QCoro::Task<std::optional<PlatformDisplay>> getPrimaryDisplay() override {
    ++primaryCalls;
    if (primaryDelay.count() > 0) {
      QCoro::Task<> wait = time_->sleep(primaryDelay);
      co_await std::move(wait);
    }
    // Stays empty when primaryId is unset or matches no entry; the first display is not taken in
    // its place.
    std::optional<PlatformDisplay> primary;
    for (const PlatformDisplay& display : displays) {
      if (primaryId && display.id == *primaryId) primary = display;
    }
    co_return primary;
  }
  QCoro::Task<std::optional<PlatformDisplay>> getAudienceDefaultDisplay() override {
    if (!audienceId) return getPrimaryDisplay();
    // The display is a parameter, so the coroutine keeps its own copy and needs nothing from the
    // temporary lambda. It is built from the id alone and need not be in displays.
    return [](std::optional<PlatformDisplay> found) -> QCoro::Task<std::optional<PlatformDisplay>> {
      co_return found;
    }(platformDisplay(*audienceId));
  }

 private:
  std::shared_ptr<FakeClock> time_;
};

}  // namespace tivro::test
