#pragma once
// The cloud backup protocol under "/backup/": status, snapshots, the blob check, the commit,
// the active copy, and the transfer of content-addressed blobs. Every request carries the
// account's access token (refreshed and retried once by the account controller) and ends
// with a BackupResult: network trouble, time-outs, cancellation, local file errors and
// unreadable replies become error kinds, never exceptions.
#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "features/backup/data/backup_exchange.h"
#include "features/backup/data/backup_result.h"
#include "features/backup/data/download_queue_records.h"
#include "platform/state/state.h"

class QIODevice;
class QNetworkAccessManager;

namespace tivro {

// Runs one request with a fresh access token: the request gets the token and answers its
// error, if any; a refused token is refreshed and the request run once more.
using BackupTokenCall = std::function<QCoro::Task<std::optional<BackupError>>(QString accessToken)>;
using BackupAuthed = std::function<QCoro::Task<std::optional<BackupError>>(BackupTokenCall call)>;

struct BackupCommitRequest {
  QString deviceId;
  QString deviceName;
  QString textBlobHash;
  QStringList mediaHashes;
  QStringList extraTextBlobHashes;
  std::optional<QString> parentSnapshotId{};
  bool replaceNewer = false;
  bool pin = false;
};

// Thread affinity: the UI thread.
class BackupApiClient : public std::enable_shared_from_this<BackupApiClient> {
 public:
  using Json = nlohmann::ordered_json;

  BackupApiClient(QUrl baseUrl, BackupAuthed authed, BackupApiBounds bounds = {});
  ~BackupApiClient();
  BackupApiClient(const BackupApiClient&) = delete;
  BackupApiClient& operator=(const BackupApiClient&) = delete;

  QCoro::Task<BackupResult<BackupStatus>> status();
  QCoro::Task<BackupResult<std::vector<BackupSnapshotSummary>>> snapshots();
  QCoro::Task<BackupResult<BackupSnapshotDetail>> snapshot(QString snapshotId);
  QCoro::Task<BackupResult<BackupCheck>> check(QStringList hashes);
  QCoro::Task<BackupResult<BackupSnapshotSummary>> commit(BackupCommitRequest request);
  QCoro::Task<BackupResult<BackupNone>> setActive(QString deviceId, QString deviceName, QString snapshotId);

  // A text blob from memory.
  QCoro::Task<BackupResult<BackupNone>> uploadBytes(QString blobName, QByteArray bytes);
  // A media file, streamed under the stall watchdog.
  QCoro::Task<BackupResult<BackupNone>> upload(QString blobName, QString filePath, std::shared_ptr<BackupCancel> cancel = {});
  // A blob into memory, checked against its name.
  QCoro::Task<BackupResult<QByteArray>> downloadBytes(QString blobName);
  // A blob into `targetPath` through targetPath + ".part", resumed from what the partial
  // file holds; the target appears only once the SHA-256 of the whole file matched.
  QCoro::Task<BackupResult<BackupNone>> download(QString blobName, QString targetPath, std::shared_ptr<BackupCancel> cancel,
                                                 std::optional<qint64> expectedSize = std::nullopt);
  // Lower-case hex SHA-256, computed on a worker.
  static QCoro::Task<QString> sha256Hex(QByteArray bytes);

  // Aborts every open request at once; later requests send nothing and end offline.
  void close();

  // The exact JSON text of a commit body.
  static QByteArray commitBody(const BackupCommitRequest& request);
  const QUrl& baseUrl() const { return baseUrl_; }

 private:
  template <class T>
  using TokenRequest = std::function<QCoro::Task<BackupResult<T>>(QString accessToken)>;

  struct Outgoing {
    QByteArray bytes;
    QIODevice* device = nullptr;  // taken over by the request
    qint64 length = -1;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
  };

