// The account sheet offscreen against the fake service: each step's flow and checks, code
// entry, the resend and rate-limit countdowns on fake time, a slow restore-offer lookup and
// closing twice.
#include <QTest>

#include "account_test_support.h"
#include "features/account/models/backup_formats.h"
#include "features/account/ui/account_sheet.h"
#include "features/account/ui/account_sheet_steps.h"
#include "platform/async/detail/completion.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_code_field.h"
#include "ui/za4/za4_sheet.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_well.h"
#include "ui/za4_overlay_test_support.h"

using namespace tivro;
using namespace tivro::test;

namespace {

using K = AccountErrorKind;

// A restore side whose offer lookup answers only when the test says so.
class SilentRestorer final : public AccountRestoreOffers {
 public:
  QCoro::Task<std::optional<AccountRestoreOffer>> latest() override {
    // The coroutine keeps its own shared pointer, so the completion outlives the suspension even
    // if the restorer is destroyed meanwhile.
    auto answer = answer_;
    co_await *answer;
    co_return AccountRestoreOffer{QStringLiteral("Late PC"), 1'700'000'000'000};
  }
  void restoreLatest() override {}
  void answer() { answer_->setValue(true); }
  std::shared_ptr<tivro::detail::Completion<bool>> answer_ = std::make_shared<tivro::detail::Completion<bool>>();
};

// Answers without suspending. The blanks around the computer name are there to be trimmed: the
// offer line must read "from Booth PC". `restores` counts how often the restore was really
// started.
class OfferingRestorer final : public AccountRestoreOffers {
 public:
  QCoro::Task<std::optional<AccountRestoreOffer>> latest() override {
    co_return AccountRestoreOffer{QStringLiteral(" Booth PC "), 1'700'000'000'000};
  }
  void restoreLatest() override { ++restores; }
  int restores = 0;
};

void click(QWidget* w) {
  // A disabled widget stops the click and is named in the failure. The ASSERT leaves only this
  // helper, so the calling test goes on.
  ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The shown widgets under `root` that something above them cuts off, with their rects.
std::string clipped(QWidget* root) {
  QStringList out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // Hidden and zero-sized widgets have no visible area to compare and would be reported for
    // nothing.
    if (!w->isVisible() || w->rect().isEmpty()) continue;
    // visibleRegion() is what remains after the ancestors have clipped the widget. Only its
    // bounding rectangle is compared, so a hole in the middle goes unnoticed. A 200x40 button that
    // loses its lowest 10 pixels reads "shows 0,0 200x30 of 200x40".
    const QRect seen = w->visibleRegion().boundingRect();
    if (seen != w->rect()) {
      out << QStringLiteral("%1 '%2' shows %3,%4 %5x%6 of %7x%8")
                 .arg(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName(), w->accessibleName())
                 .arg(seen.x())
                 .arg(seen.y())
                 .arg(seen.width())
                 .arg(seen.height())
                 .arg(w->width())
                 .arg(w->height());
    }
  }
  // Empty when nothing is cut off, which is what the tests compare with; otherwise the failure
  // message lists each widget.
  return out.join(u'\n').toStdString();
}

// Focuses every box itself, so each digit lands in its own box whatever the field does with the
// focus. `digits` may not be longer than the field has boxes.
void typeCode(Za4CodeField* field, const QString& digits) {
  for (int i = 0; i < digits.size(); ++i) {
    field->box(i)->setFocus();
    QTest::keyClicks(field->box(i), digits.mid(i, 1));
  }
}

class AccountSheetTest : public ::testing::Test {
 protected:
  // The sheet's task finishes only when the sheet closes, so it is captured, not awaited. Tests
  // look at `done` and `value` of the returned outcome later.
  std::shared_ptr<Outcome<AccountSheetResult>> open(AccountSheetOptions options = {}) {
    auto result = capture(showAccountSheet(win.window.get(), container, options));
    settle();
    return result;
  }
  // Several passes, since work done in one may queue more for the next, such as a change of step.
  void settle() {
    for (int i = 0; i < 3; ++i) win.settle();
  }
  // Waits for the service to answer and the sheet to take it in.
  void until(const std::function<bool()>& done) {
    // The window is settled before each check, because the answer must pass through the event loop
    // before the sheet can show it. A timeout fails the test but returns only from this helper, so
    // check pointers fetched afterwards.
    ASSERT_TRUE(waitUntil([&] {
      win.settle();
      return done();
    }));
    settle();
  }
  AccountSheet* sheet() { return win.window->findChild<AccountSheet*>(); }
  // Null when no sheet is open or another step is showing, so it also tells which step is up.
  // Fetch it again after every change of step.
  template <class S>
  S* step() {
    return sheet() ? qobject_cast<S*>(sheet()->stepView()) : nullptr;
  }
  AccountController& account() { return container.read(accountControllerProvider.controller()); }
  void tick(int seconds) {
    // One second at a time, so that a countdown gets every one of its turns, as it would in real
    // time.
    for (int i = 0; i < seconds; ++i) world.time->advance(1s);
    settle();
  }

