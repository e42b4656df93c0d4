/*
 * Runs a small HTTP/1.1 account service on the loopback address, so that a client can be tested
 * over real sockets, with or without TLS. Each connection carries one request: its bytes are
 * collected until head and body are complete, the request is recorded, and a reply queued for its
 * path or else the routing decides the answer. Accounts, codes and tokens live in memory and are
 * shared by all routes, so registering, confirming and refreshing build on each other. Everything
 * is driven by Qt signals without locks, so the service belongs to the thread whose event loop
 * runs it.
 */
#include "support/account_fake/fake_account_service.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace tivro::test {
namespace {

using Json = nlohmann::ordered_json;

// Only the wording of the status line depends on this. A status not listed gets a general phrase,
// such as "Server Error" for 503 and "Status" for 418.
QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 206: return "Partial Content";
    case 403: return "Forbidden";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    default: return status >= 500 ? "Server Error" : "Status";
  }
}

FakeReply jsonReply(int status, const Json& body) { return {status, QByteArray::fromStdString(body.dump())}; }
// Errors share one shape, {"error":{"code":"..."}}, with the status beside it.
FakeReply errorReply(int status, const char* code) { return jsonReply(status, Json{{"error", {{"code", code}}}}); }
FakeReply okReply() { return jsonReply(200, Json{{"ok", true}}); }

// A missing field and one that isn't a string both read as an empty text, so the routes need no
// separate check for either.
QString text(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString randomHex() { return QString::number(QRandomGenerator::global()->generate64(), 16); }

}  // namespace

// Parsing runs without exceptions. Broken text, an empty body and any JSON that isn't an object
// all become an empty object, and the routes then see missing fields.
Json FakeRequest::json() const {
  Json parsed = Json::parse(body.toStdString(), nullptr, false);
  return parsed.is_object() ? parsed : Json::object();
}

FakeAccountService::FakeAccountService(QObject* parent) : QObject(parent) {}
FakeAccountService::~FakeAccountService() = default;


// Expiry is set and checked through this one clock, so a test that sets the hook can let tokens
// run out without waiting.
qint64 FakeAccountService::nowMs() const { return now ? now() : QDateTime::currentMSecsSinceEpoch(); }

// Port 0 lets the system pick a free one, which baseUrl then reports. The result is false when the
// port can't be taken.
bool FakeAccountService::start(quint16 port) {
  server_ = new QTcpServer(this);
  connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket* socket = server_->nextPendingConnection()) accept(socket);
  });
  return server_->listen(QHostAddress::LocalHost, port);
}

// Both arguments are paths of PEM files, not their contents, and the key has to be RSA. If either
// file can't be opened, no server is created.
bool FakeAccountService::startTls(const QString& certificatePem, const QString& keyPem) {
  QFile cert(certificatePem), key(keyPem);
  if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return false;
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(QSslCertificate(cert.readAll(), QSsl::Pem));
  config.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
  auto* server = new QSslServer(this);
  server->setSslConfiguration(config);
  server_ = server;
  tls_ = true;
  // For a TLS server this signal comes only after the handshake, so accept gets sockets that are
  // ready for plain reads and writes.
  connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket* socket = server_->nextPendingConnection()) accept(socket);
  });
  return server_->listen(QHostAddress::LocalHost, 0);
}

bool FakeAccountService::listening() const { return server_ && server_->isListening(); }

void FakeAccountService::goDown() {
  if (!server_ || !server_->isListening()) return;
  // The port has to be noted before closing, because a closed server no longer knows it.
  downPort_ = server_->serverPort();
  server_->close();
  // Aborting a socket removes it from open_ through its disconnected handler, so the loop runs
  // over the copied list of keys and not over the map itself.
  for (QTcpSocket* socket : open_.keys()) socket->abort();
}

// Listens on the port used before, so a base URL handed out earlier works again. Without a server
// the result is false, and with one already listening it is true.
bool FakeAccountService::goUp() {
  if (!server_ || server_->isListening()) return listening();
  return server_->listen(QHostAddress::LocalHost, downPort_);
}

