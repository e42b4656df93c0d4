// The account client against the loopback fake: where requests go, what they carry, and how
// every reply, fault and refusal becomes a result.
#include <QProcess>
#include <QStandardPaths>

#include "account_test_support.h"

using namespace tivro;
using namespace tivro::test;

namespace {

using K = AccountErrorKind;
using Json = nlohmann::ordered_json;

// The bound limits how long a request may wait. It is short here so that a test with a silent
// service ends soon.
std::shared_ptr<AccountApiClient> clientFor(const QUrl& base, std::chrono::milliseconds bound = 1500ms) {
  return std::make_shared<AccountApiClient>(base, AccountApiBounds{bound});
}

// Changes a copy and keeps scheme and port, so the result still points at the port the fake
// listens on.
QUrl withHost(QUrl url, const QString& host, const QString& path = QStringLiteral("/")) {
  url.setHost(host);
  url.setPath(path);
  return url;
}

}  // namespace

TEST(AccountClient, PlainHttpOnlyReachesThisMachine) {
  struct Case {
    const char* url;
    bool insecure;
  };
  for (const Case& c : {Case{"http://localhost:8080/api/", false}, Case{"http://LOCALHOST/", false},
                        Case{"http://127.0.0.1:9/", false}, Case{"http://[::1]:9/", false},
                        Case{"https://accounts.example.org/", false}, Case{"http://accounts.example.org/", true},
                        Case{"http://127.0.0.2/", true}, Case{"http://localhost.example.org/", true}}) {
    EXPECT_EQ(isInsecureApiUrl(QUrl(QString::fromLatin1(c.url))), c.insecure) << c.url;
  }

  // An insecure address answers at once and opens no connection anywhere.
  FakeAccountService service;
  ASSERT_TRUE(service.start());
  // Just the host changes, which turns a working address into one that the client must refuse.
  QUrl remote = service.baseUrl();
  remote.setHost(QStringLiteral("accounts.example.org"));
  const auto result = await(clientFor(remote)->login(kEmail, kPassword));
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, K::insecureUrl);
  EXPECT_EQ(service.connections(), 0);

  // Without any address nothing is sent either.
  EXPECT_EQ(await(clientFor(QUrl())->logout(QStringLiteral("t"))).error->kind, K::offline);
}

// The environment may point the client at a service on this machine, over http or https. Another
// host gives an empty address even with https, and so does text that is no URL.
TEST(AccountClient, RunTimeAddressCountsOnlyForThisMachine) {
  for (const auto& [value, expected] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("http://127.0.0.1:5000/"), QStringLiteral("http://127.0.0.1:5000/")},
           {QStringLiteral("https://localhost:7000/api"), QStringLiteral("https://localhost:7000/api")},
           {QStringLiteral("https://accounts.example.org/"), QString()},
           {QStringLiteral("not a url"), QString()}}) {
    // The loop expects a new answer after each change, so the address must be read from the
    // environment on every call and not cached.
    qputenv("TIVRO_ACCOUNT_BASE_URL", value.toUtf8());
    EXPECT_EQ(accountApiBaseUrl().toString(), expected) << value.toStdString();
  }
  // The variable belongs to the whole process and would otherwise reach the tests that run later.
  qunsetenv("TIVRO_ACCOUNT_BASE_URL");
}

