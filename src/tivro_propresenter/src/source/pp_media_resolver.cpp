/*
 * Maps a media reference to one file, trying the most exact evidence first: the absolute path
 * among the archive's entries, the relative path there, the relative path below its root folder,
 * the absolute path on disk, and last the bare file name. Whatever is taken from disk passes
 * allowedOnDisk(), which checks extension, location and content in that order. Archive matches are
 * returned as entries, not as files on disk; extractPpMediaEntry() later writes such an entry out.
 */
#include "tivro_propresenter/src/source/pp_media_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStorageInfo>
#include <system_error>

#include "tivro_pptx/src/model/pptx_model.h"
#include "tivro_pptx/src/package/zip_archive.h"

namespace tivro {

// Both lists hold lower-case names and are searched by exact match, so callers lower the extension
// first.
const QStringList& ppImageExtensions() {
  static const QStringList list = {"png", "jpg", "jpeg", "webp", "gif", "bmp"};
  return list;
}

const QStringList& ppVideoExtensions() {
  static const QStringList list = {"mp4", "mov", "m4v", "avi", "mkv", "webm"};
  return list;
}

// Gives paths from Windows, macOS and archives one form for comparison: "/Users/me/a.png" becomes
// "Users/me/a.png", and "C:\Media\a.png" becomes "C:/Media/a.png". Letter case is kept.
QString ppNormalizedPath(const QString& path) {
  QString out = path;
  out.replace(QLatin1Char('\\'), QLatin1Char('/'));
  qsizetype start = 0;
  while (start < out.size() && out[start] == QLatin1Char('/')) ++start;
  return out.mid(start);
}

namespace {

// An archive entry's name goes before a disk path; a file with neither gives the empty string.
QString lastSegmentOf(const PpMediaFile& file) {
  QString name = file.entry ? *file.entry : file.path.value_or(QString());
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return name.section(QLatin1Char('/'), -1);
}

// The file must be passed in canonical form already, because only the folder is made canonical
// here. A folder that does not exist contains nothing.
bool insideDir(const QString& canonicalFile, const QString& dir) {
  const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
  if (canonicalDir.isEmpty()) return false;
  // The closing slash keeps siblings apart: without it "/show/Media2/a.png" would count as inside
  // "/show/Media". A root folder already ends in one.
  const QString prefix = canonicalDir.endsWith(QLatin1Char('/')) ? canonicalDir : canonicalDir + QLatin1Char('/');
  return canonicalFile.startsWith(prefix);
}

// Below `home`, and no folder or file on the way is hidden.
bool insideHomeNotHidden(const QString& canonicalFile, const QString& home) {
  if (!insideDir(canonicalFile, home)) return false;
  // The file is known to lie below the home folder here, so the relative path has no leading ".."
  // and a dot at the start of a segment means a hidden name.
  const QString relative = QDir(QFileInfo(home).canonicalFilePath()).relativeFilePath(canonicalFile);
  for (const QString& segment : relative.split(QLatin1Char('/'))) {
    if (segment.startsWith(QLatin1Char('.'))) return false;
  }
  return true;
}

// Pictures are judged by the image reader, everything else by file content alone, so a text file
// named "clip.mp4" is refused.
bool decodesAsMedia(const QString& path, const QString& extension) {
  if (ppImageExtensions().contains(extension)) return QImageReader(path).canRead();
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
  return type.name().startsWith(QLatin1String("video/"));
}

}  // namespace

// Translates the reference's root number into a folder. The result is null for a missing or
// unlisted number, for the home-based roots without a home folder, and for 10 and 12 when the
// resolver has no such folder.
std::optional<QString> PpMediaResolver::rootDir(std::optional<int> root) const {
  if (!root) return std::nullopt;
  const auto underHome = [this](const QString& child) -> std::optional<QString> {
    if (!homeDir) return std::nullopt;
    return child.isEmpty() ? *homeDir : QDir(*homeDir).filePath(child);
  };
  switch (*root) {
    case 1: return QStringLiteral("C:\\");
    case 2: return underHome(QString());
    case 3: return underHome(QStringLiteral("Documents"));
    case 4: return underHome(QStringLiteral("Downloads"));
    case 5: return underHome(QStringLiteral("Music"));
    case 6: return underHome(QStringLiteral("Pictures"));
    case 7: return underHome(QStringLiteral("Videos"));
    case 8: return underHome(QStringLiteral("AppData/Roaming"));
    case 9: return QStringLiteral("C:\\Users\\Public");
    case 10: return showDir;
    case 11: return underHome(QStringLiteral("Desktop"));
    case 12: return folder;
    default: return std::nullopt;
  }
}

// The cheap extension test runs first and the content test last, so a file is opened only after
// its type and place are accepted. Location is judged on the canonical path, which means a link
// counts where its target lies.
bool PpMediaResolver::allowedOnDisk(const QString& path) const {
  const QFileInfo info(path);
  const QString extension = info.suffix().toLower();
  if (!ppImageExtensions().contains(extension) && !ppVideoExtensions().contains(extension)) return false;
  const QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty()) return false;
  bool inside = (showDir && insideDir(canonical, *showDir)) || (folder && insideDir(canonical, *folder));
  for (const QString& dir : extraAllowedDirs) inside = inside || insideDir(canonical, dir);
  // The home folder is a last resort, and needs both allowHome and a path without hidden segments.
  if (!inside && allowHome && homeDir) inside = insideHomeNotHidden(canonical, *homeDir);
  return inside && decodes(canonical, extension);
}

