/*
 * Maps rectangles between Qt's logical coordinates and physical pixels, and picks a screen by
 * overlap or by cursor distance. Both mappings scale about the screen's own origin, which stays
 * unscaled, so a rectangle must be paired with the screen it belongs to. The Monitor snapshots are
 * built from the same mapping, and the overlap search compares against them. Nothing is cached:
 * the screens are read from Qt again at each call.
 */
#include "runner/screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tivro::runner {
namespace {

// The floor of 0.01 keeps toLogical from dividing by zero; a null screen counts as unscaled.
double ratioOf(const QScreen* screen) { return screen ? std::max(screen->devicePixelRatio(), 0.01) : 1.0; }

// Edges are widened to 64 bits before the subtraction, so far-apart rectangles do not overflow it.
// Rectangles that merely touch overlap by 0.
qint64 areaOfOverlap(const PixelRect& a, const PixelRect& b) {
  const qint64 w = qint64(std::min(a.right, b.right)) - std::max(a.left, b.left);
  const qint64 h = qint64(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
  return (w > 0 && h > 0) ? w * h : 0;
}

}  // namespace

int screenDpi(const QScreen* screen) { return int(roundHalfAway(96.0 * ratioOf(screen))); }

// With the origin at x 1920 and a ratio of 1.5, logical x 2020 becomes 1920 + 150 = 2070. Width is
// rounded apart from position, so a window keeps its physical size wherever it stands: 101 becomes
// 151.5, then 152.
PixelRect toPhysical(const QRect& logical, const QScreen* screen) {
  const double d = ratioOf(screen);
  const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
  const qint64 left = origin.x() + roundHalfAway((logical.x() - origin.x()) * d);
  const qint64 top = origin.y() + roundHalfAway((logical.y() - origin.y()) * d);
  return PixelRect{qint32(left), qint32(top), qint32(left + roundHalfAway(logical.width() * d)),
                   qint32(top + roundHalfAway(logical.height() * d))};
}

// The inverse, but rounding can lose a pixel: at ratio 1.5 a physical width of 100 becomes 67,
// which toPhysical turns into 101.
QRect toLogical(const PixelRect& physical, const QScreen* screen) {
  const double d = ratioOf(screen);
  const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
  const int left = origin.x() + int(roundHalfAway((physical.left - origin.x()) / d));
  const int top = origin.y() + int(roundHalfAway((physical.top - origin.y()) / d));
  return QRect(left, top, int(roundHalfAway(physical.width() / d)), int(roundHalfAway(physical.height() / d)));
}

Monitor monitorOf(const QScreen* screen) {
  Monitor m;
  if (!screen) return m;
  m.bounds = toPhysical(screen->geometry(), screen);
  m.workArea = toPhysical(screen->availableGeometry(), screen);
  m.dpi = screenDpi(screen);
  m.primary = screen == QGuiApplication::primaryScreen();
  return m;
}

std::vector<Monitor> currentMonitors() {
  std::vector<Monitor> monitors;
  for (const QScreen* screen : QGuiApplication::screens()) monitors.push_back(monitorOf(screen));
  return monitors;
}

QScreen* screenForPhysical(const PixelRect& rect, QScreen* desktopOf) {
  QScreen* best = nullptr;
  qint64 bestArea = 0;
  for (QScreen* screen : desktopOf ? desktopOf->virtualSiblings() : QGuiApplication::screens()) {
    const qint64 area = areaOfOverlap(rect, monitorOf(screen).bounds);
    // Strictly greater: on a tie the earlier screen stays, and a screen with no overlap is never
    // chosen.
    if (area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  if (best) return best;
  return desktopOf ? desktopOf : QGuiApplication::primaryScreen();
}

QScreen* screenUnderCursor() {
  const QPoint cursor = QCursor::pos();
  if (QScreen* screen = QGuiApplication::screenAt(cursor)) return screen;
  QScreen* nearest = nullptr;
  qint64 nearestDistance = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    // QRect::right() is the last column inside, so a cursor within the span gives 0. For columns 0
    // to 1919 and a cursor at 2000, dx is 81. Squared distances order the same as real ones, so no
    // root is taken.
    const qint64 dx = std::max({g.left() - cursor.x(), 0, cursor.x() - g.right()});
    const qint64 dy = std::max({g.top() - cursor.y(), 0, cursor.y() - g.bottom()});
    const qint64 distance = dx * dx + dy * dy;
    if (!nearest || distance < nearestDistance) {
      nearest = screen;
      nearestDistance = distance;
    }
  }
  return nearest ? nearest : QGuiApplication::primaryScreen();
}

}  // namespace tivro::runner
