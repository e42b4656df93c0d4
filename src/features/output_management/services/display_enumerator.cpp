/*
 * Converts Qt's screens into plain PlatformDisplay values, so callers hold no QScreen pointer that
 * could dangle after a display is unplugged. The coroutines never suspend: each reads Qt's current
 * screen state and finishes at once. The list and the primary query first check that a GUI
 * application exists.
 */
#include "features/output_management/services/display_enumerator.h"

#include <QGuiApplication>
#include <QScreen>

namespace tivro {
namespace {

// The screen's name, numbered when an earlier screen has the same one.
QString distinctNameOf(const QScreen& screen) {
  // Three screens named "TV" become "TV", "TV 2" and "TV 3"; the count follows Qt's screen order.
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
  // An empty name stays none, which lets the display naming fall back to the id or the list
  // position.
  if (!screen.name().isEmpty()) display.name = distinctNameOf(screen);
  display.size = geometry.size();
  display.visiblePosition = geometry.topLeft();
  display.scaleFactor = screen.devicePixelRatio();
  return display;
}

}  // namespace

QCoro::Task<QList<PlatformDisplay>> QtDisplayEnumerator::getAllDisplays() {
  QList<PlatformDisplay> displays;
  // Under a console application, or none at all, the cast gives null and the list stays empty.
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

// None here makes the refresh service use the primary display instead.
QCoro::Task<std::optional<PlatformDisplay>> QtDisplayEnumerator::getAudienceDefaultDisplay() {
  std::optional<PlatformDisplay> display;
  if (const QScreen* screen = audienceDefaultScreen()) display = platformDisplayOf(*screen);
  co_return display;
}

const Provider<std::shared_ptr<DisplayEnumerator>> displayEnumeratorProvider(
    [](Ref&) -> std::shared_ptr<DisplayEnumerator> { return std::make_shared<QtDisplayEnumerator>(); },
    {.name = "displayEnumerator"});

}  // namespace tivro
