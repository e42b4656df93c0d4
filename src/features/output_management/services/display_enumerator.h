#pragma once
// The displays the system reports, behind an interface tests replace.
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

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
};

// A screen's display id: its name and geometry, and for a screen of a further X screen "#" and
// that X screen's number, so it stays the same across runs while the desktop is arranged the
// same way. UI thread only.
QString displayIdOf(const QScreen& screen);
// The screen with that display id; null when none is connected.
QScreen* screenWithDisplayId(const QString& displayId);

// Qt's screens. Thread: UI thread only.
class QtDisplayEnumerator final : public DisplayEnumerator {
 public:
  QCoro::Task<QList<PlatformDisplay>> getAllDisplays() override;
  QCoro::Task<std::optional<PlatformDisplay>> getPrimaryDisplay() override;
};

extern const Provider<std::shared_ptr<DisplayEnumerator>> displayEnumeratorProvider;

}  // namespace tivro
