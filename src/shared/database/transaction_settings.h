#pragma once
// The settings rows as one open transaction sees them, so the rules of a settings store (keeping
// an unreadable row aside, a registry's own) can run inside it.
#include "shared/database/tivro_database.h"

namespace tivro {

class TransactionSettings final : public AppSettingsStore {
 public:
  TransactionSettings(TivroDatabase* db, SqlExecutor tx) : db_(db), tx_(std::move(tx)) {}
  QCoro::Task<std::optional<QString>> getRawAppSetting(QString key) override { return db_->getRawAppSetting(tx_, key); }
  QCoro::Task<> setRawAppSetting(QString key, QString value) override { return db_->setRawAppSetting(tx_, key, value); }
  QCoro::Task<> deleteAppSetting(QString key) override { return db_->deleteAppSetting(tx_, key); }

 private:
  TivroDatabase* db_;
  SqlExecutor tx_;
};

}  // namespace tivro
