// The module's one exported name: libzip's functions, when the program was built with this
// interface.
#include "platform/modules/zip_library.h"

namespace tivro::zip_runtime {
namespace {

// Has no data members: the function table belongs to library(), not to an instance.
class Runtime final : public ZipRuntime {
 public:
  const ZipLibrary& library() override {
    // Built on the first call and shared by later ones, so the reference outlives the Runtime
    // object, but not the module that holds the table. The initialisers must keep the order in
    // which ZipLibrary declares its members.
    static const ZipLibrary functions{
        .open = &::zip_open,
        .open_from_source = &::zip_open_from_source,
        .discard = &::zip_discard,
        .close = &::zip_close,
        .get_num_entries = &::zip_get_num_entries,
        .stat_init = &::zip_stat_init,
        .stat_index = &::zip_stat_index,
        .name_locate = &::zip_name_locate,
        .fopen_index = &::zip_fopen_index,
        .fread = &::zip_fread,
        .fclose = &::zip_fclose,
        .get_error = &::zip_get_error,
        .file_get_error = &::zip_file_get_error,
        .error_init = &::zip_error_init,
        .error_init_with_code = &::zip_error_init_with_code,
        .error_fini = &::zip_error_fini,
        .error_strerror = &::zip_error_strerror,
        .error_code_zip = &::zip_error_code_zip,
        .error_code_system = &::zip_error_code_system,
        .source_buffer_create = &::zip_source_buffer_create,
        .source_buffer = &::zip_source_buffer,
        .source_file = &::zip_source_file,
        .source_free = &::zip_source_free,
        .file_add = &::zip_file_add,
        .set_file_compression = &::zip_set_file_compression,
    };
    return functions;
  }
};

}  // namespace
}  // namespace tivro::zip_runtime

// C linkage keeps the exported name unmangled, so it can be looked up by this exact spelling.
extern "C" tivro::ZipRuntime* tivroZipRuntimeEntry(int interfaceVersion) {
  // The first version comes from the caller, the second is the one compiled into this module.
  return tivro::runtimeOfVersion<tivro::zip_runtime::Runtime>(interfaceVersion, tivro::kZipRuntimeModule.interfaceVersion);
}
