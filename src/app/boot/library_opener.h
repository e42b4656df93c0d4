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
  std::shared_ptr<AppSettingsStore> settings;  // the database itself when one was opened
  std::function<QCoro::Task<>()> close;        // may be empty
  std::shared_ptr<TivroDatabase> database;     // none where a test opens no file
};

// Called with the database path and an action to run when a schema upgrade starts.
using LibraryOpener = std::function<QCoro::Task<OpenedLibrary>(QString databasePath, std::function<void()> onUpgradeStarted)>;

// Creates or upgrades the SQLite file and repairs its content; the database then serves the
// settings. Fails with SQLite's message.
QCoro::Task<OpenedLibrary> openLibraryFile(QString databasePath, std::function<void()> onUpgradeStarted);

}  // namespace tivro
