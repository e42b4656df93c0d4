/*
 * Makes ids from the clock and a shared random generator, so two made in the same microsecond
 * still differ by their draw unless the draws coincide.
 */
#include "features/slides/models/slide_id.h"

#include <chrono>
#include <mutex>
#include <random>

namespace tivro {

quint32 slideIdRandom() {
  static std::mutex mutex;
  static std::mt19937 generator{[] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937(seed);
  }()};
  // Each draw changes the generator's state, so threads take turns.
  std::lock_guard lock(mutex);
  return static_cast<quint32>(generator());
}

QString generateSlideId(const QString& prefix) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // With prefix "id", 1700000000000000 microseconds and a draw of 255 this gives
  // id_1700000000000000ff.
  return prefix + QLatin1Char('_') + QString::number(micros) + QString::number(slideIdRandom(), 16);
}

}  // namespace tivro
