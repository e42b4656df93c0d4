#pragma once
// libzip (which brings libcrypto with it) is opened with the zip module (libtivro_zip_runtime.so,
// beside the plug-ins) the first time an archive is read or written: a start that touches no
// PowerPoint file, ProPresenter bundle or export file loads neither. The program uses libzip's
// own functions, as the module hands them over.
#include <zip.h>

#include "platform/modules/runtime_module.h"

namespace tivro {

struct ZipLibrary {
  decltype(&::zip_open) open;
  decltype(&::zip_open_from_source) open_from_source;
  decltype(&::zip_discard) discard;
  decltype(&::zip_close) close;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_stat_init) stat_init;
  decltype(&::zip_stat_index) stat_index;
  decltype(&::zip_name_locate) name_locate;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
  decltype(&::zip_get_error) get_error;
  decltype(&::zip_file_get_error) file_get_error;
  decltype(&::zip_error_init) error_init;
  decltype(&::zip_error_init_with_code) error_init_with_code;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_error_code_zip) error_code_zip;
  decltype(&::zip_error_code_system) error_code_system;
  decltype(&::zip_source_buffer_create) source_buffer_create;
  decltype(&::zip_source_buffer) source_buffer;
  decltype(&::zip_source_file) source_file;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_file_add) file_add;
  decltype(&::zip_set_file_compression) set_file_compression;
};

class ZipRuntime {
 public:
  virtual const ZipLibrary& library() = 0;

 protected:
  ~ZipRuntime() = default;
};

// The interface version is raised whenever the classes above change, so a module of another
// build is refused.
inline constexpr RuntimeModuleInfo kZipRuntimeModule{.fileName = "libtivro_zip_runtime.so",
                                                     .entryName = "tivroZipRuntimeEntry",
                                                     .interfaceVersion = 1,
                                                     .noun = "zip module"};
using ZipRuntimeLoad = RuntimeModule<ZipRuntime>::Load;
RuntimeModule<ZipRuntime>& zipRuntimeModule();

// libzip's functions. Throws std::runtime_error, "ZIP archives can't be read or written on this
// computer." and the reason, when the module cannot be opened.
const ZipLibrary& zipLibrary();

}  // namespace tivro
