/*
 * Scans a folder, a single presentation or an archive into one PpScan. scanSource() first makes
 * sure the decoder opens; Scanner then picks a path by sniffSource(), collects presentations,
 * playlists and warnings in its members, and finish() removes duplicates and totals the media. A
 * failure in a single item becomes a warning, while a stop request or a folder that cannot be
 * listed ends the scan. Files on disk are read by a helper thread, so a read that hangs can be
 * given up after a timeout.
 */
#include "tivro_propresenter/src/source/pp_source_scanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "tivro_pptx/src/model/pptx_model.h"
#include "tivro_pptx/src/package/zip_archive.h"
#include "tivro_propresenter/src/model/pp7_limits.h"
#include "tivro_propresenter/src/source/pp7_runtime.h"

namespace tivro {

namespace fs = std::filesystem;

namespace {

fs::path toPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }
QString fromPath(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }

// Returns the suffix with its dot, taken from the last dot: "Song.v2.PRO" gives ".pro", and a name
// without a dot gives the empty string. Comparisons elsewhere must therefore include the dot.
QString lowerSuffix(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

[[noreturn]] void throwFileError(const QString& action, const QFile& file) {
  const QString text = action + QStringLiteral(", path = '") + file.fileName() + QStringLiteral("' (") +
                       file.errorString() + QLatin1Char(')');
  throw std::system_error(EIO, std::generic_category(), text.toStdString());
}

// Entries directly in `dir`, sorted by path in UTF-16 order. Throws when it cannot be listed.
QList<fs::directory_entry> sortedEntries(const QString& dir) {
  QList<fs::directory_entry> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(toPath(dir))) entries << entry;
  // Directory order varies between file systems. Sorting makes scans repeatable, and it matters to
  // the result because finish() favours the presentation it meets first among duplicates.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return fromPath(a.path()) < fromPath(b.path()); });
  return entries;
}

// An entry whose type cannot be read counts as no directory.
bool isDirectory(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_directory(error);  // links followed
}

std::optional<QString> envHome() {
  for (const char* name : {"HOME", "USERPROFILE"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return std::nullopt;
}

// The size the archive declares is checked before memory is reserved for it, and inflating is
// limited to that same size. The archive reader's format error is rethrown as PpFormatException
// with its message.
QByteArray inflateEntry(const PptxZipArchive& archive, const PptxZipEntry& entry, const QString& name) {
  if (entry.declaredSize > quint64(kPp7MaxFileBytes)) {
    throw PpFormatException(name + QStringLiteral(" is larger than ") + QString::number(kPp7MaxFileBytes) +
                            QStringLiteral(" bytes."));
  }
  QByteArray bytes;
  bytes.reserve(qsizetype(entry.declaredSize));
  try {
    archive.inflate(entry, name, qint64(entry.declaredSize),
                    [&bytes](const char* data, qsizetype size) { bytes.append(data, size); });
  } catch (const PptxFormatException& error) {
    throw PpFormatException(error.message());
  }
  return bytes;
}

// Serves one scan: the members gather results as the scan goes on, and finish() moves the
// presentations out of them.
class Scanner {
 public:
  // A home folder given in the options wins over the environment.
  Scanner(const PpScanOptions& options) : homeDir_(options.homeDir ? options.homeDir : envHome()) {
    reader_.timeoutMs = options.readTimeoutMs;
    localInstall_ = options.localInstall;
    allowedMediaDirs_ = options.allowedMediaDirs;
    stop_ = options.stop;
  }

  PpScan scan(const QString& path) {
    switch (sniffSource(path)) {
      case PpSourceKind::showFolder: showFolder(path); break;
      case PpSourceKind::libraryFolder: libraryFolder(path); break;
      case PpSourceKind::pro: {
        // With "/show/Libraries/Default/Song.pro" the show is "/show", the library "Default" and
        // the relative path "Libraries/Default/Song.pro". Outside a "Libraries" folder the show
        // and relative path stay empty, and the library is still named after the parent folder.
        const std::optional<QString> show = showDirAbove(path);
        const QFileInfo info(path);
        const QString library = QFileInfo(info.absolutePath()).fileName();
        const auto resolver = diskResolver(show, info.absolutePath());
        std::optional<QString> relative;
        if (show) relative = QDir(*show).relativeFilePath(info.absoluteFilePath());
        proFile(path, library, relative, resolver);
        break;
      }
      case PpSourceKind::proBundle:
      case PpSourceKind::proPlaylist: container(path); break;
      case PpSourceKind::pro6:
      case PpSourceKind::pro6Bundle:
      case PpSourceKind::pro6Playlist:
      case PpSourceKind::olderXml:
        // Older formats are recognised by suffix and reported, but not opened.
        warnings_ << PpWarning{PpWarningKind::olderFormat, QFileInfo(path).fileName(), QString()};
        break;
      case PpSourceKind::unknown:
        warnings_ << PpWarning{PpWarningKind::unreadable, QFileInfo(path).fileName(), QString()};
        break;
    }
    return finish();
  }

 private:
  void showFolder(const QString& show) {
    // One resolver serves the whole show, so the Media folder is listed once and the decode
    // results are shared between presentations.
    const auto resolver = diskResolver(show, show);
    const QDir dir(show);
    for (const fs::directory_entry& entry : sortedEntries(dir.filePath(QStringLiteral("Libraries")))) {
      // Presentations lying directly in "Libraries", outside a library folder, are not picked up.
      if (isDirectory(entry)) proFolder(fromPath(entry.path()), resolver, show);
    }
    const QString playlists = dir.filePath(QStringLiteral("Playlists/Library"));
    if (QFileInfo::exists(playlists)) {
      // The playlist document is optional. When it is missing nothing is reported; when it cannot
      // be read the presentations already collected remain.
      guard(QStringLiteral("Playlists"), [&] { playlists_ << ppReadPlaylistDocument(reader_.read(playlists)); });
    }
    const QString groups = dir.filePath(QStringLiteral("Configuration/Groups"));
    if (QFileInfo::exists(groups)) {
      guard(QStringLiteral("Groups"), [&] { groupPresets_ << ppReadGroups(reader_.read(groups)); });
    }
  }

  void libraryFolder(const QString& folder) {
    // showDirAbove() starts at the parent of the path it gets, so a dummy name is added to make it
    // test `folder` itself as well.
    const std::optional<QString> show = showDirAbove(QDir(folder).filePath(QStringLiteral("x")));
    proFolder(folder, diskResolver(show, folder), show);
  }

  void proFolder(const QString& folder, const std::shared_ptr<const PpMediaResolver>& resolver,
                 const std::optional<QString>& show) {
    const QString library = QFileInfo(folder).fileName();
    for (const fs::directory_entry& entry : sortedEntries(folder)) {
      const QString path = fromPath(entry.path());
      // Subfolders are not entered, so a library is just the .pro files directly inside it.
      if (isDirectory(entry) || lowerSuffix(path) != QLatin1String(".pro")) continue;
      std::optional<QString> relative;
      if (show) relative = QDir(*show).relativeFilePath(path);
      proFile(path, library, relative, resolver);
    }
  }

  void proFile(const QString& path, const QString& library, const std::optional<QString>& relative,
               const std::shared_ptr<const PpMediaResolver>& resolver) {
    const QString fileName = QFileInfo(path).fileName();
    // Reading and decoding both run inside guard(), and the append comes last, so a file that
    // fails adds a warning and no half-filled presentation.
    guard(fileName, [&] {
      PpPresentation presentation = ppReadPresentation(reader_.read(path));
      presentations_ << PpScannedPresentation{std::move(presentation), library, fileName, resolver, relative};
    });
  }

  // Climbs until it meets a folder named exactly "Libraries" and returns the folder holding it:
  // "/show/Libraries/Default/Song.pro" gives "/show". The nearest such folder wins.
  static std::optional<QString> showDirAbove(const QString& path) {
    QString dir = QFileInfo(path).absolutePath();
    while (true) {
      if (QFileInfo(dir).fileName() == QLatin1String("Libraries")) return QFileInfo(dir).absolutePath();
      const QString parent = QFileInfo(dir).absolutePath();
      // At the file system root the parent equals the folder itself, which would otherwise loop
      // forever.
      if (parent == dir || dir.isEmpty()) return std::nullopt;
      dir = parent;
    }
  }

  // Prepares the lookup for sources on disk. With a show the files come from its whole Media tree;
  // without one they are the files directly in `folder`.
  std::shared_ptr<const PpMediaResolver> diskResolver(const std::optional<QString>& show, const QString& folder) {
    auto resolver = std::make_shared<PpMediaResolver>();
    resolver->showDir = show;
    resolver->homeDir = homeDir_;
    resolver->folder = folder;
    resolver->allowHome = localInstall_;
    resolver->extraAllowedDirs = allowedMediaDirs_;
    const QString root = show ? QDir(*show).filePath(QStringLiteral("Media")) : folder;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // Without a media folder the list stays empty, but the resolver can still find files by their
    // paths.
    if (canonicalRoot.isEmpty()) return resolver;
    const auto add = [&](const fs::path& file) {
      const QString path = fromPath(file);
      const QString suffix = lowerSuffix(path);
      // Presentations share the folder with the media when there is no show, and must not turn up
      // in a search by name.
      if (suffix == QLatin1String(".pro") || suffix == QLatin1String(".pro6")) return;
      // A link pointing out of the source, a broken link or a file whose length cannot be
      // read is left out; it never ends the scan.
      const QFileInfo info(path);
      const QString canonical = info.canonicalFilePath();
      if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + QLatin1Char('/')) || !info.isFile()) return;
      resolver->diskFiles << PpMediaFile{info.fileName(), info.size(), path, std::nullopt, std::nullopt};
    };
    std::error_code error;
    if (show) {
      // Directory links are not followed, so the walk cannot leave the folder or loop.
      fs::recursive_directory_iterator it(toPath(root), fs::directory_options::skip_permission_denied, error);
      for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // A link is taken unless it leads to a directory; other entries must be regular files.
        // add() then checks where the link's target lies.
        if (it->is_symlink(typeError) ? !fs::is_directory(it->path(), typeError) : it->is_regular_file(typeError)) {
          add(it->path());
        }
      }
    } else {
      fs::directory_iterator it(toPath(root), error);
      for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) add(it->path());
      }
    }
    // PpMediaResolver::resolve() trusts a bare name when just one file has it. A listing cut short
    // could hide the second file of that name, so it is dropped whole.
    if (error) resolver->diskFiles.clear();
    return resolver;
  }

  void container(const QString& path) {
    const QFileInfo info(path);
    // The archive's name without its last suffix stands in for a library: "Sunday.am.probundle"
    // gives "Sunday.am".
    const QString library = info.completeBaseName();
    const QString archiveName = info.fileName();
    std::optional<PptxZipArchive> archive = PptxZipArchive::openFile(path);
    if (!archive) {
      warnings_ << PpWarning{PpWarningKind::unreadable, archiveName,
                             archiveName + QStringLiteral(" is not a zip archive")};
      return;
    }
    bool tooMany = false;
    const auto entries = archive->entries(100'000, &tooMany);
    if (!entries) {
      warnings_ << PpWarning{PpWarningKind::unreadable, archiveName,
                             tooMany ? archiveName + QStringLiteral(" has too many entries")
                                     : archiveName + QStringLiteral(" is not a zip archive")};
      return;
    }
    // Neither a show nor a source folder is set and allowHome stays false, so beyond the archive's
    // own entries only the extra allowed folders can supply media.
    auto resolver = std::make_shared<PpMediaResolver>();
    resolver->homeDir = homeDir_;
    resolver->extraAllowedDirs = allowedMediaDirs_;
    // These pointers refer into `entries`, which must stay alive and unchanged until both the
    // presentations and the playlist are read.
    const PptxZipEntry* playlist = nullptr;
    QList<const PptxZipEntry*> presentations;
    for (const PptxZipEntry& entry : *entries) {
      if (entry.isDirectory) continue;
      const QString lower = entry.name.toLower();
      // The whole entry name is compared, so a file "data" inside a folder of the archive is
      // listed as an ordinary file.
      if (lower == QLatin1String("data")) {
        playlist = &entry;
      } else if (lower.endsWith(QLatin1String(".pro"))) {
        presentations << &entry;
      } else {
        QString normalized = entry.name;
        normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // The display name is cut from the slashed form, but the entry name is stored untouched
        // because extractPpMediaEntry() looks it up by exact match.
        resolver->containerFiles << PpMediaFile{normalized.section(QLatin1Char('/'), -1), qint64(entry.declaredSize),
                                                std::nullopt, path, entry.name};
      }
    }
    // Presentations are decoded in a second pass, after the list of files is complete, so the
    // order of entries in the archive does not matter.
    const std::shared_ptr<const PpMediaResolver> shared = resolver;
    for (const PptxZipEntry* entry : presentations) {
      QString normalized = entry->name;
      normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
      const QString segment = normalized.section(QLatin1Char('/'), -1);
      // Asked outside the try block, so a stop leaves the scan instead of being recorded as an
      // unreadable presentation.
      if (stop_) stop_->throwIfStopped();
      try {
        PpPresentation presentation = ppReadPresentation(inflateEntry(*archive, *entry, segment));
        presentations_ << PpScannedPresentation{std::move(presentation), library, segment, shared, segment};
      } catch (const std::exception& error) {
        warnings_ << PpWarning{PpWarningKind::unreadable, segment, ppErrorText(error)};
      }
    }
    if (playlist) {
      // A playlist that cannot be read costs one warning under the archive's base name; the
      // presentations stay.
      try {
        playlists_ << ppReadPlaylistDocument(inflateEntry(*archive, *playlist, playlist->name));
      } catch (const std::exception& error) {
        warnings_ << PpWarning{PpWarningKind::unreadable, library, ppErrorText(error)};
      }
    }
    archive->close();
  }

  // Runs one step of the scan and turns its failure into a warning under `name`. The stop check
  // sits before the try block so that it can end the scan.
  void guard(const QString& name, const std::function<void()>& body) {
    if (stop_) stop_->throwIfStopped();
    try {
      body();
    } catch (const PpNotDownloaded&) {
      // Caught ahead of the general handler, so a read that timed out is reported as not
      // downloaded and not as unreadable.
      warnings_ << PpWarning{PpWarningKind::notDownloaded, name, QString()};
    } catch (const std::exception& error) {
      warnings_ << PpWarning{PpWarningKind::unreadable, name, ppErrorText(error)};
    }
  }

  // Reduces presentations with the same uuid to one, totals the media of those kept, and moves
  // everything into the result.
  PpScan finish() {
    const auto inLibraries = [](const PpScannedPresentation& p) {
      return p.relativePath && p.relativePath->startsWith(QLatin1String("Libraries"));
    };
    QList<PpScannedPresentation> kept;
    QHash<QString, qsizetype> byId;
    QList<PpWarning> duplicates;
    for (PpScannedPresentation& scanned : presentations_) {
      const QString& id = scanned.presentation.uuid;
      // A presentation without a uuid cannot be matched with another, so it is always kept.
      const auto seen = id.isEmpty() ? byId.cend() : byId.constFind(id);
      if (seen == byId.cend()) {
        // The index is taken before the append, so it is the place the presentation is about to
        // occupy.
        if (!id.isEmpty()) byId.insert(id, kept.size());
        kept << std::move(scanned);
        continue;
      }
      PpScannedPresentation& first = kept[*seen];
      // A copy in "Libraries" takes the place of one from elsewhere, in the same position and
      // without a warning. When both are in "Libraries" the first stays and a warning names it,
      // for example "Default/Song". A later copy from elsewhere is dropped silently.
      if (!inLibraries(first) && inLibraries(scanned)) {
        first = std::move(scanned);
      } else if (inLibraries(scanned)) {
        duplicates << PpWarning{PpWarningKind::duplicate, scanned.title(), first.library + QLatin1Char('/') + first.title()};
      }
    }

    PpScan out;
    // Keyed by the file's identity, so a background used on forty slides adds its size once.
    // References that resolve to nothing add nothing.
    QHash<QString, qint64> media;
    for (const PpScannedPresentation& scanned : kept) {
      const auto count = [&](const PpMediaRef& ref) {
        if (!scanned.resolver) return;
        if (const auto file = scanned.resolver->resolve(ref)) media.insert(file->identity(), file->size);
      };
      for (const PpSlide& slide : scanned.presentation.slides) {
        if (slide.background && slide.background->media) count(*slide.background->media);
        for (const PpElement& element : slide.elements) {
          if (const auto* item = std::get_if<PpMediaElement>(&element)) count(item->media);
        }
      }
    }
    for (const qint64 size : media) out.mediaBytes += size;

    out.warnings = warnings_ + duplicates;
    // The warnings must be copied before the next loop, which moves the presentations out of
    // `kept`.
    for (const PpScannedPresentation& scanned : kept) out.warnings << scanned.presentation.warnings;
    for (PpScannedPresentation& scanned : kept) {
      out.presentations << std::make_shared<const PpScannedPresentation>(std::move(scanned));
    }
    out.playlists = playlists_;
    return out;
  }

  std::optional<QString> homeDir_;
  // Passed on as allowHome to resolvers for sources on disk; archives do not receive it.
  bool localInstall_ = false;
  QStringList allowedMediaDirs_;
  std::optional<WorkerStop> stop_;
  // Kept for the whole scan, so successive reads share one helper thread until a read times out.
  PpFileReader reader_;
  QList<PpScannedPresentation> presentations_;
  QList<PpPlaylist> playlists_;
  QList<PpGroupPreset> groupPresets_;
  QList<PpWarning> warnings_;
};

}  // namespace

