#include "shared/database/library_damage.h"

#include <QFileInfo>

namespace tivro {

QString libraryDamageText(const SqlDamage& damage) {
  // Where the copy is and what to do come first; SQLite's words last, for whoever looks further.
  QString text = QStringLiteral("The library file %1 is damaged; nothing more is written to it.").arg(damage.path);
  if (!damage.keptCopy.isEmpty()) {
    text += QFileInfo::exists(damage.keptCopy + QStringLiteral("-journal"))
                ? QStringLiteral(" A copy of it as found, with the journal that was beside it, is kept at ")
                : QStringLiteral(" A copy of it as found is kept at ");
    text += damage.keptCopy + u'.';
  }
  return text + QStringLiteral(" Quit, move the file out of its folder and start again: Tivro starts empty, ready "
                               "for a backup. (SQLite found: %1.)")
                    .arg(damage.message);
}

}  // namespace tivro
