#include "features/backup/data/backup_exchange.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace tivro {
namespace {
constexpr qint64 kReadChunk = 1 << 20;

// Network, TLS, proxy and aborted requests; HTTP statuses Qt reports as errors are not here.
bool broken(QNetworkReply::NetworkError error) {
  const int code = int(error);
  return code >= 1 && code <= 199;
}
}  // namespace

BackupExchange::BackupExchange(QNetworkReply* reply, BackupApiBounds bounds, bool uploading, std::function<void()> onDestroyed)
    : reply_(reply), bounds_(bounds), uploading_(uploading), onDestroyed_(std::move(onDestroyed)) {
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (!reply_ || reply_->isFinished()) return;
    timedOut_.emplace(bound_, boundLimit_);
    abort();
  });
  reply->setReadBufferSize(2 * kReadChunk);
  // An upload waits for its head only once the connection took the whole body; until then
  // every chunk taken re-arms the stall watchdog.
  connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
    if (phase_ != Phase::opening && phase_ != Phase::sending) return;
    if (sent <= 0 && phase_ == Phase::opening) return;
    if (total > 0 && sent >= total) {
      phase_ = Phase::awaitingHead;
      arm(bounds_.head, "no reply head");
    } else {
      phase_ = Phase::sending;
      arm(bounds_.stall, "upload stalled");
    }
  });
  connect(reply, &QNetworkReply::requestSent, this, [this] {
    if (phase_ != Phase::opening) return;
    phase_ = uploading_ ? Phase::sending : Phase::awaitingHead;
    if (uploading_) {
      arm(bounds_.stall, "upload stalled");
    } else {
      arm(bounds_.head, "no reply head");
    }
  });
  connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
    if (phase_ == Phase::done) return;
    phase_ = Phase::body;
    arm(bounds_.pause, "reply body paused");
    wake();
  });
  connect(reply, &QNetworkReply::readyRead, this, [this] {
    if (phase_ != Phase::done) arm(bounds_.pause, "reply body paused");
    wake();
  });
  connect(reply, &QNetworkReply::finished, this, [this] {
    phase_ = Phase::done;
    timer_->stop();
    wake();
  });
  arm(bounds_.open, "connection not opened");
}

BackupExchange::~BackupExchange() {
  if (reply_) {
    disconnect(reply_, nullptr, this, nullptr);
    if (!reply_->isFinished()) reply_->abort();
    reply_->deleteLater();
  }
  if (onDestroyed_) onDestroyed_();
}

void BackupExchange::arm(std::chrono::milliseconds limit, const char* message) {
  bound_ = message;
  boundLimit_ = limit;
  timer_->start(limit);
}

void BackupExchange::wake() {
  if (auto waiter = std::exchange(waiter_, nullptr)) waiter->setValue(true);
}

QCoro::Task<> BackupExchange::wait() {
  waiter_ = std::make_shared<detail::Completion<bool>>();
  auto waiter = waiter_;
  co_await *waiter;
}

bool BackupExchange::finished() const { return !reply_ || reply_->isFinished(); }

void BackupExchange::abort() {
  // Aborting finishes the reply at once, and the waiter woken by that may end the exchange and
  // delete it before abort() returns.
  const QPointer<BackupExchange> alive(this);
  if (reply_ && !reply_->isFinished()) reply_->abort();
  if (alive) wake();
}

int BackupExchange::status() const {
  if (!reply_) return 0;
  const QVariant v = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return v.isValid() ? v.toInt() : 0;
}

QByteArray BackupExchange::header(const QByteArray& name) const { return reply_ ? reply_->rawHeader(name) : QByteArray(); }

void BackupExchange::throwIfFailed(bool headSeen) const {
  if (timedOut_) throw *timedOut_;
  if (!reply_) throw TransferFailure("the request was destroyed");
  if (!reply_->isFinished()) return;
  const QNetworkReply::NetworkError error = reply_->error();
  if (headSeen ? broken(error) : error != QNetworkReply::NoError && status() <= 0)
    throw TransferFailure(reply_->errorString().toStdString());
}

void BackupExchange::throwIfShort() const {
  // A connection that closes cleanly before the announced length arrived is not always an
  // error to Qt; the body is still cut, and a caller must not take it for the whole one.
  const QByteArray encoding = header("content-encoding").trimmed().toLower();
  if (!encoding.isEmpty() && encoding != "identity") return;  // the length is of the encoded bytes
  bool ok = false;
  const qint64 announced = header("content-length").trimmed().toLongLong(&ok);
  if (ok && received_ < announced) throw TransferFailure("the connection closed before the whole body arrived");
}

QCoro::Task<> BackupExchange::head() {
  for (;;) {
    throwIfFailed(false);
    if (status() > 0) co_return;
    if (finished()) throw TransferFailure("the connection closed without a reply");
    co_await wait();
  }
}

QCoro::Task<std::optional<QByteArray>> BackupExchange::next() {
  for (;;) {
    if (timedOut_) throw *timedOut_;
    if (reply_ && reply_->bytesAvailable() > 0) {
      QByteArray chunk = reply_->read(kReadChunk);
      received_ += chunk.size();
      co_return chunk;
    }
    throwIfFailed(true);
    if (finished()) {
      throwIfShort();
      co_return std::nullopt;
    }
    co_await wait();
  }
}

QCoro::Task<QByteArray> BackupExchange::readAll() {
  QByteArray all;
  while (std::optional<QByteArray> chunk = co_await next()) all += *chunk;
  co_return all;
}

}  // namespace tivro
