#pragma once
// The program's one account state: restoring, signed out, signed in or needing a new sign-in.
// Runs every account flow of the screens, keeps the stored session in step with the state and
// gives authenticated requests a fresh access token, refreshing it once for all callers.
#include <QString>
#include <optional>

#include "features/account/models/account_error.h"
#include "features/account/services/account_api_client.h"
#include "features/account/services/account_session_store.h"
#include "platform/async/broadcast.h"
#include "platform/async/clock.h"
#include "platform/async/shared_task.h"
#include "platform/state/state.h"

namespace tivro {

enum class AccountStatus { restoring, signedOut, signedIn, needsSignIn };

struct AccountState {
  AccountStatus status = AccountStatus::restoring;
  std::optional<AccountSession> session{};  // present exactly while signed in
  std::optional<QString> email{};           // the last known address, kept across sign-out
  // The secret store didn't keep the session: the sign-in lasts until the program quits.
  bool untilQuit = false;

  bool operator==(const AccountState&) const = default;
};

enum class AccountEvent { signedIn, signedOut, sessionLost };

// Thread affinity: the UI thread.
class AccountController : public StateController<AccountState> {
 public:
  static constexpr qint64 kRefreshMarginMs = 60000;

  AccountController(std::shared_ptr<AccountApiClient> client, std::shared_ptr<AccountSessionStore> store,
                    std::shared_ptr<Clock> clock = systemClock());

  Broadcast<AccountEvent>& events() { return events_; }

  // Reads the stored session once, the first time the account is needed: the secret store may
  // put up its own prompt, which must never come at start. Later calls wait for that one read.
  QCoro::Task<> restore();
  QCoro::Task<std::optional<AccountError>> signIn(QString email, QString password);
  QCoro::Task<std::optional<AccountError>> registerAccount(QString displayName, QString email, QString password);
  QCoro::Task<std::optional<AccountError>> confirmRegistration(QString email, QString code);
  QCoro::Task<std::optional<AccountError>> sendVerification();
  QCoro::Task<std::optional<AccountError>> confirmVerification(QString code);
  QCoro::Task<std::optional<AccountError>> recover(QString email);
  QCoro::Task<std::optional<AccountError>> resetPassword(QString email, QString code, QString newPassword);
  QCoro::Task<std::optional<AccountError>> changePassword(QString currentPassword, QString newPassword);
  QCoro::Task<std::optional<AccountError>> deleteAccount(QString password);
  QCoro::Task<> signOut();

  // Runs `call` with a fresh access token; when the service refuses the token, refreshes once
  // and calls once more.
  template <class R>
  QCoro::Task<R> withAuth(std::function<QCoro::Task<R>(QString)> call, std::function<bool(const R&)> isUnauthorized,
                          std::function<R(AccountError)> onError);

 protected:
  void onDispose() override { disposed_ = true; }

 private:
  template <class T>
  QCoro::Task<AccountApiResult<T>> authed(std::function<QCoro::Task<AccountApiResult<T>>(QString)> call);
  QCoro::Task<bool> loadStored();
  QCoro::Task<std::optional<AccountError>> adopt(AccountApiResult<AccountSession> result);
  QCoro::Task<> refreshProfile();
  QCoro::Task<> updateInPlace(AccountSession next);
  QCoro::Task<> markVerified();
  bool needsRefresh(const AccountSession& s) const;
  QCoro::Task<std::optional<AccountError>> ensureFresh();
  QCoro::Task<std::optional<AccountError>> refreshSession();
  QCoro::Task<std::optional<AccountError>> doRefresh();
  std::optional<QString> currentRefreshToken() const;
  void announce(AccountEvent event);

  std::shared_ptr<AccountApiClient> client_;
  std::shared_ptr<AccountSessionStore> store_;
  std::shared_ptr<Clock> clock_;
  Broadcast<AccountEvent> events_;
  SharedTask<std::optional<AccountError>> refreshing_;
  SharedTask<bool> restoring_;
  bool disposed_ = false;
};

template <class R>
QCoro::Task<R> AccountController::withAuth(std::function<QCoro::Task<R>(QString)> call,
                                           std::function<bool(const R&)> isUnauthorized,
                                           std::function<R(AccountError)> onError) {
  auto alive = guard();
  co_await restore();
  if (!alive) co_return onError(AccountError{AccountErrorKind::unauthorized});
  if (const std::optional<AccountError> error = co_await ensureFresh()) co_return onError(*error);
  if (!alive || !state().session) co_return onError(AccountError{AccountErrorKind::unauthorized});
  R first = co_await call(state().session->accessToken);
  if (!alive || !isUnauthorized(first)) co_return first;
  if (const std::optional<AccountError> error = co_await refreshSession()) co_return onError(*error);
  if (!alive || !state().session) co_return first;
  co_return co_await call(state().session->accessToken);
}

extern const ControllerProvider<AccountController> accountControllerProvider;

// The first time `view` is shown, the stored sign-in is read (once for the program): a screen
// about the account is where the account is first needed.
void restoreAccountWhenShown(QObject* view, ProviderContainer& container);

}  // namespace tivro
