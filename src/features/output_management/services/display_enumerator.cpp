#include "features/output_management/services/display_enumerator.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "shared/settings/display_id.h"

namespace tivro {
namespace {

// Separate X screens each have their own desktop starting at 0, 0, so a screen's name and
// geometry can repeat there (Xvfb names every one "screen"): the number of its desktop, the
// operator's first, tells them apart.
int desktopNumberOf(const QScreen& screen) {
  QList<QList<QScreen*>> desktops;
  if (QScreen* primary = QGuiApplication::primaryScreen()) desktops.push_back(primary->virtualSiblings());
  for (QScreen* other : QGuiApplication::screens()) {
    const bool known = std::any_of(desktops.begin(), desktops.end(),
                                   [other](const QList<QScreen*>& desktop) { return desktop.contains(other); });
    if (!known) desktops.push_back(other->virtualSiblings());
  }
  for (qsizetype i = 0; i < desktops.size(); ++i) {
    if (desktops[i].contains(const_cast<QScreen*>(&screen))) return int(i);
  }
  return 0;
}

// The screen's name, numbered when an earlier screen has the same one.
QString distinctNameOf(const QScreen& screen) {
  int earlier = 0;
  for (const QScreen* other : QGuiApplication::screens()) {
    if (other == &screen) break;
    if (other->name() == screen.name()) ++earlier;
  }
  return earlier == 0 ? screen.name() : QStringLiteral("%1 %2").arg(screen.name()).arg(earlier + 1);
}

PlatformDisplay platformDisplayOf(const QScreen& screen) {
  const QRect geometry = screen.geometry();
  PlatformDisplay display;
  display.id = displayIdOf(screen);
  if (!screen.name().isEmpty()) display.name = distinctNameOf(screen);
  display.size = geometry.size();
  display.visiblePosition = geometry.topLeft();
  display.scaleFactor = screen.devicePixelRatio();
  return display;
}

}  // namespace

QString displayIdOf(const QScreen& screen) {
  auto partsOf = [](const QScreen& of) {
    return DisplayIdParts{.output = of.name(), .manufacturer = of.manufacturer().trimmed(),
                          .model = of.model().trimmed(), .serial = of.serialNumber().trimmed(),
                          .xScreen = desktopNumberOf(of)};
  };
  // Two monitors the system names alike on one X screen (no output names, no EDID) are told
  // apart by their order.
  DisplayIdParts parts = partsOf(screen);
  const QString alike = composeDisplayId(parts);
  int earlier = 0;
  for (const QScreen* other : QGuiApplication::screens()) {
    if (other == &screen) break;
    if (composeDisplayId(partsOf(*other)) == alike) ++earlier;
  }
  if (earlier > 0) parts.output += QStringLiteral(" %1").arg(earlier + 1);
  return composeDisplayId(parts);
}

QScreen* screenWithDisplayId(const QString& displayId) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (displayIdOf(*screen) == displayId) return screen;
  }
  return nullptr;
}

QScreen* screenForPhysicalRect(const QRectF& physical, QScreen* current) {
  const QList<QScreen*> candidates = current ? current->virtualSiblings() : QGuiApplication::screens();
  QScreen* holding = nullptr;
  for (QScreen* screen : candidates) {
    const double dpr = screen->devicePixelRatio();
    const QRectF native(QPointF(screen->geometry().topLeft()), QSizeF(screen->geometry().size()) * dpr);
    if (native.adjusted(-1, -1, 1, 1).toAlignedRect() == physical.toAlignedRect()) return screen;
    if (!holding && native.contains(physical.center())) holding = screen;
  }
  if (holding) return holding;
  return current ? current : QGuiApplication::primaryScreen();
}

QRect logicalRectOn(const QScreen* screen, const QRectF& physical) {
  const double dpr = screen ? screen->devicePixelRatio() : 1.0;
  const QPointF origin = screen ? QPointF(screen->geometry().topLeft()) : QPointF();
  const QPointF topLeft = origin + (physical.topLeft() - origin) / dpr;
  return QRectF(topLeft, physical.size() / dpr).toAlignedRect();
}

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

const Provider<std::shared_ptr<DisplayEnumerator>> displayEnumeratorProvider(
    [](Ref&) -> std::shared_ptr<DisplayEnumerator> { return std::make_shared<QtDisplayEnumerator>(); },
    {.name = "displayEnumerator"});

}  // namespace tivro