// Bodies are compared as raw text, so the order of keys and the spacing count as well as the
// values.
TEST(AccountClient, RequestsCarryTheirPathHeadersAndBodiesExactly) {
  FakeAccountService service;
  ASSERT_TRUE(service.start());
  service.addAccount({kEmail, kPassword, QStringLiteral("Ruth"), {}, {}, true, true});
  // The base path keeps its prefix; one trailing slash is dropped.
  service.replyOnce(QStringLiteral("/api/auth/login"), {401, R"({"error":{"code":"invalid_credentials"}})"});
  // The base ends in a slash and the request path must still come out as "/api/auth/login",
  // without a double slash and without losing "/api".
  auto prefixed = clientFor(withHost(service.baseUrl(), QStringLiteral("localhost"), QStringLiteral("/api/")));
  EXPECT_EQ(await(prefixed->login(QStringLiteral(" a@b.c "), QStringLiteral(" pw "))).error->kind, K::invalidCredentials);
  const FakeRequest& login = service.requests().last();
  EXPECT_EQ(login.path, "/api/auth/login");
  EXPECT_EQ(login.method, "POST");
  // Values go as typed: nothing is trimmed here.
  EXPECT_EQ(login.body, R"({"email":" a@b.c ","password":" pw "})");
  EXPECT_EQ(login.headers.value("accept"), "application/json");
  EXPECT_EQ(login.headers.value("content-type"), "application/json; charset=utf-8");
  // A login happens before there is a token, so it carries no authorization, and the client sends
  // no cookie of its own accord.
  EXPECT_FALSE(login.headers.contains("authorization"));
  EXPECT_FALSE(login.headers.contains("cookie"));

  auto client = clientFor(service.baseUrl());
  const auto session = await(client->login(kEmail, kPassword));
  ASSERT_TRUE(session.value);
  EXPECT_EQ(await(client->registerAccount(QStringLiteral("N"), QStringLiteral("n@x.org"), QStringLiteral("0123456789"))).error,
            std::nullopt);
  // The call takes the name first, but the body puts it last: the order on the wire is the
  // client's, not that of the arguments.
  EXPECT_EQ(service.requests().last().body, R"({"email":"n@x.org","password":"0123456789","displayName":"N"})");
  // The result is dropped on purpose: what counts is the body the fake recorded, whether or not it
  // accepts the code.
  await(client->resetPassword(kEmail, QStringLiteral("123456"), QStringLiteral("new password!")));
  EXPECT_EQ(service.requests().last().body, R"({"email":"ruth@grace.example","code":"123456","newPassword":"new password!"})");
  await(client->changePassword(session.value->accessToken, QStringLiteral("a"), QStringLiteral("b")));
  EXPECT_EQ(service.requests().last().body, R"({"currentPassword":"a","newPassword":"b"})");

  const auto me = await(client->me(session.value->accessToken));
  const FakeRequest& get = service.requests().last();
  // Reading the profile is a GET with the token in the header and no body. The logout below has an
  // empty body too.
  EXPECT_EQ(get.method, "GET");
  EXPECT_EQ(get.headers.value("authorization"), "Bearer " + session.value->accessToken.toUtf8());
  EXPECT_TRUE(get.body.isEmpty());
  ASSERT_TRUE(me.value);
  EXPECT_EQ(me.value->displayName, "Ruth");
  EXPECT_TRUE(me.value->emailVerified);

  EXPECT_EQ(await(client->logout(session.value->accessToken)).error, std::nullopt);
  EXPECT_TRUE(service.requests().last().body.isEmpty());
}

