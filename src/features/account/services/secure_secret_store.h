#pragma once
// The operating system's secret storage (Secret Service through QtKeychain), probed once: when
// it does not answer, the store stays unavailable for the rest of the run and never throws.
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/state.h"

namespace tivro {

enum class SecureStorageAvailability { available, unavailable };

struct SecureSecretWriteResult {
  bool ok = false;
  SecureStorageAvailability availability = SecureStorageAvailability::unavailable;
  std::optional<QString> message{};
  bool operator==(const SecureSecretWriteResult&) const = default;
};

class SecureSecretStore {
 public:
  virtual ~SecureSecretStore() = default;
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<SecureSecretWriteResult> write(QString key, QString value) = 0;
  virtual QCoro::Task<> remove(QString key) = 0;
  virtual QCoro::Task<SecureStorageAvailability> availability() = 0;
};

// One call of the storage facility.
struct SecretBackendReply {
  enum class Status { ok, notFound, facilityMissing, failed };
  Status status = Status::failed;
  QString value{};    // the secret read
  QString message{};  // the facility's error text
};

// The facility itself, so that tests can stand in for the OS.
class SecretBackend {
 public:
  virtual ~SecretBackend() = default;
  virtual QCoro::Task<SecretBackendReply> read(QString key) = 0;
  virtual QCoro::Task<SecretBackendReply> write(QString key, QString value) = 0;
  virtual QCoro::Task<SecretBackendReply> remove(QString key) = 0;
};

// QtKeychain with its insecure plain-file fallback off, under the service name "Tivro".
std::shared_ptr<SecretBackend> makeKeychainSecretBackend();

class OsSecureSecretStore final : public SecureSecretStore {
 public:
  static constexpr auto kProbeKey = "tivro.secure_store.probe";
  static constexpr auto kUnavailableMessage = "OS-backed secure storage is unavailable.";

  explicit OsSecureSecretStore(std::shared_ptr<SecretBackend> backend = makeKeychainSecretBackend());

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<SecureSecretWriteResult> write(QString key, QString value) override;
  QCoro::Task<> remove(QString key) override;
  QCoro::Task<SecureStorageAvailability> availability() override;

 private:
  // A keychain answer can arrive after the store's owner is gone (the session is read at start-up
  // and the window may close first): every call holds this state, never the store itself.
  struct Shared {
    std::shared_ptr<SecretBackend> backend;
    QString suffix;  // appended to every key; empty
    std::optional<SecureStorageAvailability> cached;
    QString stored(const QString& key) const { return key + suffix; }
  };
  static QCoro::Task<SecureStorageAvailability> availabilityOf(std::shared_ptr<Shared> shared);
  static QCoro::Task<std::optional<QString>> readIn(std::shared_ptr<Shared> shared, QString key);
  static QCoro::Task<SecureSecretWriteResult> writeIn(std::shared_ptr<Shared> shared, QString key, QString value);
  static QCoro::Task<> removeIn(std::shared_ptr<Shared> shared, QString key);
  std::shared_ptr<Shared> shared_;
};

extern const Provider<std::shared_ptr<SecureSecretStore>> secureSecretStoreProvider;

}  // namespace tivro
