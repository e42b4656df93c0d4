#pragma once
// The program's only way to the account service: one JSON request under "/auth/" per operation,
// answered by a value or an error kind; nothing is thrown for network, TLS, HTTP or reply
// problems. Plain http goes only to this machine, redirects are never followed, TLS errors are
// never ignored and no cookie is kept.
#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

#include "features/account/models/account_error.h"
#include "platform/state/state.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace tivro {

// True for plain http to any host but 127.0.0.1, localhost and ::1; nothing is sent there.
bool isInsecureApiUrl(const QUrl& url);
// True for the three names of this machine (any case).
bool isLoopbackHost(const QString& host);

// The network access of a client of the service at `baseUrl`: no cookies, no redirects, no
// proxy for this machine. The caller owns it.
QNetworkAccessManager* newServiceNetwork(const QUrl& baseUrl);

// The service's address: the build's setting (empty unless the build sets one), or
// TIVRO_ACCOUNT_BASE_URL when that names this machine. Empty when neither gives a usable URL.
QUrl accountApiBaseUrl();

extern const Provider<QUrl> accountBaseUrlProvider;

struct AccountApiBounds {
  std::chrono::milliseconds request{8000};  // the whole exchange, connection to parsed reply
  bool operator==(const AccountApiBounds&) const = default;
};

extern const Provider<AccountApiBounds> accountApiBoundsProvider;

class AccountApiClient : public std::enable_shared_from_this<AccountApiClient> {
 public:
  using Json = nlohmann::ordered_json;

  explicit AccountApiClient(QUrl baseUrl, AccountApiBounds bounds = {});
  ~AccountApiClient();
  AccountApiClient(const AccountApiClient&) = delete;
  AccountApiClient& operator=(const AccountApiClient&) = delete;

  QCoro::Task<AccountApiResult<AccountSession>> login(QString email, QString password);
  QCoro::Task<AccountApiResult<QString>> registerAccount(QString displayName, QString email, QString password);
  QCoro::Task<AccountApiResult<AccountSession>> confirmRegistration(QString email, QString code);
  QCoro::Task<AccountApiResult<QString>> sendVerification(QString accessToken);
  QCoro::Task<AccountPlainResult> confirmVerification(QString accessToken, QString code);
  QCoro::Task<AccountApiResult<QString>> recover(QString email);
  QCoro::Task<AccountApiResult<AccountSession>> resetPassword(QString email, QString code, QString newPassword);
  QCoro::Task<AccountPlainResult> changePassword(QString accessToken, QString currentPassword, QString newPassword);
  QCoro::Task<AccountPlainResult> deleteAccount(QString accessToken, QString password);
  QCoro::Task<AccountPlainResult> logout(QString accessToken);
  QCoro::Task<AccountApiResult<AccountSession>> refresh(QString refreshToken);
  QCoro::Task<AccountApiResult<AccountProfile>> me(QString accessToken);

  // Abandons every open request at once (they end offline); later requests send nothing.
  void close();
  const QUrl& baseUrl() const { return baseUrl_; }

  // One request: the reply object of a 2xx answer, else the error.
  QCoro::Task<AccountApiResult<Json>> call(QByteArray method, QString path, std::optional<QString> bearer,
                                           std::optional<Json> body);
  // Status, body and "retry-after" header into a result.
  static AccountApiResult<Json> parse(int status, const QByteArray& body, const QByteArray& retryAfter);

 private:
  QNetworkAccessManager* network();
  QUrl baseUrl_;
  AccountApiBounds bounds_;
  bool closed_ = false;
  QNetworkAccessManager* network_ = nullptr;
  QSet<QNetworkReply*> open_;
};

extern const Provider<std::shared_ptr<AccountApiClient>> accountApiClientProvider;

}  // namespace tivro