// `parse` is called directly, without a service. The code in the body picks the kind: a bare 401
// is a server error, while "weak_password" counts even under a 302. The exception is
// "rate_limited", which needs status 429; under 503 it is a server error.
TEST(AccountClient, RepliesBecomeKindsByCodeNotByStatus) {
  struct Case {
    int status;
    const char* body;
    QByteArray retryAfter;
    K kind;
    // The wait in whole seconds, if one is known. The body's number wins over the header and is
    // cut, not rounded: 12.7 against a header of 30 gives 12. The header is used when the body has
    // no number, but a date in it gives no wait, and neither does the text "9" in the body.
    std::optional<int> seconds;
  };
  // Codes match by exact case, so "Code_Invalid" is unknown, and "error" has to be an object: a
  // plain string there is a server error even when its text is a known code.
  const std::vector<Case> cases = {
      {401, R"({"error":{"code":"unauthorized"}})", {}, K::unauthorized, std::nullopt},
      {401, "", {}, K::server, std::nullopt},
      {400, R"({"error":{"code":"Code_Invalid"}})", {}, K::server, std::nullopt},
      {400, R"({"error":"code_invalid"})", {}, K::server, std::nullopt},
      {409, R"({"error":{"code":"already_verified"}})", {}, K::alreadyVerified, std::nullopt},
      {400, R"({"error":{"code":"code_expired"}})", {}, K::codeExpired, std::nullopt},
      {503, R"({"error":{"code":"rate_limited"}})", {}, K::server, std::nullopt},
      {429, R"({"error":{"code":"rate_limited","retryAfterSeconds":12.7}})", "30", K::rateLimited, 12},
      {429, R"({"error":{"code":"rate_limited"}})", "30", K::rateLimited, 30},
      {429, R"({"error":{"code":"rate_limited"}})", "Wed, 21 Oct 2026 07:28:00 GMT", K::rateLimited, std::nullopt},
      {429, R"({"error":{"code":"rate_limited","retryAfterSeconds":"9"}})", {}, K::rateLimited, std::nullopt},
      {302, R"({"error":{"code":"weak_password"}})", {}, K::weakPassword, std::nullopt},
      {302, "", {}, K::server, std::nullopt},
      {404, "<html>not json</html>", {}, K::server, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto r = AccountApiClient::parse(c.status, c.body, c.retryAfter);
    // Ends the test here, since the next checks read through `error`.
    ASSERT_TRUE(r.error) << c.status << c.body;
    EXPECT_EQ(r.error->kind, c.kind) << c.status << c.body;
    EXPECT_EQ(r.error->retryAfterSeconds, c.seconds) << c.body;
  }
  // A successful reply without a JSON object becomes an empty object, not an error. Calls that
  // need no value can then succeed, and the others fail when they look for their fields.
  EXPECT_EQ(AccountApiClient::parse(204, "", {}).value, Json::object());
  EXPECT_EQ(AccountApiClient::parse(200, "[1,2]", {}).value, Json::object());
  EXPECT_EQ(AccountError({K::rateLimited, 12}).toString(), "AccountError(rateLimited, retryAfter: 12)");
}

// The same kind of poor reply fails a login, which must yield a session, and passes for a logout,
// which yields nothing.
TEST(AccountClient, EmptyOrForeignSuccessFailsOnlyWhereAValueIsNeeded) {
  FakeAccountService service;
  ASSERT_TRUE(service.start());
  auto client = clientFor(service.baseUrl());
  service.replyOnce(QStringLiteral("/auth/login"), {200, ""});
  EXPECT_EQ(await(client->login(kEmail, kPassword)).error->kind, K::server);
  // Just the access expiry is wrong here, text in place of a number, so that field alone must make
  // the session fail.
  service.replyOnce(QStringLiteral("/auth/login"), {200, R"({"accessToken":"a","expiresAtEpochMs":"soon","refreshToken":"r","refreshExpiresAtEpochMs":1})"});
  EXPECT_EQ(await(client->login(kEmail, kPassword)).error->kind, K::server);
  service.replyOnce(QStringLiteral("/auth/logout"), {200, "not json"});
  EXPECT_EQ(await(client->logout(QStringLiteral("t"))).error, std::nullopt);
  service.replyOnce(QStringLiteral("/auth/recover"), {200, R"({"devCode":"123456"})"});
  // The code in the reply is handed on as the call's value.
  EXPECT_EQ(await(client->recover(kEmail)).value, "123456");
  // The reply's top-level flag counts, not the user's.
  service.replyOnce(QStringLiteral("/auth/me"), {200, R"({"user":{"emailVerified":true},"emailVerified":"true"})"});
  // The text "true" is not the boolean, so the flag stays false, and a reply without a name gives
  // no name instead of failing.
  EXPECT_EQ(await(client->me(QStringLiteral("t"))).value, (AccountProfile{std::nullopt, false}));
}

// A second running service is the target, so a followed redirect would show up as a connection
// there.
TEST(AccountClient, RedirectIsNotFollowed) {
  FakeAccountService service, elsewhere;
  ASSERT_TRUE(service.start());
  ASSERT_TRUE(elsewhere.start());
  // The target is a full address that would answer, so the zero below cannot come from a broken
  // link.
  const QByteArray target = elsewhere.baseUrl().resolved(QUrl(QStringLiteral("auth/login"))).toEncoded();
  service.replyOnce(QStringLiteral("/auth/login"), {302, "", {{"Location", target}}});
  const auto r = await(clientFor(service.baseUrl())->login(kEmail, kPassword));
  // An empty 302 has no error code to read and ends as a server error, like any reply without a
  // known code.
  EXPECT_EQ(r.error->kind, K::server);
  EXPECT_EQ(elsewhere.connections(), 0);
}

// The login count runs through the whole test: one silenced, one answered, one silenced again and
// then abandoned, which makes 3.
TEST(AccountClient, SilentServiceEndsOfflineAndTheConnectionIsDropped) {
  FakeAccountService service;
  ASSERT_TRUE(service.start());
  service.silenceOnce(QStringLiteral("/auth/login"));
  auto client = clientFor(service.baseUrl(), 300ms);
  EXPECT_EQ(await(client->login(kEmail, kPassword)).error->kind, K::offline);
  // A request that timed out is not sent a second time.
  EXPECT_EQ(service.count(QStringLiteral("/auth/login")), 1);
  // The client still works afterwards.
  service.addAccount({kEmail, kPassword, {}, {}, {}, true, true});
  EXPECT_TRUE(await(client->login(kEmail, kPassword)).value);
  // Closed, it abandons what is open and sends nothing more.
  service.silenceOnce(QStringLiteral("/auth/login"));
  auto pending = client->login(kEmail, kPassword);
  // Waits until the request has reached the service, so that closing meets one that is really open
  // and not one still to be sent.
  ASSERT_TRUE(waitUntil([&] { return service.count(QStringLiteral("/auth/login")) == 3; }));
  client->close();
  // An abandoned request still delivers a result, so a caller waiting for it is not left hanging.
  EXPECT_EQ(await(std::move(pending)).error->kind, K::offline);
  EXPECT_EQ(await(client->login(kEmail, kPassword)).error->kind, K::offline);
  // Still 3: the login after closing was answered without reaching the service.
  EXPECT_EQ(service.count(QStringLiteral("/auth/login")), 3);
}

TEST(AccountClient, RefusedConnectionAndSelfSignedTlsEndOffline) {
  // Relies on nothing listening on port 1 of this machine, so the connection is refused.
  QUrl closed(QStringLiteral("http://127.0.0.1:1/"));
  EXPECT_EQ(await(clientFor(closed)->logout(QStringLiteral("t"))).error->kind, K::offline);

  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  // Skips just the TLS half; the refused connection above has been checked by then.
  if (openssl.isEmpty()) GTEST_SKIP() << "openssl is not installed, so no certificate can be made";
  QTemporaryDir dir;
  const QString cert = dir.filePath(QStringLiteral("cert.pem")), key = dir.filePath(QStringLiteral("key.pem"));
  QProcess make;
  make.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
  // Making the RSA key can take a while on a slow machine. The wait also fails when the program
  // could not be started.
  ASSERT_TRUE(make.waitForFinished(60000));
  ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
  FakeAccountService tls;
  ASSERT_TRUE(tls.startTls(cert, key));
  // The login details are right, so the failure below comes from the connection and not from the
  // account.
  tls.addAccount({kEmail, kPassword, {}, {}, {}, true, true});
  EXPECT_EQ(await(clientFor(tls.baseUrl())->login(kEmail, kPassword)).error->kind, K::offline);
  // The untrusted certificate has to stop the client before it sends anything: no request, and
  // thus no password, gets through.
  EXPECT_EQ(tls.requests().size(), 0);
}

// The service's body says "expiresAtEpochMs" where the stored form says "accessExpiresAtEpochMs",
// so each form needs its own reader.
TEST(AccountSessionForms, BodyAndStoredFormsDifferInTwoKeys) {
  const Json body = Json::parse(R"({"accessToken":"a","expiresAtEpochMs":1700000000123.9,"refreshToken":"r",
      "refreshExpiresAtEpochMs":1800000000000,"email":"e@x.org","displayName":"E","emailVerified":"true",
      "organizationId":"grace","extra":1})");
  const AccountSession s = AccountSession::fromSessionBody(body);
  // The fraction .9 is cut off, not rounded up. The checks below show that a missing user id
  // becomes empty text and that the text "true" does not count as verified.
  EXPECT_EQ(s.accessExpiresAtEpochMs, 1700000000123);
  EXPECT_EQ(s.userId, "");
  EXPECT_FALSE(s.emailVerified);
  EXPECT_EQ(s.organizationId, "grace");
  // Storing and reading back must lose nothing. The unknown key "extra" is already gone, as the
  // exact text below shows.
  EXPECT_EQ(AccountSession::fromJson(s.toJson()), s);
  EXPECT_EQ(s.toJson().dump(),
            R"({"accessToken":"a","accessExpiresAtEpochMs":1700000000123,"refreshToken":"r","refreshExpiresAtEpochMs":1800000000000,"userId":"","email":"e@x.org","displayName":"E","emailVerified":false,"organizationId":"grace"})");
  // The printed form holds neither token, so a session can be logged without giving them away.
  EXPECT_EQ(s.toString(), "AccountSession(email: e@x.org, verified: false)");

  struct Bad {
    const char* json;
    const char* message;
  };
  // An empty token counts as missing, and the message names the key at fault. In the second case
  // all is valid but the absent refresh expiry.
  for (const Bad& b : {Bad{R"({"accessToken":"","expiresAtEpochMs":1,"refreshToken":"r","refreshExpiresAtEpochMs":1})",
                           "Missing or invalid \"accessToken\"."},
                       Bad{R"({"accessToken":"a","expiresAtEpochMs":1,"refreshToken":"r"})",
                           "Missing or invalid \"refreshExpiresAtEpochMs\"."}}) {
    try {
      AccountSession::fromSessionBody(Json::parse(b.json));
      // Reached just when nothing was thrown; without it a reader that accepts bad input would
      // pass.
      ADD_FAILURE() << b.json;
    } catch (const AccountSessionFormatError& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  // A stored object in the service's shape is no stored session.
  EXPECT_THROW(AccountSession::fromJson(body), AccountSessionFormatError);
}
