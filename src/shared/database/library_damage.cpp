#include "shared/database/library_damage.h"

#include <QFileInfo>

namespace tivro {

QString libraryDamageText(const SqlDamage& damage) {
  QString text = QStringLiteral("The library file %1 is damaged (%2); nothing more is written to it.")
                     .arg(damage.path, damage.message);
  if (!damage.keptCopy.isEmpty()) {
    text += QFileInfo::exists(damage.keptCopy + QStringLiteral("-journal"))
                ? QStringLiteral(" A copy of it as found, with the journal that was beside it, is kept at ")
                : QStringLiteral(" A copy of it as found is kept at ");
    text += damage.keptCopy + u'.';
  }
  return text + QStringLiteral(" Quit, move the file out of its folder and start again: Tivro starts empty, ready "
                               "for a backup.");
}

}  // namespace tivro