QUrl FakeAccountService::baseUrl() const {
  QUrl url;
  url.setScheme(tls_ ? QStringLiteral("https") : QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  // While the service is down the last port is reported, so a client can still be pointed at an
  // address that refuses it.
  url.setPort(server_ && server_->isListening() ? server_->serverPort() : downPort_);
  url.setPath(QStringLiteral("/"));
  return url;
}

void FakeAccountService::accept(QTcpSocket* socket) {
  ++connections_;
  socket->setParent(this);
  // A small read buffer, so that a body nobody reads pushes back on the sender.
  socket->setReadBufferSize(64 * 1024);
  // The entry in open_ is what marks a connection as alive; the handlers below look it up first
  // and do nothing once it is gone.
  open_.insert(socket, std::make_shared<Connection>());
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
  // Serves two kinds of reply. A download is fed piece by piece as earlier bytes leave, and a
  // connection marked to be dropped is aborted only when nothing is left to write.
  connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
    const auto it = open_.find(socket);
    if (it == open_.end()) return;
    if ((*it)->source) {
      const std::shared_ptr<Connection> keep = *it;  // a dropped connection ends it meanwhile
      pumpDownload(socket, *keep);
    } else if ((*it)->dropWhenSent && socket->bytesToWrite() == 0) {
      socket->abort();
    }
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    open_.remove(socket);
    // This runs inside a signal of the socket itself, so it must not be deleted at once.
    socket->deleteLater();
  });
  // Bytes that came in before readyRead was connected raise no signal of their own, and a request
  // that had arrived whole would otherwise wait forever.
  if (socket->bytesAvailable() > 0) readFrom(socket);
}

// Called for every batch of bytes, in any split, and picks up where the connection stands:
// uploading, answered, reading the head or reading the body.
void FakeAccountService::readFrom(QTcpSocket* socket) {
  const auto it = open_.find(socket);
  if (it == open_.end()) return;
  // An abort further down removes the entry from open_ at once; this pointer keeps the
  // connection's state valid until the function returns.
  const std::shared_ptr<Connection> keep = *it;
  Connection& c = *keep;
  if (c.upload) {
    pumpUpload(socket, c);
    return;
  }
  // Only one request is served per connection. Later bytes are read and thrown away, so they can't
  // start a second answer.
  if (c.answered) {
    socket->readAll();
    return;
  }
  c.buffer += socket->readAll();
  if (!c.headParsed) {
    const qsizetype headEnd = c.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    // Splitting at the line feed leaves a carriage return on each line, which the trimming below
    // takes off.
    const QList<QByteArray> lines = c.buffer.left(headEnd).split('\n');
    FakeRequest& request = c.request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    // Routes, queued replies and counts go by the path without its query; the full target stays in
    // the request.
    request.path = QUrl(QString::fromUtf8(request.target)).path();
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      // Names are stored in lower case because they are looked up that way. Only the first colon
      // separates, so a value such as "localhost:8080" stays whole.
      if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable length counts as 0, and the request is then taken as having no body.
    c.length = request.headers.value("content-length", "0").toLongLong();
    c.buffer = c.buffer.mid(headEnd + 4);
    c.headParsed = true;
    // An upload is handed over as soon as its head is known, so its body is not gathered in the
    // buffer first.
    if (request.method == "PUT" && request.path.startsWith(u"/backup/blobs/")) {
      startUpload(socket, c);
      return;
    }
  }
  // With a length of 10 and 4 bytes received, this returns and the next batch continues here,
  // since the head is already parsed.
  if (c.buffer.size() < c.length) return;
  c.request.body = c.buffer.left(c.length);
  c.request.bodySize = c.length;
  c.answered = true;
  // Recorded before the answer is chosen, so requests met with silence or a dropped connection are
  // counted too.
  requests_.append(c.request);
  // Cleared just before handling and checked right after, so it can only concern this request. The
  // route has run by then: its changes stay, though the client sees the connection break.
  dropNextAnswer_ = false;
  const std::optional<FakeReply> reply = handle(c.request);
  if (dropNextAnswer_) {
    socket->abort();
    return;
  }
  if (!reply) return;  // silence: the connection stays open, unanswered
  // Status 0 is never sent; it marks a reply that is to be streamed as a download.
  if (reply->status == 0) {
    startDownload(socket, c);
    return;
  }
  send(socket, *reply);
}

// A reply without a content type is sent as JSON. With close set to false the connection stays
// open for the caller to end.
void FakeAccountService::send(QTcpSocket* socket, const FakeReply& reply, bool close) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
  bool typed = false;
  for (const auto& [name, value] : reply.headers) {
    out += name + ": " + value + "\r\n";
    typed = typed || name.toLower() == "content-type";
  }
  if (!typed) out += "Content-Type: application/json\r\n";
  // A reply may announce a length other than its own: 100 with a body of 10 bytes leaves the
  // client missing 90 when the connection closes.
  out += "Content-Length: " + QByteArray::number(reply.contentLength.value_or(reply.body.size())) +
         "\r\nConnection: close\r\n\r\n" + reply.body;
  socket->write(out);
  // Pending bytes are still delivered before this closes the connection, which an abort would not
  // do.
  if (close) socket->disconnectFromHost();
}

