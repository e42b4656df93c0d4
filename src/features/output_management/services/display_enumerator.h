#pragma once
// The displays the system reports, behind an interface tests replace.
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/os/display_id.h"
#include "platform/state/providers.h"

class QScreen;

namespace tivro {

struct PlatformDisplay {
  QString id{};
  std::optional<QString> name{};
  QSizeF size{};                           // logical pixels
  std::optional<QPointF> visiblePosition{};  // top-left in logical desktop coordinates
  std::optional<double> scaleFactor{};

  bool operator==(const PlatformDisplay&) const = default;
};

class DisplayEnumerator {
 public:
  virtual ~DisplayEnumerator() = default;
  virtual QCoro::Task<QList<PlatformDisplay>> getAllDisplays() = 0;
  virtual QCoro::Task<std::optional<PlatformDisplay>> getPrimaryDisplay() = 0;
  // The display an audience with none of its own takes; the primary one unless told otherwise.
  virtual QCoro::Task<std::optional<PlatformDisplay>> getAudienceDefaultDisplay() { return getPrimaryDisplay(); }
};

// Qt's screens. Thread: UI thread only.
class QtDisplayEnumerator final : public DisplayEnumerator {
 public:
  QCoro::Task<QList<PlatformDisplay>> getAllDisplays() override;
  QCoro::Task<std::optional<PlatformDisplay>> getPrimaryDisplay() override;
  QCoro::Task<std::optional<PlatformDisplay>> getAudienceDefaultDisplay() override;
};

extern const Provider<std::shared_ptr<DisplayEnumerator>> displayEnumeratorProvider;

}  // namespace tivro
