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
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!program.isEmpty()) folders << QDir::cleanPath(folderOf(program) + QStringLiteral("/../lib"));
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&runtimeModuleFolders), &info) && info.dli_fname) {
    const QString library = QDir::cleanPath(folderOf(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath()));
    if (!folders.contains(library)) folders << library;
  }
  return folders;
}

namespace runtime_module_detail {

void* openEntry(const QString& path, const RuntimeModuleSpec& spec, QString& error) {
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = QStringLiteral("The %1 could not be loaded (%2).")
                .arg(QLatin1String(spec.noun), QString::fromLocal8Bit(why ? why : "unknown error"));
    return nullptr;
  }
  void* entry = dlsym(handle, spec.entryName);
  if (!entry) error = QStringLiteral("The %1 %2 is not one of this program.").arg(QLatin1String(spec.noun), path);
  return entry;
}

QString notFound(const RuntimeModuleSpec& spec) {
  return QStringLiteral("The %1 %2 was not found.").arg(QLatin1String(spec.noun), QLatin1String(spec.fileName));
}

QString otherBuild(const RuntimeModuleSpec& spec, const QString& where) {
  return QStringLiteral("The %1 %2 belongs to another build.").arg(QLatin1String(spec.noun), where);
}

bool fileExists(const QString& path) { return QFileInfo::exists(path); }

void logOutcome(const RuntimeModuleSpec& spec, bool loaded, const QString& error) {
  if (loaded) {
    logEvent(u"runtime.moduleLoaded", {{"module", spec.fileName}});
  } else {
    logWarning(u"runtime.moduleUnavailable", {{"module", spec.fileName}, {"error", error}});
  }
}

}  // namespace runtime_module_detail
}  // namespace tivro
