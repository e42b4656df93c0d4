/*
 * Talks to the backup service over HTTP and turns its JSON replies into typed results or a
 * BackupError. A public call such as status() goes through json(), which wraps the exchange in a
 * request that takes a token and passes it to run(); jsonExchange() then sends it through open(),
 * and typed() applies a reader to the reply. The exchanges in progress are tracked in open_, so
 * close() can abort them, and one opened after that is aborted at once. The provider ties the
 * client to the account controller, which supplies the authorization.
 */
#include "features/backup/data/backup_api_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "features/account/services/account_api_client.h"
#include "features/account/state/account_controller.h"
#include "features/backup/data/backup_files.h"
#include "platform/async/errors.h"

namespace tivro {
namespace {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

// A missing or non-array member throws instead of counting as an empty list, so a malformed reply
// cannot be mistaken for an account without snapshots. The order of the reply is kept.
std::vector<BackupSnapshotSummary> readSnapshotList(const Json& reply) {
  const auto it = reply.find("snapshots");
  if (it == reply.end() || !it->is_array()) throw BackupReplyError("reply member snapshots has the wrong type");
  std::vector<BackupSnapshotSummary> out;
  for (const Json& item : *it) out.push_back(BackupSnapshotSummary::fromJson(item));
  return out;
}

BackupSnapshotSummary readSummary(const Json& reply) { return BackupSnapshotSummary::fromJson(reply); }
BackupSnapshotDetail readDetail(const Json& reply) { return BackupSnapshotDetail::fromJson(reply); }
BackupStatus readStatus(const Json& reply) { return BackupStatus::fromJson(reply); }
BackupCheck readCheck(const Json& reply) { return BackupCheck::fromJson(reply); }
BackupNone readNothing(const Json&) { return {}; }

Json textArray(const QStringList& list) {
  // Starting from an array makes an empty list serialize as [], where a default Json value would
  // give null.
  Json out = Json::array();
  for (const QString& item : list) out.push_back(item.toStdString());
  return out;
}

}  // namespace

// Sorts an exception into an error kind by rethrowing it: timeouts and transfer failures count as
// offline, while unparsable or wrongly shaped replies count as a server error. The pointer must
// hold an exception, since rethrowing a null one is undefined.
BackupErrorKind backupFailureKind(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const TransferTimeout&) {
    return BackupErrorKind::offline;
  } catch (const TimeoutError&) {
    return BackupErrorKind::offline;
  } catch (const TransferFailure&) {
    return BackupErrorKind::offline;
  } catch (const FileSystemError&) {
    return BackupErrorKind::localFile;
  } catch (const nlohmann::json::exception&) {
    return BackupErrorKind::server;
  } catch (const BackupReplyError&) {
    return BackupErrorKind::server;
  }
}

const Provider<std::shared_ptr<BackupApiClient>> backupApiClientProvider(
    [](Ref& ref) {
      const QUrl base = ref.watch(accountBaseUrlProvider);
      ref.watch(accountApiClientProvider);  // a new account client means a new controller
      const BackupApiBounds bounds = ref.watch(backupApiBoundsProvider);
      AccountController* account = &ref.read(accountControllerProvider.controller());
      const ControllerBase::Guard alive = account->guard();
      BackupAuthed authed = [account, alive](BackupTokenCall call) -> QCoro::Task<std::optional<BackupError>> {
        using Result = std::optional<BackupError>;
        // The raw account pointer may be used only while the guard holds, so a call made later is
        // answered as unauthorized without touching it. The inner lambda captures nothing, so its
        // coroutine can outlive the temporary lambda object.
        if (!alive) return []() -> QCoro::Task<Result> { co_return BackupError{BackupErrorKind::unauthorized}; }();
        return account->withAuth<Result>(
            std::move(call), [](const Result& r) { return r && r->kind == BackupErrorKind::unauthorized; },
            [](AccountError e) -> Result {
              // A rejected token and a failed refresh both end as unauthorized. Kinds without a
              // counterpart here fall to server.
              switch (e.kind) {
                case AccountErrorKind::unauthorized:
                case AccountErrorKind::refreshInvalid: return BackupError{BackupErrorKind::unauthorized};
                case AccountErrorKind::offline: return BackupError{BackupErrorKind::offline};
                case AccountErrorKind::insecureUrl: return BackupError{BackupErrorKind::insecureUrl};
                default: return BackupError{BackupErrorKind::server};
              }
            });
      };
      auto client = std::make_shared<BackupApiClient>(base, std::move(authed), bounds);
      // The callback holds its own reference to the client, so the client still exists when
      // disposal closes it.
      ref.onDispose([client] { client->close(); });
      return client;
    },
    {.name = "backupApiClient"});

BackupApiClient::BackupApiClient(QUrl baseUrl, BackupAuthed authed, BackupApiBounds bounds)
    : baseUrl_(std::move(baseUrl)), authed_(std::move(authed)), bounds_(bounds) {}

