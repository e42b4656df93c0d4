#pragma once
// The transfer services of the current workspace, made anew when the database, the workspace or
// the media import service changes.
#include <memory>

#include "features/data_transfer/services/presentation_package_import_service.h"
#include "features/data_transfer/services/tivro_data_export_service.h"
#include "platform/state/state.h"

namespace tivro {

extern const Provider<std::shared_ptr<TivroDataExportService>> tivroDataExportServiceProvider;
extern const Provider<std::shared_ptr<PresentationPackageImportService>> presentationPackageImportServiceProvider;

}  // namespace tivro