  // The window comes last and so is destroyed first: a sheet still open in it goes while the
  // container and the world it uses exist.
  AccountWorld world;
  ProviderContainer container{world.overrides()};
  OverlayWindow win;
};

}  // namespace

TEST_F(AccountSheetTest, SignInEndsOnDoneWithNameAndAddress) {
  auto result = open();
  EXPECT_EQ(sheet()->title(), "Sign in to Tivro");
  auto* signIn = step<SignInStep>();
  ASSERT_TRUE(signIn);
  EXPECT_FALSE(signIn->primary()->isActionable());
  signIn->emailField()->setText(kEmail);
  signIn->passwordField()->setText(QStringLiteral("wrong password"));
  ASSERT_TRUE(signIn->primary()->isActionable());
  signIn->passwordField()->editor()->setFocus();
  // Return in the password field must submit like the button. The label and busy state are checked
  // without settling, so they have to change within the key press itself.
  QTest::keyClick(signIn->passwordField()->editor(), Qt::Key_Return);
  EXPECT_EQ(signIn->primary()->label(), "Signing in…");
  EXPECT_TRUE(signIn->primary()->isBusy());
  until([&] { return !signIn->busy(); });
  // A wrong password empties the password field and keeps the address; the focus is back in
  // the field for the next try.
  EXPECT_EQ(signIn->passwordField()->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), signIn->passwordField()->editor());
  EXPECT_EQ(signIn->emailField()->text(), kEmail);
  ASSERT_TRUE(signIn->error());
  EXPECT_EQ(signIn->error()->kind, K::invalidCredentials);
  EXPECT_TRUE(signIn->findChild<SheetErrorLine*>());

  signIn->passwordField()->setText(kPassword);
  signIn->submit();
  until([&] { return sheet()->step() == AccountSheetStep::done; });
  EXPECT_EQ(sheet()->title(), "You're signed in");
  // The name was never typed here; it comes from the account at the service.
  EXPECT_EQ(sheet()->subtitle(), "Ruth Park · ruth@grace.example");
  auto* done = step<DoneStep>();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->primary()->label(), "Done");
  // Opened without an origin, the last step has one button and no "not now". "Done" still reports
  // continueToBackup.
  EXPECT_EQ(done->notNow(), nullptr);
  click(done->primary());
  settle();
  ASSERT_TRUE(result->done);
  EXPECT_EQ(result->value, AccountSheetResult::continueToBackup);
}

TEST_F(AccountSheetTest, SignInOffersTheLastAddressAndFocusesThePassword) {
  // Signing in and out leaves only the address in the state. The sheet fills it in and gives the
  // focus to the field that is still empty.
  await(account().signIn(kEmail, kPassword));
  await(account().signOut());
  open();
  auto* signIn = step<SignInStep>();
  EXPECT_EQ(signIn->emailField()->text(), kEmail);
  EXPECT_TRUE(signIn->passwordField()->params().autofocus);
  EXPECT_FALSE(signIn->emailField()->params().autofocus);
}

TEST_F(AccountSheetTest, EveryStepShowsAllOfItselfAtTheSheetsSize) {
  using S = AccountSheetStep;
  for (const S start : {S::signIn, S::create, S::verify, S::forgot, S::reset}) {
    // Adds the step's number to any failure inside the loop, as all the steps share the same
    // checks.
    SCOPED_TRACE(int(start));
    open({.email = kEmail, .start = start});
    if (auto* create = step<CreateStep>()) {
      // Its tallest form: every field filled and the password rule's error line shown.
      create->nameField()->setText(QStringLiteral("Ruth Park"));
      // Five characters break the ten-character rule, so nothing is sent and the error line stays
      // up for measuring.
      create->passwordField()->setText(QStringLiteral("short"));
      create->submit();
      settle();
      ASSERT_TRUE(create->error());
    }
    ASSERT_TRUE(sheet()->stepView());
    // The first step's fade-in runs before the sheet reaches the window's clock.
    ASSERT_TRUE(waitUntil([&] { return sheet()->stepView()->y() == 0; }));
    EXPECT_EQ(clipped(win.window->findChild<Za4Sheet*>()), "");
    // The old sheet must be gone before the next one opens, or findChild could still return it.
    sheet()->close(std::nullopt);
    settle();
  }
  // The done step can't be a starting point for this check, so it is reached through a real
  // sign-in.
  open();
  step<SignInStep>()->emailField()->setText(kEmail);
  step<SignInStep>()->passwordField()->setText(kPassword);
  step<SignInStep>()->submit();
  until([&] { return sheet()->step() == AccountSheetStep::done; });
  EXPECT_EQ(clipped(win.window->findChild<Za4Sheet*>()), "");
}