BackupApiClient::~BackupApiClient() {
  // Exchanges are aborted before the network manager they run on is deleted. By now the weak
  // pointers held by their destroyed handlers no longer lock, so those handlers leave open_ alone.
  close();
  delete network_;
}

bool BackupApiClient::isInsecureUrl() const { return isInsecureApiUrl(baseUrl_); }
// A relative address like "/api" is refused, and so is one without a host, such as a file URL with
// three slashes.
bool BackupApiClient::usableUrl() const { return baseUrl_.isValid() && !baseUrl_.isRelative() && !baseUrl_.host().isEmpty(); }

QNetworkAccessManager* BackupApiClient::network() {
  // Created on first use, so a client that sends nothing never makes a manager. The destructor
  // deletes it.
  if (!network_) network_ = newServiceNetwork(baseUrl_);
  return network_;
}

void BackupApiClient::close() {
  closed_ = true;
  // An abort can end other exchanges too (the woken pass unwinds), so each is looked at again.
  QList<QPointer<BackupExchange>> open;
  // The set is emptied before the first abort, because a destroyed exchange removes itself from
  // open_ and would otherwise change the set during the loop.
  for (BackupExchange* exchange : std::exchange(open_, {})) open.append(exchange);
  for (const QPointer<BackupExchange>& exchange : open)
    if (exchange) exchange->abort();
}

std::unique_ptr<BackupExchange> BackupApiClient::open(const QByteArray& method, const QString& path, const QString& token,
                                                      std::optional<QUrlQuery> query, Outgoing outgoing) {
  QUrl url = baseUrl_;
  QString basePath = url.path(QUrl::FullyEncoded);
  // Dropping one trailing slash avoids a double one: a base path of "/v1/" with "/backup/status"
  // gives "/v1/backup/status". Reading the path fully encoded and setting it in tolerant mode
  // keeps existing percent escapes as they are.
  if (basePath.endsWith(u'/')) basePath.chop(1);
  url.setPath(basePath + path, QUrl::TolerantMode);
  if (query) url.setQuery(*query);

  QNetworkRequest request(url);
  // Redirects are not followed, so the bearer token is not passed on to another address; a 3xx
  // status comes back to the caller, and jsonExchange() treats it as an error.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  request.setRawHeader("authorization", "Bearer " + token.toUtf8());
  request.setRawHeader("accept", "application/json");
  for (const auto& [name, value] : outgoing.headers) request.setRawHeader(name, value);
  if (!outgoing.contentType.isEmpty()) request.setRawHeader("content-type", outgoing.contentType);
  // A length of zero or more marks an upload even when there is no device and no bytes, and the
  // content length is then sent as 0. With a device, the length has to be given by the caller, as
  // it is not measured here.
  const bool uploading = outgoing.device || !outgoing.bytes.isEmpty() || outgoing.length >= 0;
  if (uploading) request.setHeader(QNetworkRequest::ContentLengthHeader, outgoing.device ? outgoing.length : outgoing.bytes.size());

  QNetworkReply* reply = outgoing.device ? network()->sendCustomRequest(request, method, outgoing.device)
                                         : network()->sendCustomRequest(request, method, outgoing.bytes);
  // The reply becomes the parent of the upload device, so the device lives as long as the reply
  // reads from it and is deleted with it.
  if (outgoing.device) outgoing.device->setParent(reply);
  auto exchange = std::make_unique<BackupExchange>(reply, bounds_, uploading);
  BackupExchange* raw = exchange.get();
  open_.insert(raw);
  std::weak_ptr<BackupApiClient> weak = weak_from_this();
  exchange->setObjectName(QStringLiteral("backup ") + QString::fromLatin1(method) + u' ' + path);
  // The raw pointer serves only as a key and is not dereferenced. The weak pointer keeps an
  // exchange from prolonging the client's life or reaching into a destroyed one.
  QObject::connect(exchange.get(), &QObject::destroyed, [weak, raw] {
    if (auto self = weak.lock()) self->open_.remove(raw);
  });
  // The exchange is already registered here, so a call that arrives after close() still gets an
  // object back, but an aborted one.
  if (closed_) exchange->abort();
  return exchange;
}

QCoro::Task<BackupError> BackupApiClient::errorOf(BackupExchange& exchange) {
  const QByteArray body = co_await exchange.readAll();
  co_return backupErrorOf(exchange.status(), body, exchange.header("retry-after"));
}

template <class T>
QCoro::Task<BackupResult<T>> BackupApiClient::typed(QCoro::Task<BackupResult<Json>> reply, T (*reader)(const Json&)) {
  BackupResult<Json> r = co_await std::move(reply);
  // The reader runs only on a successful reply, so it may rely on an object value; what it throws
  // passes out of this coroutine to the guard in json().
  if (r.error) co_return BackupResult<T>::fail(*r.error);
  co_return BackupResult<T>::ok(reader(*r.value));
}