// A folder is judged by what it holds, a file by its suffix alone. No file is opened, so a damaged
// or missing "Song.pro" still gives `pro` and the failure shows up when it is read.
PpSourceKind sniffSource(const QString& path) {
  std::error_code error;
  const fs::path native = toPath(path);
  if (fs::is_directory(native, error)) {
    // Tested first, so a show folder that also has loose .pro files counts as a show.
    if (fs::is_directory(native / "Libraries", error)) return PpSourceKind::showFolder;
    // One .pro file is enough to make a library folder. Throws when the folder cannot be listed.
    for (const fs::directory_entry& entry : fs::directory_iterator(native)) {
      std::error_code typeError;
      if (!entry.is_directory(typeError) && lowerSuffix(fromPath(entry.path())) == QLatin1String(".pro")) {
        return PpSourceKind::libraryFolder;
      }
    }
    return PpSourceKind::unknown;
  }
  const QString suffix = lowerSuffix(path);
  static const QHash<QString, PpSourceKind> kinds = {
      {".pro", PpSourceKind::pro},           {".probundle", PpSourceKind::proBundle},
      {".proplaylist", PpSourceKind::proPlaylist}, {".pro6", PpSourceKind::pro6},
      {".pro6x", PpSourceKind::pro6Bundle},  {".pro6plx", PpSourceKind::pro6Playlist},
      {".pro6pl", PpSourceKind::pro6Playlist}, {".pro5", PpSourceKind::olderXml},
      {".pro5x", PpSourceKind::olderXml},    {".pro5pl", PpSourceKind::olderXml},
      {".pro5plx", PpSourceKind::olderXml},  {".pro4", PpSourceKind::olderXml},
      {".pro4x", PpSourceKind::olderXml},    {".pro4pl", PpSourceKind::olderXml},
      {".pro4plx", PpSourceKind::olderXml}};
  return kinds.value(suffix, PpSourceKind::unknown);
}

