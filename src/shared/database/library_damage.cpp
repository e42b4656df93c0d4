#include "shared/database/library_damage.h"

namespace tivro {

QString libraryDamageText(const SqlDamage& damage) {
  QString text = QStringLiteral("The library file %1 is damaged (%2); nothing more is written to it.")
                     .arg(damage.path, damage.message);
  if (!damage.keptCopy.isEmpty()) text += QStringLiteral(" A copy is kept at %1.").arg(damage.keptCopy);
  return text + QStringLiteral(" Quit, move the file out of its folder and start again: Tivro starts empty, ready "
                               "for a backup.");
}

}  // namespace tivro
