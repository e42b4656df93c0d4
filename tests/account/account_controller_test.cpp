// The account controller on the fake service: adopted sessions, one shared token refresh, the
// session's end, and the stored session kept in step with the state.
#include "account_test_support.h"

#include <QWidget>

using namespace tivro;
using namespace tivro::test;

namespace {

using K = AccountErrorKind;

// Each test gets its own world, container and event log, so requests, stored secrets and events
// never carry over from one test to the next.
class AccountControllerTest : public ::testing::Test {
 protected:
  AccountController& account() { return container.read(accountControllerProvider.controller()); }
  AccountState state() { return container.read(accountControllerProvider); }
  // Reads the secret store directly, not through the controller, so comparing it with state()
  // checks what was really written. A missing or empty entry gives nullopt. Text that isn't JSON
  // makes parse throw, so the test with a broken entry compares the raw string instead.
  std::optional<AccountSession> stored() {
    const QString text = world.secrets->entries.value(QStringLiteral("account.session.v2"));
    if (text.isEmpty()) return std::nullopt;
    return AccountSession::fromJson(nlohmann::ordered_json::parse(text.toStdString()));
  }
  // The blanks around the address belong to the check: the request body in the first test shows it
  // trimmed. A failed ASSERT here returns from this helper only, and the test carries on.
  void signIn() {
    ASSERT_EQ(await(account().signIn(QStringLiteral("  ") + kEmail + QStringLiteral(" "), kPassword)), std::nullopt);
  }
  // Leaves `ms` of life on the current access token.
  void expireIn(qint64 ms) {
    // Needs a signed-in session. With expiry at 900000, now at 100000 and ms = 60000, the clock
    // moves on 740000 and 60000 is left. Ask for no more life than the token still has, or the
    // step is negative.
    const qint64 expiry = state().session->accessExpiresAtEpochMs;
    world.time->advance(std::chrono::milliseconds(expiry - world.time->nowMs() - ms));
  }
  QCoro::Task<AccountApiResult<AccountProfile>> me() {
    auto client = container.read(accountApiClientProvider);
    // withAuth gets the request, a test for "this token was refused", and a way to turn an
    // AccountError into the request's own result type. Through the last one a failed refresh
    // reaches the caller like any failed request. The client is captured by value, so the request
    // lambda doesn't depend on this frame.
    return account().withAuth<AccountApiResult<AccountProfile>>(
        [client](QString token) { return client->me(token); },
        [](const AccountApiResult<AccountProfile>& r) { return r.error && r.error->kind == K::unauthorized; },
        [](AccountError e) { return AccountApiResult<AccountProfile>::fail(e); });
  }

  // The order of these members matters. The container is built from the world's overrides, and the
  // subscription's initializer uses both the container and the event list. They are destroyed in
  // reverse, so the world outlives the container and the list outlives the subscription.
  AccountWorld world;
  ProviderContainer container{world.overrides()};
  std::vector<AccountEvent> events;
  BroadcastSubscription sub = account().events().listen([this](const AccountEvent& e) { events.push_back(e); });
};

}  // namespace

TEST_F(AccountControllerTest, SignInAdoptsAndStoresTheSessionAndSignOutKeepsTheAddress) {
  // A new controller reports restoring until a restore or a sign-in settles it.
  EXPECT_EQ(state().status, AccountStatus::restoring);
  signIn();
  EXPECT_EQ(world.service.requests().last().body, R"({"email":"ruth@grace.example","password":"correct horse"})");
  EXPECT_EQ(state().status, AccountStatus::signedIn);
  EXPECT_EQ(state().email, kEmail);
  EXPECT_EQ(stored(), state().session);
  // Copied now because sign-out empties the session, while the logout request must still carry
  // this token.
  const QString access = state().session->accessToken;

  await(account().signOut());
  EXPECT_EQ(state(), (AccountState{AccountStatus::signedOut, std::nullopt, kEmail}));
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_EQ(events, (std::vector{AccountEvent::signedIn, AccountEvent::signedOut}));
  EXPECT_EQ(world.service.requests().last().path, "/auth/logout");
  EXPECT_EQ(world.service.requests().last().headers.value("authorization"), "Bearer " + access.toUtf8());

  // A failed sign-in changes nothing.
  EXPECT_EQ(await(account().signIn(kEmail, QStringLiteral("wrong"))), (AccountError{K::invalidCredentials}));
  EXPECT_EQ(state().status, AccountStatus::signedOut);
}

