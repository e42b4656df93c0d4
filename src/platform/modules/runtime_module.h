#pragma once
// Code that brings large libraries with it (the media player and decoders, the PDF renderer,
// the ProPresenter decoder with libprotobuf, libzip, libcrypto) is built as a module of its own beside the plug-ins and opened the first time it
// is needed, so a start that never uses it does not load or relocate those libraries.
//
// A module exports one name, `Runtime* entry(int interfaceVersion)`, which answers null for any
// version but the one it was built with. Its Runtime is an abstract class of the program's
// own, made of plain values and Qt types, so the module and the program only need to be built
// by one compiler, from one tree. When the module's code is linked into the binary itself
// (tests, benchmarks), its entry is used as it is and nothing is opened.
//
//   const PdfRuntimeLoad& load = pdfRuntimeModule().load();
//   if (!load.runtime) show(load.error);
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tivro {

struct RuntimeModuleInfo {
  const char* fileName = nullptr;   // "libtivro_media_runtime.so"
  const char* entryName = nullptr;  // "tivroMediaRuntimeEntry"
  int interfaceVersion = 0;         // raised whenever the Runtime class changes
  const char* noun = nullptr;       // "media module", the subject of the messages
};

// The folders searched for modules: beside the plug-ins (<program>/../lib), then the folder of
// the application library itself.
QList<QString> runtimeModuleFolders();

namespace runtime_module_detail {
// Opens the file (never closed again: what the module made may live until the process ends)
// and answers the address of its entry; null, with the reason in `error`, when it cannot.
void* openEntry(const QString& path, const RuntimeModuleInfo& info, QString& error);
QString notFound(const RuntimeModuleInfo& info);
QString otherBuild(const RuntimeModuleInfo& info, const QString& where);
bool fileExists(const QString& path);
void logOutcome(const RuntimeModuleInfo& info, bool loaded, const QString& error);
}  // namespace runtime_module_detail

// What a module's entry answers: its one runtime, made at the first call, for the interface
// version the module was built with and for no other.
template <class Implementation>
Implementation* runtimeOfVersion(int asked, int built) {
  if (asked != built) return nullptr;
  static Implementation runtime;
  return &runtime;
}

template <class Runtime>
class RuntimeModule {
 public:
  using Entry = Runtime* (*)(int interfaceVersion);
  struct Load {
    Runtime* runtime = nullptr;
    QString error{};  // why there is none, for the operator
  };

  // `linkedIn`: the module's entry when its code is part of this binary, else null.
  RuntimeModule(RuntimeModuleInfo info, Entry linkedIn) : info_(info), linkedIn_(linkedIn) {}
  RuntimeModule(const RuntimeModule&) = delete;
  RuntimeModule& operator=(const RuntimeModule&) = delete;

  // The runtime, looked for at the first call (from any thread) and kept for the life of the
  // process; a failure is kept too.
  const Load& load() {
    if (const Load* load = overridden_.load(std::memory_order_acquire)) return *load;
    std::call_once(once_, [this] {
      loaded_ = find();
      runtime_module_detail::logOutcome(info_, loaded_.runtime != nullptr, loaded_.error);
    });
    return loaded_;
  }

  // The runtime, or std::runtime_error with `unavailable` (the sentence naming what cannot
  // work) followed by the reason.
  Runtime& require(const char* unavailable) {
    const Load& loaded = load();
    if (!loaded.runtime) throw std::runtime_error(std::string(unavailable) + ' ' + loaded.error.toStdString());
    return *loaded.runtime;
  }

  // Opens the module at `path`, apart from load(). For the loader and its tests.
  Load open(const QString& path) const {
    QString error;
    void* address = runtime_module_detail::openEntry(path, info_, error);
    if (!address) return {nullptr, error};
    return fromEntry(reinterpret_cast<Entry>(address), path);
  }

  // Replaces what load() gives, for tests of the program without the module; null restores it.
  void override(const Load* load) { overridden_.store(load, std::memory_order_release); }

 private:
  Load fromEntry(Entry entry, const QString& where) const {
    Runtime* runtime = entry(info_.interfaceVersion);
    if (!runtime) return {nullptr, runtime_module_detail::otherBuild(info_, where)};
    return {runtime, {}};
  }

  Load find() const {
    if (linkedIn_) return fromEntry(linkedIn_, QStringLiteral("linked in"));
    Load last{nullptr, runtime_module_detail::notFound(info_)};
    for (const QString& folder : runtimeModuleFolders()) {
      const QString path = folder + u'/' + QLatin1String(info_.fileName);
      if (!runtime_module_detail::fileExists(path)) continue;
      last = open(path);
      if (last.runtime) return last;
    }
    return last;
  }

  const RuntimeModuleInfo info_;
  const Entry linkedIn_;
  std::once_flag once_;
  Load loaded_;
  std::atomic<const Load*> overridden_{nullptr};
};

}  // namespace tivro
