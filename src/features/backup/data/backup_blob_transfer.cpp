// The blob transfers of the backup client: text blobs from memory, media files streamed from
// disk, downloads into memory and resumable downloads into a file through a ".part" companion.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include "features/backup/data/backup_api_client.h"
#include "features/backup/data/backup_files.h"
#include "platform/async/worker_task.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;

QString blobPath(const QString& name) { return u"/backup/blobs/"_s + name; }

QUrlQuery kindQuery(const QString& kind) {
  QUrlQuery query;
  query.addQueryItem(u"kind"_s, kind);
  return query;
}

// Runs `undo` when it leaves scope: the cancel callbacks go whatever happens.
struct OnExit {
  std::function<void()> undo;
  ~OnExit() {
    if (undo) undo();
  }
};

// Returns the function that takes the listener off again, empty when there is no cancel object.
// The QPointer goes null once the exchange is destroyed, so a late call touches nothing. Aborting
// an unfinished reply wakes the coroutine waiting on it with a failure, which guard reports as
// cancelled.
std::function<void()> abortOnCancel(const std::shared_ptr<BackupCancel>& cancel, BackupExchange& exchange) {
  if (!cancel) return {};
  QPointer<BackupExchange> target(&exchange);
  return cancel->listen([target] {
    if (target) target->abort();
  });
}

// A missing file counts as removed; one that can't be deleted throws, so a caller doesn't go on
// with old bytes in place.
void removeFile(const QString& path) {
  if (QFile::exists(path) && !QFile::remove(path)) throw FileSystemError(QStringLiteral("Cannot delete %1").arg(path));
}

}  // namespace

QCoro::Task<QString> BackupApiClient::sha256Hex(QByteArray bytes) {
  const auto work = [bytes] { return sha256HexNow(bytes); };
  co_return co_await onWorker(work);
}

// One attempt at an upload. run may repeat it after a refused token, so the file is opened afresh
// here and streamed from its start. A non-empty filePath selects streaming, and the file's own
// size then replaces length, which upload passes as 0.
QCoro::Task<BackupResult<BackupNone>> BackupApiClient::put(QString token, QString name, QString kind, qint64 length,
                                                          QByteArray bytes, QString filePath,
                                                          std::shared_ptr<BackupCancel> cancel) {
  auto self = shared_from_this();
  Outgoing outgoing;
  outgoing.contentType = "application/octet-stream";
  outgoing.length = length;
  if (!filePath.isEmpty()) {
    auto file = std::make_unique<QFile>(filePath);
    if (!isRegularFile(filePath) || !file->open(QIODevice::ReadOnly))
      throw FileSystemError(QStringLiteral("Cannot read %1: %2").arg(filePath, file->errorString()));
    outgoing.length = file->size();
    outgoing.device = file.release();
  } else {
    outgoing.bytes = bytes;
  }
  std::unique_ptr<BackupExchange> exchange = open("PUT", blobPath(name), token, kindQuery(kind), std::move(outgoing));
  {
    // The listener covers only the sending and the wait for the reply head. After this block a
    // cancel no longer aborts the exchange, and an accepted upload can still end as ok, since
    // guard turns only failures into cancelled.
    OnExit unlisten{abortOnCancel(cancel, *exchange)};
    co_await exchange->head();
  }
  const int status = exchange->status();
  if (status != 200 && status != 201) co_return BackupResult<BackupNone>::fail(co_await errorOf(*exchange));
  // The body is read to its end though its content is unused: a reply cut short throws here, so
  // the upload counts as failed.
  co_await exchange->readAll();
  co_return BackupResult<BackupNone>::ok({});
}

