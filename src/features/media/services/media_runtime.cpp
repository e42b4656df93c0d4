/*
 * Finds the media module, opens it with dlopen and hands out one process-wide result. A linked-in
 * entry point wins over the folders, which are tried in order until one yields a runtime. Failures
 * travel as a null runtime with an error text, so callers test the pointer. The first use runs the
 * search and later uses get the stored result, a failure included, unless an override is set.
 */
#include "features/media/services/media_runtime.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

#include "platform/log/log.h"

// Defined when the module's code is linked into the binary (tests, benchmarks); the program
// leaves it undefined and opens the module instead.
extern "C" tivro::MediaRuntime* tivroMediaRuntimeEntry(int interfaceVersion) __attribute__((weak));

namespace tivro {
namespace {

// Borrowed, not owned: whoever sets it keeps the object alive while loadMediaRuntime may still
// return it.
std::atomic<const MediaRuntimeLoad*> overridden{nullptr};

QString folderOf(const QString& file) { return QFileInfo(file).absolutePath(); }

// A null entry and an entry that answers null for this interface number end in the same error.
MediaRuntimeLoad fromEntry(MediaRuntimeEntry entry, const QString& where) {
  MediaRuntime* runtime = entry ? entry(kMediaRuntimeInterface) : nullptr;
  if (!runtime) return {nullptr, QStringLiteral("The media module %1 belongs to another build.").arg(where)};
  return {runtime, {}};
}

MediaRuntimeLoad findRuntime() {
  // A weak symbol without a definition has a null address, so this comparison tells whether the
  // module is linked in.
  if (&tivroMediaRuntimeEntry != nullptr) return fromEntry(&tivroMediaRuntimeEntry, QStringLiteral("linked in"));
  MediaRuntimeLoad last{nullptr, QStringLiteral("The media module %1 was not found.").arg(QLatin1String(kMediaRuntimeFileName))};
  for (const QString& folder : mediaRuntimeFolders()) {
    const QString path = QDir(folder).filePath(QLatin1String(kMediaRuntimeFileName));
    if (!QFileInfo::exists(path)) continue;
    // A failed open replaces the "not found" text, so the caller sees the error of the last file
    // that existed.
    last = openMediaRuntime(path);
    if (last.runtime) return last;
  }
  return last;
}

MediaRuntimeLoad loadOnce() {
  MediaRuntimeLoad load = findRuntime();
  if (load.runtime) {
    logEvent(u"media.runtimeLoaded", {{"mpvApi", static_cast<qint64>(load.runtime->mpvClientApiVersion())}});
  } else {
    logWarning(u"media.runtimeUnavailable", {{"error", load.error}});
  }
  return load;
}

}  // namespace

QList<QString> mediaRuntimeFolders() {
  QList<QString> folders;
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  // A program in /opt/x/bin gives /opt/x/bin/../lib, which cleanPath folds to /opt/x/lib.
  if (!program.isEmpty()) folders << QDir::cleanPath(folderOf(program) + QStringLiteral("/../lib"));
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&mediaRuntimeFolders), &info) && info.dli_fname) {
    const QString library = QDir::cleanPath(folderOf(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath()));
    if (!folders.contains(library)) folders << library;
  }
  return folders;
}

MediaRuntimeLoad openMediaRuntime(const QString& path) {
  // Never closed: players and decoders made by it may live until the process ends.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {nullptr, QStringLiteral("The media module could not be loaded (%1).").arg(QString::fromLocal8Bit(why ? why : "unknown error"))};
  }
  auto entry = reinterpret_cast<MediaRuntimeEntry>(dlsym(handle, kMediaRuntimeEntryName));
  if (!entry) return {nullptr, QStringLiteral("The media module %1 is not one of this program.").arg(path)};
  return fromEntry(entry, path);
}

const MediaRuntimeLoad& loadMediaRuntime() {
  if (const MediaRuntimeLoad* load = overridden.load(std::memory_order_acquire)) return *load;
  // Static initialisation runs loadOnce a single time even when threads race; the others wait for
  // its result.
  static const MediaRuntimeLoad loaded = loadOnce();
  return loaded;
}

void preloadMediaRuntime(std::chrono::milliseconds after) {
  // The global pool is waited for when the application ends, so a load never outlives it.
  QTimer::singleShot(after, QCoreApplication::instance(),
                     [] { QThreadPool::globalInstance()->start([] { (void)loadMediaRuntime(); }); });
}

// Release pairs with the acquire in loadMediaRuntime, so a reader that sees the pointer also sees
// what it points at. Null brings back the normal load.
void overrideMediaRuntime(const MediaRuntimeLoad* load) { overridden.store(load, std::memory_order_release); }

}  // namespace tivro