QByteArray PpFileReader::readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throwFileError(QStringLiteral("Cannot open file"), file);
  // Presentations and playlist documents stay far below the decoder's cap; a bigger file is
  // refused before it is read into memory.
  QByteArray bytes = file.read(kPp7MaxFileBytes + 1);
  if (file.error() != QFileDevice::NoError) throwFileError(QStringLiteral("Cannot read file"), file);
  // The read asks for one byte more than the cap, so a file of exactly the cap passes and a longer
  // one shows itself without being loaded whole.
  if (bytes.size() > kPp7MaxFileBytes) {
    throw PpFormatException(QFileInfo(path).fileName() + QStringLiteral(" is larger than ") +
                            QString::number(kPp7MaxFileBytes) + QStringLiteral(" bytes."));
  }
  return bytes;
}

namespace {

// One request to the reading thread. The path is set before queueing and not changed; the other
// fields are written and checked under the queue's mutex.
struct PendingRead {
  QString path;
  bool finished = false;
  QByteArray bytes;
  std::exception_ptr error;
};

// The state the reading thread shares with the reader; the thread keeps it alive after the
// reader is gone or has given up on it.
struct ReadQueue {
  std::mutex mutex;
  // Signals both new jobs and finished ones. Different waiters share it, so notifiers wake them
  // all; waking a single one could pick the wrong waiter.
  std::condition_variable changed;
  std::deque<std::shared_ptr<PendingRead>> jobs;
  bool stopping = false;
};

void serveReads(const std::shared_ptr<ReadQueue>& queue) {
  std::unique_lock lock(queue->mutex);
  for (;;) {
    queue->changed.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
    // A stop wins over jobs still queued, which are then never read.
    if (queue->stopping) return;
    // The thread holds its own reference, so the job survives even if the caller has timed out and
    // let go of it.
    const std::shared_ptr<PendingRead> job = queue->jobs.front();
    queue->jobs.pop_front();
    // The mutex must be free during the read. A caller's timed wait has to take it again before
    // returning, so holding it through a hung read would defeat the timeout.
    lock.unlock();
    QByteArray bytes;
    std::exception_ptr error;
    try {
      bytes = PpFileReader::readFile(job->path);
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is stored for read()
      // to rethrow in the caller's thread.
      error = std::current_exception();
    }
    lock.lock();
    job->bytes = std::move(bytes);
    job->error = error;
    job->finished = true;
    queue->changed.notify_all();
  }
}

}  // namespace