QCoro::Task<BackupResult<BackupNone>> BackupApiClient::uploadBytes(QString blobName, QByteArray bytes) {
  const std::optional<QString> name = checkedBlobName(blobName);
  if (!name) co_return BackupResult<BackupNone>::fail(BackupErrorKind::hashMismatch);
  auto self = shared_from_this();
  // The lambda only creates the task and is no coroutine itself: name and bytes are copied into
  // put's parameters, so the running task needs nothing from the lambda. With guard inside it, a
  // transfer or file failure reaches the token logic as a value.
  TokenRequest<BackupNone> request = [self, name = *name, bytes](QString token) {
    return guard<BackupNone>(self->put(std::move(token), name, u"text"_s, bytes.size(), bytes, {}, nullptr), nullptr);
  };
  QCoro::Task<BackupResult<BackupNone>> task = run<BackupNone>(std::move(request));
  co_return co_await std::move(task);
}

QCoro::Task<BackupResult<BackupNone>> BackupApiClient::upload(QString blobName, QString filePath,
                                                             std::shared_ptr<BackupCancel> cancel) {
  const std::optional<QString> name = checkedBlobName(blobName);
  if (!name) co_return BackupResult<BackupNone>::fail(BackupErrorKind::hashMismatch);
  auto self = shared_from_this();
  TokenRequest<BackupNone> request = [self, name = *name, filePath, cancel](QString token) {
    return guard<BackupNone>(self->put(std::move(token), name, u"media"_s, 0, {}, filePath, cancel), cancel);
  };
  QCoro::Task<BackupResult<BackupNone>> task = run<BackupNone>(std::move(request));
  co_return co_await std::move(task);
}

QCoro::Task<BackupResult<QByteArray>> BackupApiClient::getBytes(QString token, QString name) {
  auto self = shared_from_this();
  Outgoing outgoing;
  // With unencoded bytes requested, content-length counts what actually arrives. The exchange
  // needs that to notice a body cut short; it skips the check for encoded replies.
  outgoing.headers = {{"accept-encoding", "identity"}};
  std::unique_ptr<BackupExchange> exchange = open("GET", blobPath(name), token, std::nullopt, std::move(outgoing));
  co_await exchange->head();
  if (exchange->status() != 200) co_return BackupResult<QByteArray>::fail(co_await errorOf(*exchange));
  QByteArray bytes = co_await exchange->readAll();
  const QString digest = co_await sha256Hex(bytes);
  if (digest != name) co_return BackupResult<QByteArray>::fail(BackupErrorKind::hashMismatch);
  co_return BackupResult<QByteArray>::ok(std::move(bytes));
}

QCoro::Task<BackupResult<QByteArray>> BackupApiClient::downloadBytes(QString blobName) {
  const std::optional<QString> name = checkedBlobName(blobName);
  if (!name) co_return BackupResult<QByteArray>::fail(BackupErrorKind::hashMismatch);
  auto self = shared_from_this();
  TokenRequest<QByteArray> request = [self, name = *name](QString token) {
    return guard<QByteArray>(self->getBytes(std::move(token), name), nullptr);
  };
  QCoro::Task<BackupResult<QByteArray>> task = run<QByteArray>(std::move(request));
  co_return co_await std::move(task);
}

