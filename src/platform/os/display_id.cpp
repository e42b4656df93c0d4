/*
 * Turns a connected screen into a text id, finds the screen for such an id, and maps physical
 * rectangles onto Qt's layout. displayIdOf collects the parts and passes them to composeDisplayId.
 * screenWithDisplayId does not parse: it computes the ids of the connected screens afresh and
 * compares the text, so a change in how ids are composed also changes which stored ids still
 * match. Nothing is cached here; calls read the screens Qt reports at that moment.
 */
#include "platform/os/display_id.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <algorithm>

namespace tivro {
namespace {

// Separate X screens each have their own desktop starting at 0, 0, so a screen's name and
// geometry can repeat there (Xvfb names every one "screen"): the number of its desktop, the
// operator's first, tells them apart.
int desktopNumberOf(const QScreen& screen) {
  // One entry per desktop, holding its screens. With C primary on its own desktop and A and B
  // sharing another, the list is [C], [A, B], so C gets 0 and A and B both get 1.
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

}  // namespace


QString composeDisplayId(const DisplayIdParts& parts) {
  QString id = parts.output;
  // One known field is enough to write all three separators, so empty fields keep their place:
  // output "DP-1" with only a model "M" gives "DP-1||M|", which parseDisplayId splits into four
  // fields again.
  if (!parts.manufacturer.isEmpty() || !parts.model.isEmpty() || !parts.serial.isEmpty()) {
    id += u'|' + parts.manufacturer + u'|' + parts.model + u'|' + parts.serial;
  }
  if (parts.xScreen > 0) id += QStringLiteral("#%1").arg(parts.xScreen);
  return id;
}

DisplayIdParts parseDisplayId(const QString& id) {
  static const QRegularExpression xScreenSuffix(QStringLiteral("#(\\d{1,4})$"));
  static const QRegularExpression legacyGeometry(QStringLiteral("@-?\\d+,-?\\d+,\\d+x\\d+$"));
  DisplayIdParts parts;
  QString rest = id;
  // The X screen suffix stands last, so it has to come off before the other forms are tried: the
  // geometry pattern is anchored to the end as well.
  if (const QRegularExpressionMatch match = xScreenSuffix.match(rest); match.hasMatch()) {
    parts.xScreen = match.captured(1).toInt();
    rest.chop(match.capturedLength(0));
  }
  if (const QRegularExpressionMatch match = legacyGeometry.match(rest); match.hasMatch()) {
    parts.legacy = true;
    rest.chop(match.capturedLength(0));
    parts.output = rest;
    return parts;
  }
  const QStringList fields = rest.split(u'|');
  parts.output = fields.value(0);
  if (fields.size() == 4) {
    parts.manufacturer = fields[1];
    parts.model = fields[2];
    parts.serial = fields[3];
  } else if (fields.size() > 1) {
    // A single field is a bare output name; two, three or more than four fields end here.
    parts.output = rest;  // not one of ours: the whole text names it
  }
  return parts;
}

QString displayIdOf(const QScreen& screen) {
  auto partsOf = [](const QScreen& of) {
    return DisplayIdParts{.output = of.name(), .manufacturer = of.manufacturer().trimmed(),
                          .model = of.model().trimmed(), .serial = of.serialNumber().trimmed(),
                          .xScreen = desktopNumberOf(of)};
  };
  // Two monitors the system names alike on one X screen (no output names, no EDID) are told
  // apart by their order.
  DisplayIdParts parts = partsOf(screen);
  // The comparison text is taken before any order number is added, and the other screens are
  // composed the same way, so both sides are plain.
  const QString alike = composeDisplayId(parts);
  int earlier = 0;
  for (const QScreen* other : QGuiApplication::screens()) {
    if (other == &screen) break;
    if (composeDisplayId(partsOf(*other)) == alike) ++earlier;
  }
  // The first of several alike keeps the plain id; the third has two before it and becomes "screen
  // 3". The number joins the output name, ahead of the EDID fields.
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

QScreen* audienceDefaultScreen() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary || primary->virtualSiblings().size() > 1) return primary;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (!primary->virtualSiblings().contains(screen)) return screen;
  }
  return primary;
}

QScreen* screenForPhysicalRect(const QRectF& physical, QScreen* current) {
  const QList<QScreen*> candidates = current ? current->virtualSiblings() : QGuiApplication::screens();
  QScreen* holding = nullptr;
  for (QScreen* screen : candidates) {
    const double dpr = screen->devicePixelRatio();
    // The origin is native already, so only the size is scaled: 1280x720 at a ratio of 1.5 becomes
    // 1920x1080.
    const QRectF native(QPointF(screen->geometry().topLeft()), QSizeF(screen->geometry().size()) * dpr);
    // Equality holds for a rectangle one pixel larger on each side: -1,-1,1922x1082 for a
    // 1920x1080 screen at 0,0. Others are left to the centre test.
    if (native.adjusted(-1, -1, 1, 1).toAlignedRect() == physical.toAlignedRect()) return screen;
    if (!holding && native.contains(physical.center())) holding = screen;
  }
  if (holding) return holding;
  return current ? current : QGuiApplication::primaryScreen();
}

QRect logicalRectOn(const QScreen* screen, const QRectF& physical) {
  const double dpr = screen ? screen->devicePixelRatio() : 1.0;
  const QPointF origin = screen ? QPointF(screen->geometry().topLeft()) : QPointF();
  // Only the offset within the screen is divided: with the origin at 1920 and a ratio of 2,
  // physical x 2020 becomes 1920 + 100 / 2 = 1970.
  const QPointF topLeft = origin + (physical.topLeft() - origin) / dpr;
  return QRectF(topLeft, physical.size() / dpr).toAlignedRect();
}

}  // namespace tivro
