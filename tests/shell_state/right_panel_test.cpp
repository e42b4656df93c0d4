#include "features/shell_state/right_panel/playback_progress.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

TEST(PlaybackProgress, ActivationTokens) {
  const struct {
    const char* token;
    std::optional<qint64> startMs;
  } cases[] = {
      {"audience_media:key-1:1700000000123456", 1700000000123},
      {"1700000000123456", 1700000000123},
      {"1700000000123", 1700000000123},
      {" 9999999999999 ", 9999999999999},
      {"10000000000000", 10000000000},
      {"1700000000123456:3", std::nullopt},
      {"media:123", std::nullopt},
      {"42", 42},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"x:99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseActivationTokenMs(c.token), c.startMs) << c.token;
}

TEST(PlaybackProgress, FractionOfTheDuration) {
  const qint64 start = 1'700'000'000'000;
  const QString token = "audience_media:k:" + QString::number(start * 1000);
  const struct {
    bool autoplay;
    std::optional<qint64> durationMs;
    bool loop;
    qint64 nowMs;
    std::optional<double> progress;
  } cases[] = {
      {true, 10'000, true, start + 25'000, 0.5},
      {true, 10'000, false, start + 25'000, 1.0},
      {true, 10'000, false, start + 2'500, 0.25},
      {true, 10'000, true, start - 5'000, 0.0},
      {true, 10'000, false, start - 5'000, 0.0},
      {false, 10'000, true, start + 1'000, std::nullopt},
      {true, std::nullopt, true, start + 1'000, std::nullopt},
      {true, 0, true, start + 1'000, std::nullopt},
      {true, 3'000, true, start + (qint64(1) << 40), double((qint64(1) << 31) % 3'000) / 3'000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(computePlaybackProgress(token, c.autoplay, c.durationMs, c.loop, c.nowMs), c.progress);
  }
  EXPECT_EQ(computePlaybackProgress("-1000", true, 1000, false, start), 1.0);
  EXPECT_EQ(computePlaybackProgress("1:2", true, 1000, false, start), std::nullopt);
}

}  // namespace
}  // namespace tivro
