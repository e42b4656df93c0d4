/*
 * Turns an activation token into a start time and, with the clock, into the played fraction of a
 * video.
 */
#include "features/shell_state/right_panel/playback_progress.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tivro {
namespace {

constexpr qint64 kMicrosecondsFrom = 10'000'000'000'000;  // 10^13
// About 24.8 days; longer runs count as exactly this much.
constexpr qint64 kMaxElapsedMs = qint64(1) << 31;

}  // namespace

std::optional<qint64> parseActivationTokenMs(const QString& token) {
  const QString trimmed = token.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  // For example, "slide-1700000000000000" yields 1700000000000000, which is at least 10^13 and so
  // becomes 1700000000000 ms.
  static const QRegularExpression trailingDigits(QStringLiteral("([0-9]{10,})\\z"));
  const QRegularExpressionMatch match = trailingDigits.match(trimmed);
  bool ok = false;
  const qint64 number = (match.hasMatch() ? match.captured(1) : trimmed).toLongLong(&ok, 10);
  // Neither a non-numeric token nor a number too large for 64 bits gives a start.
  if (!ok) return std::nullopt;
  return number < kMicrosecondsFrom ? number : number / 1000;
}

std::optional<double> computePlaybackProgress(const QString& activationToken, bool autoplay,
                                              std::optional<qint64> durationMs, bool loop, qint64 nowMs) {
  if (!autoplay || !durationMs || *durationMs <= 0) return std::nullopt;
  const std::optional<qint64> startMs = parseActivationTokenMs(activationToken);
  if (!startMs) return std::nullopt;
  // Unsigned: a start far in the past must not overflow the difference.
  const quint64 sinceStart = nowMs > *startMs ? quint64(nowMs) - quint64(*startMs) : 0;
  const qint64 elapsed = qint64(std::min<quint64>(sinceStart, kMaxElapsedMs));
  const double duration = double(*durationMs);
  // With 25000 ms elapsed of a 10000 ms video, looping gives 0.5 and a single run stops at 1.
  if (loop) return double(elapsed % *durationMs) / duration;
  return std::clamp(double(elapsed) / duration, 0.0, 1.0);
}

}  // namespace tivro
