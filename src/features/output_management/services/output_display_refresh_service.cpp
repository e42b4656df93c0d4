/*
 * Queries the display enumerator in sequence, each step under its own time limit, and turns the
 * answers into the operator's display list. The full list comes first, then the primary and the
 * audience default, whose ids are kept if the list contains them. Exceptions end here as an error
 * text in the result, so callers check that field instead of catching.
 */
#include "features/output_management/services/output_display_refresh_service.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/async/errors.h"
#include "platform/async/timeout.h"

namespace tivro {

using namespace std::chrono_literals;

// Both pointers are taken by value, so the coroutine keeps the enumerator and the timers alive
// while it is suspended.
QCoro::Task<OutputDisplayRefreshResult> OutputDisplayRefreshService::refresh(
    std::shared_ptr<DisplayEnumerator> enumerator, std::shared_ptr<TimerSource> timers) {
  try {
    QCoro::Task<QList<PlatformDisplay>> query = withTimeout(enumerator->getAllDisplays(), 2s, *timers);
    const QList<PlatformDisplay> displays = co_await std::move(query);
    std::optional<QString> primaryId;
    std::optional<QString> audienceId;
    // An empty list skips the other two queries and counts as success: no displays and no error.
    if (!displays.isEmpty()) {
      QCoro::Task<std::optional<PlatformDisplay>> primaryQuery =
          withTimeout(enumerator->getPrimaryDisplay(), 1s, *timers);
      std::optional<PlatformDisplay> primary = co_await std::move(primaryQuery);
      if (primary) primaryId = primary->id;
      QCoro::Task<std::optional<PlatformDisplay>> audienceQuery =
          withTimeout(enumerator->getAudienceDefaultDisplay(), 1s, *timers);
      std::optional<PlatformDisplay> audience = co_await std::move(audienceQuery);
      if (audience) audienceId = audience->id;
    }
    OutputDisplayRefreshResult result;
    result.displays = buildVovazovorDisplays(displays, primaryId);
    // The displays can change between the queries, so an id missing from the list is dropped
    // rather than reported.
    for (const OutputDisplayInfo& display : result.displays) {
      if (primaryId && display.displayId == *primaryId) result.primaryDisplayId = primaryId;
      if (audienceId && display.displayId == *audienceId) result.audienceDefaultDisplayId = audienceId;
    }
    // This may still leave none, when the primary display was not found either.
    if (!result.audienceDefaultDisplayId) result.audienceDefaultDisplayId = result.primaryDisplayId;
    co_return result;
  } catch (const TimeoutError&) {
    // A time-out in a later query also discards the list already read; no partial result is
    // returned.
    co_return OutputDisplayRefreshResult{.error = kDisplayDetectionTimedOut};
  } catch (...) {
    co_return OutputDisplayRefreshResult{.error = kDisplayDetectionFailed};
  }
}

QList<OutputDisplayInfo> OutputDisplayRefreshService::buildVovazovorDisplays(
    const QList<PlatformDisplay>& displays, const std::optional<QString>& primaryDisplayId) {
  QList<OutputDisplayInfo> out;
  out.reserve(displays.size());
  for (qsizetype i = 0; i < displays.size(); ++i) {
    const PlatformDisplay& display = displays[i];
    OutputDisplayInfo info;
    info.displayId = display.id;
    // Without a primary id no display is marked, and none gets the suffix.
    info.isPrimary = primaryDisplayId && display.id == *primaryDisplayId;
    info.screenName = displayName(display, i) + (info.isPrimary ? QStringLiteral(" (Primary)") : QString());
    info.resolutionLabel = resolutionLabel(display);
    // An unknown position becomes the desktop origin.
    info.x = display.visiblePosition ? display.visiblePosition->x() : 0;
    info.y = display.visiblePosition ? display.visiblePosition->y() : 0;
    info.width = display.size.width();
    info.height = display.size.height();
    info.displayScaleFactor = display.scaleFactor;
    out.push_back(info);
  }
  return out;
}

// A logical 1536 x 864 at scale 1.25 gives "1920 x 1080"; a missing scale counts as 1.
QString OutputDisplayRefreshService::resolutionLabel(const PlatformDisplay& display) {
  const double scale = display.scaleFactor.value_or(1.0);
  // std::round takes halves away from zero.
  return QStringLiteral("%1 x %2")
      .arg(static_cast<qint64>(std::round(display.size.width() * scale)))
      .arg(static_cast<qint64>(std::round(display.size.height() * scale)));
}

// The pattern is tried on the trimmed name, or on the id when the name is blank. "DISPLAY2"
// becomes "Display 2" and "Projector" stays as it is. A blank name with id "eDP-1" at position 0
// becomes "Display 1".
QString OutputDisplayRefreshService::displayName(const PlatformDisplay& display, qsizetype position) {
  static const QRegularExpression systemName(QStringLiteral("DISPLAY(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
  const QString name = display.name ? display.name->trimmed() : QString();
  const QRegularExpressionMatch match = systemName.match(name.isEmpty() ? display.id.trimmed() : name);
  if (match.hasMatch()) return QStringLiteral("Display ") + match.captured(1);
  if (!name.isEmpty()) return name;
  return QStringLiteral("Display %1").arg(position + 1);
}

const Provider<std::shared_ptr<const OutputDisplayRefreshService>> outputDisplayRefreshServiceProvider(
    [](Ref&) { return std::make_shared<const OutputDisplayRefreshService>(); },
    {.name = "outputDisplayRefreshService"});

}  // namespace tivro