template <class T>
QCoro::Task<BackupResult<T>> BackupApiClient::json(QByteArray method, QString path, std::optional<Json> body,
                                                   T (*reader)(const Json&)) {
  // The closure holds the client, so it stays alive while the request runs; this needs a client
  // owned by a shared_ptr. Method, path and body are copied into each exchange, not moved, so the
  // request can be called again with another token.
  auto self = shared_from_this();
  TokenRequest<T> request = [self, method, path, body, reader](QString token) {
    return guard<T>(typed<T>(self->jsonExchange(method, path, body, std::move(token)), reader), nullptr);
  };
  QCoro::Task<BackupResult<T>> task = run<T>(std::move(request));
  co_return co_await std::move(task);
}

QCoro::Task<BackupResult<BackupApiClient::Json>> BackupApiClient::jsonExchange(QByteArray method, QString path,
                                                                             std::optional<Json> body, QString token) {
  auto self = shared_from_this();
  Outgoing outgoing;
  if (body) {
    outgoing.bytes = QByteArray::fromStdString(body->dump());
    outgoing.contentType = "application/json; charset=utf-8";
  }
  std::unique_ptr<BackupExchange> exchange = open(method, path, token, std::nullopt, std::move(outgoing));
  co_await exchange->head();
  const int status = exchange->status();
  // Only 200 to 299 counts as success. The error body is read while the exchange is still owned by
  // this frame.
  if (status < 200 || status > 299) co_return BackupResult<Json>::fail(co_await errorOf(*exchange));
  const QByteArray bytes = co_await exchange->readAll();
  const std::string text = QString::fromUtf8(bytes).trimmed().toStdString();
  // An empty body, as with status 204, becomes an empty object, and so does valid JSON of another
  // type, such as [1,2]. Readers can therefore look up members directly, while unparsable text
  // throws.
  Json reply = text.empty() ? Json::object() : Json::parse(text);
  if (!reply.is_object()) reply = Json::object();
  co_return BackupResult<Json>::ok(std::move(reply));
}

QCoro::Task<BackupResult<BackupStatus>> BackupApiClient::status() {
  return json<BackupStatus>("GET", u"/backup/status"_s, std::nullopt, &readStatus);
}

QCoro::Task<BackupResult<std::vector<BackupSnapshotSummary>>> BackupApiClient::snapshots() {
  return json<std::vector<BackupSnapshotSummary>>("GET", u"/backup/snapshots"_s, std::nullopt, &readSnapshotList);
}

QCoro::Task<BackupResult<BackupSnapshotDetail>> BackupApiClient::snapshot(QString snapshotId) {
  // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb" and cannot add a level to
  // the path.
  const QString path = u"/backup/snapshots/"_s + QString::fromLatin1(QUrl::toPercentEncoding(snapshotId));
  return json<BackupSnapshotDetail>("GET", path, std::nullopt, &readDetail);
}

QCoro::Task<BackupResult<BackupCheck>> BackupApiClient::check(QStringList hashes) {
  Json body = Json::object();
  body["hashes"] = textArray(hashes);
  return json<BackupCheck>("POST", u"/backup/blobs/check"_s, body, &readCheck);
}

// The parent id and the extra text hashes are left out when absent or empty, while mediaHashes is
// sent even as []. Members keep the order in which they are added, because Json is the ordered
// type.
QByteArray BackupApiClient::commitBody(const BackupCommitRequest& r) {
  Json body = Json::object();
  if (r.parentSnapshotId) body["parentSnapshotId"] = r.parentSnapshotId->toStdString();
  body["deviceId"] = r.deviceId.toStdString();
  body["deviceName"] = r.deviceName.toStdString();
  body["textBlobHash"] = r.textBlobHash.toStdString();
  body["mediaHashes"] = textArray(r.mediaHashes);
  if (!r.extraTextBlobHashes.isEmpty()) body["extraTextBlobHashes"] = textArray(r.extraTextBlobHashes);
  body["replaceNewer"] = r.replaceNewer;
  body["pin"] = r.pin;
  return QByteArray::fromStdString(body.dump());
}

QCoro::Task<BackupResult<BackupSnapshotSummary>> BackupApiClient::commit(BackupCommitRequest request) {
  // Parsing the text of commitBody() keeps a single definition of the commit body, at the cost of
  // one more parse.
  Json body = Json::parse(commitBody(request).toStdString());
  return json<BackupSnapshotSummary>("POST", u"/backup/snapshots"_s, body, &readSummary);
}

QCoro::Task<BackupResult<BackupNone>> BackupApiClient::setActive(QString deviceId, QString deviceName, QString snapshotId) {
  Json body = Json::object();
  body["deviceId"] = deviceId.toStdString();
  body["deviceName"] = deviceName.toStdString();
  body["snapshotId"] = snapshotId.toStdString();
  // The content of a successful reply is ignored, yet jsonExchange() still parses it, so a body
  // that is not JSON makes the call fail.
  return json<BackupNone>("POST", u"/backup/active"_s, body, &readNothing);
}

// Supplies default bounds. The client provider watches this one, so the limits can be replaced
// without touching the client.
const Provider<BackupApiBounds> backupApiBoundsProvider(
    [](Ref&) { return BackupApiBounds{}; }, {.name = "backupApiBounds"});

}  // namespace tivro
