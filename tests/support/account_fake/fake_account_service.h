#pragma once
// A stand-in for the account service on 127.0.0.1 for tests and manual trials: the "/auth/"
// endpoints with accounts, expiring and rotating tokens and mailed 6-digit codes, a log of every
// request, and faults on cue (a canned reply, silence). Its TLS form serves a certificate the
// caller made. Written from the request and reply shapes the client speaks; UI thread only.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

class QTcpServer;
class QTcpSocket;

namespace tivro::test {

struct FakeRequest {
  QByteArray method;
  QString path;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
  nlohmann::ordered_json json() const;
};

struct FakeReply {
  int status = 200;
  QByteArray body;
  QList<std::pair<QByteArray, QByteArray>> headers{};
};

struct FakeAccount {
  QString email;
  QString password;
  QString displayName;
  QString userId;
  QString organizationId;
  bool confirmed = false;
  bool emailVerified = false;
};

class FakeAccountService : public QObject {
  Q_OBJECT
 public:
  explicit FakeAccountService(QObject* parent = nullptr);
  ~FakeAccountService() override;

  // Listens on 127.0.0.1 with an ephemeral port; false when it cannot.
  bool start();
  // The same over TLS with the given PEM certificate and key.
  bool startTls(const QString& certificatePem, const QString& keyPem);
  QUrl baseUrl() const;
  bool listening() const;

  // State
  void addAccount(FakeAccount account);
  std::optional<FakeAccount> account(const QString& email) const;
  // The last code mailed to `email` (registration, verification or reset), or none.
  std::optional<QString> lastCode(const QString& email) const;
  qint64 accessLifetimeMs = 15 * 60 * 1000;
  std::function<qint64()> now;  // epoch ms; the system clock unless replaced
  // Makes every access token issued so far expire now.
  void expireAccessTokens();
  // Makes every refresh token issued so far unusable.
  void revokeRefreshTokens();
  std::function<void(const QString& email, const QString& code)> onCodeMailed;
  // Hears every access and refresh token handed out, so a trial can look for them on disk.
  std::function<void(const QString& email, const QString& access, const QString& refresh)> onTokensIssued;

  // Faults, one use each, for the next request to `path` ("/auth/login").
  void replyOnce(const QString& path, FakeReply reply);
  // The next request to `path` is read and never answered.
  void silenceOnce(const QString& path);

  // Every request received, in order.
  const QList<FakeRequest>& requests() const { return requests_; }
  int count(const QString& path) const;
  int connections() const { return connections_; }
  void clearLog() { requests_.clear(); }

 private:
  struct Token {
    QString email;
    qint64 expiresAt;
  };
  void accept(QTcpSocket* socket);
  void readFrom(QTcpSocket* socket);
  std::optional<FakeReply> handle(const FakeRequest& request);
  FakeReply route(const FakeRequest& request);
  FakeReply sessionFor(const QString& email);
  QString mail(const QString& email, QHash<QString, QString>& codes);
  std::optional<QString> bearerEmail(const FakeRequest& request) const;
  qint64 nowMs() const;

  QTcpServer* server_ = nullptr;
  bool tls_ = false;
  QHash<QString, FakeAccount> accounts_;
  QHash<QString, QString> registrationCodes_, verificationCodes_, resetCodes_, lastCodes_;
  QHash<QString, Token> access_, refresh_;
  QHash<QString, QList<std::optional<FakeReply>>> faults_;  // none: silence
  QList<FakeRequest> requests_;
  int connections_ = 0;
  int serial_ = 0;
};

}  // namespace tivro::test
