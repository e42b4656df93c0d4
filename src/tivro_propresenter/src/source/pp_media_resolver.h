#pragma once
// Finds the file a ProPresenter media reference means on this machine: inside the archive the
// presentation came in, below the show's media folder, under a root folder, or by file name.
// Only files inside the import's own source count (and, for the install on this computer,
// files in the user's home outside hidden folders), and only pictures and videos the media
// library takes: a stranger's file cannot pull other files of this machine into the library.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

#include "tivro_propresenter/src/model/pp_model.h"

namespace tivro {

// Extensions of the pictures and videos the media library imports, lower case, no dot.
const QStringList& ppImageExtensions();
const QStringList& ppVideoExtensions();

class PpMediaResolver {
 public:
  std::optional<QString> showDir;
  std::optional<QString> homeDir;
  std::optional<QString> folder;
  QList<PpMediaFile> containerFiles;
  QList<PpMediaFile> diskFiles;
  // Further folders whose files count (the found install's Media folder), and whether files
  // under the home folder count (only for the install on this computer).
  QStringList extraAllowedDirs;
  bool allowHome = false;

  std::optional<PpMediaFile> resolve(const PpMediaRef& ref) const;
  std::optional<QString> rootDir(std::optional<int> root) const;
  // An existing regular file inside the source, of a picture or video type that decodes.
  std::optional<PpMediaFile> disk(const QString& path) const;
  // Whether a file on disk may be used at all (inside the source, right type, decodes).
  bool allowedOnDisk(const QString& path) const;

 private:
  // Whether a file's content decodes, by real path: a picture shared by many presentations is
  // read once per import, not once per reference. Copies of a resolver share it.
  struct DecodeCache {
    QMutex mutex;
    QHash<QString, bool> decodes;
  };
  std::shared_ptr<DecodeCache> decodeCache_ = std::make_shared<DecodeCache>();
  bool decodes(const QString& canonical, const QString& extension) const;
};

// Backslashes to slashes, leading slashes removed.
QString ppNormalizedPath(const QString& path);

// Writes the archive entry `file` names to `destination`. Never inflates past the entry's
// declared size. Throws PpFormatException or std::system_error.
void extractPpMediaEntry(const PpMediaFile& file, const QString& destination);

}  // namespace tivro
