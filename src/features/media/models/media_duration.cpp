/*
 * Turns milliseconds into clock text, adding hours only when there are some.
 */
#include "features/media/models/media_duration.h"

namespace tivro {

std::optional<QString> formatMediaDuration(std::optional<qint64> ms) {
  if (!ms || *ms <= 0) return std::nullopt;
  // Part seconds are dropped: 500 gives "00:00" and 3,599,999 gives "59:59".
  const qint64 seconds = *ms / 1000;
  const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
  const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  if (h == 0) return two(m) + u':' + two(s);
  return QString::number(h) + u':' + two(m) + u':' + two(s);
}

}  // namespace tivro
