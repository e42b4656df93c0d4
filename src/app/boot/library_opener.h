#pragma once
// Opening the library file is one replaceable step of the boot: the database layer plugs in here,
// tests put a fake (or a failure) in its place.
#include "shared/database/tivro_database.h"
#include "state/settings/app_settings_store.h"

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace tivro {

struct OpenedLibrary {
  std::shared_ptr<AppSettingsStore> settings;
  std::shared_ptr<TivroDatabase> database;  // none in tests that fake the file
  std::function<QCoro::Task<>()> close;  // may be empty
};

// Called with the database path and an action to run when a schema upgrade starts.
using LibraryOpener = std::function<QCoro::Task<OpenedLibrary>(QString databasePath, std::function<void()> onUpgradeStarted)>;

// Creates or opens the SQLite file and checks it can be read; settings are kept in memory until
// the settings table is there. Fails with SQLite's message.
QCoro::Task<OpenedLibrary> openLibraryFile(QString databasePath, std::function<void()> onUpgradeStarted);

}  // namespace tivro
