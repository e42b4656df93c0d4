// The Account page and its dialogs against the loopback account service: what each status
// shows, the initials, the Library line, Verify now going offline, and the sign-out, password
// and deletion dialogs with their guards.
#include "account/account_test_support.h"
#include "features/account/ui/account_sheet_kit.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "features/settings/ui/za4_account_dialogs.h"
#include "features/settings/ui/za4_account_page.h"
#include "settings_fixture.h"
#include "setup_routes.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_choice_card.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"

#include <QTest>

#include <stdexcept>

using namespace tivro;
using namespace tivro::test;

namespace {

// Runs the Account page and its dialogs on a provider container whose account service, secrets and
// time come from AccountWorld. The fixture adds overrides for the on-air flag, the backup state,
// the library registry and the library deletion, so a test steers these by setting a provider or a
// fixture member. A test signs in or restores first, then opens the page or a dialog on the host
// widget. Answers arrive asynchronously, so results are awaited, waited for or drained before they
// are read.
const auto kOnAir = StateProvider<bool>([](Ref&) { return false; }, {.name = "testOnAir"});
const auto kBackup = StateProvider<BackupEngineState>([](Ref&) { return BackupEngineState{}; }, {.name = "testBackup"});

// The organization id is the one signIn() gives the account and backedUp() gives the sync record,
// so all three speak of the same church.
LibraryRecord church(const QString& id, const QString& label) {
  LibraryRecord r;
  r.workspaceId = id;
  r.kind = LibraryKind::church;
  r.organizationId = QStringLiteral("grace");
  r.label = label;
  return r;
}

// The computer's own library stays in the list and the churches are added after it. The active id
// decides which library the sign-out dialog speaks about.
LibraryRegistryState registryWith(QList<LibraryRecord> churches, const QString& active) {
  LibraryRegistryState s = LibraryRegistryState::computerOnly();
  s.libraries << churches;
  s.activeWorkspaceId = active;
  return s;
}

BackupEngineState backedUp(const QString& workspaceId) {
  BackupEngineState s;
  BackupLibrarySync sync{.organizationId = QStringLiteral("grace")};
  // The last synced snapshot and the last known head are the same, "s1", which is what makes this
  // backup count as up to date. A default state has no entry for the library, and the dialog then
  // withholds deletion.
  sync.lastSyncedSnapshotId = QStringLiteral("s1");
  sync.lastKnownHeadId = QStringLiteral("s1");
  s.libraries.insert(workspaceId, sync);
  return s;
}

class AccountPageTest : public ::testing::Test {
 protected:
  // overrides() runs while the container is being built and reads world, so world has to be
  // declared above container.
  explicit AccountPageTest(std::optional<LibraryRegistryState> registry = std::nullopt) : container(overrides(registry)) {}
  // Routes are popped while their host still exists, and the host goes before the container, since
  // the page and the dialogs were given that container.
  ~AccountPageTest() override {
    for (Za4Route* route : Za4Route::openRoutes(host.get())) route->pop();
    host.reset();
  }

  std::vector<Override> overrides(std::optional<LibraryRegistryState> registry) {
    std::vector<Override> out = world.overrides();
    // Watching a plain state provider lets a test change the value while a dialog is open and have
    // the dialog follow.
    out.push_back(anythingOnAirProvider.overrideWith([](Ref& ref) { return ref.watch(kOnAir); }));
    out.push_back(signOutBackupStateProvider.overrideWith([](Ref& ref) { return ref.watch(kBackup); }));
    out.push_back(libraryRegistryInitialStateProvider.overrideWithValue(registry.value_or(LibraryRegistryState::computerOnly())));
    out.push_back(signOutLibraryDeletionProvider.overrideWithValue(SignOutLibraryDeletion(
        [this](QString id) -> QCoro::Task<std::optional<SignOutDeletionRefusal>> {
          // Logged before the outcome is decided, so the list counts attempts, including those
          // that are refused or throw. The outcome is read from the members when the deletion
          // runs, so a test can change it between dialogs.
          deleted << id;
          if (deletionThrows) throw std::runtime_error("disk I/O error");
          std::optional<SignOutDeletionRefusal> answer = refusal;
          co_return answer;
        })));
    return out;
  }

