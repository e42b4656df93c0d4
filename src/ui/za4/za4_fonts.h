#pragma once
// Loads the fonts the program ships from its install folder and sets up the family
// substitutions. Call once after the application object exists; a missing font folder only
// means the system's families are used.
#include <QStringList>

namespace tivro {

class Za4Fonts {
 public:
  // Folders searched, in order: the data folder beside the executable and the build's own
  // (bundledFontFolders).
  static QStringList searchFolders();
  // Registers every .ttf, .otf and .woff file found; returns the families added. After
  // startLoading with the same folders it waits for that reading instead of reading again.
  static QStringList loadBundled(const QStringList& folders = searchFolders());
  // Starts reading the fonts of the folders on a thread of its own, once: the files are
  // decoded while the first window is made, and loadBundled then only waits for them.
  static void startLoading(const QStringList& folders = searchFolders());
  // Waits for a reading startLoading began and nobody collected: it registers fonts with the
  // application object, so it has to end before that object does.
  static void waitForLoading();
};

}  // namespace tivro
