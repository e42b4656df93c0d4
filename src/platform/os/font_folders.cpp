#include "platform/os/font_folders.h"

#include <QCoreApplication>

namespace tivro {

QStringList bundledFontFolders() {
  // Only places that belong to the program: never the working directory.
  const QString app = QCoreApplication::applicationDirPath();
  QStringList folders{app + "/data/assets/fonts", app + "/../data/assets/fonts"};
#ifdef TIVRO_BUILD_DATA_DIR
  folders << QStringLiteral(TIVRO_BUILD_DATA_DIR "/assets/fonts");
#endif
  return folders;
}

}  // namespace tivro