  AccountController& account() { return container.read(accountControllerProvider.controller()); }
  // Can be called again after a sign-out, and with another verified flag. An ASSERT that fails in
  // here ends only this helper, not the test that called it.
  void signIn(bool verified = true) {
    // The spaces in the name are deliberate: the outer ones must be trimmed, while the two between
    // the words stay.
    world.service.addAccount({QStringLiteral("sam@grace.example"), kPassword, QStringLiteral("  Sam  Lee "), {},
                              QStringLiteral("grace"), true, verified});
    await(account().restore());
    // The result holds an error if there was one, so an empty result means success.
    ASSERT_FALSE(await(account().signIn(QStringLiteral("sam@grace.example"), kPassword)).has_value());
  }
  void showHost() {
    host = std::make_unique<QWidget>();
    za4ApplyTheme(host.get(), Za4Theme::forAppearance(Za4Appearance::light));
    host->resize(900, 900);
    host->show();
  }
  void showPage() {
    showHost();
    page = new Za4AccountPage(container, host.get());
    page->resize(host->size());
    page->show();
    drainEvents();
  }
  // Compares the whole text, so "Signed in" is not found in a longer line that begins with it.
  // Text in a hidden part does not count.
  bool shows(QWidget* in, const QString& text) {
    for (Za4TextView* t : in->findChildren<Za4TextView*>())
      if (t->isVisibleTo(in) && t->text() == text) return true;
    return false;
  }
  // A null widget fails the test here, but only this helper returns, and the caller goes on.
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    drainEvents();
  }
  Za4AlertDialog* openDialog(Za4Route* route) {
    EXPECT_NE(route, nullptr);
    return waitForDialog(host.get());
  }
  // The buttons of a dialog are found by object name, which is built from their label, so a
  // changed label makes this return null.
  Za4Button* dialogButton(QWidget* card, const QString& label) {
    return card->findChild<Za4Button*>(QStringLiteral("za4-dialog-") + label);
  }
  // Sends the key where a keyboard would: to the focused widget when it lies inside the card,
  // otherwise to the card itself.
  void pressEscape(QWidget* card) {
    QWidget* target = QApplication::focusWidget() && card->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : card;
    QTest::keyClick(target, Qt::Key_Escape);
    drainEvents();
  }

  // Members are built in this order. Everything the overrides use comes before container, and the
  // host comes after it.
  AccountWorld world;
  QStringList deleted;
  std::optional<SignOutDeletionRefusal> refusal;
  bool deletionThrows = false;
  ProviderContainer container;
  std::unique_ptr<QWidget> host;
  // Becomes null by itself when the host deletes the page.
  QPointer<Za4AccountPage> page;
};

class ChurchSignOutTest : public AccountPageTest {
 protected:
  ChurchSignOutTest() : AccountPageTest(registryWith({church("org.grace", "Grace")}, "org.grace")) {}
  // Makes a new host each time, so a dialog from an earlier call has to be closed first. Gives
  // null when no dialog came up, which callers check before they use it.
  Za4SignOutDialog* openSignOut() {
    showHost();
    Za4AlertDialog* card = openDialog(openSignOutDialog(host.get(), container));
    return card ? card->findChild<Za4SignOutDialog*>() : nullptr;
  }
};

}  // namespace

