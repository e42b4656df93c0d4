/*
 * Finds font files on disk by their extension and registers them with Qt's application font list.
 * AssetFontFolders builds the candidate folders; LoadAssetFonts walks those that exist through
 * CollectFontFiles and passes on only paths that no earlier call has taken. The record of taken
 * paths is a function-level static without a lock, so calls must not overlap.
 */
#include "tivro_vovazovor_engine/font_resolution.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>
#include <algorithm>

namespace tivro_vovazovor_engine {

bool IsFontFile(const QString& path) {
  const QString lower = path.toLower();
  return lower.endsWith(u".ttf") || lower.endsWith(u".otf") || lower.endsWith(u".ttc");
}

void CollectFontFiles(const QString& directory, QStringList& files) {
  QDirIterator it(directory, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (IsFontFile(path)) files << path;
  }
}

QStringList AssetFontFolders(const QStringList& fontFolders) {
  QStringList folders;
  // The typeface's folder goes by two names; both are searched.
  for (const char* name : {"VOV%20Sans", "VUV Ozor"}) {
    for (const QString& folder : fontFolders) folders << QDir(folder).filePath(QString::fromLatin1(name));
  }
  return folders;
}

int LoadAssetFonts(const QStringList& folders) {
  QStringList files;
  for (const QString& folder : folders) {
    if (QFileInfo(folder).isDir()) CollectFontFiles(folder, files);
  }
  // A directory walk has no fixed order; sorting gives the same order of registration every time
  // and lets unique drop files reached twice.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  // The toolkit's font list is the whole process's: a file is added to it once.
  static QSet<QString> added;
  int count = 0;
  for (const QString& file : files) {
    if (added.contains(file)) continue;
    // Marked before loading, so a file Qt refuses is neither counted nor tried again.
    added.insert(file);
    if (QFontDatabase::addApplicationFont(file) >= 0) ++count;
  }
  return count;
}

}  // namespace tivro_vovazovor_engine