TEST_F(AccountSheetTest, CreateVerifyAndResendThroughSignIn) {
  open({.start = AccountSheetStep::create});
  auto* create = step<CreateStep>();
  ASSERT_TRUE(create);
  create->nameField()->setText(QStringLiteral("  Grace Office "));
  create->emailField()->setText(QStringLiteral("office@grace.example"));
  // The length is checked on submit, not while typing: the button is on, yet no register request
  // leaves. One more digit makes 1 blank + 9 digits = 10, which passes, and the blank is sent as
  // part of the password. The name, in contrast, is trimmed.
  create->passwordField()->setText(QStringLiteral(" 12345678"));  // 9 with the blank
  ASSERT_TRUE(create->primary()->isActionable());
  click(create->primary());
  settle();
  EXPECT_EQ(create->error(), (AccountError{K::weakPassword}));
  EXPECT_EQ(create->findChild<SheetErrorLine*>()->text(), "Use at least 10 characters.");
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/register")), 0);
  create->passwordField()->setText(QStringLiteral(" 123456789"));
  EXPECT_TRUE(create->longEnough());
  click(create->primary());
  until([&] { return sheet()->step() == AccountSheetStep::verify; });
  EXPECT_EQ(world.service.requests().last().body,
            R"({"email":"office@grace.example","password":" 123456789","displayName":"Grace Office"})");
  EXPECT_EQ(sheet()->subtitle(), "We sent a 6-digit code to office@grace.example.");

  auto* verify = step<VerifyStep>();
  ASSERT_TRUE(verify);
  ASSERT_TRUE(verify->differentEmailLink());
  EXPECT_EQ(verify->resendLink()->label(), "Resend in 0:45");
  EXPECT_FALSE(verify->resendLink()->hasOnTap());
  // The countdown starts at 45 s: after 44 ticks one second is left and the link is still dead,
  // and the 45th tick turns it into "Send a new code".
  tick(44);
  EXPECT_EQ(verify->resendLink()->label(), "Resend in 0:01");
  tick(1);
  EXPECT_EQ(verify->resendLink()->label(), "Send a new code");
  // A new code signs in with what was entered, then asks for a verification code.
  const QString firstCode = *world.service.lastCode(QStringLiteral("office@grace.example"));
  click(verify->resendLink());
  // Resending makes the step busy but must not make "Verify" look as if it were working.
  EXPECT_EQ(verify->primary()->label(), "Verify");
  EXPECT_FALSE(verify->primary()->isBusy());
  until([&] { return !verify->busy(); });
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/login")), 1);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/verify/send")), 1);
  // Once signed in, the step is no longer finishing a registration. This decides the endpoint: the
  // code typed below goes to /auth/verify/confirm.
  EXPECT_FALSE(verify->viaRegistration());
  EXPECT_EQ(verify->resendLink()->label(), "Resend in 0:45");
  const QString code = *world.service.lastCode(QStringLiteral("office@grace.example"));
  EXPECT_NE(code, firstCode);

  // Five digits leave "Verify" off; the sixth sends at once, as an e-mail verification now.
  typeCode(verify->codeField(), code.left(5));
  settle();
  EXPECT_FALSE(verify->primary()->isActionable());
  // Types over the first five boxes as well; the code only becomes complete with the sixth, so one
  // confirm request is sent.
  typeCode(verify->codeField(), code);
  until([&] { return sheet()->step() == AccountSheetStep::done; });
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/verify/confirm")), 1);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/register/confirm")), 0);
  EXPECT_TRUE(container.read(accountControllerProvider).session->emailVerified);
}

