#include "features/update_check/service_exchange.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <memory>
#include <qcoro/qcorosignal.h>

#include "features/account/services/account_api_client.h"
#include "features/update_check/service_address.h"
#include "platform/log/log.h"
#include "shared/usage/version_compare.h"

namespace tivro {

namespace {

// The manager goes when control is back in the event loop: deleting it inside the reply's own
// signal is not allowed. Its connections close with it.
struct DropNetwork {
  void operator()(QNetworkAccessManager* network) const {
    network->clearConnectionCache();
    network->deleteLater();
  }
};

}  // namespace

QCoro::Task<std::optional<QByteArray>> exchangeWithService(ServiceRequest request, ServiceLimits limits,
                                                           QString what) {
  if (!isServiceAddress(request.url)) co_return std::nullopt;
  std::unique_ptr<QNetworkAccessManager, DropNetwork> network(new QNetworkAccessManager());
  network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  if (isLoopbackHost(request.url.host())) network->setProxy(QNetworkProxy::NoProxy);

  QNetworkRequest out(request.url);
  out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  out.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  out.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  out.setRawHeader("user-agent", QByteArray("Tivro/") + kAppVersion);
  if (!request.body.isEmpty()) out.setRawHeader("content-type", "application/json; charset=utf-8");

  QNetworkReply* reply = network->sendCustomRequest(out, request.method, request.body);
  // Shared with the reply's handlers, which may outlive this frame by a turn.
  struct Progress {
    QByteArray body;
    QString failure;
  };
  auto progress = std::make_shared<Progress>();
  const QPointer<QNetworkReply> guarded(reply);
  // Aborting from inside a handler would end this coroutine under the handler's feet: the abort
  // waits for the next turn.
  auto fail = [progress, guarded](const QString& why) {
    if (progress->failure.isEmpty()) progress->failure = why;
    QMetaObject::invokeMethod(guarded, &QNetworkReply::abort, Qt::QueuedConnection);
  };
  const qint64 maxBody = limits.maxBody;
  auto take = [progress, guarded, fail, maxBody] {
    if (!guarded || !progress->failure.isEmpty()) return;
    progress->body += guarded->readAll();
    if (progress->body.size() > maxBody) fail(QStringLiteral("tooLong"));
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [guarded, fail, maxBody] {
    const QVariant length = guarded->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBody) fail(QStringLiteral("tooLong"));
  });
  auto* connectLimit = new QTimer(reply);
  auto* exchangeLimit = new QTimer(reply);
  connectLimit->setSingleShot(true);
  exchangeLimit->setSingleShot(true);
  QObject::connect(connectLimit, &QTimer::timeout, reply, [fail] { fail(QStringLiteral("connectTimeout")); });
  QObject::connect(exchangeLimit, &QTimer::timeout, reply, [fail] { fail(QStringLiteral("timeout")); });
  // The connection is up once the request has gone out, or once TLS is through. Qt tells of the
  // request only after a body: a request without one over plain HTTP gives no sign until the
  // answer, so there only the whole exchange is timed and a missing answer is not a failed connect.
  QObject::connect(reply, &QNetworkReply::requestSent, connectLimit, &QTimer::stop);
  QObject::connect(reply, &QNetworkReply::encrypted, connectLimit, &QTimer::stop);
  if (!request.body.isEmpty() || request.url.scheme() == QLatin1String("https")) connectLimit->start(limits.connect);
  exchangeLimit->start(limits.exchange);

  if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
  connectLimit->stop();
  exchangeLimit->stop();
  take();
  QObject::disconnect(reply, nullptr, nullptr, nullptr);
  reply->deleteLater();
  QString failure = progress->failure;
  QByteArray body = std::move(progress->body);

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) failure = QStringLiteral("network");
  if (failure.isEmpty() && (status < 200 || status > 299)) failure = QStringLiteral("status");
  if (!failure.isEmpty()) {
    logWarning(what, {{"failure", failure}, {"status", status}, {"networkError", int(reply->error())}});
    co_return std::nullopt;
  }
  co_return body;
}

std::optional<std::string> serviceText(const QByteArray& body) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder(body);
  if (decoder.hasError()) return std::nullopt;
  return text.toStdString();
}

std::optional<QString> serviceString(const nlohmann::ordered_json& answer, const char* key) {
  if (!answer.is_object()) return std::nullopt;
  const auto it = answer.find(key);
  if (it == answer.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace tivro
