/*
 * Registers font files with Qt, either on the caller's thread or ahead of time on a worker, and
 * returns the family names found. One process-wide record, guarded by a mutex, holds the worker's
 * future and later its result. Whoever collects first stores the families there, and later callers
 * with the same folders get that copy.
 */
#include "ui/za4/za4_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

#include <future>
#include <mutex>
#include <optional>

#include "platform/os/font_folders.h"

namespace tivro {

QStringList Za4Fonts::searchFolders() { return bundledFontFolders(); }

namespace {

// The font database may be filled from any thread; the family substitutions are set on the
// caller's thread afterwards.
QStringList addFontFiles(const QStringList& folders) {
  // Several files can share a family, such as a regular and a bold cut, so names are kept once.
  // Files Qt cannot load are skipped, and a folder where none loads does not end the search.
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
  return families;
}

struct BackgroundLoad {
  std::mutex mutex;
  QStringList folders;
  std::optional<std::future<QStringList>> families;
  QStringList result;
};

BackgroundLoad& backgroundLoad() {
  static BackgroundLoad load;
  return load;
}

}  // namespace

void Za4Fonts::startLoading(const QStringList& folders) {
  BackgroundLoad& load = backgroundLoad();
  const std::lock_guard lock(load.mutex);
  // The optional stays filled after the result is collected, so a second call does nothing, even
  // with other folders.
  if (load.families) return;
  load.folders = folders;
  load.families = std::async(std::launch::async, [folders] { return addFontFiles(folders); });
}

void Za4Fonts::waitForLoading() {
  BackgroundLoad& load = backgroundLoad();
  const std::lock_guard lock(load.mutex);
  // A future can be read once; valid() is false afterwards and the stored result serves instead.
  // The lock is held during the wait, which cannot deadlock because the worker does not take it.
  if (load.families && load.families->valid()) load.result = load.families->get();
}

QStringList Za4Fonts::loadBundled(const QStringList& folders) {
  QStringList families;
  {
    BackgroundLoad& load = backgroundLoad();
    const std::lock_guard lock(load.mutex);
    if (load.families && load.folders == folders) {
      if (load.families->valid()) load.result = load.families->get();
      families = load.result;
    } else {
      families = addFontFiles(folders);
    }
  }
  // Slides name their family "VUV Ozor"; Inter stands in for it.
  QFont::insertSubstitution(QStringLiteral("VUV Ozor"), QStringLiteral("Inter"));
  return families;
}

}  // namespace tivro