// Queued replies come first, one per request in the order they were added, whatever the method.
// They bypass the routes, so a canned success changes no account and issues no token. An empty
// entry means silence.
std::optional<FakeReply> FakeAccountService::handle(const FakeRequest& request) {
  auto fault = faults_.find(request.path);
  if (fault != faults_.end() && !fault->isEmpty()) {
    const std::optional<FakeReply> canned = fault->takeFirst();
    return canned;
  }
  return route(request);
}

void FakeAccountService::replyOnce(const QString& path, FakeReply reply) { faults_[path].append(std::move(reply)); }
void FakeAccountService::silenceOnce(const QString& path) { faults_[path].append(std::nullopt); }

int FakeAccountService::count(const QString& path) const {
  return int(std::count_if(requests_.begin(), requests_.end(), [&](const FakeRequest& r) { return r.path == path; }));
}

// An account with the same email is replaced. The counter for user ids also numbers the tokens, so
// ids are unique but not consecutive.
void FakeAccountService::addAccount(FakeAccount account) {
  if (account.userId.isEmpty()) account.userId = QStringLiteral("user-%1").arg(++serial_);
  accounts_.insert(account.email, account);
}

std::optional<FakeAccount> FakeAccountService::account(const QString& email) const {
  const auto it = accounts_.find(email);
  if (it == accounts_.end()) return std::nullopt;
  return *it;
}

// Gives the latest code of whatever kind, and still does so after the code has been used.
std::optional<QString> FakeAccountService::lastCode(const QString& email) const {
  const auto it = lastCodes_.find(email);
  if (it == lastCodes_.end()) return std::nullopt;
  return *it;
}

// The tokens stay known but lie one millisecond in the past. Refresh tokens are untouched, so a
// client can recover by refreshing.
void FakeAccountService::expireAccessTokens() {
  for (Token& token : access_) token.expiresAt = nowMs() - 1;
}

// Access tokens keep working until they expire; the next refresh is then refused.
void FakeAccountService::revokeRefreshTokens() { refresh_.clear(); }

// Codes have six digits with leading zeros, so 42 becomes "000042". A new code replaces the
// earlier one of its kind, and the callback runs last, when the code can already be used.
QString FakeAccountService::mail(const QString& email, QHash<QString, QString>& codes) {
  const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
  codes.insert(email, code);
  lastCodes_.insert(email, code);
  if (onCodeMailed) onCodeMailed(email, code);
  return code;
}

std::optional<QString> FakeAccountService::bearerEmail(const FakeRequest& request) const {
  const QByteArray header = request.headers.value("authorization");
  if (!header.startsWith("Bearer ")) return std::nullopt;
  const auto it = access_.find(QString::fromUtf8(header.mid(7)));
  // A token fails when it is unknown, when its time has come (the exact moment counts as expired)
  // or when its account has been deleted since.
  if (it == access_.end() || it->expiresAt <= nowMs() || !accounts_.contains(it->email)) return std::nullopt;
  return it->email;
}

// The email must belong to an account, because the lookup would otherwise create an empty one.
// Each caller checks this first.
FakeReply FakeAccountService::sessionFor(const QString& email) {
  const FakeAccount& a = accounts_[email];
  // The running number makes tokens distinct even if the random part should repeat.
  const QString access = QStringLiteral("at-%1-%2").arg(++serial_).arg(randomHex());
  const QString refresh = QStringLiteral("rt-%1-%2").arg(++serial_).arg(randomHex());
  const qint64 accessExpiry = nowMs() + accessLifetimeMs;
  // Thirty days are 2,592,000,000 ms, more than a 32-bit int holds, so the product has to be
  // computed as long long.
  const qint64 refreshExpiry = nowMs() + 30LL * 24 * 3600 * 1000;
  access_.insert(access, {email, accessExpiry});
  refresh_.insert(refresh, {email, refreshExpiry});
  if (onTokensIssued) onTokensIssued(email, access, refresh);
  return jsonReply(200, Json{{"accessToken", access.toStdString()},
                             {"expiresAtEpochMs", accessExpiry},
                             {"refreshToken", refresh.toStdString()},
                             {"refreshExpiresAtEpochMs", refreshExpiry},
                             {"subjectUserId", a.userId.toStdString()},
                             {"email", a.email.toStdString()},
                             {"displayName", a.displayName.toStdString()},
                             {"emailVerified", a.emailVerified},
                             {"organizationId", a.organizationId.toStdString()}});
}

