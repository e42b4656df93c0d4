#include "shared/database/tivro_database.h"

namespace tivro {

std::unique_ptr<TivroDatabase> TivroDatabase::openAtPath(QString path, std::function<void()> onUpgradeStarted) {
  return std::unique_ptr<TivroDatabase>(new TivroDatabase(std::move(path), std::move(onUpgradeStarted)));
}

TivroDatabase::TivroDatabase(QString path, std::function<void()> onUpgradeStarted)
    : TivroDatabaseBase(std::move(path), kSchemaVersion, [this] { return migration(); }),
      onUpgradeStarted_(std::move(onUpgradeStarted)) {}

MigrationStrategy TivroDatabase::migration() {
  MigrationStrategy strategy;
  strategy.onCreate = [this](Migrator& m) { return m.createAll(allSchemaEntities()); };
  strategy.onUpgrade = [this](Migrator&, int, int) -> QCoro::Task<void> {
    if (onUpgradeStarted_) onUpgradeStarted_();
    co_return;
  };
  strategy.beforeOpen = [](SqlExecutor& executor, OpeningDetails) -> QCoro::Task<void> {
    co_await executor.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
  };
  return strategy;
}

}  // namespace tivro
