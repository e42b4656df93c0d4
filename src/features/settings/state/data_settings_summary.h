#pragma once
// What the Data and Account pages say about the library's storage: the managed media and how
// many of its files are gone, where media lives, and the installed Bible translations.
#include "features/media/services/media_storage.h"
#include "platform/state/state.h"
#include "shared/database/app_database_provider.h"

#include <QString>
#include <optional>

namespace tivro {

class TivroDatabase;

struct DataSettingsSummary {
  int mediaItemCount = 0;     // rows of the media table, every workspace together
  int missingMediaCount = 0;  // of those, the rows whose file does not exist
  QString mediaRootPath;
  int translationCount = 0;
  std::optional<QString> defaultBibleVersion{};

  bool operator==(const DataSettingsSummary&) const = default;
};

// Reads the media rows and the translations through the database; the files are checked on a
// pool thread, so thousands of them never hold up the window.
QCoro::Task<DataSettingsSummary> loadDataSettingsSummary(std::shared_ptr<TivroDatabase> database,
                                                         std::shared_ptr<MediaStorageService> storage);

// Fails with "Database is not available." while no database is open. Invalidated after imports.
extern const FutureProvider<DataSettingsSummary> dataSettingsSummaryProvider;

}  // namespace tivro
