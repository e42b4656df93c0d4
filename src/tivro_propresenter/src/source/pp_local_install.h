#pragma once
// The ProPresenter install on this computer, offered as a ready import source with a summary.
// Only reads the file system.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tivro {

struct PpInstall {
  QString path;  // a data folder holding "Libraries"
};

struct PpInstallSummary {
  qint64 presentations = 0;
  std::optional<qint64> playlists;  // null when the playlist document could not be read
  qint64 mediaBytes = 0;
};

struct PpLocalInstall {
  PpInstall install;
  std::optional<PpInstallSummary> summary;  // null when counting failed
};

std::optional<QString> ppRealHomeDir();
// Most recently used first. Throws std::system_error when testing for a Libraries folder
// meets an operating-system error.
QList<PpInstall> findLocalProPresenter(const std::optional<QString>& appDataDir, const QString& homeDir);
QDateTime lastUsed(const QString& librariesDir);
// Throws when listing the libraries or the media, or taking a media file's length, fails.
PpInstallSummary summarizeInstall(const PpInstall& install);
// The whole search as the Data page wants it: null without a home folder or an install.
std::optional<PpLocalInstall> findPpLocalInstall();
// The Media folder of the most recently used install; null without one or when the search fails.
std::optional<QString> ppLocalInstallMediaDir();

}  // namespace tivro
