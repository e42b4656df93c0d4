/*
 * Looks for ProPresenter data folders under the home folder and the application data folder,
 * orders them by last use and sums up the newest one. A folder counts as an install when it holds
 * a "Libraries" folder. Both public entry points at the end go through mostRecentInstall(), but
 * they treat errors differently: the media lookup turns a failed search into null, while the full
 * lookup lets it through and forgives a failed count.
 */
#include "tivro_propresenter/src/source/pp_local_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tivro_propresenter/src/source/pp7_runtime.h"
#include "tivro_propresenter/src/source/pp_source_scanner.h"

namespace tivro {

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

QDateTime modified(const fs::path& path) {
  // QFileInfo follows links, so a link counts with the time of what it points to.
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path.string()))).lastModified();
}

// Every directory directly inside `dir`, in listing order; nothing when `dir` does not exist.
QStringList workspacesIn(const QString& dir) {
  // A failed open or step sets the error code and ends the loop, so the entries listed up to then
  // are returned and nothing is thrown for a missing folder.
  QStringList out;
  std::error_code error;
  fs::directory_iterator it(nativePath(dir), error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) out << QFile::decodeName(QByteArray::fromStdString(it->path().string()));
  }
  return out;
}

}  // namespace

std::optional<QString> ppRealHomeDir() {
  QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty()) home = qEnvironmentVariable("USERPROFILE");
  if (home.isEmpty()) return std::nullopt;
  // Inside a macOS app container HOME points into the container. Cutting there gives the user's
  // own folder: "/Users/me/Library/Containers/app/Data" becomes "/Users/me".
  const qsizetype at = home.indexOf(QLatin1String("/Library/Containers/"));
  if (at > 0) home = home.left(at);
  return home;
}

// The newest time among the direct entries of the folder, or the folder's own time when it is
// empty. `any` lets the first entry replace the invalid starting date without a comparison. Throws
// when the folder cannot be listed.
QDateTime lastUsed(const QString& librariesDir) {
  QDateTime latest;
  bool any = false;
  for (const fs::directory_entry& entry : fs::directory_iterator(nativePath(librariesDir))) {
    const QDateTime time = modified(entry.path());
    if (!any || time > latest) latest = time;
    any = true;
  }
  return any ? latest : QFileInfo(librariesDir).lastModified();
}

QList<PpInstall> findLocalProPresenter(const std::optional<QString>& appDataDir, const QString& homeDir) {
  QStringList candidates{QDir(homeDir).filePath(QStringLiteral("Documents/ProPresenter"))};
  if (appDataDir) {
    for (const char* kind : {"UserWorkspaces", "LocalWorkspaces"}) {
      candidates << workspacesIn(QDir(*appDataDir).filePath(QStringLiteral("RenewedVision/ProPresenter/") +
                                                              QLatin1String(kind)));
    }
  }
  struct Found {
    QString path;
    QDateTime used;
  };
  QList<Found> found;
  for (const QString& candidate : candidates) {
    const QString libraries = QDir(candidate).filePath(QStringLiteral("Libraries"));
    std::error_code error;
    const bool isDir = fs::is_directory(nativePath(libraries), error);
    // A candidate without the folder is ordinary and is passed over; another error, such as denied
    // access, ends the search.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
      throw std::system_error(error, libraries.toStdString());
    }
    if (isDir) found << Found{candidate, lastUsed(libraries)};
  }
  // Newest first. The sort is stable, so installs with equal times keep the candidate order, with
  // the one under Documents ahead of the workspaces.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.used > b.used; });
  QList<PpInstall> out;
  for (const Found& f : found) out << PpInstall{f.path};
  return out;
}

PpInstallSummary summarizeInstall(const PpInstall& install) {
  const QDir root(install.path);
  PpInstallSummary summary;
  const QString libraries = root.filePath(QStringLiteral("Libraries"));
  if (QFileInfo(libraries).isDir()) {
    for (const fs::directory_entry& library : fs::directory_iterator(nativePath(libraries))) {
      if (!library.is_directory()) continue;
      // Looks one level below "Libraries": a .pro file lying beside the library folders, or deeper
      // inside one, is not counted.
      for (const fs::directory_entry& file : fs::directory_iterator(library.path())) {
        std::error_code typeError;
        if (file.is_directory(typeError)) continue;
        if (QString::fromStdString(file.path().extension().string()).toLower() == QLatin1String(".pro")) {
          ++summary.presentations;
        }
      }
    }
  }
  const QString playlists = root.filePath(QStringLiteral("Playlists/Library"));
  if (QFileInfo::exists(playlists)) {
    try {
      // A document that fails to read or decode leaves the count null, which differs from the 0
      // given below when there is no document.
      summary.playlists = ppReadPlaylistDocument(PpFileReader::readFile(playlists)).size();
    } catch (const std::exception&) {
      summary.playlists.reset();
    }
  } else {
    summary.playlists = 0;
  }
  const QString media = root.filePath(QStringLiteral("Media"));
  if (QFileInfo(media).isDir()) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(nativePath(media))) {
      // The iterator does not follow links to folders, but a link to a file counts with the length
      // of its target.
      if (entry.is_regular_file()) summary.mediaBytes += qint64(entry.file_size());
    }
  }
  return summary;
}

namespace {

std::optional<PpInstall> mostRecentInstall() {
  const std::optional<QString> home = ppRealHomeDir();
  if (!home) return std::nullopt;
  std::optional<QString> appData;
  if (qEnvironmentVariableIsSet("APPDATA")) appData = qEnvironmentVariable("APPDATA");
  const QList<PpInstall> installs = findLocalProPresenter(appData, *home);
  if (installs.isEmpty()) return std::nullopt;
  return installs.first();
}

}  // namespace

// A caller cannot tell a failed search from a computer without an install. The folder is named
// without a check that it exists.
std::optional<QString> ppLocalInstallMediaDir() {
  try {
    const std::optional<PpInstall> install = mostRecentInstall();
    if (!install) return std::nullopt;
    return QDir(install->path).filePath(QStringLiteral("Media"));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<PpLocalInstall> findPpLocalInstall() {
  const std::optional<PpInstall> install = mostRecentInstall();
  if (!install) return std::nullopt;
  PpLocalInstall out{*install, std::nullopt};
  try {
    // The install was found by now, so a failed count costs the summary alone and the install is
    // still returned.
    out.summary = summarizeInstall(*install);
  } catch (const std::exception&) {
    out.summary.reset();
  }
  return out;
}

}  // namespace tivro