bool PpMediaResolver::decodes(const QString& canonical, const QString& extension) const {
  {
    // The lock covers the lookup and later the insert, but not the decoding, so one slow file does
    // not hold up other threads. Two threads may decode the same file at once; both then store
    // their result under the same key.
    const QMutexLocker lock(&decodeCache_->mutex);
    const auto known = decodeCache_->decodes.constFind(canonical);
    if (known != decodeCache_->decodes.cend()) return *known;
  }
  const bool result = decodesAsMedia(canonical, extension);
  const QMutexLocker lock(&decodeCache_->mutex);
  decodeCache_->decodes.insert(canonical, result);
  return result;
}

// The returned file carries the path with forward slashes and no container or entry, which marks
// it as a file on disk.
std::optional<PpMediaFile> PpMediaResolver::disk(const QString& path) const {
  QString local = path;
  local.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Only absolute paths: a Windows path such as C:/x must not be taken relative to the
  // working folder.
  if (!local.startsWith(QLatin1Char('/'))) return std::nullopt;
  const QFileInfo info(local);
  if (!info.exists() || !info.isFile()) return std::nullopt;
  if (!allowedOnDisk(local)) return std::nullopt;
  return PpMediaFile{info.fileName(), info.size(), local, std::nullopt, std::nullopt};
}

