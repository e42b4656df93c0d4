/*
 * Builds the operating system's version text and reduces it to the coarse major version that goes
 * into the check-in, so that the full text stays out of the payload.
 */
#include "features/usage_checkin/checkin_system_info.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace tivro {

QString checkinOsMajor(const QString& osVersionText) {
  static const QRegularExpression build(QStringLiteral("Build (\\d+)"));
  const QRegularExpressionMatch match = build.match(osVersionText);
  if (!match.hasMatch()) return QStringLiteral("0");
  bool ok = false;
  const qlonglong number = match.captured(1).toLongLong(&ok);
  // Digits too many for a number are still a build far above 22000.
  if (!ok) return QStringLiteral("11");
  // For example, "Build 19045" gives "10" and "Build 22631" gives "11".
  return number < 22000 ? QStringLiteral("10") : QStringLiteral("11");
}

QString operatingSystemVersionText() {
  return QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion();
}

}  // namespace tivro