TEST(AccountInitials, UseGraphemesOfTheFirstAndLastWordElseTheEmail) {
  struct Case {
    const char* name;
    const char* email;
    const char* expected;
  };
  // "ruth anne park" gives R and P, skipping the middle word, and a single word gives one letter.
  // A blank name falls back to the email; an address with only a space before its @ gives the
  // question mark. In the last case the first word is several code points that must stay together
  // as one initial.
  for (const Case& c : {Case{"ruth anne park", "r@x", "RP"}, Case{"  cher  ", "c@x", "C"}, Case{"   ", "zed@grace.example", "Z"},
                        Case{"", " @grace.example", "?"}, Case{"", "", "?"}, Case{"émile zola", "", "ÉZ"},
                        Case{"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD team", "", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDT"}}) {
    EXPECT_EQ(accountPageInitials(QString::fromUtf8(c.name), QString::fromUtf8(c.email)), QString::fromUtf8(c.expected))
        << c.name << " / " << c.email;
  }
}

TEST(AccountLibraryLine, NamesTheCountsOnceBothAreKnown) {
  DataSettingsSummary summary;
  const PresentationTypeCounts one{{PresentationType::song, 1}};
  const PresentationTypeCounts three{{PresentationType::song, 1}, {PresentationType::presentation, 2}};
  // One presentation takes the singular, and the untouched summary counts 0 media.
  EXPECT_EQ(accountLibraryLine(AsyncValue<PresentationTypeCounts>::data(one), AsyncValue<DataSettingsSummary>::data(summary)),
            QStringLiteral("Stored on this computer · 1 presentation, 0 media"));
  summary.mediaItemCount = 5;
  // The counts are added up over the types: 1 song and 2 presentations make 3.
  EXPECT_EQ(accountLibraryLine(AsyncValue<PresentationTypeCounts>::data(three), AsyncValue<DataSettingsSummary>::data(summary)),
            QStringLiteral("Stored on this computer · 3 presentations, 5 media"));
  // The media count is known here, but with the other still loading neither is shown.
  EXPECT_EQ(accountLibraryLine(AsyncValue<PresentationTypeCounts>::loading(), AsyncValue<DataSettingsSummary>::data(summary)),
            QStringLiteral("Stored on this computer"));
}

TEST(AccountDialogCopy, RewordsWrongPasswordAndOffline) {
  EXPECT_EQ(accountDialogErrorCopy({AccountErrorKind::invalidCredentials}), QStringLiteral("That password isn't right."));
  EXPECT_EQ(accountDialogErrorCopy({AccountErrorKind::offline}), QStringLiteral("Can't reach Tivro right now. Try again."));
  // Any kind the dialogs do not reword must read the same as elsewhere; this one checks a kind
  // that carries a number.
  EXPECT_EQ(accountDialogErrorCopy({AccountErrorKind::rateLimited, 120}), accountErrorCopy({AccountErrorKind::rateLimited, 120}));
}

TEST_F(AccountPageTest, SignedOutExplainsTheAccountAndOffersSignIn) {
  // Nothing was stored, so restoring ends in the signed-out state that the page is to show.
  await(account().restore());
  showPage();
  EXPECT_EQ(page->headerLine(), QStringLiteral("Sign-in is optional. Create an account to back up your library."));
  EXPECT_NE(page->button(QStringLiteral("Sign in")), nullptr);
  EXPECT_NE(page->button(QStringLiteral("Create account")), nullptr);
  // Only the beginning is compared, because the counts are added once they have loaded.
  EXPECT_TRUE(page->libraryLine().startsWith(QStringLiteral("Stored on this computer")));
  EXPECT_TRUE(shows(page, QStringLiteral("Off, needs an account")));
  EXPECT_EQ(page->button(QStringLiteral("Sign out…")), nullptr);
}

TEST_F(AccountPageTest, VerifiedAndUnverifiedSessionsShowTheirMark) {
  signIn(true);
  showPage();
  EXPECT_EQ(page->headerLine(), QStringLiteral("Signed in. Your library stays on this computer either way."));
  EXPECT_TRUE(shows(page, QStringLiteral("Verified ✓")));
  // The outer spaces of the stored name are gone, and the double space inside it remains.
  EXPECT_TRUE(shows(page, QStringLiteral("Sam  Lee")));
  EXPECT_EQ(page->findChild<VerifyNowButton*>(), nullptr);
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("za4-account-avatar"))->accessibleName(), QStringLiteral("SL"));
  EXPECT_NE(page->button(QStringLiteral("Change password…")), nullptr);
  EXPECT_NE(page->button(QStringLiteral("Delete account…")), nullptr);

  // The page stays open while the session ends and an unverified one begins, so the mark has to
  // follow the controller and not only the state at creation.
  await(account().signOut());
  signIn(false);
  drainEvents();
  EXPECT_TRUE(shows(page, QStringLiteral("Not verified")));
  EXPECT_NE(page->findChild<VerifyNowButton*>(), nullptr);
}

