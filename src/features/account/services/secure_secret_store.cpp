/*
 * Wraps QtKeychain jobs as awaitable replies and puts one cached availability answer in front of
 * them. The store's public methods pass their shared state to static coroutines, which first ask
 * availabilityOf and go to the backend if it says available. The first such question probes the
 * backend with a read, and its answer is kept in the shared state. A later read or removal that
 * fails turns the cached answer to unavailable, and from then on calls end without reaching the
 * backend.
 */
#include "features/account/services/secure_secret_store.h"

#include "platform/os/session_bus.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

namespace tivro {
namespace {

using Status = SecretBackendReply::Status;

// Holds no state: each call makes its own job, fills it in and gives it to run, which takes
// ownership.
class KeychainSecretBackend final : public SecretBackend {
 public:
  QCoro::Task<SecretBackendReply> read(QString key) override {
    auto* job = new QKeychain::ReadPasswordJob(service());
    job->setKey(key);
    // The lambda fetches the secret from the job once it has finished; run calls it while it still
    // owns the job, so the raw pointer is valid there. Writes and removals pass an empty function
    // and get an empty value back.
    co_return co_await run(job, [job] { return job->textData(); });
  }
  QCoro::Task<SecretBackendReply> write(QString key, QString value) override {
    auto* job = new QKeychain::WritePasswordJob(service());
    job->setKey(key);
    job->setTextData(value);
    co_return co_await run(job, {});
  }
  QCoro::Task<SecretBackendReply> remove(QString key) override {
    auto* job = new QKeychain::DeletePasswordJob(service());
    job->setKey(key);
    co_return co_await run(job, {});
  }

 private:
  static QString service() { return QStringLiteral("Tivro"); }