TEST_F(AccountSheetTest, WrongCodeEmptiesTheFieldAndADifferentAddressKeepsNameAndEmail) {
  open({.start = AccountSheetStep::create});
  auto* create = step<CreateStep>();
  create->nameField()->setText(QStringLiteral("Ann"));
  create->emailField()->setText(QStringLiteral("ann@grace.example"));
  create->passwordField()->setText(QStringLiteral("long enough pw"));
  create->submit();
  until([&] { return sheet()->step() == AccountSheetStep::verify; });
  auto* verify = step<VerifyStep>();
  // No button is pressed: the sixth digit submits. Without a resend the step still belongs to the
  // registration, so the code goes to /auth/register/confirm.
  typeCode(verify->codeField(), QStringLiteral("000000"));
  until([&] { return !verify->busy() && verify->error(); });
  EXPECT_EQ(world.service.requests().last().path, "/auth/register/confirm");
  EXPECT_EQ(verify->error()->kind, K::codeInvalid);
  // After a refused code the field has a numbered name and is empty. Get it from codeField() again
  // and don't hold on to an earlier pointer.
  EXPECT_EQ(verify->codeField()->objectName(), "verify-code-1");
  EXPECT_EQ(verify->codeField()->code(), "");

  click(verify->differentEmailLink());
  settle();
  auto* back = step<CreateStep>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nameField()->text(), "Ann");
  EXPECT_EQ(back->emailField()->text(), "ann@grace.example");
  // The password is not carried back, and as the only empty field it gets the focus.
  EXPECT_EQ(back->passwordField()->text(), "");
  EXPECT_TRUE(back->passwordField()->params().autofocus);
}

TEST_F(AccountSheetTest, VerifyFromSetupConfirmsAsVerification) {
  // The user is already signed in with an unverified address, and the code was sent before the
  // sheet opens. With no registration to go back to, there is no link for a different address.
  world.service.addAccount({kEmail, kPassword, QStringLiteral("Ruth"), {}, QStringLiteral("grace"), true, false});
  await(account().signIn(kEmail, kPassword));
  await(account().sendVerification());
  auto result = open({.email = kEmail, .start = AccountSheetStep::verify});
  auto* verify = step<VerifyStep>();
  EXPECT_EQ(verify->differentEmailLink(), nullptr);
  typeCode(verify->codeField(), *world.service.lastCode(kEmail));
  until([&] { return sheet()->step() == AccountSheetStep::done; });
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/verify/confirm")), 1);
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/register/confirm")), 0);
}

TEST_F(AccountSheetTest, ForgotAndResetPassword) {
  open();
  auto* signIn = step<SignInStep>();
  // The leading blank is gone when the address shows on the next step.
  signIn->emailField()->setText(QStringLiteral(" ") + kEmail);
  click(signIn->forgotLink());
  settle();
  auto* forgot = step<ForgotStep>();
  ASSERT_TRUE(forgot);
  EXPECT_EQ(forgot->emailField()->text(), kEmail);
  EXPECT_EQ(forgot->primary()->label(), "Send code");
  // The button works in two stages. The first press sends the code and stays on this step, setting
  // sentTo(); the second, now "Enter code", moves on to the reset step.
  click(forgot->primary());
  until([&] { return forgot->sentTo().has_value(); });
  EXPECT_EQ(forgot->primary()->label(), "Enter code");
  EXPECT_EQ(forgot->notice()->text(), sentCodeNoticeText(kEmail));
  // Editing the address takes the notice away again.
  forgot->emailField()->setText(kEmail + QStringLiteral("x"));
  settle();
  EXPECT_EQ(forgot->primary()->label(), "Send code");
  EXPECT_EQ(forgot->notice(), nullptr);
  forgot->emailField()->setText(kEmail);
  forgot->send();
  until([&] { return forgot->sentTo().has_value(); });
  click(forgot->primary());
  settle();

  auto* reset = step<ResetStep>();
  ASSERT_TRUE(reset);
  EXPECT_EQ(sheet()->subtitle(), "Enter the code we sent to ruth@grace.example and a new password.");
  // Read after the second send, so it is the latest code.
  const QString code = *world.service.lastCode(kEmail);
  typeCode(reset->codeField(), code);
  settle();
  // A full code waits for the password.
  EXPECT_EQ(world.service.count(QStringLiteral("/auth/password/reset")), 0);
  // Nine characters, one short of the rule, are refused on pressing. The code stays in its boxes,
  // so only the password is entered again below.
  reset->passwordField()->setText(QStringLiteral("123456789"));
  ASSERT_TRUE(reset->primary()->isActionable());
  click(reset->primary());
  settle();
  EXPECT_EQ(reset->error(), (AccountError{K::weakPassword}));
  reset->passwordField()->setText(QStringLiteral("a brand new one"));
  click(reset->primary());
  EXPECT_EQ(reset->primary()->label(), "Resetting…");
  until([&] { return sheet()->step() == AccountSheetStep::done; });
  EXPECT_EQ(world.service.account(kEmail)->password, "a brand new one");
  // A reset also signs the user in, with no separate login step.
  EXPECT_EQ(container.read(accountControllerProvider).status, AccountStatus::signedIn);
}

