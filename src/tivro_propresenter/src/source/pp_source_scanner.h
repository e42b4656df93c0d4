#pragma once
// Decides what a picked path holds and walks it into one PpScan: show folders, library
// folders, single .pro files and .probundle / .proplaylist archives. One bad file is a warning,
// never the end of the scan. Runs on a background worker; touches neither database nor UI.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "platform/async/worker_stop.h"
#include "tivro_propresenter/src/source/pp_scan.h"

namespace tivro {

PpSourceKind sniffSource(const QString& path);

// Reads a whole file, giving up after `timeoutMs` (a cloud placeholder still downloading, a
// FIFO, a hung mount). Each read runs on a thread of its own, so one that never returns holds
// up neither a pool nor the program's exit.
// Reads on one thread of its own so that a file that never arrives (a cloud placeholder, a
// pipe) costs the scan a time-out instead of hanging it. The thread is kept for the next read
// and replaced only when a read hangs. One caller thread at a time.
class PpFileReader {
 public:
  int timeoutMs = 5000;

  QByteArray read(const QString& path) const;       // throws PpNotDownloaded on time-out
  static QByteArray readFile(const QString& path);  // throws std::system_error, PpFormatException

 private:
  class Worker;
  mutable std::shared_ptr<Worker> worker_;
};

struct PpScanOptions {
  std::optional<QString> homeDir;  // null: HOME, else USERPROFILE
  // The install found on this computer: its presentations name their media by absolute paths,
  // so pictures and videos under the home folder (outside hidden folders) also count.
  bool localInstall = false;
  // Folders whose pictures and videos count for any source: the install's Media folder, where
  // presentations copied out of the install still point.
  QStringList allowedMediaDirs;
  int readTimeoutMs = 5000;
  // Once stopped, the scan ends at its next file with OperationCancelled.
  std::optional<WorkerStop> stop;
};

// Throws std::system_error (or std::filesystem::filesystem_error) only for the few failures
// that end a scan: the source, its Libraries folder or a library folder cannot be listed; and
// std::runtime_error when the decoder's module cannot be opened (requirePp7Runtime).
PpScan scanSource(const QString& path, const PpScanOptions& options = {});

}  // namespace tivro
