/*
 * Talks to the account service over HTTP with JSON bodies. Each operation gives call() a path, an
 * optional bearer token and an optional body; call() checks the base address, sends the request
 * under a time limit and passes a completed reply to parse(). A small adapter coroutine then
 * shapes the JSON into a session, a code, a profile or a plain success, and failures travel as
 * error kinds in the result. The client must be owned by a shared_ptr, because call() holds a
 * reference to it while it waits, and after close() new calls answer offline.
 */
#include "features/account/services/account_api_client.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cmath>

#include <qcoro/qcorosignal.h>

#ifndef TIVRO_ACCOUNT_BUILD_BASE_URL
#define TIVRO_ACCOUNT_BUILD_BASE_URL ""
#endif

namespace tivro {
namespace {

using namespace Qt::StringLiterals;

using Json = nlohmann::ordered_json;

// Never stores or sends a cookie.
class NoCookies final : public QNetworkCookieJar {
 public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

AccountError errorOf(AccountErrorKind kind) { return AccountError{kind, std::nullopt}; }

template <class T>
AccountApiResult<T> failWith(const AccountApiResult<Json>& r) {
  // Requires a result that holds an error; the adapters check that first.
  return AccountApiResult<T>::fail(*r.error);
}

bool usable(const QUrl& url) { return url.isValid() && !url.isRelative() && !url.host().isEmpty(); }

std::optional<int> wholeSeconds(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double seconds = std::trunc(value.get<double>());
  // Clamped before the conversion because a double outside the int range cannot be converted; 12.9
  // gives 12.
  return int(std::clamp(seconds, -2147483648.0, 2147483647.0));
}

std::optional<int> headerSeconds(const QByteArray& header) {
  const QByteArray text = header.trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return int(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
}

AccountApiResult<AccountSession> sessionOf(const AccountApiResult<Json>& r) {
  if (r.error) return failWith<AccountSession>(r);
  try {
    // A successful status with an incomplete session throws here and becomes `server`, since the
    // caller's input was not at fault.
    return AccountApiResult<AccountSession>::ok(AccountSession::fromSessionBody(*r.value));
  } catch (...) {
    return AccountApiResult<AccountSession>::fail(errorOf(AccountErrorKind::server));
  }
}

AccountApiResult<QString> devCodeOf(const AccountApiResult<Json>& r) {
  if (r.error) return failWith<QString>(r);
  const auto it = r.value->find("devCode");
  if (it != r.value->end() && it->is_string()) return AccountApiResult<QString>::ok(QString::fromStdString(it->get<std::string>()));
  // Success without a code leaves both value and error empty, so callers must judge success by
  // `error`, not by `value`.
  return AccountApiResult<QString>::ok(std::nullopt);
}

AccountPlainResult plainOf(const AccountApiResult<Json>& r) {
  if (r.error) return failWith<AccountNoValue>(r);
  return AccountPlainResult::ok(AccountNoValue{});
}

Json body(std::initializer_list<std::pair<const char*, QString>> members) {
  Json out = Json::object();
  for (const auto& [key, value] : members) out[key] = value.toStdString();
  return out;
}

const QByteArray kPost = QByteArrayLiteral("POST");
const QByteArray kGet = QByteArrayLiteral("GET");

// The task is taken by value so that it lives in this frame until the reply has come.
QCoro::Task<AccountApiResult<AccountSession>> asSession(QCoro::Task<AccountApiResult<Json>> reply) {
  co_return sessionOf(co_await std::move(reply));
}

QCoro::Task<AccountApiResult<QString>> asDevCode(QCoro::Task<AccountApiResult<Json>> reply) {
  co_return devCodeOf(co_await std::move(reply));
}

QCoro::Task<AccountPlainResult> asPlain(QCoro::Task<AccountApiResult<Json>> reply) {
  co_return plainOf(co_await std::move(reply));
}

// The user object's name; the verified flag of the reply itself, true only when exactly true.
QCoro::Task<AccountApiResult<AccountProfile>> asProfile(QCoro::Task<AccountApiResult<Json>> reply) {
  const AccountApiResult<Json> r = co_await std::move(reply);
  if (r.error) co_return failWith<AccountProfile>(r);
  AccountProfile profile;
  if (const auto user = r.value->find("user"); user != r.value->end() && user->is_object()) {
    if (const auto name = user->find("displayName"); name != user->end() && name->is_string())
      profile.displayName = QString::fromStdString(name->get<std::string>());
  }
  if (const auto v = r.value->find("emailVerified"); v != r.value->end() && v->is_boolean()) profile.emailVerified = v->get<bool>();
  co_return AccountApiResult<AccountProfile>::ok(profile);
}

// Network, TLS, proxy and HTTP protocol failures: the service could not be reached.
bool unreachable(QNetworkReply::NetworkError error) {
  const int code = int(error);
  // Qt numbers network and proxy errors 1 to 199 and protocol errors 301 to 399. Content errors
  // (from 201) and server errors (from 401) are left out, because there the service did answer.
  return (code >= 1 && code <= 199) || (code >= 301 && code <= 399);
}

}  // namespace

bool isLoopbackHost(const QString& host) {
  const QString h = host.toLower();
  // Compares exact spellings without resolving names, so a host that merely begins with
  // "localhost" does not count.
  return h == u"127.0.0.1" || h == u"localhost" || h == u"::1" || h == u"[::1]";
}

bool isInsecureApiUrl(const QUrl& url) {
  // Plain http is accepted for loopback hosts only, where the traffic stays on this machine.
  return url.scheme().toLower() == u"http" && !isLoopbackHost(url.host());
}

QUrl accountApiBaseUrl() {
  // Tests and local trials point the program at a service on this machine; any other address
  // comes only from the build, never from data the program reads.
  const QUrl local(qEnvironmentVariable("TIVRO_ACCOUNT_BASE_URL"));
  if (usable(local) && isLoopbackHost(local.host())) return local;
  const QUrl built(QString::fromUtf8(TIVRO_ACCOUNT_BUILD_BASE_URL));
  // An empty address is a valid outcome: call() finds it unusable and answers offline without
  // sending anything.
  return usable(built) ? built : QUrl();
}

AccountApiClient::AccountApiClient(QUrl baseUrl, AccountApiBounds bounds) : baseUrl_(std::move(baseUrl)), bounds_(bounds) {}

AccountApiClient::~AccountApiClient() {
  close();
  delete network_;
}

// The manager has no parent, so the caller owns it and must delete it, as the client's destructor
// does.
QNetworkAccessManager* newServiceNetwork(const QUrl& baseUrl) {
  auto* network = new QNetworkAccessManager();
  network->setCookieJar(new NoCookies(network));
  network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  network->setStrictTransportSecurityEnabled(false);
  // A proxy would look for the loopback address on its own machine, so it is bypassed.
  if (isLoopbackHost(baseUrl.host())) network->setProxy(QNetworkProxy::NoProxy);
  return network;
}

QNetworkAccessManager* AccountApiClient::network() {
  // Created on first use, so the manager belongs to the thread that makes the first request.
  if (!network_) network_ = newServiceNetwork(baseUrl_);
  return network_;
}

void AccountApiClient::close() {
  // Set before the aborts, so a caller that retries as soon as its request ends gets offline
  // instead of opening a new request.
  closed_ = true;
  // The set is emptied before the loop because abort() emits finished, which can resume call() and
  // make it remove its reply from open_ during the iteration. The aborted calls end as offline.
  const QSet<QNetworkReply*> open = std::exchange(open_, {});
  for (QNetworkReply* reply : open) reply->abort();
  if (network_) network_->clearConnectionCache();
}

QCoro::Task<AccountApiResult<Json>> AccountApiClient::call(QByteArray method, QString path, std::optional<QString> bearer,
                                                           std::optional<Json> payload) {
  // Keeps the client, and with it the network manager, alive until the reply has been handled.
  auto self = shared_from_this();
  // Checked before anything is sent; a missing address is reported as offline, not as insecure.
  if (!usable(baseUrl_) || closed_) co_return AccountApiResult<Json>::fail(errorOf(AccountErrorKind::offline));
  if (isInsecureApiUrl(baseUrl_)) co_return AccountApiResult<Json>::fail(errorOf(AccountErrorKind::insecureUrl));

  QUrl url = baseUrl_;
  QString basePath = url.path();
  // The operation paths begin with a slash, so a base path of "/api/" would otherwise give
  // "/api//auth/login".
  if (basePath.endsWith(u'/')) basePath.chop(1);
  url.setPath(basePath + path);

  QNetworkRequest request(url);
  // Redirects are not followed, so the token and the body go only to the configured address. A 302
  // reaches parse() as it is and ends as `server` unless its body holds a known code.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // Replies can hold tokens, so they are kept out of any cache.
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setRawHeader("accept", "application/json");
  if (bearer) request.setRawHeader("authorization", "Bearer " + bearer->toUtf8());
  QByteArray bytes;
  if (payload) {
    bytes = QByteArray::fromStdString(payload->dump());
    request.setRawHeader("content-type", "application/json; charset=utf-8");
  }

  QNetworkReply* reply = network()->sendCustomRequest(request, method, bytes);
  // deleteLater() is needed because the coroutine may be resumed from within the reply's own
  // finished signal, where deleting the sender directly would crash.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
  open_.insert(reply);
  bool timedOut = false;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, reply, [reply, &timedOut] {
    // Must be set before abort(), which can resume the coroutine at once, and that reads the flag.
    timedOut = true;
    reply->abort();
  });
  // The limit covers the whole exchange, body included, as the timer stops only once the reply has
  // finished.
  limit.start(bounds_.request);
  // A reply that has already finished will not emit the signal again, so waiting for it would not
  // end.
  if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
  limit.stop();
  open_.remove(reply);

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const bool answered = status.isValid() && status.toInt() > 0;
  // Qt reports some statuses (400 among them) as protocol errors: with a status line the reply
  // counts, unless the connection broke while the body came.
  const int code = int(reply->error());
  // A 400 that Qt reports as a protocol error has a status and goes on to parse(), while a 200
  // whose connection closes halfway through the body counts as broken and ends as offline.
  const bool broken = answered ? (code >= 1 && code <= 199) : unreachable(reply->error());
  if (timedOut || broken) co_return AccountApiResult<Json>::fail(errorOf(AccountErrorKind::offline));
  // Reached when there is no HTTP status although Qt's error does not count as unreachable.
  if (!answered) co_return AccountApiResult<Json>::fail(errorOf(AccountErrorKind::server));
  co_return parse(status.toInt(), reply->readAll(), reply->rawHeader("retry-after"));
}

AccountApiResult<Json> AccountApiClient::parse(int status, const QByteArray& bytes, const QByteArray& retryAfter) {
  const std::string text = QString::fromUtf8(bytes).trimmed().toStdString();
  // Parsing without exceptions gives a discarded value for malformed text. It is not an object, so
  // the next line replaces it, like an array or a bare number, with an empty object.
  Json reply = text.empty() ? Json::object() : Json::parse(text, nullptr, false);
  if (!reply.is_object()) reply = Json::object();
  // The body's content is not judged here: a 200 with unreadable text succeeds as an empty object,
  // which sessionOf() then rejects but plainOf() accepts.
  if (status >= 200 && status <= 299) return AccountApiResult<Json>::ok(std::move(reply));
  // The body is ignored from 500 upwards, so even a known code in a 503 gives `server`.
  if (status >= 500) return AccountApiResult<Json>::fail(errorOf(AccountErrorKind::server));
  std::optional<QString> code;
  const Json* error = nullptr;
  if (const auto it = reply.find("error"); it != reply.end() && it->is_object()) {
    error = &*it;
    if (const auto c = it->find("code"); c != it->end() && c->is_string()) code = QString::fromStdString(c->get<std::string>());
  }
  AccountError out = errorOf(accountErrorKindForCode(code));
  if (out.kind == AccountErrorKind::rateLimited) {
    std::optional<int> seconds;
    // `error` cannot be null here, because rateLimited comes only from a code found inside the
    // error object.
    if (const auto s = error->find("retryAfterSeconds"); s != error->end()) seconds = wholeSeconds(*s);
    // The body takes precedence: 30 there and 60 in the header give 30. A header in date form is
    // not a number and gives none.
    out.retryAfterSeconds = seconds ? seconds : headerSeconds(retryAfter);
  }
  return AccountApiResult<Json>::fail(out);
}

// The operations build their request outside any coroutine frame and map the reply in one.
QCoro::Task<AccountApiResult<AccountSession>> AccountApiClient::login(QString email, QString password) {
  return asSession(call(kPost, u"/auth/login"_s, std::nullopt, body({{"email", email}, {"password", password}})));
}

QCoro::Task<AccountApiResult<QString>> AccountApiClient::registerAccount(QString displayName, QString email, QString password) {
  return asDevCode(call(kPost, u"/auth/register"_s, std::nullopt,
                        body({{"email", email}, {"password", password}, {"displayName", displayName}})));
}

QCoro::Task<AccountApiResult<AccountSession>> AccountApiClient::confirmRegistration(QString email, QString code) {
  return asSession(call(kPost, u"/auth/register/confirm"_s, std::nullopt, body({{"email", email}, {"code", code}})));
}

QCoro::Task<AccountApiResult<QString>> AccountApiClient::sendVerification(QString accessToken) {
  // Without a payload the POST has an empty body and no content type.
  return asDevCode(call(kPost, u"/auth/verify/send"_s, accessToken, std::nullopt));
}

QCoro::Task<AccountPlainResult> AccountApiClient::confirmVerification(QString accessToken, QString code) {
  return asPlain(call(kPost, u"/auth/verify/confirm"_s, accessToken, body({{"code", code}})));
}

QCoro::Task<AccountApiResult<QString>> AccountApiClient::recover(QString email) {
  return asDevCode(call(kPost, u"/auth/recover"_s, std::nullopt, body({{"email", email}})));
}

QCoro::Task<AccountApiResult<AccountSession>> AccountApiClient::resetPassword(QString email, QString code, QString newPassword) {
  return asSession(call(kPost, u"/auth/password/reset"_s, std::nullopt,
                        body({{"email", email}, {"code", code}, {"newPassword", newPassword}})));
}

QCoro::Task<AccountPlainResult> AccountApiClient::changePassword(QString accessToken, QString currentPassword, QString newPassword) {
  return asPlain(call(kPost, u"/auth/password/change"_s, accessToken,
                      body({{"currentPassword", currentPassword}, {"newPassword", newPassword}})));
}

QCoro::Task<AccountPlainResult> AccountApiClient::deleteAccount(QString accessToken, QString password) {
  return asPlain(call(kPost, u"/auth/account/delete"_s, accessToken, body({{"password", password}})));
}

QCoro::Task<AccountPlainResult> AccountApiClient::logout(QString accessToken) {
  return asPlain(call(kPost, u"/auth/logout"_s, accessToken, std::nullopt));
}

QCoro::Task<AccountApiResult<AccountSession>> AccountApiClient::refresh(QString refreshToken) {
  // The refresh token travels in the body and no bearer is sent, so this works without a valid
  // access token.
  return asSession(call(kPost, u"/auth/refresh"_s, std::nullopt, body({{"refreshToken", refreshToken}})));
}

QCoro::Task<AccountApiResult<AccountProfile>> AccountApiClient::me(QString accessToken) {
  return asProfile(call(kGet, u"/auth/me"_s, accessToken, std::nullopt));
}

const Provider<QUrl> accountBaseUrlProvider([](Ref&) { return accountApiBaseUrl(); }, {.name = "accountBaseUrl"});

const Provider<AccountApiBounds> accountApiBoundsProvider(
    [](Ref&) { return AccountApiBounds{}; }, {.name = "accountApiBounds"});

const Provider<std::shared_ptr<AccountApiClient>> accountApiClientProvider(
    [](Ref& ref) {
      auto client = std::make_shared<AccountApiClient>(ref.watch(accountBaseUrlProvider), ref.watch(accountApiBoundsProvider));
      // The callback keeps the client alive until disposal and then closes it, so requests still
      // open end as offline even if someone else holds the client.
      ref.onDispose([client] { client->close(); });
      return client;
    },
    {.name = "accountApiClient"});

}  // namespace tivro