// The secret store refuses to keep the session (a keyring never unlocked): the sign-in works for
// this run, and the page says it lasts only until Tivro quits; one it keeps reads "Signed in".
TEST_F(AccountPageTest, ASignInTheSecretStoreDoesNotKeepIsSaidToLastUntilQuit) {
  // Set before the sign-in, because that is when the session would be stored.
  world.secrets->missing = true;
  signIn();
  showPage();
  EXPECT_TRUE(world.secrets->entries.isEmpty());
  EXPECT_TRUE(shows(page, QStringLiteral("Signed in until Tivro quits: secure storage is unavailable, so this sign-in "
                                         "isn’t kept")));
  // The longer line begins with the same words, so this depends on shows() comparing whole texts.
  EXPECT_FALSE(shows(page, QStringLiteral("Signed in")));

  await(account().signOut());
  world.secrets->missing = false;
  // The account is already known to the service, so this signs in directly and does not add it
  // again through signIn().
  ASSERT_FALSE(await(account().signIn(QStringLiteral("sam@grace.example"), kPassword)).has_value());
  drainEvents();
  EXPECT_TRUE(shows(page, QStringLiteral("Signed in")));
}

TEST_F(AccountPageTest, VerifyNowOfflineShowsItsLineAndCanBePressedAgain) {
  signIn(false);
  showPage();
  auto* verify = page->findChild<VerifyNowButton*>();
  ASSERT_NE(verify, nullptr);
  // Only now, since the sign-in above needed the service.
  world.service.goDown();
  // The task is held and not awaited at once, so the busy state can be seen between the press and
  // the answer.
  QCoro::Task<> pressing = verify->press();
  EXPECT_TRUE(verify->isBusy());
  EXPECT_FALSE(verify->button()->isEnabled());
  await(std::move(pressing));
  EXPECT_FALSE(verify->isBusy());
  // Enabled again after the failure, so the user can retry without reopening the page.
  EXPECT_TRUE(verify->button()->isEnabled());
  EXPECT_EQ(verify->error(), QStringLiteral("Can't reach Tivro right now. Try again."));
  EXPECT_NE(verify->findChild<SheetErrorLine*>(), nullptr);
}

TEST_F(AccountPageTest, NeedsSignInOffersSignInAgainWithTheLastEmail) {
  signIn(true);
  // Both kinds of token are made useless, so the expired access cannot be renewed. The call below
  // then meets the refusal that turns the status to needsSignIn.
  world.service.revokeRefreshTokens();
  world.service.expireAccessTokens();
  world.time->advance(std::chrono::hours(2));
  (void)await(account().sendVerification());
  // The result of the call itself does not matter, only the status that it leads to.
  waitUntil([&] { return container.read(accountControllerProvider).status == AccountStatus::needsSignIn; });
  showPage();
  EXPECT_EQ(page->headerLine(), QStringLiteral("Your library stays on this computer either way."));
  EXPECT_TRUE(shows(page, QStringLiteral("Sign in again to keep backing up")));
  EXPECT_TRUE(shows(page, QStringLiteral("sam@grace.example")));
  EXPECT_TRUE(shows(page, QStringLiteral("Session ended")));
  EXPECT_NE(page->button(QStringLiteral("Sign in again")), nullptr);
}

