#include "platform/modules/media_runtime.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

// Defined when the module's code is linked into the binary (tests, benchmarks); the program
// leaves it undefined and opens the module instead.
extern "C" tivro::MediaRuntime* tivroMediaRuntimeEntry(int interfaceVersion) __attribute__((weak));

namespace tivro {
namespace {

RuntimeModule<MediaRuntime>& mediaModule() {
  static constexpr RuntimeModuleInfo info{.fileName = kMediaRuntimeFileName,
                                          .entryName = kMediaRuntimeEntryName,
                                          .interfaceVersion = kMediaRuntimeInterface,
                                          .noun = "media module"};
  static RuntimeModule<MediaRuntime> module(info, &tivroMediaRuntimeEntry);
  return module;
}

}  // namespace

MediaRuntimeLoad openMediaRuntime(const QString& path) { return mediaModule().open(path); }

const MediaRuntimeLoad& loadMediaRuntime() { return mediaModule().load(); }

void preloadMediaRuntime(std::chrono::milliseconds after) {
  // The global pool is waited for when the application ends, so a load never outlives it.
  QTimer::singleShot(after, QCoreApplication::instance(),
                     [] { QThreadPool::globalInstance()->start([] { (void)loadMediaRuntime(); }); });
}

void overrideMediaRuntime(const MediaRuntimeLoad* load) { mediaModule().override(load); }

}  // namespace tivro
