/*
 * Finds the folders a runtime module may lie in, opens a module's shared object, and words the
 * errors and log entries for it. The RuntimeModule template in the header drives these helpers: it
 * walks the folders in order, skips those without the file, and passes each path it finds to
 * openEntry.
 */
#include "platform/modules/runtime_module.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/log/log.h"

namespace tivro {
namespace {

QString folderOf(const QString& file) { return QFileInfo(file).absolutePath(); }

}  // namespace

QList<QString> runtimeModuleFolders() {
  QList<QString> folders;
  // The link is resolved to the real binary: /opt/app/bin/prog gives /opt/app/lib.
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!program.isEmpty()) folders << QDir::cleanPath(folderOf(program) + QStringLiteral("/../lib"));
  Dl_info info{};
  // Asks the dynamic linker which file holds this very function; a folder already listed is not
  // added twice.
  if (dladdr(reinterpret_cast<void*>(&runtimeModuleFolders), &info) && info.dli_fname) {
    const QString library = QDir::cleanPath(folderOf(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath()));
    if (!folders.contains(library)) folders << library;
  }
  return folders;
}

namespace runtime_module_detail {

void* openEntry(const QString& path, const RuntimeModuleInfo& info, QString& error) {
  // RTLD_NOW makes an unresolved symbol fail here, with a message, instead of at some later call.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = QStringLiteral("The %1 could not be loaded (%2).")
                .arg(QLatin1String(info.noun), QString::fromLocal8Bit(why ? why : "unknown error"));
    return nullptr;
  }
  void* entry = dlsym(handle, info.entryName);
  if (!entry) error = QStringLiteral("The %1 %2 is not one of this program.").arg(QLatin1String(info.noun), path);
  return entry;
}

QString notFound(const RuntimeModuleInfo& info) {
  return QStringLiteral("The %1 %2 was not found.").arg(QLatin1String(info.noun), QLatin1String(info.fileName));
}

QString otherBuild(const RuntimeModuleInfo& info, const QString& where) {
  return QStringLiteral("The %1 %2 belongs to another build.").arg(QLatin1String(info.noun), where);
}

bool fileExists(const QString& path) { return QFileInfo::exists(path); }

void logOutcome(const RuntimeModuleInfo& info, bool loaded, const QString& error) {
  if (loaded) {
    logEvent(u"runtime.moduleLoaded", {{"module", info.fileName}});
  } else {
    logWarning(u"runtime.moduleUnavailable", {{"module", info.fileName}, {"error", error}});
  }
}

}  // namespace runtime_module_detail
}  // namespace tivro