TEST_F(AccountPageTest, TheComputerLibraryHasNoDeleteChoiceAndSignOutIsImmediate) {
  signIn(true);
  showHost();
  Za4AlertDialog* card = openDialog(openSignOutDialog(host.get(), container));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->params().message, QStringLiteral("Sam  Lee · sam@grace.example"));
  auto* dialog = card->findChild<Za4SignOutDialog*>();
  // The default registry holds only the computer's own library, and for that one deletion is not
  // offered at all, rather than shown as unavailable.
  EXPECT_EQ(dialog->deleteRow(), nullptr);
  EXPECT_EQ(dialog->cardTitle(), QStringLiteral("This library on this computer"));
  click(dialog->primaryButton());
  waitUntil([&] { return !topRoute(host.get()); });
  EXPECT_EQ(container.read(accountControllerProvider).status, AccountStatus::signedOut);
  // Signing out must not have tried a deletion on the way.
  EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(ChurchSignOutTest, TheDeleteChoiceWaitsForTheBackupAndStepsBackWhenSomethingGoesOnAir) {
  signIn(true);
  Za4SignOutDialog* dialog = openSignOut();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->cardTitle(), QStringLiteral("Grace's library on this computer"));
  ASSERT_NE(dialog->deleteRow(), nullptr);
  EXPECT_TRUE(shows(dialog, QStringLiteral("Available once your backup is up to date.")));
  EXPECT_NE(dialog->backUpButton(), nullptr);
  // The row is there but cannot be chosen yet. Clicking it must leave the choice to keep the
  // library in force.
  click(dialog->deleteRow());
  EXPECT_FALSE(dialog->deleteSelected()) << "cannot be picked before the backup is current";

  // Changes the backup while the dialog is open. The same row becomes available and its
  // explanation changes, with no new dialog.
  container.read(kBackup.controller()).setState(backedUp(QStringLiteral("org.grace")));
  drainEvents();
  EXPECT_TRUE(shows(dialog, QStringLiteral("Removes Grace's library here. This computer's own library stays.")));
  EXPECT_EQ(dialog->backUpButton(), nullptr);
  click(dialog->deleteRow());
  EXPECT_TRUE(dialog->deleteInForce());
  EXPECT_EQ(dialog->primaryButton()->label(), QStringLiteral("Sign out and delete"));
  EXPECT_TRUE(dialog->deleteRow()->isSelected());

  // The backup is still current, so going on air alone must take back a choice already made.
  // Otherwise the main button would still delete.
  container.read(kOnAir.controller()).setState(true);
  drainEvents();
  EXPECT_FALSE(dialog->deleteSelected());
  EXPECT_TRUE(dialog->keepRow()->isSelected());
  EXPECT_EQ(dialog->primaryButton()->label(), QStringLiteral("Sign out"));
  EXPECT_TRUE(shows(dialog, QStringLiteral("Available when nothing is on air.")));
}

TEST_F(ChurchSignOutTest, ADeletionRefusedAfterSignOutSaysBoth) {
  signIn(true);
  container.read(kBackup.controller()).setState(backedUp(QStringLiteral("org.grace")));
  // Two refusals and one exception. The exception's own text, "disk I/O error", must not reach the
  // user, who reads a general line instead.
  struct Case {
    std::optional<SignOutDeletionRefusal> refusal;
    bool throws;
    QString expected;
  };
  // Ends every message, because the sign-out has already happened by the time the deletion fails.
  const QString after = QStringLiteral(" You are signed out; the library is still on this computer.");
  for (const Case& c : {Case{SignOutDeletionRefusal::backupNotUpToDate, false, "Couldn't delete. Your backup isn't up to date." + after},
                        Case{SignOutDeletionRefusal::onAir, false, "Couldn't delete. Try again when nothing is on air." + after},
                        Case{std::nullopt, true, "Couldn't delete the library." + after}}) {
    // Set before the click, since the deletion reads these members when it is called.
    refusal = c.refusal;
    deletionThrows = c.throws;
    Za4SignOutDialog* dialog = openSignOut();
    ASSERT_NE(dialog, nullptr);
    click(dialog->deleteRow());
    click(dialog->primaryButton());
    waitUntil([&] { return dialog->error().has_value(); });
    EXPECT_EQ(dialog->error(), c.expected);
    // After a failure the choice falls back to keeping the library, so another press of the main
    // button does not repeat the deletion unasked.
    EXPECT_FALSE(dialog->deleteSelected());
    EXPECT_TRUE(dialog->keepRow()->isSelected());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(container.read(accountControllerProvider).status, AccountStatus::signedOut);
    EXPECT_TRUE(topRoute(host.get()) != nullptr) << "the dialog stays open";
    // The dialog stays open after an error, so it is closed here before the next round replaces
    // the host.
    topRoute(host.get())->pop();
    waitUntil([&] { return !topRoute(host.get()); });
    // The session ended in this round, and the next one needs an account to sign out of.
    signIn(true);
  }
  // One attempt per case, so each message came from the deletion itself and not from a check in
  // the dialog that stopped it earlier.
  EXPECT_EQ(deleted.size(), 3);
}

