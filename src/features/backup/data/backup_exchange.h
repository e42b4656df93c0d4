#pragma once
// One HTTP exchange of the backup client over a QNetworkReply, with the time bounds the
// backup protocol keeps: opening, the upload stall watchdog (re-armed by every chunk the
// connection takes), the reply head, and each pause between chunks of the body. A bound that
// passes aborts the request; the waiting step then throws TransferTimeout.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "platform/async/detail/completion.h"

class QNetworkReply;
class QTimer;

namespace tivro {

struct BackupApiBounds {
  std::chrono::milliseconds open{10000};   // connecting and sending the request head
  std::chrono::milliseconds head{60000};   // waiting for the reply head once the request is sent
  std::chrono::milliseconds pause{60000};  // each pause between chunks of the reply body
  std::chrono::milliseconds stall{60000};  // an upload whose connection takes no bytes
  bool operator==(const BackupApiBounds&) const = default;
};

// A time bound of the exchange passed.
class TransferTimeout : public std::runtime_error {
 public:
  TransferTimeout(const char* message, std::chrono::milliseconds limit) : std::runtime_error(message), limit(limit) {}
  std::chrono::milliseconds limit;
};

// The connection failed: socket, TLS or HTTP protocol trouble, or an aborted request.
class TransferFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thread affinity: the UI thread.
class BackupExchange : public QObject {
 public:
  // Takes the reply; `uploading` when the request carries a body to watch.
  BackupExchange(QNetworkReply* reply, BackupApiBounds bounds, bool uploading, std::function<void()> onDestroyed = {});
  ~BackupExchange() override;

  // Waits for the status line and headers.
  QCoro::Task<> head();
  // The next chunk of the body, none at its end.
  QCoro::Task<std::optional<QByteArray>> next();
  QCoro::Task<QByteArray> readAll();

  int status() const;
  QByteArray header(const QByteArray& name) const;
  // Aborts the request at once (cancellation, closing the client).
  void abort();
  bool finished() const;

 private:
  enum class Phase { opening, sending, awaitingHead, body, done };
  void arm(std::chrono::milliseconds limit, const char* message);
  void wake();
  QCoro::Task<> wait();
  void throwIfFailed(bool headSeen) const;
  void throwIfShort() const;

  QPointer<QNetworkReply> reply_;
  BackupApiBounds bounds_;
  Phase phase_ = Phase::opening;
  bool uploading_ = false;
  QTimer* timer_ = nullptr;
  const char* bound_ = "";
  std::chrono::milliseconds boundLimit_{0};
  std::optional<TransferTimeout> timedOut_;
  std::shared_ptr<detail::Completion<bool>> waiter_;
  std::function<void()> onDestroyed_;
  qint64 received_ = 0;  // body bytes handed out by next()
};

}  // namespace tivro