TEST_F(AccountSheetTest, RateLimitCountsDownInMinutesAndThenLetsGo) {
  open();
  auto* signIn = step<SignInStep>();
  signIn->emailField()->setText(kEmail);
  signIn->passwordField()->setText(kPassword);
  // Minutes are rounded up. 125 s shows 3 minutes, 120 s shows 2, 60 s shows 1, and it stays at 1
  // until the last second is over. The button comes back exactly at zero, after 5 + 60 + 59 + 1
  // ticks.
  world.service.replyOnce(QStringLiteral("/auth/login"), {429, R"({"error":{"code":"rate_limited","retryAfterSeconds":125}})"});
  signIn->submit();
  until([&] { return !signIn->busy(); });
  // Looks the line up afresh each time, as it may be missing or hidden once the wait is over; both
  // count as empty text.
  auto line = [&] {
    auto* l = signIn->findChild<SheetErrorLine*>();
    return l && l->isVisibleTo(signIn) ? l->text() : QString();
  };
  EXPECT_EQ(line(), "Too many tries. Try again in 3 minutes.");
  EXPECT_FALSE(signIn->primary()->isActionable());
  tick(5);
  EXPECT_EQ(line(), "Too many tries. Try again in 2 minutes.");
  tick(60);
  EXPECT_EQ(line(), "Too many tries. Try again in 1 minute.");
  tick(59);
  EXPECT_FALSE(signIn->primary()->isActionable());
  tick(1);
  EXPECT_EQ(line(), "");
  EXPECT_TRUE(signIn->primary()->isActionable());

  // Without a time the step waits 60 s; with none left, one.
  EXPECT_EQ(accountErrorCopy({K::rateLimited}), "Too many tries. Try again in 1 minute.");
  EXPECT_EQ(accountErrorCopy({K::rateLimited, 0}, 0), "Too many tries. Try again in 1 minute.");
  // A retry time of zero still holds the step for one second, so that it can't send again at once.
  world.service.replyOnce(QStringLiteral("/auth/login"), {429, R"({"error":{"code":"rate_limited","retryAfterSeconds":0}})"});
  signIn->submit();
  until([&] { return !signIn->busy(); });
  EXPECT_EQ(signIn->waitSeconds(), 1);
  tick(1);
  EXPECT_TRUE(signIn->idle());
}

TEST_F(AccountSheetTest, OfflineShowsANoticeWhoseRetryWaitsForTheRequest) {
  open();
  auto* signIn = step<SignInStep>();
  signIn->emailField()->setText(kEmail);
  signIn->passwordField()->setText(kPassword);
  // An answer with a server error gives the plain error line. No answer at all gives the notice
  // with its retry action, tested next.
  world.service.replyOnce(QStringLiteral("/auth/login"), {503, ""});
  signIn->submit();
  until([&] { return !signIn->busy(); });
  EXPECT_EQ(signIn->findChild<SheetErrorLine*>()->text(), "Something went wrong on our side. Try again in a moment.");
  world.service.silenceOnce(QStringLiteral("/auth/login"));
  signIn->submit();
  until([&] { return !signIn->busy(); });
  auto* notice = signIn->findChild<SheetNotice*>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->text(), "Can't reach Tivro right now. Your library still works on this computer.");
  ASSERT_TRUE(notice->action()->hasOnTap());
  // Silenced again so that the retry stays open while the checks below look at the busy step.
  world.service.silenceOnce(QStringLiteral("/auth/login"));
  click(notice->action());
  settle();
  EXPECT_TRUE(signIn->busy());
  auto* busyNotice = signIn->findChild<SheetNotice*>();
  // The notice may be gone or may stay without a tap action. Either way a second tap can't start
  // another request.
  EXPECT_TRUE(!busyNotice || !busyNotice->action()->hasOnTap());
  until([&] { return !signIn->busy(); });
}

