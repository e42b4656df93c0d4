/*
 * Moves the account state between restoring, signed in, signed out and needing a new sign-in,
 * keeping the stored session in step with it. Sign-in, confirmed registration and password reset
 * all end in adopt, which saves the session and then publishes it. Requests that need an access
 * token go through authed, and overlapping refreshes share one task. Because state can change
 * during any wait, the coroutines hold a guard to learn whether the controller is still alive, and
 * compare refresh tokens to learn whether the session is still the one they began with.
 */
#include "features/account/state/account_controller.h"

#include <QEvent>

#include "platform/log/logged_task.h"

namespace tivro {
namespace {

using K = AccountErrorKind;

AccountError errorOf(K kind) { return AccountError{kind, std::nullopt}; }

// Drops the value of a reply for callers that report just success or failure.
template <class T>
std::optional<AccountError> errorIn(const AccountApiResult<T>& r) {
  return r.error;
}

}  // namespace

AccountController::AccountController(std::shared_ptr<AccountApiClient> client, std::shared_ptr<AccountSessionStore> store,
                                     std::shared_ptr<Clock> clock)
    : StateController(AccountState{}), client_(std::move(client)), store_(std::move(store)), clock_(std::move(clock)) {}

// Often reached after a wait, so an event for a controller that is no longer mounted is dropped.
void AccountController::announce(AccountEvent event) {
  if (mounted()) events_.send(event);
}

// Besides being sent to the service, this token identifies the session: code that waits compares
// it before and after. Signed out gives nullopt, which differs from any token.
std::optional<QString> AccountController::currentRefreshToken() const {
  if (!state().session) return std::nullopt;
  return state().session->refreshToken;
}

// Fits an API call to withAuth by adding a test for an unauthorized reply and a way to turn an
// error into the call's result type. The call takes the token as an argument instead of capturing
// one, so withAuth decides which token is sent.
template <class T>
QCoro::Task<AccountApiResult<T>> AccountController::authed(std::function<QCoro::Task<AccountApiResult<T>>(QString)> call) {
  co_return co_await withAuth<AccountApiResult<T>>(
      std::move(call), [](const AccountApiResult<T>& r) { return r.error && r.error->kind == K::unauthorized; },
      [](AccountError e) { return AccountApiResult<T>::fail(e); });
}

QCoro::Task<> AccountController::restore() {
  // The task is kept after it ends, so a repeated restore waits on the same load instead of
  // reading the store again.
  if (!restoring_.isValid()) restoring_ = SharedTask<bool>::start(loadStored());
  // A copy on the coroutine's frame keeps the task reachable during the wait, even if the
  // controller goes away.
  const SharedTask<bool> restoring = restoring_;
  co_await restoring.wait();
}

// The result is true on every path and means nothing; it just gives SharedTask a value to carry.
QCoro::Task<bool> AccountController::loadStored() {
  auto alive = guard();
  const std::optional<AccountSession> stored = co_await store_->load();
  // A sign-in or sign-out while the store answered is newer than what it holds.
  if (!alive || state().status != AccountStatus::restoring) co_return true;
  if (!stored) {
    setState({AccountStatus::signedOut, std::nullopt, state().email});
    co_return true;
  }
  setState({AccountStatus::signedIn, stored, stored->email});
  // Not awaited: a QCoro task starts at once and runs on after its handle is dropped, so restore
  // does not wait for the network.
  refreshProfile();
  co_return true;
}

// Brings the verified flag and display name up to date from the service. Failures are ignored, and
// the session stays as it was.
QCoro::Task<> AccountController::refreshProfile() {
  auto alive = guard();
  auto client = client_;
  std::function<QCoro::Task<AccountApiResult<AccountProfile>>(QString)> me = [client](QString token) { return client->me(token); };
  const AccountApiResult<AccountProfile> profile = co_await authed<AccountProfile>(std::move(me));
  if (!alive || !profile.value || !state().session) co_return;
  // This refers into the state, so it must not be used after the next wait, during which the
  // session may be replaced.
  const AccountSession& s = *state().session;
  // A profile without a display name counts as unchanged.
  const bool sameName = !profile.value->displayName || *profile.value->displayName == s.displayName;
  // Without a difference there is no write to the secret store and no state change.
  if (profile.value->emailVerified == s.emailVerified && sameName) co_return;
  // Built before the wait: temporaries inside an awaited expression are not safe with GCC 12.
  AccountSession next = s.copyWith({profile.value->emailVerified, profile.value->displayName});
  co_await updateInPlace(std::move(next));
}

// Saves and publishes a changed copy of the current session. The copy must carry the current
// refresh token; otherwise it was made from a session that has since been replaced, and nothing
// happens.
QCoro::Task<> AccountController::updateInPlace(AccountSession next) {
  auto alive = guard();
  if (currentRefreshToken() != next.refreshToken) co_return;
  auto store = store_;
  const bool kept = co_await store->save(next);
  if (!alive) co_return;
  if (!state().session) {
    // Signed out while saving: the write must not outlive the session.
    co_await store->clear();
    co_return;
  }
  // Another session took over during the save, so the state keeps that one.
  if (state().session->refreshToken != next.refreshToken) co_return;
  setState({state().status, next, state().email, !kept});
}

// Does nothing when signed out or already verified, so callers need not check first.
QCoro::Task<> AccountController::markVerified() {
  if (!state().session || state().session->emailVerified) co_return;
  AccountSession next = state().session->copyWith({true});
  co_await updateInPlace(std::move(next));
}

// Common end of the calls that yield a session. An error is handed back with state and store
// untouched. On success the save comes first, so listeners see signedIn once the write has been
// tried.
QCoro::Task<std::optional<AccountError>> AccountController::adopt(AccountApiResult<AccountSession> result) {
  if (result.error) co_return result.error;
  auto alive = guard();
  const AccountSession session = *result.value;
  // A failed save leaves the sign-in for this run only, and the account page says so.
  const bool kept = co_await store_->save(session);
  // The sign-in itself succeeded, so no error is reported, though there is no state left to
  // update.
  if (!alive) co_return std::nullopt;
  setState({AccountStatus::signedIn, session, session.email, !kept});
  announce(AccountEvent::signedIn);
  co_return std::nullopt;
}

// The email is trimmed but the password goes out exactly as typed.
QCoro::Task<std::optional<AccountError>> AccountController::signIn(QString email, QString password) {
  auto alive = guard();
  auto result = co_await client_->login(email.trimmed(), password);
  // adopt works on this controller's members, so it must not be started once the controller is
  // gone; the reply's session is then neither saved nor published.
  if (!alive) co_return result.error;
  co_return co_await adopt(std::move(result));
}

// Leaves the state alone: the user is signed in by confirmRegistration, not here.
QCoro::Task<std::optional<AccountError>> AccountController::registerAccount(QString displayName, QString email, QString password) {
  co_return errorIn(co_await client_->registerAccount(displayName.trimmed(), email.trimmed(), password));
}

QCoro::Task<std::optional<AccountError>> AccountController::confirmRegistration(QString email, QString code) {
  auto alive = guard();
  auto result = co_await client_->confirmRegistration(email.trimmed(), code);
  if (!alive) co_return result.error;
  co_return co_await adopt(std::move(result));
}

QCoro::Task<std::optional<AccountError>> AccountController::sendVerification() {
  auto alive = guard();
  auto client = client_;
  std::function<QCoro::Task<AccountApiResult<QString>>(QString)> send = [client](QString token) {
    return client->sendVerification(token);
  };
  const auto result = co_await authed<QString>(std::move(send));
  // An alreadyVerified reply is treated as success: it passes this check, the next line marks the
  // local session verified, and the caller gets no error.
  if (result.error && result.error->kind != K::alreadyVerified) co_return result.error;
  if (result.error && alive) co_await markVerified();
  co_return std::nullopt;
}

QCoro::Task<std::optional<AccountError>> AccountController::confirmVerification(QString code) {
  auto alive = guard();
  auto client = client_;
  // The code is captured by value because the call runs after this function has first suspended.
  std::function<QCoro::Task<AccountPlainResult>(QString)> confirm = [client, code](QString token) {
    return client->confirmVerification(token, code);
  };
  const auto result = co_await authed<AccountNoValue>(std::move(confirm));
  if (result.error) co_return result.error;
  if (alive) co_await markVerified();
  co_return std::nullopt;
}

QCoro::Task<std::optional<AccountError>> AccountController::recover(QString email) {
  co_return errorIn(co_await client_->recover(email.trimmed()));
}

// A successful reset brings a new session, so the user ends up signed in.
QCoro::Task<std::optional<AccountError>> AccountController::resetPassword(QString email, QString code, QString newPassword) {
  auto alive = guard();
  auto result = co_await client_->resetPassword(email.trimmed(), code, newPassword);
  if (!alive) co_return result.error;
  co_return co_await adopt(std::move(result));
}

// Uses no member after the wait, so it needs no guard of its own.
QCoro::Task<std::optional<AccountError>> AccountController::changePassword(QString currentPassword, QString newPassword) {
  auto client = client_;
  std::function<QCoro::Task<AccountPlainResult>(QString)> change = [client, currentPassword, newPassword](QString token) {
    return client->changePassword(token, currentPassword, newPassword);
  };
  const auto result = co_await authed<AccountNoValue>(std::move(change));
  co_return result.error;
}

QCoro::Task<std::optional<AccountError>> AccountController::deleteAccount(QString password) {
  auto alive = guard();
  auto client = client_;
  // Held locally so that the stored session is cleared even if the controller goes away during the
  // request; otherwise the next start would load the session of a deleted account.
  auto store = store_;
  std::function<QCoro::Task<AccountPlainResult>(QString)> remove = [client, password](QString token) {
    return client->deleteAccount(token, password);
  };
  const auto result = co_await authed<AccountNoValue>(std::move(remove));
  if (result.error) co_return result.error;
  co_await store->clear();
  if (!alive) co_return std::nullopt;
  // The email is forgotten too, whereas signOut keeps it in the state.
  setState({AccountStatus::signedOut, std::nullopt, std::nullopt});
  announce(AccountEvent::signedOut);
  co_return std::nullopt;
}

QCoro::Task<> AccountController::signOut() {
  const std::optional<AccountSession> session = state().session;
  // The state changes before any wait, so a load, save or refresh in progress finds no session
  // when it resumes and does not bring the old one back.
  setState({AccountStatus::signedOut, std::nullopt, session ? std::optional<QString>(session->email) : state().email});
  announce(AccountEvent::signedOut);
  // Copied before the wait below, because the controller may be gone by the time logout is sent.
  auto client = client_;
  co_await store_->clear();
  // Straight to the service with the old token: no refresh, and the outcome does not matter.
  if (session) co_await client->logout(session->accessToken);
}

// A token with exactly kRefreshMarginMs left is still used; with one millisecond less it is
// refreshed. For an expired token the difference is zero or negative.
bool AccountController::needsRefresh(const AccountSession& s) const {
  return s.accessExpiresAtEpochMs - clock_->nowMs() < kRefreshMarginMs;
}

QCoro::Task<std::optional<AccountError>> AccountController::ensureFresh() {
  if (!state().session) co_return errorOf(K::unauthorized);
  // A running refresh is joined even when the current token has time left, since that refresh may
  // be about to replace it.
  if (!refreshing_.isValid() && !needsRefresh(*state().session)) co_return std::nullopt;
  co_return co_await refreshSession();
}

// Overlapping callers share one doRefresh and get the same outcome; a second request would send
// the same refresh token again.
QCoro::Task<std::optional<AccountError>> AccountController::refreshSession() {
  auto alive = guard();
  if (!refreshing_.isValid()) refreshing_ = SharedTask<std::optional<AccountError>>::start(doRefresh());
  // Copied to be compared after the wait: the first caller to resume clears refreshing_, and a
  // later one may find a newer task there, which it must leave in place.
  const SharedTask<std::optional<AccountError>> mine = refreshing_;
  const std::optional<AccountError> outcome = co_await mine.wait();
  // Forgotten only once it has fully ended, so that nobody refreshes with a spent token.
  if (alive && refreshing_ == mine) refreshing_ = {};
  co_return outcome;
}

// Gives no error only when the new session has been published. If the controller is gone, or the
// session ended or changed meanwhile, the outcome is unauthorized.
QCoro::Task<std::optional<AccountError>> AccountController::doRefresh() {
  auto alive = guard();
  const std::optional<QString> token = currentRefreshToken();
  if (!token) co_return errorOf(K::unauthorized);
  const QString refreshedEmail = state().session->email;
  auto store = store_;
  const AccountApiResult<AccountSession> result = co_await client_->refresh(*token);
  if (!alive) co_return errorOf(K::unauthorized);
  // The user signed out or another session took over while the service answered, so this reply is
  // dropped before it reaches the store.
  if (currentRefreshToken() != token) co_return errorOf(K::unauthorized);
  if (result.error) {
    // Only a rejected refresh token ends the session. Other errors, such as being offline, leave
    // state and store alone, so a later call can try again.
    if (result.error->kind == K::refreshInvalid) {
      setState({AccountStatus::needsSignIn, std::nullopt, refreshedEmail.isEmpty() ? state().email : refreshedEmail});
      co_await store->clear();
      if (alive) announce(AccountEvent::sessionLost);
    }
    co_return result.error;
  }
  // Saving waits as well, so the token is compared once more before the new session is published.
  const bool kept = co_await store->save(*result.value);
  if (!alive) co_return errorOf(K::unauthorized);
  if (currentRefreshToken() == token) {
    setState({AccountStatus::signedIn, result.value, result.value->email, !kept});
    co_return std::nullopt;
  }
  // Signed out during the save: the entry just written would sign the user in at the next start.
  // If another session is present instead, the store is not cleared, as the entry may be that
  // session's.
  if (!state().session) co_await store->clear();
  co_return errorOf(K::unauthorized);
}

const ControllerProvider<AccountController> accountControllerProvider(
    [](Ref& ref) {
      return std::make_shared<AccountController>(ref.watch(accountApiClientProvider), ref.watch(accountSessionStoreProvider),
                                                 ref.watch(clockProvider));
    },
    {.name = "accountController"});

namespace {
// One-shot event filter that starts the restore at the view's first Show event. The view owns it
// as parent; the container is held by reference and must still exist when that event comes.
class RestoreOnShow final : public QObject {
 public:
  RestoreOnShow(QObject* view, ProviderContainer& container) : QObject(view), container_(container) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      // Removed before the restore starts, so later Show events do not trigger it again.
      watched->removeEventFilter(this);
      runLogged(container_.read(accountControllerProvider.controller()).restore(), QStringLiteral("account.restoreFailed"));
      // The filter is still running its own eventFilter here, so its deletion has to wait for the
      // event loop.
      deleteLater();
    }
    // The event is passed on, so the view is shown as usual.
    return false;
  }

 private:
  ProviderContainer& container_;
};
}  // namespace

void restoreAccountWhenShown(QObject* view, ProviderContainer& container) {
  view->installEventFilter(new RestoreOnShow(view, container));
}

}  // namespace tivro