  template <class T>
  QCoro::Task<BackupResult<T>> run(TokenRequest<T> request);
  template <class T>
  static QCoro::Task<BackupResult<T>> guard(QCoro::Task<BackupResult<T>> task, std::shared_ptr<BackupCancel> cancel);
  template <class T>
  static QCoro::Task<std::optional<BackupError>> into(QCoro::Task<BackupResult<T>> task, std::shared_ptr<std::optional<T>> slot);
  template <class T>
  static QCoro::Task<BackupResult<T>> typed(QCoro::Task<BackupResult<Json>> reply, T (*reader)(const Json&));
  template <class T>
  QCoro::Task<BackupResult<T>> json(QByteArray method, QString path, std::optional<Json> body, T (*reader)(const Json&));

  std::unique_ptr<BackupExchange> open(const QByteArray& method, const QString& path, const QString& token,
                                       std::optional<QUrlQuery> query, Outgoing outgoing);
  QCoro::Task<BackupResult<Json>> jsonExchange(QByteArray method, QString path, std::optional<Json> body, QString token);
  QCoro::Task<BackupResult<BackupNone>> put(QString token, QString name, QString kind, qint64 length, QByteArray bytes,
                                            QString filePath, std::shared_ptr<BackupCancel> cancel);
  QCoro::Task<BackupResult<QByteArray>> getBytes(QString token, QString name);
  QCoro::Task<BackupResult<BackupNone>> fetchInto(QString token, QString name, QString target,
                                                  std::shared_ptr<BackupCancel> cancel, std::optional<qint64> expected,
                                                  bool restartAllowed);
  static QCoro::Task<BackupError> errorOf(BackupExchange& exchange);
  QNetworkAccessManager* network();
  bool isInsecureUrl() const;
  bool usableUrl() const;

  QUrl baseUrl_;
  BackupAuthed authed_;
  BackupApiBounds bounds_;
  bool closed_ = false;
  QNetworkAccessManager* network_ = nullptr;
  QSet<BackupExchange*> open_;
};

extern const Provider<BackupApiBounds> backupApiBoundsProvider;

// The client of the signed-in account: the account's base URL, tokens from the account
// controller; closed when rebuilt or disposed.
extern const Provider<std::shared_ptr<BackupApiClient>> backupApiClientProvider;

// The kind of a failure raised inside a request (time-outs and connection trouble offline,
// file errors localFile, unreadable replies server); anything else is raised on.
BackupErrorKind backupFailureKind(const std::exception_ptr& failure);

// --- templates ---

template <class T>
QCoro::Task<BackupResult<T>> BackupApiClient::guard(QCoro::Task<BackupResult<T>> task, std::shared_ptr<BackupCancel> cancel) {
  std::exception_ptr failure;
  try {
    BackupResult<T> result = co_await std::move(task);
    if (result.error && cancel && cancel->isCancelled()) co_return BackupResult<T>::fail(BackupErrorKind::cancelled);
    co_return result;
  } catch (...) {
    failure = std::current_exception();
  }
  if (cancel && cancel->isCancelled()) co_return BackupResult<T>::fail(BackupErrorKind::cancelled);
  co_return BackupResult<T>::fail(backupFailureKind(failure));
}


template <class T>
QCoro::Task<std::optional<BackupError>> BackupApiClient::into(QCoro::Task<BackupResult<T>> task,
                                                              std::shared_ptr<std::optional<T>> slot) {
  BackupResult<T> result = co_await std::move(task);
  if (result.error) co_return result.error;
  *slot = std::move(result.value);
  co_return std::nullopt;
}

template <class T>
QCoro::Task<BackupResult<T>> BackupApiClient::run(TokenRequest<T> request) {
  auto self = shared_from_this();
  if (isInsecureUrl()) co_return BackupResult<T>::fail(BackupErrorKind::insecureUrl);
  if (!usableUrl() || closed_) co_return BackupResult<T>::fail(BackupErrorKind::offline);
  auto slot = std::make_shared<std::optional<T>>();
  BackupTokenCall erased = [request, slot](QString token) { return into<T>(request(std::move(token)), slot); };
  QCoro::Task<std::optional<BackupError>> authed = authed_(erased);
  const std::optional<BackupError> error = co_await std::move(authed);
  if (error) co_return BackupResult<T>::fail(*error);
  if (!*slot) co_return BackupResult<T>::fail(BackupErrorKind::server);
  co_return BackupResult<T>::ok(std::move(**slot));
}

}  // namespace tivro
