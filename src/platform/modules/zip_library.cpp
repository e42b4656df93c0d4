#include "platform/modules/zip_library.h"

// Defined when the module's code is linked into the binary (tests, benchmarks).
extern "C" tivro::ZipRuntime* tivroZipRuntimeEntry(int interfaceVersion) __attribute__((weak));

namespace tivro {

RuntimeModule<ZipRuntime>& zipRuntimeModule() {
  static RuntimeModule<ZipRuntime> module(kZipRuntimeModule, &tivroZipRuntimeEntry);
  return module;
}

const ZipLibrary& zipLibrary() {
  return zipRuntimeModule().require("ZIP archives can't be read or written on this computer.").library();
}

}  // namespace tivro