TEST_F(AccountControllerTest, RestoreTakesTheStoredSessionAndItsProfile) {
  signIn();
  AccountSession kept = *stored();
  // The name changes at the service after the session was stored, so "Ruth Park-Lee" can only come
  // from a profile fetch.
  world.service.addAccount({kEmail, kPassword, QStringLiteral("Ruth Park-Lee"), QStringLiteral("user-1"),
                            QStringLiteral("grace"), true, true});
  // A second container on the same world acts as the next program start: a new controller over the
  // same secrets, service and clock.
  ProviderContainer next(world.overrides());
  auto& restored = next.read(accountControllerProvider.controller());
  await(restored.restore());
  EXPECT_EQ(next.read(accountControllerProvider).status, AccountStatus::signedIn);
  EXPECT_EQ(next.read(accountControllerProvider).session->accessToken, kept.accessToken);
  // The stored session counts at once, but the profile may arrive after restore() has finished, so
  // the new name is waited for. It must then be written back to the store too.
  ASSERT_TRUE(waitUntil([&] { return next.read(accountControllerProvider).session->displayName == "Ruth Park-Lee"; }));
  EXPECT_EQ(stored()->displayName, "Ruth Park-Lee");

  // Nothing stored, or something unreadable (left in place): signed out.
  world.secrets->entries.insert(QStringLiteral("account.session.v2"), QStringLiteral("{not json"));
  ProviderContainer broken(world.overrides());
  await(broken.read(accountControllerProvider.controller()).restore());
  EXPECT_EQ(broken.read(accountControllerProvider).status, AccountStatus::signedOut);
  EXPECT_EQ(world.secrets->entries.value(QStringLiteral("account.session.v2")), "{not json");
}

TEST_F(AccountControllerTest, TokensAreRefreshedBelowAMinuteLeftOnce) {
  signIn();
  // Exactly 60000 ms left is still fresh enough. The second expireIn moves the clock one
  // millisecond further, to 59999, and that starts the refresh.
  expireIn(60000);
  EXPECT_TRUE(await(me()).value);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/refresh")), 0);
  expireIn(59999);
  EXPECT_TRUE(await(me()).value);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/refresh")), 1);
  EXPECT_EQ(stored(), state().session);

  // Three requests with an expired token share one refresh and all use the new token.
  world.time->advance(std::chrono::milliseconds(state().session->accessExpiresAtEpochMs - world.time->nowMs() + 1));
  // Empties the request log so that the counts below cover only these three calls.
  world.service.clearLog();
  // All three start before any is awaited: a QCoro task runs at once up to its first suspension.
  // Awaiting them one by one would let the first finish its refresh alone and prove nothing about
  // sharing.
  auto a = me(), b = me(), c = me();
  EXPECT_TRUE(await(std::move(a)).value);
  EXPECT_TRUE(await(std::move(b)).value);
  EXPECT_TRUE(await(std::move(c)).value);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/refresh")), 1);
  const QByteArray bearer = "Bearer " + state().session->accessToken.toUtf8();
  int withNewToken = 0;
  for (const FakeRequest& r : world.service.requests())
    if (r.path == u"/auth/me" && r.headers.value("authorization") == bearer) ++withNewToken;
  EXPECT_EQ(withNewToken, 3);
  // A refresh is silent: no event beyond the first sign-in.
  EXPECT_TRUE(events == std::vector{AccountEvent::signedIn});
}