class PpFileReader::Worker {
 public:
  Worker() : queue_(std::make_shared<ReadQueue>()) {
    // Detached, because joining a thread stuck in a read would block the caller too. It captures
    // the shared queue and not the Worker, which may be destroyed first.
    std::thread([queue = queue_] { serveReads(queue); }).detach();
  }
  ~Worker() { stop(); }
  // A copy would share the queue, and destroying either one would stop the thread for both.
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Null when the read did not finish in time.
  std::shared_ptr<PendingRead> read(const QString& path, int timeoutMs) {
    auto job = std::make_shared<PendingRead>();
    job->path = path;
    std::unique_lock lock(queue_->mutex);
    queue_->jobs.push_back(job);
    queue_->changed.notify_all();
    // The condition is tested before waiting and after each wake-up, so an early finish is not
    // missed and a notification meant for another waiter does no harm. The time limit includes any
    // wait behind earlier jobs.
    if (!queue_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return job->finished; })) {
      return nullptr;
    }
    return job;
  }

  // The thread ends after the read it is in, if any.
  void stop() {
    const std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    queue_->changed.notify_all();
  }

 private:
  std::shared_ptr<ReadQueue> queue_;
};

QByteArray PpFileReader::read(const QString& path) const {
  // The thread starts with the first read, so a reader that is never used starts none.
  if (!worker_) worker_ = std::make_shared<Worker>();
  const std::shared_ptr<PendingRead> job = worker_->read(path, timeoutMs);
  if (!job) {
    // That thread may never come back; the next read gets a new one.
    worker_->stop();
    // The stuck thread keeps the old queue alive through its own reference and ends once its read
    // returns.
    worker_.reset();
    throw PpNotDownloaded(path);
  }
  // The caller sees the same exception as from a direct readFile(), so guard() can treat both
  // alike.
  if (job->error) std::rethrow_exception(job->error);
  // The thread no longer touches the job once it is marked finished, so its bytes can be moved out
  // without the lock.
  return std::move(job->bytes);
}