TEST_F(AccountSheetTest, ASlowOfferLookupGivesUpAfterThreeSeconds) {
  auto silent = std::make_shared<SilentRestorer>();
  // The fixture's container is not used here. This one takes the same world's overrides and adds
  // the restorer under test at the end.
  ProviderContainer slow([&] {
    auto out = world.overrides();
    out.push_back(accountRestoreOffersProvider.overrideWithValue(silent));
    return out;
  }());
  auto result = capture(showAccountSheet(win.window.get(), slow, {.origin = AccountSheetOrigin::backup}));
  settle();
  auto* signIn = step<SignInStep>();
  signIn->emailField()->setText(kEmail);
  signIn->passwordField()->setText(kPassword);
  signIn->submit();
  // The sign-in itself has succeeded, but the sheet is still waiting for the offer, so it stays on
  // the sign-in step with its working label.
  until([&] { return sheet()->isFinishing(); });
  EXPECT_EQ(signIn->primary()->label(), "Signing in…");
  // At 2999 ms the lookup may still answer. One more millisecond makes three seconds, and the
  // sheet goes on without an offer.
  world.time->advance(2999ms);
  settle();
  EXPECT_EQ(sheet()->step(), AccountSheetStep::signIn);
  world.time->advance(1ms);
  settle();
  EXPECT_EQ(sheet()->step(), AccountSheetStep::done);
  auto* done = step<DoneStep>();
  // The backup origin changes the last step: another label, and a "not now" that gives its own
  // result.
  EXPECT_EQ(done->primary()->label(), "Continue to backup");
  ASSERT_TRUE(done->notNow());
  click(done->notNow());
  settle();
  EXPECT_EQ(result->value, AccountSheetResult::notNow);
  // The lookup answering after it was given up changes nothing.
  silent->answer();
  settle();
  EXPECT_EQ(result->value, AccountSheetResult::notNow);
}

TEST_F(AccountSheetTest, AnOfferEndsOnTheRestoreOffer) {
  auto offering = std::make_shared<OfferingRestorer>();
  ProviderContainer withOffer([&] {
    auto out = world.overrides();
    out.push_back(accountRestoreOffersProvider.overrideWithValue(offering));
    return out;
  }());
  auto result = capture(showAccountSheet(win.window.get(), withOffer, {}));
  settle();
  auto* signIn = step<SignInStep>();
  signIn->emailField()->setText(kEmail);
  signIn->passwordField()->setText(kPassword);
  signIn->submit();
  // An offer has no step value of its own. The sheet reports done, and only the type of the step
  // view tells the two apart.
  until([&] { return sheet()->step() == AccountSheetStep::done; });
  EXPECT_EQ(sheet()->title(), "Your church has a backup");
  EXPECT_EQ(sheet()->subtitle(), "Signed in as ruth@grace.example");
  auto* offer = step<RestoreOfferStep>();
  ASSERT_TRUE(offer);
  // The same date form as the backup card: English names, 24-hour clock.
  EXPECT_EQ(offer->line(), QStringLiteral("Last backed up ") + backupDate(backupLocalTime(1'700'000'000'000)) +
                               QStringLiteral(" from Booth PC"));
  // Return is sent to the step itself and must count as accepting the offer, exactly once.
  QTest::keyClick(offer, Qt::Key_Return);
  settle();
  EXPECT_EQ(offering->restores, 1);
  EXPECT_EQ(result->value, AccountSheetResult::restoring);
}

TEST_F(AccountSheetTest, ClosingTwiceOrADoneAfterClosingPopsOnce) {
  auto result = open();
  auto* signIn = step<SignInStep>();
  signIn->emailField()->setText(kEmail);
  signIn->passwordField()->setText(kPassword);
  // Without an answer the login is still open when the sheet is closed.
  world.service.silenceOnce(QStringLiteral("/auth/login"));
  signIn->submit();
  auto* close = win.window->findChild<Za4Sheet*>()->closeButton();
  click(close);
  // Comes before the event loop has run again, so both closes meet the same sheet. The first one
  // decides: the result is dismissed, and the later continueToBackup is dropped.
  sheet()->close(AccountSheetResult::continueToBackup);
  settle();
  ASSERT_TRUE(result->done);
  EXPECT_EQ(result->value, AccountSheetResult::dismissed);
  EXPECT_EQ(win.top(), nullptr);
  // The request still finishes in the controller; the closed sheet does nothing with it.
  container.read(accountApiClientProvider)->close();
  drainEvents();
}