TEST_F(ChurchSignOutTest, AFinishedDeletionClosesTheDialog) {
  signIn(true);
  container.read(kBackup.controller()).setState(backedUp(QStringLiteral("org.grace")));
  Za4SignOutDialog* dialog = openSignOut();
  click(dialog->deleteRow());
  click(dialog->primaryButton());
  // With no refusal and no exception set the deletion succeeds, and the dialog closes by itself.
  waitUntil([&] { return !topRoute(host.get()); });
  EXPECT_EQ(deleted, QStringList{QStringLiteral("org.grace")});
  EXPECT_EQ(container.read(accountControllerProvider).status, AccountStatus::signedOut);
}

TEST_F(AccountPageTest, ChangePasswordNeedsTenCharactersAndRewordsAWrongPassword) {
  signIn(true);
  showHost();
  Za4AlertDialog* card = openDialog(openAccountFieldsDialog(host.get(), container, Za4AccountFieldsDialog::Kind::changePassword));
  auto* dialog = card->findChild<Za4AccountFieldsDialog*>();
  Za4Button* change = dialogButton(card, QStringLiteral("Change password"));
  dialog->firstField()->setText(QStringLiteral("wrong one"));
  // Nine characters, one too few; the tenth below meets the rule.
  dialog->secondField()->setText(QStringLiteral("123456789"));
  EXPECT_FALSE(change->isEnabled());
  EXPECT_FALSE(dialog->ruleMet());
  dialog->secondField()->setText(QStringLiteral("1234567890"));
  EXPECT_TRUE(change->isEnabled());
  EXPECT_TRUE(dialog->ruleMet());
  // The new password still meets the rule, but both fields are needed.
  dialog->firstField()->setText(QString());
  EXPECT_FALSE(change->isEnabled());

  dialog->firstField()->setText(QStringLiteral("wrong one"));
  click(change);
  waitUntil([&] { return dialog->error().has_value(); });
  EXPECT_EQ(dialog->error(), QStringLiteral("That password isn't right."));
  EXPECT_EQ(dialog->secondField()->text(), QStringLiteral("1234567890")) << "the fields stay filled";

  world.service.goDown();
  click(change);
  // The earlier error may still be showing while the second request runs, so the wait is for a
  // different text and for the dialog to be idle, not just for any error.
  waitUntil([&] { return dialog->error() && !dialog->isBusy() && *dialog->error() != QStringLiteral("That password isn't right."); });
  EXPECT_EQ(dialog->error(), QStringLiteral("Can't reach Tivro right now. Try again."));
  ASSERT_TRUE(world.service.goUp());

  // The same dialog is used for the third try, so two failures must not have left it stuck.
  dialog->firstField()->setText(kPassword);
  click(change);
  waitUntil([&] { return !topRoute(host.get()); });
  EXPECT_EQ(topRoute(host.get()), nullptr);
}

TEST_F(AccountPageTest, DeleteAccountWantsExactlyDeleteAndEscapeWaitsWhileBusy) {
  signIn(true);
  showHost();
  Za4AlertDialog* card = openDialog(openAccountFieldsDialog(host.get(), container, Za4AccountFieldsDialog::Kind::deleteAccount));
  auto* dialog = card->findChild<Za4AccountFieldsDialog*>();
  Za4Button* remove = dialogButton(card, QStringLiteral("Delete account"));
  // The password is filled in first, so that only the confirmation word decides about the button
  // below.
  dialog->firstField()->setText(kPassword);
  // The word is neither trimmed nor matched without regard to case, so "DELETE " with a space at
  // its end is refused too.
  for (const char* typed : {"delete", "DELETE ", "Delete", " DELETE", ""}) {
    dialog->secondField()->setText(QString::fromLatin1(typed));
    EXPECT_FALSE(remove->isEnabled()) << typed;
  }
  dialog->secondField()->setText(QStringLiteral("DELETE"));
  EXPECT_TRUE(remove->isEnabled());

  // Arranged before the click, so that the dialog is still waiting for its answer when Escape is
  // pressed.
  world.service.silenceOnce(QStringLiteral("/auth/account/delete"));
  click(remove);
  EXPECT_TRUE(dialog->isBusy());
  pressEscape(card);
  EXPECT_FALSE(Za4Route::of(card)->isClosing()) << "Escape does nothing while busy";
  // The fields are locked as well, so what was sent cannot be edited while the request is running.
  EXPECT_FALSE(dialog->firstField()->editor()->isEnabled());
}