PpScan scanSource(const QString& path, const PpScanOptions& options) {
  // Without the decoder no file can be read: one clear failure instead of a warning per file.
  (void)requirePp7Runtime();
  // Each call gets its own Scanner, so nothing collected in one scan reaches the next.
  return Scanner(options).scan(path);
}

// Taken from the file name, not from the name stored inside: "Libraries/Default/Amazing Grace.pro"
// gives "Amazing Grace". The stored name is used when nothing is left before the last dot, as in
// ".pro".
QString PpScannedPresentation::title() const {
  QString source = relativePath ? *relativePath : fileName;
  source.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString name = source.section(QLatin1Char('/'), -1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? name : name.left(dot);
  return base.isEmpty() ? presentation.name : base;
}

// Matches by file name without regard to case, then uses the library folder in the item's path to
// choose among files of the same name.
PpScannedPresentationPtr PpScan::presentationFor(const PpPresentationItem& item) const {
  const QString wanted = item.document.basename().toLower();
  QList<PpScannedPresentationPtr> candidates;
  for (const PpScannedPresentationPtr& scanned : presentations) {
    QString source = scanned->relativePath ? *scanned->relativePath : scanned->fileName;
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (source.section(QLatin1Char('/'), -1).toLower() == wanted) candidates << scanned;
  }
  if (candidates.isEmpty()) return nullptr;
  QString documentPath = item.document.relativePath.value_or(item.document.decodedAbsolute().value_or(QString()));
  documentPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QStringList segments = documentPath.split(QLatin1Char('/'));
  // The last "Libraries" segment counts, and a segment must follow it.
  // "/show/Libraries/Default/Song.pro" yields the library "default" for the comparison.
  const qsizetype at = segments.lastIndexOf(QStringLiteral("Libraries"));
  if (at >= 0 && at < segments.size() - 1) {
    const QString library = segments[at + 1].toLower();
    for (const PpScannedPresentationPtr& scanned : candidates) {
      if (scanned->library.toLower() == library) return scanned;
    }
  }
  // Without a library in the path, or with one that fits no candidate, the first match in scan
  // order is used.
  return candidates.first();
}

}  // namespace tivro
