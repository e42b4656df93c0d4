/*
 * Builds the two transfer services from the watched database, workspace scope and media import
 * service. Each service gets its workspace id when it is made, so a change of workspace leads to a
 * new service, not to a change in one that may be in the middle of a transfer. Both creators need
 * a database and throw without one.
 */
#include "features/data_transfer/state/data_transfer_providers.h"

#include "features/account/state/current_workspace_scope.h"
#include "features/content/state/content_providers.h"
#include "features/media_library/state/media_activity_state.h"
#include "platform/async/errors.h"
#include "features/slides/state/slides_providers.h"
#include "shared/database/app_database_provider.h"

namespace tivro {

const Provider<std::shared_ptr<TivroDataExportService>> tivroDataExportServiceProvider(
    [](Ref& ref) {
      const std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
      if (!database)
        throw UnimplementedError(QStringLiteral("appDatabaseProvider must be overridden before using data export."));
      const CurrentWorkspaceScope scope = ref.watch(currentWorkspaceScopeProvider);
      // A scope that is not ready still gives a service, with an empty workspace id; importData
      // checks for a workspace itself and refuses.
      return std::make_shared<TivroDataExportService>(TivroDataExportService::Dependencies{
          .database = database,
          .mediaImport = ref.watch(mediaImportServiceProvider),
          .workspaceId = scope.isReady ? scope.workspaceId : QString(),
          .workspaceName = scope.workspaceName,
      });
    },
    {.name = "tivroDataExportService"});

const Provider<std::shared_ptr<PresentationPackageImportService>> presentationPackageImportServiceProvider(
    [](Ref& ref) {
      const std::shared_ptr<TivroDatabase> database = ref.watch(appDatabaseProvider);
      if (!database)
        throw UnimplementedError(
            QStringLiteral("appDatabaseProvider must be overridden before using presentation packaging."));
      const CurrentWorkspaceScope scope = ref.watch(currentWorkspaceScopeProvider);
      // Here a missing workspace is none instead of an empty string. A blank id counts as missing
      // too, and a usable one is stored trimmed.
      std::optional<QString> workspaceId;
      if (scope.isReady && !scope.workspaceId.trimmed().isEmpty()) workspaceId = scope.workspaceId.trimmed();
      return std::make_shared<PresentationPackageImportService>(PresentationPackageImportService::Dependencies{
          .database = database,
          .workspaceId = workspaceId,
          .presentations = ref.watch(presentationsRepositoryProvider),
          .slides = ref.watch(slidesRepositoryProvider),
          .mediaImport = ref.watch(mediaImportServiceProvider),
      });
    },
    {.name = "presentationPackageImportService"});

}  // namespace tivro
