#include "features/production_tools/models/production_runtime_state.h"

#include <algorithm>

namespace tivro {

QString runtimeMessageVariantName(RuntimeMessageVariant variant) {
  switch (variant) {
    case RuntimeMessageVariant::accent: return QStringLiteral("accent");
    case RuntimeMessageVariant::warning: return QStringLiteral("warning");
    case RuntimeMessageVariant::info: break;
  }
  return QStringLiteral("info");
}

QString formatCountdown(qint64 milliseconds, bool hours) {
  const bool past = milliseconds < 0;
  qint64 seconds = past ? (-milliseconds) / 1000 : (milliseconds + 999) / 1000;
  seconds = std::clamp<qint64>(seconds, 0, 86400);
  const QString sign = past ? QStringLiteral("+") : QString();
  auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
  if (!hours) return sign + two(seconds / 60) + QLatin1Char(':') + two(seconds % 60);
  return sign + QString::number(seconds / 3600) + QLatin1Char(':') + two((seconds / 60) % 60) +
         QLatin1Char(':') + two(seconds % 60);
}

}  // namespace tivro
