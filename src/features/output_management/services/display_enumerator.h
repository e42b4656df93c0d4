#pragma once
// The displays the system reports, behind an interface tests replace.
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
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

// A screen's display id names the monitor, not its place: the output the system names it by,
// the maker, model and serial of its EDID where the system gives them, and for a screen of a
// further X screen "#" and that X screen's number. Moving a monitor or changing its resolution
// or scale keeps its id. UI thread only.
QString displayIdOf(const QScreen& screen);
// The screen with that display id; null when none is connected.
QScreen* screenWithDisplayId(const QString& displayId);

// Qt lays each screen out at its native origin with its size in its own logical pixels; these
// two map rectangles of physical pixels, as the channels carry them, onto that layout.
// The screen a physical rectangle is meant for, among the screens of `current`'s X screen (a
// window cannot leave its X screen by moving): the one it covers, with a one-pixel margin,
// else the one holding its centre; `current` or the primary screen when none does.
QScreen* screenForPhysicalRect(const QRectF& physical, QScreen* current);
// Physical pixels to logical ones on `screen`.
QRect logicalRectOn(const QScreen* screen, const QRectF& physical);

// Qt's screens. Thread: UI thread only.
class QtDisplayEnumerator final : public DisplayEnumerator {
 public:
  QCoro::Task<QList<PlatformDisplay>> getAllDisplays() override;
  QCoro::Task<std::optional<PlatformDisplay>> getPrimaryDisplay() override;
};

extern const Provider<std::shared_ptr<DisplayEnumerator>> displayEnumeratorProvider;

}  // namespace tivro
