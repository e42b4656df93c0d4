#include "platform/os/desktop_preferences.h"

#include <QGuiApplication>
#include <QPalette>

namespace tivro {

bool desktopPrefersDarkAppearance() {
  const QString forced = qEnvironmentVariable("TIVRO_APPEARANCE").trimmed().toLower();
  if (forced == QLatin1String("dark")) return true;
  if (forced == QLatin1String("light")) return false;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool desktopAsksReducedMotion() {
  const QString value = qEnvironmentVariable("TIVRO_REDUCE_MOTION").trimmed();
  return !value.isEmpty() && value != QLatin1String("0");
}

}  // namespace tivro
