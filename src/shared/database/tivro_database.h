#pragma once
#include "shared/database/tivro_database_base.h"

#include <memory>

namespace tivro {

// The one database of the program, on the file `tivro.db` of the data folder. Making it
// touches nothing on disk; the first statement opens the file (creating its folder chain),
// creates or upgrades the schema, and only then runs.
// Thread affinity: the UI thread; every statement runs on the database's worker.
class TivroDatabase : public TivroDatabaseBase {
 public:
  static constexpr int kSchemaVersion = 12;

  // A database on a lazy connection to `path`. Cannot fail: an unusable path fails the first
  // statement. `onUpgradeStarted` is called when an older file starts its upgrade.
  static std::unique_ptr<TivroDatabase> openAtPath(QString path, std::function<void()> onUpgradeStarted);

  int schemaVersion() const { return kSchemaVersion; }
  // The creation, upgrade and before-open steps, built around this object.
  MigrationStrategy migration();

 private:
  TivroDatabase(QString path, std::function<void()> onUpgradeStarted);

  std::function<void()> onUpgradeStarted_;
};

}  // namespace tivro