TEST_F(AccountControllerTest, ARefusedTokenIsRefreshedAndRetriedOnlyOnce) {
  signIn();
  world.service.expireAccessTokens();  // the service refuses a token the program thinks fresh
  // The token still has life left by the clock, so the request goes out first. It is refused, one
  // refresh follows, and the request is sent again: two calls to /auth/me, one to /auth/refresh.
  EXPECT_TRUE(await(me()).value);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/refresh")), 1);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/me")), 2);

  // Two refusals are queued, one for the request and one for its retry. The second is handed to
  // the caller and starts no further refresh, so the totals rise to 2 refreshes and 4 profile
  // requests.
  world.service.replyOnce(QStringLiteral("/auth/me"), {401, R"({"error":{"code":"unauthorized"}})"});
  world.service.replyOnce(QStringLiteral("/auth/me"), {401, R"({"error":{"code":"unauthorized"}})"});
  EXPECT_EQ(await(me()).error->kind, K::unauthorized);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/refresh")), 2);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/me")), 4);
  // A 401 without a code is a server failure and starts no refresh.
  world.service.replyOnce(QStringLiteral("/auth/me"), {401, ""});
  EXPECT_EQ(await(me()).error->kind, K::server);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/refresh")), 2);
}

TEST_F(AccountControllerTest, RefusedRefreshEndsTheSessionOnceForEveryWaiter) {
  signIn();
  world.service.revokeRefreshTokens();
  // Leaves exactly zero life on the token, so a refresh has to come before any request.
  world.time->advance(std::chrono::milliseconds(state().session->accessExpiresAtEpochMs - world.time->nowMs()));
  auto a = me(), b = me(), c = me();
  // Pointers, because a task can be moved but not copied into the list.
  for (auto* t : {&a, &b, &c}) EXPECT_EQ(await(std::move(*t)).error->kind, K::refreshInvalid);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/refresh")), 1);
  // With the refresh refused, none of the waiting requests is sent. The three waiters still cause
  // a single sessionLost event.
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/me")), 0);
  EXPECT_EQ(state(), (AccountState{AccountStatus::needsSignIn, std::nullopt, kEmail}));
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_EQ(events, (std::vector{AccountEvent::signedIn, AccountEvent::sessionLost}));
  // Any adopted session is the way back.
  signIn();
  EXPECT_EQ(state().status, AccountStatus::signedIn);
}

TEST_F(AccountControllerTest, OfflineRefreshKeepsTheUserSignedInAndSendsNothing) {
  signIn();
  world.time->advance(std::chrono::milliseconds(state().session->accessExpiresAtEpochMs - world.time->nowMs()));
  // A server error and no answer at all are both passing failures. Unlike a refused refresh they
  // leave the session alone, and the next call tries to refresh again.
  world.service.replyOnce(QStringLiteral("/auth/refresh"), {503, ""});
  EXPECT_EQ(await(me()).error->kind, K::server);
  world.service.silenceOnce(QStringLiteral("/auth/refresh"));
  EXPECT_EQ(await(me()).error->kind, K::offline);
  EXPECT_EQ(state().status, AccountStatus::signedIn);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/me")), 0);
}

TEST_F(AccountControllerTest, SignOutDuringARefreshDropsTheRefreshedSession) {
  signIn();
  world.time->advance(std::chrono::milliseconds(state().session->accessExpiresAtEpochMs - world.time->nowMs()));
  // The refresh is already under way when sign-out runs. Its result must reach neither the state
  // nor the store, or the user would be signed in again.
  auto pending = me();
  await(account().signOut());
  EXPECT_EQ(await(std::move(pending)).error->kind, K::unauthorized);
  EXPECT_EQ(state().status, AccountStatus::signedOut);
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/refresh")), 1);
}

