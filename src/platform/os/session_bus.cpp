/*
 * The environment is both input and output: the mark left for an absent bus makes later checks say
 * no.
 */
#include "platform/os/session_bus.h"

#include <QFileInfo>
#include <QString>

namespace tivro {

bool sessionBusKnown() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  // Must precede the non-empty test, which would take the mark for an address.
  if (address.startsWith(QLatin1String("disabled:"))) return false;
  if (!address.isEmpty()) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

void markSessionBusAbsent() {
  if (!sessionBusKnown()) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace tivro
