#include "ui/za4/za4_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace tivro {

QStringList Za4Fonts::searchFolders() {
  // Only places that belong to the program: never the working directory.
  const QString app = QCoreApplication::applicationDirPath();
  QStringList folders{app + "/data/assets/fonts", app + "/../data/assets/fonts"};
#ifdef TIVRO_BUILD_DATA_DIR
  folders << QStringLiteral(TIVRO_BUILD_DATA_DIR "/assets/fonts");
#endif
  return folders;
}

QStringList Za4Fonts::loadBundled(const QStringList& folders) {
  QStringList families;
  for (const QString& folder : folders) {
    const QDir dir(folder);
    if (!dir.exists()) continue;
    const auto files = dir.entryList({"*.ttf", "*.otf", "*.woff"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
      const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
      if (id < 0) continue;
      for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        if (!families.contains(family)) families << family;
      }
    }
    if (!families.isEmpty()) break;  // the first folder that has fonts wins
  }
  // Slides name their family "VUV Ozor"; Inter stands in for it.
  QFont::insertSubstitution(QStringLiteral("VUV Ozor"), QStringLiteral("Inter"));
  return families;
}

}  // namespace tivro
