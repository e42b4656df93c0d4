/*
 * Writes a display id as output, optional "|manufacturer|model|serial" and optional "#n", and
 * reads it back by stripping suffixes from the end.
 */
#include "shared/settings/display_id.h"

#include <QRegularExpression>
#include <QStringList>

namespace tivro {

QString composeDisplayId(const DisplayIdParts& parts) {
  QString id = parts.output;
  // One known field writes all three, so parseDisplayId finds its four fields: a serial of 42
  // alone gives "DP-1|||42".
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
  // Must come off first, since the geometry pattern is anchored at the end:
  // "HDMI-1@1920,0,1920x1080#2" gives screen 2, then output HDMI-1.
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
    parts.output = rest;  // not one of ours: the whole text names it
  }
  return parts;
}

}  // namespace tivro