// One attempt, resumed by the size of the .part file. With expected 1000 and 400 bytes kept, it
// requests bytes=400- and appends; with 1000 kept it sends no request and goes straight to the
// hash; with 1200 kept it deletes the file and starts from 0. restartAllowed permits one fresh
// start when the server won't continue at that offset.
QCoro::Task<BackupResult<BackupNone>> BackupApiClient::fetchInto(QString token, QString name, QString target,
                                                                std::shared_ptr<BackupCancel> cancel,
                                                                std::optional<qint64> expected, bool restartAllowed) {
  auto self = shared_from_this();
  using Result = BackupResult<BackupNone>;
  const QString part = target + u".part"_s;
  const QString folder = QFileInfo(part).absolutePath();
  if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("Cannot create %1").arg(folder));
  qint64 have = 0;
  if (const auto stamp = fileStamp(part)) have = stamp->size;
  if (expected && have > *expected) {
    removeFile(part);
    have = 0;
  }
  if (!expected || have < *expected) {
    Outgoing outgoing;
    outgoing.headers = {{"accept-encoding", "identity"}};
    if (have > 0) outgoing.headers.append({"range", "bytes=" + QByteArray::number(have) + '-'});
    std::unique_ptr<BackupExchange> exchange = open("GET", blobPath(name), token, std::nullopt, std::move(outgoing));
    bool restart = false;
    {
      // Unlike in put, the listener stays on while the body is written, so a cancel can stop a
      // long download midway. It is gone before the restart below destroys the exchange.
      OnExit unlisten{abortOnCancel(cancel, *exchange)};
      co_await exchange->head();
      const int status = exchange->status();
      if (status == 416 && have > 0 && restartAllowed) {
        co_await exchange->readAll();
        restart = true;
      } else if (status != 200 && status != 206) {
        co_return Result::fail(co_await errorOf(*exchange));
      } else {
        // With 400 bytes kept, only a 206 whose range begins with "bytes 400-" may be appended;
        // the dash stops 4000 from matching. A 200 carries the whole blob, so it leaves this false
        // and the file is truncated.
        const bool resuming =
            status == 206 && exchange->header("content-range").startsWith("bytes " + QByteArray::number(have) + '-');
        if (status == 206 && !resuming) {
          co_await exchange->readAll();
          if (!restartAllowed) co_return Result::fail(BackupErrorKind::server);
          restart = true;
        } else {
          QFile file(part);
          const QIODevice::OpenMode mode = resuming ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate);
          if (!file.open(mode)) throw FileSystemError(QStringLiteral("Cannot write %1: %2").arg(part, file.errorString()));
          // If next throws on a stall, a cancel or a lost connection, the bytes written so far
          // stay in the .part file for a later call to resume.
          while (std::optional<QByteArray> chunk = co_await exchange->next()) {
            if (file.write(*chunk) != chunk->size())
              throw FileSystemError(QStringLiteral("Cannot write %1: %2").arg(part, file.errorString()));
          }
          // Brings buffered write errors out now. The file closes at the end of this block, before
          // it is hashed and moved.
          if (!file.flush()) throw FileSystemError(QStringLiteral("Cannot write %1: %2").arg(part, file.errorString()));
        }
      }
    }
    if (restart) {
      exchange.reset();
      removeFile(part);
      // The partial file is gone, so this pass sends no range, and with restartAllowed false it
      // cannot restart again.
      QCoro::Task<Result> again = fetchInto(token, name, target, cancel, expected, false);
      co_return co_await std::move(again);
    }
  }
  // A cancel that came after the last byte stops here and keeps the .part file for a later call.
  if (cancel && cancel->isCancelled()) co_return Result::fail(BackupErrorKind::cancelled);
  const std::optional<FileStamp> stamp = fileStamp(part);
  if (!expected || (stamp && stamp->size == *expected)) {
    const QString digest = co_await sha256OfFile(part);
    if (digest == name) {
      replaceFile(part, target);
      co_return Result::ok({});
    }
  }
  // If kept, these bytes would be picked up again by the next call and could fail the same way.
  removeFile(part);
  co_return Result::fail(BackupErrorKind::hashMismatch);
}

QCoro::Task<BackupResult<BackupNone>> BackupApiClient::download(QString blobName, QString targetPath,
                                                               std::shared_ptr<BackupCancel> cancel,
                                                               std::optional<qint64> expectedSize) {
  const std::optional<QString> name = checkedBlobName(blobName);
  if (!name) co_return BackupResult<BackupNone>::fail(BackupErrorKind::hashMismatch);
  auto self = shared_from_this();
  TokenRequest<BackupNone> request = [self, name = *name, targetPath, cancel, expectedSize](QString token) {
    return guard<BackupNone>(self->fetchInto(std::move(token), name, targetPath, cancel, expectedSize, true), cancel);
  };
  QCoro::Task<BackupResult<BackupNone>> task = run<BackupNone>(std::move(request));
  co_return co_await std::move(task);
}

}  // namespace tivro
