#pragma once
// Reads the connected displays and names them for the operator.
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/output_management/models/output_management_state.h"
#include "features/output_management/services/display_enumerator.h"
#include "platform/async/timer_source.h"

namespace tivro {

inline const QString kDisplayDetectionTimedOut = QStringLiteral("Display detection timed out.");
inline const QString kDisplayDetectionFailed = QStringLiteral("Could not read connected displays.");

struct OutputDisplayRefreshResult {
  QList<OutputDisplayInfo> displays{};
  std::optional<QString> primaryDisplayId{};  // only when that display is in the list
  std::optional<QString> audienceDefaultDisplayId{};  // the same; the primary one where none other is
  std::optional<QString> error{};             // only when the refresh failed

  bool operator==(const OutputDisplayRefreshResult&) const = default;
};

// Stateless; one constant instance serves the program.
class OutputDisplayRefreshService {
 public:
  // Never fails: the display query gets 2 s and the primary-display query 1 s; a time-out or
  // error gives no displays and one of the two texts above.
  static QCoro::Task<OutputDisplayRefreshResult> refresh(std::shared_ptr<DisplayEnumerator> enumerator,
                                                         std::shared_ptr<TimerSource> timers);

  static QList<OutputDisplayInfo> buildVovazovorDisplays(const QList<PlatformDisplay>& displays,
                                                         const std::optional<QString>& primaryDisplayId);
  // Logical size times the scale factor, rounded: "1920 x 1080".
  static QString resolutionLabel(const PlatformDisplay& display);
  // "Display N" for system names ending in DISPLAYN, else the name, else "Display <i + 1>".
  static QString displayName(const PlatformDisplay& display, qsizetype position);
};

extern const Provider<std::shared_ptr<const OutputDisplayRefreshService>> outputDisplayRefreshServiceProvider;

}  // namespace tivro