TEST_F(AccountControllerTest, VerificationAndDeletion) {
  world.service.addAccount({kEmail, kPassword, QStringLiteral("Ruth"), {}, QStringLiteral("grace"), true, false});
  signIn();
  EXPECT_FALSE(state().session->emailVerified);
  EXPECT_EQ(await(account().sendVerification()), std::nullopt);
  // value_or avoids reading an empty optional should the call succeed unexpectedly.
  EXPECT_EQ(await(account().confirmVerification(QStringLiteral("000000"))).value_or(AccountError{}).kind, K::codeInvalid);
  EXPECT_EQ(await(account().confirmVerification(*world.service.lastCode(kEmail))), std::nullopt);
  EXPECT_TRUE(state().session->emailVerified);
  EXPECT_TRUE(stored()->emailVerified);

  // Already verified at the service: counted as success, and the session says so.
  ProviderContainer other(world.overrides());
  // Cleared before the second controller is first read, so it depends on its own sign-in and not
  // on the first one's stored session.
  world.secrets->entries.clear();
  auto& second = other.read(accountControllerProvider.controller());
  ASSERT_EQ(await(second.signIn(kEmail, kPassword)), std::nullopt);
  EXPECT_EQ(await(second.sendVerification()), std::nullopt);
  EXPECT_TRUE(other.read(accountControllerProvider).session->emailVerified);

  EXPECT_EQ(await(account().deleteAccount(QStringLiteral("wrong"))), (AccountError{K::invalidCredentials}));
  EXPECT_EQ(state().status, AccountStatus::signedIn);
  EXPECT_EQ(await(account().deleteAccount(kPassword)), std::nullopt);
  // Deletion forgets the address as well, where a plain sign-out keeps it. Listeners get the same
  // signedOut event for both.
  EXPECT_EQ(state(), (AccountState{AccountStatus::signedOut, std::nullopt, std::nullopt}));
  EXPECT_EQ(events.back(), AccountEvent::signedOut);
}

TEST_F(AccountControllerTest, WithoutSecureStorageTheSignInLastsThisRunOnly) {
  // Sign-in must succeed even though nothing can be saved; only the next start notices.
  world.secrets->missing = true;
  signIn();
  EXPECT_EQ(state().status, AccountStatus::signedIn);
  ProviderContainer next(world.overrides());
  await(next.read(accountControllerProvider.controller()).restore());
  EXPECT_EQ(next.read(accountControllerProvider).status, AccountStatus::signedOut);
}

TEST_F(AccountControllerTest, DisposedControllerIgnoresLateAnswers) {
  world.service.silenceOnce(QStringLiteral("/auth/login"));
  // On the heap so that it can be destroyed while the request is open.
  auto* c = new ProviderContainer(world.overrides());
  auto pending = c->read(accountControllerProvider.controller()).signIn(kEmail, kPassword);
  // The login must have reached the service before the container goes, or no answer would be
  // outstanding.
  ASSERT_TRUE(waitUntil([&] { return world.service.count(QStringLiteral("/auth/login")) == 1; }));
  delete c;
  // The caller's task still has to finish, with offline, and not hang. Draining the events then
  // runs whatever is still queued for the destroyed controller.
  EXPECT_EQ(await(std::move(pending)).value_or(AccountError{}).kind, K::offline);
  drainEvents();
}

TEST_F(AccountControllerTest, TheStoredSessionIsReadOnceWhenAnAccountScreenFirstShows) {
  signIn();
  const AccountSession kept = *stored();
  ProviderContainer next(world.overrides());
  // Only differences in the read count matter here, since the sign-in above may have read the
  // store itself.
  const int readsBefore = world.secrets->reads;
  QWidget screen;
  restoreAccountWhenShown(&screen, next);
  // Made but not shown: the secret store is left alone.
  QCoreApplication::processEvents();
  EXPECT_EQ(world.secrets->reads, readsBefore);
  EXPECT_EQ(next.read(accountControllerProvider).status, AccountStatus::restoring);
  screen.show();
  ASSERT_TRUE(waitUntil([&] { return next.read(accountControllerProvider).status == AccountStatus::signedIn; }));
  EXPECT_EQ(next.read(accountControllerProvider).session->accessToken, kept.accessToken);
  // Taken after the first restore. Neither showing the screen again nor an explicit restore() may
  // add a read.
  const int readsAfter = world.secrets->reads;
  screen.hide();
  screen.show();
  await(next.read(accountControllerProvider.controller()).restore());
  EXPECT_EQ(world.secrets->reads, readsAfter);
}