// The order matters: routes that need no session come first, then the access token is checked, and
// the rest can rely on a known account.
FakeReply FakeAccountService::route(const FakeRequest& request) {
  const Json body = request.json();
  const QString& path = request.path;
  const QString email = text(body, "email");
  if (request.method == "POST" && path == u"/auth/login") {
    const auto a = account(email);
    // An unknown email and a wrong password get the same answer.
    if (!a || a->password != text(body, "password")) return errorReply(401, "invalid_credentials");
    return sessionFor(email);
  }
  if (request.method == "POST" && path == u"/auth/register") {
    if (!email.contains(u'@')) return errorReply(400, "invalid_email");
    if (text(body, "password").size() < 10) return errorReply(400, "weak_password");
    // An account not yet confirmed is replaced and gets a new code. For a confirmed one nothing
    // changes and nothing is mailed, but the reply is the same.
    if (const auto a = account(email); !a || !a->confirmed) {
      addAccount({email, text(body, "password"), text(body, "displayName"), {}, {}, false, false});
      mail(email, registrationCodes_);
    }
    return okReply();
  }
  if (request.method == "POST" && path == u"/auth/register/confirm") {
    // With no code on record the lookup gives an empty text, which a request without a code would
    // match; the check for an empty code rules that out.
    if (!accounts_.contains(email) || registrationCodes_.value(email) != text(body, "code") || text(body, "code").isEmpty())
      return errorReply(400, "code_invalid");
    registrationCodes_.remove(email);
    accounts_[email].confirmed = true;
    accounts_[email].emailVerified = true;
    return sessionFor(email);
  }
  if (request.method == "POST" && path == u"/auth/recover") {
    // The reply doesn't tell whether the account exists; only the mail does.
    if (accounts_.contains(email)) mail(email, resetCodes_);
    return okReply();
  }
  if (request.method == "POST" && path == u"/auth/password/reset") {
    if (!accounts_.contains(email) || resetCodes_.value(email) != text(body, "code") || text(body, "code").isEmpty())
      return errorReply(400, "code_invalid");
    // Checked before the code is used up, so a client whose password was too short can try again
    // with the same code.
    if (text(body, "newPassword").size() < 10) return errorReply(400, "weak_password");
    resetCodes_.remove(email);
    accounts_[email].password = text(body, "newPassword");
    // A confirmed account is no longer replaced when someone registers the same email again.
    accounts_[email].confirmed = true;
    return sessionFor(email);
  }
  if (request.method == "POST" && path == u"/auth/refresh") {
    const auto it = refresh_.find(text(body, "refreshToken"));
    if (it == refresh_.end() || it->expiresAt <= nowMs() || !accounts_.contains(it->email))
      return errorReply(401, "refresh_invalid");
    // Copied out first, because erasing the entry also ends the text the iterator points to.
    const QString owner = it->email;
    refresh_.erase(it);  // each refresh token buys one new session
    return sessionFor(owner);
  }
  // Without a valid token even an unknown path answers 401; the 404 at the end is only reached
  // with one.
  const std::optional<QString> user = bearerEmail(request);
  if (!user) return errorReply(401, "unauthorized");
  // The backup routes also receive the flag that makes readFrom drop the connection instead of
  // answering.
  if (path.startsWith(u"/backup/")) return routeBackup(request, *user, dropNextAnswer_);
  FakeAccount& a = accounts_[*user];
  if (request.method == "POST" && path == u"/auth/verify/send") {
    if (a.emailVerified) return errorReply(409, "already_verified");
    mail(*user, verificationCodes_);
    return okReply();
  }
  if (request.method == "POST" && path == u"/auth/verify/confirm") {
    if (a.emailVerified) return errorReply(409, "already_verified");
    if (verificationCodes_.value(*user) != text(body, "code") || text(body, "code").isEmpty()) return errorReply(400, "code_invalid");
    verificationCodes_.remove(*user);
    a.emailVerified = true;
    a.confirmed = true;
    return okReply();
  }
  if (request.method == "POST" && path == u"/auth/password/change") {
    if (a.password != text(body, "currentPassword")) return errorReply(401, "invalid_credentials");
    if (text(body, "newPassword").size() < 10) return errorReply(400, "weak_password");
    a.password = text(body, "newPassword");
    return okReply();
  }
  if (request.method == "POST" && path == u"/auth/account/delete") {
    if (a.password != text(body, "password")) return errorReply(401, "invalid_credentials");
    // The tokens stay in their maps but are refused from now on, since each use checks that the
    // account exists. The reference to the account is invalid after this line.
    accounts_.remove(*user);
    return okReply();
  }
  if (request.method == "POST" && path == u"/auth/logout") {
    // Ends only the access token that was sent. The prefix can be cut off unchecked because the
    // token was already accepted above.
    access_.remove(QString::fromUtf8(request.headers.value("authorization").mid(7)));
    return okReply();
  }
  if (request.method == "GET" && path == u"/auth/me") {
    return jsonReply(200, Json{{"user", {{"displayName", a.displayName.toStdString()}, {"email", a.email.toStdString()}}},
                               {"emailVerified", a.emailVerified}});
  }
  return errorReply(404, "not_found");
}

}  // namespace tivro::test

#include "moc_fake_account_service.cpp"
