#include "shared/database/library_damage.h"

namespace tivro {

QString libraryDamageText(const SqlDamage& damage) {
  QString text = QStringLiteral("The library file %1 is damaged (%2). Tivro writes nothing more into it.")
                     .arg(damage.path, damage.message);
  if (!damage.keptCopy.isEmpty())
    text += QStringLiteral(" A copy of it as it was is kept at %1.").arg(damage.keptCopy);
  return text + QStringLiteral(
                    " Quit Tivro and move the damaged file out of its folder: Tivro then starts with an empty "
                    "library, into which you can restore a cloud backup or import an export.");
}

}  // namespace tivro