std::optional<PpMediaFile> PpMediaResolver::resolve(const PpMediaRef& ref) const {
  const std::optional<QString> absolute = ref.absolutePath();
  if (absolute && !containerFiles.isEmpty()) {
    // Entry names usually lack the leading slash of an absolute path, so both sides are normalized
    // before the exact comparison.
    const QString wanted = ppNormalizedPath(*absolute);
    for (const PpMediaFile& file : containerFiles) {
      if (ppNormalizedPath(file.entry.value_or(QString())) == wanted) return file;
    }
  }
  if (ref.relativePath && !ref.relativePath->isEmpty()) {
    const QString relative = ppNormalizedPath(*ref.relativePath);
    for (const PpMediaFile& file : containerFiles) {
      const QString entry = ppNormalizedPath(file.entry.value_or(QString()));
      // An entry may sit below extra folders. The added slash forces a match on whole segments:
      // "Media/a.png" fits "Show/Media/a.png" but not "OldMedia/a.png".
      if (entry == relative || entry.endsWith(QLatin1Char('/') + relative)) return file;
    }
    if (const std::optional<QString> dir = rootDir(ref.root)) {
      const QStringList segments = relative.split(QLatin1Char('/'));
      // A relative path that climbs with ".." is not joined to the root at all; the later steps
      // may still find the file by absolute path or name.
      if (!segments.contains(QStringLiteral(".."))) {
        QString joined = *dir;
        joined.replace(QLatin1Char('\\'), QLatin1Char('/'));
        for (const QString& segment : segments) {
          // Empty segments come from doubled slashes and would put the doubling back into the
          // joined path.
          if (segment.isEmpty()) continue;
          joined = joined.endsWith(QLatin1Char('/')) ? joined + segment : joined + QLatin1Char('/') + segment;
        }
        if (auto found = disk(joined)) return found;
      }
    }
  }
  if (absolute) {
    if (auto found = disk(*absolute)) return found;
  }
  // By name: the relative path's last segment, then the absolute URL's, which is all some
  // exports keep right when the relative path names a file they did not pack.
  QStringList bases{ref.basename().toLower()};
  if (absolute) bases << QFileInfo(QString(*absolute).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName().toLower();
  bases.removeAll(QString());
  bases.removeDuplicates();
  for (const QString& base : bases) {
    // A bare name is weak evidence, so it counts when exactly one file in the list has it. With
    // "a/logo.png" and "b/logo.png" both present, "logo.png" gives nothing and the search goes on
    // to the next list or name.
    const auto single = [&base](const QList<PpMediaFile>& files) -> std::optional<PpMediaFile> {
      std::optional<PpMediaFile> match;
      int count = 0;
      for (const PpMediaFile& file : files) {
        if (lastSegmentOf(file).toLower() == base) {
          match = file;
          ++count;
        }
      }
      if (count == 1) return match;
      return std::nullopt;
    };
    if (auto found = single(containerFiles)) return found;
    if (auto found = single(diskFiles)) {
      // diskFiles is a plain listing whose types and contents were not checked when it was filled,
      // so the check happens here.
      if (found->path && allowedOnDisk(*found->path)) return found;
    }
  }
  return std::nullopt;
}

void extractPpMediaEntry(const PpMediaFile& file, const QString& destination) {
  if (!file.container || !file.entry) throw PpFormatException(QStringLiteral("not a zip entry"));
  std::optional<PptxZipArchive> archive = PptxZipArchive::openFile(*file.container);
  if (!archive) throw PpFormatException(QFileInfo(*file.container).fileName() + QStringLiteral(" is not a zip archive"));
  const auto entries = archive->entries(1'000'000, nullptr);
  if (!entries) throw PpFormatException(QFileInfo(*file.container).fileName() + QStringLiteral(" is not a zip archive"));
  const PptxZipEntry* found = nullptr;
  for (const PptxZipEntry& entry : *entries) {
    // The name is compared exactly, backslashes and case included, so PpMediaFile::entry must hold
    // the name as the archive spells it. The first of several equal names wins.
    if (!entry.isDirectory && entry.name == *file.entry) {
      found = &entry;
      break;
    }
  }
  if (!found) throw PpFormatException(*file.entry + QStringLiteral(" is not in the zip"));

  const QString folder = QFileInfo(destination).absolutePath();
  const QStorageInfo storage(folder);
  // Checked before the destination is opened, so a full disk does not truncate a file already
  // there. A volume that reports no figure is not refused.
  if (storage.isValid() && storage.bytesAvailable() >= 0 && quint64(storage.bytesAvailable()) < found->declaredSize) {
    throw std::system_error(ENOSPC, std::generic_category(), destination.toStdString());
  }
  QFile out(destination);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw std::system_error(EIO, std::generic_category(), (destination + QStringLiteral(": ") + out.errorString()).toStdString());
  }
  try {
    archive->inflate(*found, *file.entry, qint64(found->declaredSize), [&out, &destination](const char* data, qsizetype size) {
      if (out.write(data, size) != size) {
        throw std::system_error(EIO, std::generic_category(),
                                (destination + QStringLiteral(": ") + out.errorString()).toStdString());
      }
    });
  } catch (const PptxFormatException& error) {
    // The file is closed before removal because some systems will not delete an open one. No
    // partial file is left behind, and the archive reader's exception is replaced with this
    // module's own type.
    out.close();
    archive->close();
    QFile::remove(destination);
    throw PpFormatException(error.message());
  } catch (...) {
    out.close();
    archive->close();
    QFile::remove(destination);
    throw;
  }
  out.close();
  archive->close();
}

}  // namespace tivro