  // Starts the job, waits for its finished signal and maps its error to a Status. The job belongs
  // to run on every path, so callers must not touch it afterwards.
  static QCoro::Task<SecretBackendReply> run(QKeychain::Job* job, std::function<QString()> value) {
    // The secret service is reached over the session bus: without one there is nothing to ask,
    // and the job would block the caller while it tries to launch a bus.
    if (!sessionBusKnown()) {
      // The job was not started, so no signal is under way and a plain delete will do.
      delete job;
      co_return SecretBackendReply{.status = Status::facilityMissing, .message = QStringLiteral("No session bus")};
    }
    // A plain-file fallback would keep the session in the clear.
    job->setInsecureFallback(false);
    // By default a QtKeychain job deletes itself after finishing, but error, text and message are
    // read from it after the wait.
    job->setAutoDelete(false);
    // The coroutine can resume inside the job's own finished signal, so the job is deleted later
    // from the event loop, not under its running emission.
    std::unique_ptr<QKeychain::Job, void (*)(QKeychain::Job*)> owned(job, [](QKeychain::Job* j) { j->deleteLater(); });
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    SecretBackendReply reply;
    switch (job->error()) {
      case QKeychain::NoError:
        reply.status = Status::ok;
        if (value) reply.value = value();
        break;
      // Kept apart from failed because a missing entry still proves that the facility answers; the
      // probe relies on that.
      case QKeychain::EntryNotFound: reply.status = Status::notFound; break;
      case QKeychain::NoBackendAvailable:
      case QKeychain::NotImplemented: reply.status = Status::facilityMissing; break;
      default: reply.status = Status::failed; break;
    }
    reply.message = job->errorString();
    co_return reply;
  }
};

}  // namespace

std::shared_ptr<SecretBackend> makeKeychainSecretBackend() { return std::make_shared<KeychainSecretBackend>(); }

// The suffix starts empty and cached unset, so nothing is asked of the keychain until the first
// call.
OsSecureSecretStore::OsSecureSecretStore(std::shared_ptr<SecretBackend> backend)
    : shared_(std::make_shared<Shared>(Shared{std::move(backend), {}, std::nullopt})) {}

QCoro::Task<SecureStorageAvailability> OsSecureSecretStore::availability() { return availabilityOf(shared_); }
QCoro::Task<std::optional<QString>> OsSecureSecretStore::read(QString key) { return readIn(shared_, std::move(key)); }
QCoro::Task<SecureSecretWriteResult> OsSecureSecretStore::write(QString key, QString value) {
  return writeIn(shared_, std::move(key), std::move(value));
}
QCoro::Task<> OsSecureSecretStore::remove(QString key) { return removeIn(shared_, std::move(key)); }

// Runs the probe if no answer is cached. A backend that throws counts as unavailable, since found
// keeps its starting value.
QCoro::Task<SecureStorageAvailability> OsSecureSecretStore::availabilityOf(std::shared_ptr<Shared> shared) {
  if (shared->cached) co_return *shared->cached;
  SecureStorageAvailability found = SecureStorageAvailability::unavailable;
  try {
    // Only whether the question is answered counts; nothing is written.
    const SecretBackendReply reply = co_await shared->backend->read(shared->stored(QString::fromLatin1(kProbeKey)));
    // The probe key normally has no entry, so notFound is as good an answer as ok.
    if (reply.status == Status::ok || reply.status == Status::notFound) found = SecureStorageAvailability::available;
  } catch (...) {
  }
  // Overlapping first calls: the first answer counts.
  if (!shared->cached) shared->cached = found;
  // Returns the cached answer, not found: if another call cached unavailable while this probe
  // waited, the result is unavailable even when this probe was answered.
  co_return *shared->cached;
}

// Gives nullopt alike for a missing entry, an unavailable store and a failed read; callers cannot
// tell them apart.
QCoro::Task<std::optional<QString>> OsSecureSecretStore::readIn(std::shared_ptr<Shared> shared, QString key) {
  if (co_await availabilityOf(shared) != SecureStorageAvailability::available) co_return std::nullopt;
  try {
    const SecretBackendReply reply = co_await shared->backend->read(shared->stored(key));
    if (reply.status == Status::ok) co_return reply.value;
    // One failed read closes the store for later calls too. A missing entry does not, and a throw
    // leaves the cached answer as it was.
    if (reply.status == Status::facilityMissing || reply.status == Status::failed)
      shared->cached = SecureStorageAvailability::unavailable;
  } catch (...) {
  }
  co_return std::nullopt;
}

QCoro::Task<SecureSecretWriteResult> OsSecureSecretStore::writeIn(std::shared_ptr<Shared> shared, QString key,
                                                                 QString value) {
  const SecureSecretWriteResult refused{false, SecureStorageAvailability::unavailable, QString::fromLatin1(kUnavailableMessage)};
  if (co_await availabilityOf(shared) != SecureStorageAvailability::available) co_return refused;
  try {
    const SecretBackendReply reply = co_await shared->backend->write(shared->stored(key), value);
    if (reply.status == Status::ok) co_return SecureSecretWriteResult{true, SecureStorageAvailability::available, std::nullopt};
    // The facility has gone since the probe, so the caller gets the same refusal as if it had been
    // missing from the start.
    if (reply.status == Status::facilityMissing) {
      shared->cached = SecureStorageAvailability::unavailable;
      co_return refused;
    }
    // Unlike a failed read or removal, a failed write leaves the store available: the caller gets
    // the facility's message and later calls still reach the backend.
    co_return SecureSecretWriteResult{false, SecureStorageAvailability::available, reply.message};
  } catch (const std::exception& e) {
    co_return SecureSecretWriteResult{false, SecureStorageAvailability::available, QString::fromUtf8(e.what())};
  } catch (...) {
    co_return SecureSecretWriteResult{false, SecureStorageAvailability::available, QStringLiteral("Unknown error")};
  }
}

// The caller is not told whether the entry went away; a failure shows up only in the cached
// availability.
QCoro::Task<> OsSecureSecretStore::removeIn(std::shared_ptr<Shared> shared, QString key) {
  if (co_await availabilityOf(shared) != SecureStorageAvailability::available) co_return;
  try {
    const SecretBackendReply reply = co_await shared->backend->remove(shared->stored(key));
    if (reply.status == Status::facilityMissing || reply.status == Status::failed)
      shared->cached = SecureStorageAvailability::unavailable;
  } catch (...) {
  }
}

const Provider<std::shared_ptr<SecureSecretStore>> secureSecretStoreProvider(
    [](Ref&) -> std::shared_ptr<SecureSecretStore> { return std::make_shared<OsSecureSecretStore>(); },
    {.name = "secureSecretStore"});

}  // namespace tivro
