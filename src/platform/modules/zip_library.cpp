#include "platform/modules/zip_library.h"

#include <stdexcept>

// Defined when the module's code is linked into the binary (tests, benchmarks).
extern "C" tivro::ZipRuntime* tivroZipRuntimeEntry(int interfaceVersion) __attribute__((weak));

namespace tivro {

RuntimeModule<ZipRuntime>& zipRuntimeModule() {
  static RuntimeModule<ZipRuntime> module(kZipRuntimeModule, &tivroZipRuntimeEntry);
  return module;
}

const ZipLibrary& zipLibrary() {
  const ZipRuntimeLoad& load = zipRuntimeModule().load();
  if (!load.runtime)
    throw std::runtime_error(("ZIP archives can't be read or written on this computer. " + load.error).toStdString());
  return load.runtime->library();
}

}  // namespace tivro
