#pragma once
// The OS secret store in memory, with a switch for a missing facility and counts of its calls.
#include <QHash>

#include "features/account/services/secure_secret_store.h"

namespace tivro::test {

class MemorySecretStore final : public SecureSecretStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    ++reads;
    if (missing) co_return std::nullopt;
    const auto it = entries.find(key);
    if (it == entries.end()) co_return std::nullopt;
    const QString value = *it;  // co_return would move out of the entry
    co_return value;
  }
  QCoro::Task<SecureSecretWriteResult> write(QString key, QString value) override {
    ++writes;
    if (missing)
      co_return SecureSecretWriteResult{false, SecureStorageAvailability::unavailable, QString::fromLatin1(OsSecureSecretStore::kUnavailableMessage)};
    entries.insert(key, value);
    co_return SecureSecretWriteResult{true, SecureStorageAvailability::available, std::nullopt};
  }
  QCoro::Task<> remove(QString key) override {
    entries.remove(key);
    co_return;
  }
  QCoro::Task<SecureStorageAvailability> availability() override {
    co_return missing ? SecureStorageAvailability::unavailable : SecureStorageAvailability::available;
  }

  bool missing = false;
  int reads = 0, writes = 0;
  QHash<QString, QString> entries;
};

}  // namespace tivro::test
