#include "features/output_management/services/display_enumerator.h"

#include <QGuiApplication>
#include <QScreen>

namespace tivro {
namespace {

PlatformDisplay platformDisplayOf(const QScreen& screen) {
  const QRect geometry = screen.geometry();
  PlatformDisplay display;
  display.id = QStringLiteral("%1@%2,%3,%4x%5")
                   .arg(screen.name())
                   .arg(geometry.x())
                   .arg(geometry.y())
                   .arg(geometry.width())
                   .arg(geometry.height());
  if (!screen.name().isEmpty()) display.name = screen.name();
  display.size = geometry.size();
  display.visiblePosition = geometry.topLeft();
  display.scaleFactor = screen.devicePixelRatio();
  return display;
}

}  // namespace

QCoro::Task<QList<PlatformDisplay>> QtDisplayEnumerator::getAllDisplays() {
  QList<PlatformDisplay> displays;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    for (const QScreen* screen : QGuiApplication::screens()) displays.push_back(platformDisplayOf(*screen));
  }
  co_return displays;
}

QCoro::Task<std::optional<PlatformDisplay>> QtDisplayEnumerator::getPrimaryDisplay() {
  std::optional<PlatformDisplay> primary;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) primary = platformDisplayOf(*screen);
  }
  co_return primary;
}

}  // namespace tivro
