/*
 * Builds the account sheet's forms and turns what the user enters into calls on the account
 * controller. The forms that talk to the service send through SheetStep::run() and pass the result
 * on through the callbacks in their inputs, so they know nothing of the step that follows. Edits,
 * timer ticks and replies end in changed(), and refresh() then sets fields, labels and buttons
 * again from the current state. Requests work on copies of the field values and on a QPointer to
 * the step, because the step can disappear while one is under way. The closing two forms send
 * nothing themselves and only report a choice.
 */
#include "features/account/ui/account_sheet_steps.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "features/account/models/backup_formats.h"
#include "features/account/state/account_controller.h"
#include "platform/async/deferred.h"
#include "ui/za4/za4_code_field.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"

namespace tivro {
namespace {

// Must agree with the rule text in CreateStep and with the weak-password sentence in
// accountErrorCopy(), which both say 10.
constexpr int kMinPassword = 10;

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// A hidden place in `column` for an error or notice: as wide as the column plus the bleed, so
// a notice in it can reach past the column while an error line keeps to it.
QWidget* addHolder(QVBoxLayout* column) {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  // showErrorBlock() and the notice code reuse this layout, so a holder must keep a box layout
  // with these margins.
  v->setContentsMargins(kSheetBleed, 0, kSheetBleed, 0);
  w->hide();
  addBleeding(column, w);
  return w;
}

Za4TextView* note(const QString& text, Za4Token color) {
  auto* view = new Za4TextView(text, Za4Type::callout, color);
  view->setWrap(true);
  return view;
}

// Adds a well of `fields` to the step's column; every edit refreshes the step.
void addWell(QVBoxLayout* column, QList<Za4WellField*> fields, std::function<void()> changed) {
  QList<QWidget*> rows;
  for (Za4WellField* f : fields) {
    rows.append(f);
    // The field is the connection's context, so the connection ends with it. Initial texts are set
    // before addWell() is called; otherwise they would trigger a refresh before the widgets it
    // needs exist.
    QObject::connect(f->editor(), &QLineEdit::textChanged, f, [changed] { changed(); });
  }
  auto* well = new Za4Well(rows);
  well->addTo(column);
}

void setFieldsEnabled(QList<Za4WellField*> fields, bool enabled) {
  for (Za4WellField* f : fields) f->setFieldEnabled(enabled);
}

template <class F>
std::function<void()> when(bool enabled, F f) {
  // Turns a condition into a callback or an empty one, and the controls show an empty one as
  // disabled.
  return enabled ? std::function<void()>(std::move(f)) : std::function<void()>();
}

// The place for a code field, which reaches past the column by itself like the other wells.
QWidget* addCodeHolder(QVBoxLayout* column) {
  QWidget* holder = addHolder(column);
  // addHolder() hides its widget until there is a message, but a code field has to be seen from
  // the start.
  holder->setVisible(true);
  return holder;
}

// A new, empty code field in `holder` in place of `old`. The step holds the code while all six
// digits are there; `heldChanged` hears when that changes (true: just completed).
Za4CodeField* replaceCodeField(QWidget* holder, Za4CodeField* old, const QString& name, std::optional<QString>& held,
                               std::function<void(bool)> heldChanged) {
  // Deferred, because a callback of the old field may still be on the stack when it is replaced.
  if (old) old->deleteLater();
  auto* field = new Za4CodeField;
  field->setObjectName(name);
  // `held` refers to a member of the step, so the field must not outlive it; as a child of the
  // step's holder it does not. Deleting one digit of a complete code leaves five, which empties
  // `held` and reports false once; further deletions find it empty and stay silent.
  field->setOnChanged([&held, heldChanged](const QString& digits) {
    if (digits.size() < Za4CodeField::length && held) {
      held.reset();
      heldChanged(false);
    }
  });
  field->setOnCompleted([&held, heldChanged](const QString& digits) {
    // Stored before the report, because the listener may send the code at once and reads it from
    // there.
    held = digits;
    heldChanged(true);
  });
  holder->layout()->addWidget(field);
  return field;
}

}  // namespace

// The text holds whether or not the address has an account. ForgotStep also compares it with the
// shown notice to see whether the address has changed.
QString sentCodeNoticeText(const QString& email) {
  return QStringLiteral("If there's an account for ") + email + QStringLiteral(", we've sent a code. It works for 30 minutes.");
}

// Sign in

SignInStep::SignInStep(ProviderContainer& container, SignInStepInputs inputs, QWidget* parent)
    : SheetStep(container, parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("account-sign-in-step"));
  // With the address already known the password is the next thing to type, so it gets the focus
  // instead.
  const bool haveEmail = !in_.initialEmail.isEmpty();
  email_ = new Za4WellField({.label = QStringLiteral("Email"), .keyboardType = Za4KeyboardType::email,
                             .autofillHints = {QStringLiteral("username")}, .autofocus = !haveEmail});
  email_->setText(in_.initialEmail);
  password_ = new Za4WellField({.label = QStringLiteral("Password"), .obscure = true,
                                .autofillHints = {QStringLiteral("password")}, .autofocus = haveEmail});
  email_->setOnSubmitted([this](const QString&) { submit(); });
  password_->setOnSubmitted([this](const QString&) { submit(); });
  addWell(column(), {email_, password_}, [this] { changed(); });
  forgot_ = new SheetLink(QStringLiteral("Forgot password?"));
  column()->addWidget(forgot_, 0, Qt::AlignRight);
  errors_ = addHolder(column());
  primary_ = new SheetPrimaryButton;
  addBleeding(column(), primary_);
  // The link starts without a callback; refresh() at the end of the constructor supplies it.
  footer_ = new SheetFooter(QStringLiteral("New to Tivro?"), QStringLiteral("Create account"), {});
  column()->addWidget(footer_);
  refresh();
}

// An address of only spaces counts as empty, while spaces in a password are real characters and
// are left as typed.
bool SignInStep::filled() const { return !email_->text().trimmed().isEmpty() && !password_->text().isEmpty(); }

// Reached from Enter, the button and "Try again". It does not ask idle() itself, since run()
// refuses while busy or waiting.
void SignInStep::submit() {
  if (!filled()) return;
  const QString email = email_->text(), password = password_->text();
  QPointer<SignInStep> self(this);
  // run() calls the action before it first suspends, so `self` is still valid there; the error
  // handler comes after the await and has to check it.
  run([self, email, password] { return self->account().signIn(email, password); }, in_.onDone,
      [self](const AccountError& e) {
        // Only a rejected password is cleared. After an offline error it stays, so "Try again" can
        // send the same values.
        if (self && e.kind == AccountErrorKind::invalidCredentials) self->password_->setText({});
      });
}

void SignInStep::refresh() {
  setFieldsEnabled({email_, password_}, !busy());
  // Hands over the address typed so far, so it need not be entered again.
  forgot_->set(forgot_->label(), when(!busy(), [this] { in_.onForgot(email_->text().trimmed()); }));
  showErrorBlock(errors_, [this] { submit(); });
  // The button needs idle(), which also covers a rate-limit wait, while the links below and above
  // need only !busy(): the user can still leave for another step during the wait.
  primary_->set(busy() ? QStringLiteral("Signing in…") : QStringLiteral("Sign in"), when(filled() && idle(), [this] { submit(); }),
                busy());
  footer_->link()->set(footer_->link()->label(), when(!busy(), [this] { in_.onCreate(); }));
}

// Create account

CreateStep::CreateStep(ProviderContainer& container, CreateStepInputs inputs, QWidget* parent)
    : SheetStep(container, parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("account-create-step"));
  // A name handed in means the first two fields can be prefilled; the password is not, so it takes
  // the focus.
  const bool returning = !in_.initialName.isEmpty();
  name_ = new Za4WellField({.label = QStringLiteral("Name"), .keyboardType = Za4KeyboardType::name,
                            .autofillHints = {QStringLiteral("name")}, .autofocus = !returning});
  name_->setText(in_.initialName);
  email_ = new Za4WellField({.label = QStringLiteral("Email"), .keyboardType = Za4KeyboardType::email,
                             .autofillHints = {QStringLiteral("email")}});
  email_->setText(in_.initialEmail);
  password_ = new Za4WellField({.label = QStringLiteral("Password"), .obscure = true,
                                .autofillHints = {QStringLiteral("newPassword")}, .autofocus = returning});
  for (Za4WellField* f : {name_, email_, password_}) f->setOnSubmitted([this](const QString&) { submit(); });
  addWell(column(), {name_, email_, password_}, [this] { changed(); });

  auto* rule = new QWidget;
  auto* ruleRow = new QHBoxLayout(rule);
  ruleRow->setContentsMargins(0, 0, 0, 0);
  ruleRow->setSpacing(6);
  mark_ = new Za4GlyphView(TivroIcons::radioOff, 14, &Za4Colors::text3);
  ruleRow->addWidget(mark_);
  ruleRow->addWidget(new Za4TextView(QStringLiteral("At least 10 characters"), Za4Type::callout, &Za4Colors::text2), 1);
  column()->addWidget(rule);
  column()->addWidget(note(QStringLiteral("We'll email you a 6-digit code to confirm it's you."), &Za4Colors::text2));
  errors_ = addHolder(column());
  primary_ = new SheetPrimaryButton;
  addBleeding(column(), primary_);
  footer_ = new SheetFooter(QStringLiteral("Already have an account?"), QStringLiteral("Sign in"), {});
  column()->addWidget(footer_);
  refresh();
}

bool CreateStep::filled() const {
  return !name_->text().trimmed().isEmpty() && !email_->text().trimmed().isEmpty() && !password_->text().isEmpty();
}

// Drives both the live check mark and the test in submit(), so the two cannot disagree.
bool CreateStep::longEnough() const { return password_->text().size() >= kMinPassword; }

void CreateStep::submit() {
  // idle() is asked before the length test, because fail() would otherwise replace the error of a
  // running countdown.
  if (!filled() || !idle()) return;
  // The button is already active with a short password: nine characters can be submitted, and the
  // answer is the length message without a request.
  if (!longEnough()) {
    fail();
    return;
  }
  const QString name = name_->text().trimmed(), email = email_->text().trimmed(), password = password_->text();
  QPointer<CreateStep> self(this);
  run([self, name, email, password] { return self->account().registerAccount(name, email, password); },
      [self, name, email, password]() -> QCoro::Task<> {
        // The password goes along because the verify step may have to sign in before it can ask
        // for a new code. The callback may replace this step, so nothing here touches it
        // afterwards.
        if (self) self->in_.onCreated(name, email, password);
        co_return;
      });
}

void CreateStep::refresh() {
  setFieldsEnabled({name_, email_, password_}, !busy());
  // Runs on each edit, so the mark turns into a check at the tenth character and back when one is
  // removed.
  mark_->setGlyph(longEnough() ? AccountGlyphs::checkMark : TivroIcons::radioOff);
  mark_->setColor(longEnough() ? &Za4Colors::ok : &Za4Colors::text3);
  showErrorBlock(errors_, [this] { submit(); });
  primary_->set(busy() ? QStringLiteral("Creating account…") : QStringLiteral("Create account"),
                when(filled() && idle(), [this] { submit(); }), busy());
  footer_->link()->set(footer_->link()->label(), when(!busy(), [this] { in_.onSignIn(); }));
}

// Verify e-mail

VerifyStep::VerifyStep(ProviderContainer& container, VerifyStepInputs inputs, QWidget* parent)
    : SheetStep(container, parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("account-verify-step"));
  codeHolder_ = addCodeHolder(column());
  placeCodeField();
  errors_ = addHolder(column());
  primary_ = new SheetPrimaryButton;
  addBleeding(column(), primary_);
  auto* links = new QWidget;
  auto* row = new QHBoxLayout(links);
  row->setContentsMargins(0, 0, 0, 0);
  resend_ = new SheetLink;
  row->addWidget(resend_);
  row->addStretch(1);
  // Without a callback there is no link and different_ stays null, which refresh() checks.
  if (in_.onUseDifferentEmail) {
    different_ = new SheetLink(QStringLiteral("Use a different email"));
    row->addWidget(different_);
  }
  column()->addWidget(links);
  column()->addWidget(note(QStringLiteral("You can close this and verify later from Setup › Account."), &Za4Colors::text3));
  // Opens the step with the resend wait already running. It also makes the first call to
  // refresh(), so it has to come after the widgets are built.
  startResend();
}

// Tells which of two confirmations applies. It turns false once resend() has signed in, because
// from then on the code belongs to a signed-in account.
bool VerifyStep::viaRegistration() const { return in_.viaRegistration && !signedInForResend_; }

// The generation number gives each replacement field its own object name.
void VerifyStep::placeCodeField() {
  code_ = replaceCodeField(codeHolder_, code_, QStringLiteral("verify-code-%1").arg(generation_), held_,
                           [this](bool complete) {
                             // A complete code is sent without a button press; the refresh comes
                             // first so the form already reflects the held code.
                             changed();
                             if (complete) verify();
                           });
}

void VerifyStep::startResend() {
  // Cancels a countdown still running, so two timers do not both take seconds off.
  resendTimer_.cancel();
  countdown_ = kResendSeconds;
  changed();
  QPointer<VerifyStep> self(this);
  resendTimer_ = timers().periodic(std::chrono::seconds(1), [self] {
    if (!self || self->hasLeft()) {
      if (self) self->resendTimer_.cancel();
      return;
    }
    self->countdown_ -= 1;
    if (self->countdown_ <= 0) {
      self->countdown_ = 0;
      self->resendTimer_.cancel();
    }
    self->changed();
  });
}

// Replacing the field does not report the lost code, so held_ is cleared by hand; otherwise the
// old digits could still be sent from an empty field.
void VerifyStep::resetCode() {
  ++generation_;
  held_.reset();
  placeCodeField();
  changed();
}

void VerifyStep::verify() {
  // Enter can arrive with a partial code or during a request, so both are checked here and not
  // only at the button.
  if (!held_ || !idle()) return;
  // Remembered so that "Try again" repeats this request and not a resend.
  last_ = Last::verify;
  const QString code = *held_;
  // Read before the request, so the whole call follows one path.
  const bool registration = viaRegistration();
  const QString email = in_.email;
  QPointer<VerifyStep> self(this);
  run(
      [self, code, registration, email]() -> QCoro::Task<std::optional<AccountError>> {
        if (registration) co_return co_await self->account().confirmRegistration(email, code);
        std::optional<AccountError> e = co_await self->account().confirmVerification(code);
        // An address that is already verified is what the user wanted, so it counts as success and
        // leads to onDone.
        if (e && e->kind == AccountErrorKind::alreadyVerified) e.reset();
        co_return e;
      },
      in_.onDone,
      [self](const AccountError& e) {
        // Only a wrong or expired code empties the boxes. After an offline error the digits stay,
        // and "Try again" can send them once more.
        if (self && (e.kind == AccountErrorKind::codeInvalid || e.kind == AccountErrorKind::codeExpired)) self->resetCode();
      });
}

void VerifyStep::resend() {
  // Must come before resending_ is set: a call refused by run() would reach neither handler, and
  // the flag would never be cleared.
  if (!idle()) return;
  last_ = Last::resend;
  resending_ = true;
  changed();
  const bool registration = viaRegistration();
  const QString email = in_.email, password = in_.password.value_or(QString());
  QPointer<VerifyStep> self(this);
  run(
      [self, registration, email, password]() -> QCoro::Task<std::optional<AccountError>> {
        if (registration) {
          // sendVerification() is called on a signed-in account, so a fresh registration signs in
          // first with the password it was given. If that fails, its error is shown and no code is
          // requested.
          if (std::optional<AccountError> e = co_await self->account().signIn(email, password)) co_return e;
          if (!self) co_return std::nullopt;
          // Set before the code is requested, so a retry after a failed send does not sign in a
          // second time.
          self->signedInForResend_ = true;
        }
        std::optional<AccountError> e = co_await self->account().sendVerification();
        if (e && e->kind == AccountErrorKind::alreadyVerified) e.reset();
        co_return e;
      },
      [self]() -> QCoro::Task<> {
        if (!self) co_return;
        self->resending_ = false;
        // The boxes are emptied for the new code and the wait starts again. run() is still busy
        // here; its own refresh afterwards enables the new field.
        self->resetCode();
        self->startResend();
      },
      [self](const AccountError&) {
        if (!self) return;
        self->resending_ = false;
        self->changed();
      });
}

void VerifyStep::refresh() {
  if (code_) {
    code_->setFieldEnabled(!busy());
    // Only code errors mark the boxes. The error outlives resetCode(), so the fresh field is
    // marked too until the next request clears it.
    code_->setError(error() && (error()->kind == AccountErrorKind::codeInvalid || error()->kind == AccountErrorKind::codeExpired));
  }
  showErrorBlock(errors_, [this] {
    if (last_ == Last::verify) verify();
    if (last_ == Last::resend) resend();
  });
  // While a new code is being sent the button is off but keeps "Verify" and shows no spinner,
  // since no code is being checked.
  primary_->set(busy() && !resending_ ? QStringLiteral("Checking code…") : QStringLiteral("Verify"),
                when(held_.has_value() && idle(), [this] { verify(); }), busy() && !resending_);
  if (countdown_ == 0) {
    resend_->set(QStringLiteral("Send a new code"), when(idle(), [this] { resend(); }));
  } else {
    // Pads the seconds to two digits: 65 shows as 1:05 and 5 as 0:05. The empty callback keeps the
    // link off until zero.
    resend_->set(QStringLiteral("Resend in %1:%2").arg(countdown_ / 60).arg(countdown_ % 60, 2, 10, QLatin1Char('0')), {});
  }
  if (different_) different_->set(different_->label(), when(!busy(), [this] { in_.onUseDifferentEmail(); }));
}

void VerifyStep::keyPressEvent(QKeyEvent* e) {
  // Enter is used up even when the code is incomplete and verify() does nothing, so it does not
  // travel on to the sheet.
  if (isEnter(e)) {
    verify();
    return;
  }
  SheetStep::keyPressEvent(e);
}

// Forgot password

ForgotStep::ForgotStep(ProviderContainer& container, ForgotStepInputs inputs, QWidget* parent)
    : SheetStep(container, parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("account-forgot-step"));
  email_ = new Za4WellField({.label = QStringLiteral("Email"), .keyboardType = Za4KeyboardType::email,
                             .autofillHints = {QStringLiteral("username")}, .autofocus = true});
  email_->setText(in_.initialEmail);
  email_->setOnSubmitted([this](const QString&) { primaryAction(); });
  addWell(column(), {email_}, [this] {
    // Once the address differs from the one the code went to, the notice goes and the button
    // returns to "Send code". The comparison is trimmed, so a trailing space changes nothing.
    if (sentTo_ && email_->text().trimmed() != *sentTo_) sentTo_.reset();
    changed();
  });
  noticeHolder_ = addHolder(column());
  errors_ = addHolder(column());
  primary_ = new SheetPrimaryButton;
  addBleeding(column(), primary_);
  footer_ = new SheetFooter(QStringLiteral("Remembered it?"), QStringLiteral("Back to sign in"), {});
  column()->addWidget(footer_);
  refresh();
}

// Enter in the field does what the button currently offers: send first, then go on with the
// address that was used.
void ForgotStep::primaryAction() {
  if (!sentTo_) {
    send();
  } else {
    in_.onHaveCode(*sentTo_);
  }
}

void ForgotStep::send() {
  const QString email = email_->text().trimmed();
  if (email.isEmpty()) return;
  QPointer<ForgotStep> self(this);
  run([self, email] { return self->account().recover(email); },
      [self, email]() -> QCoro::Task<> {
        // Keeps the address that was sent, not the field's present text; run() refreshes right
        // after, which shows the notice.
        if (self) self->sentTo_ = email;
        co_return;
      });
}

void ForgotStep::refresh() {
  email_->setFieldEnabled(!busy());
  // A new notice is made only when its text would differ, because each one announces itself to
  // screen readers on creation.
  if (sentTo_ && (!notice_ || notice_->text() != sentCodeNoticeText(*sentTo_))) {
    if (notice_) notice_->deleteLater();
    notice_ = new SheetNotice(AccountGlyphs::done, sentCodeNoticeText(*sentTo_));
    addBleeding(static_cast<QBoxLayout*>(noticeHolder_->layout()), notice_);
  } else if (!sentTo_ && notice_) {
    notice_->deleteLater();
    notice_ = nullptr;
  }
  noticeHolder_->setVisible(sentTo_.has_value());
  showErrorBlock(errors_, [this] { send(); });
  // Busy is tested first. The button gets no callback but stays lit, since SheetPrimaryButton
  // treats busy as active.
  if (busy()) {
    primary_->set(QStringLiteral("Sending…"), {}, true);
  } else if (sentTo_) {
    // Moving on to the code sends nothing here, so it does not depend on idle().
    primary_->set(QStringLiteral("Enter code"), [this] { primaryAction(); }, false);
  } else {
    primary_->set(QStringLiteral("Send code"), when(!email_->text().trimmed().isEmpty() && idle(), [this] { send(); }), false);
  }
  footer_->link()->set(footer_->link()->label(), when(!busy(), [this] { in_.onBack(); }));
}

// Reset password

ResetStep::ResetStep(ProviderContainer& container, ResetStepInputs inputs, QWidget* parent)
    : SheetStep(container, parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("account-reset-step"));
  codeHolder_ = addCodeHolder(column());
  newCodeField();
  password_ = new Za4WellField({.label = QStringLiteral("New password"), .obscure = true,
                                .autofillHints = {QStringLiteral("newPassword")}});
  password_->setOnSubmitted([this](const QString&) { submit(); });
  addWell(column(), {password_}, [this] { changed(); });
  noticeHolder_ = addHolder(column());
  errors_ = addHolder(column());
  primary_ = new SheetPrimaryButton;
  addBleeding(column(), primary_);
  footer_ = new SheetFooter(QStringLiteral("No code?"), QStringLiteral("Send a new code"), {});
  column()->addWidget(footer_);
  refresh();
}

void ResetStep::newCodeField() {
  // A full code waits for the new password.
  code_ = replaceCodeField(codeHolder_, code_, QStringLiteral("reset-code-%1").arg(generation_), held_,
                           [this](bool) { changed(); });
}

bool ResetStep::ready() const { return held_.has_value() && !password_->text().isEmpty(); }

void ResetStep::submit() {
  if (!ready() || !idle()) return;
  last_ = Last::submit;
  // Checked here so that a short password costs no request and the entered code stays in place.
  if (password_->text().size() < kMinPassword) {
    fail();
    return;
  }
  const QString email = in_.email, code = *held_, password = password_->text();
  QPointer<ResetStep> self(this);
  run([self, email, code, password] { return self->account().resetPassword(email, code, password); }, in_.onDone,
      [self](const AccountError& e) {
        // A rejected code is replaced by empty boxes while the new password is kept, so only the
        // code has to be typed again.
        if (!self || (e.kind != AccountErrorKind::codeInvalid && e.kind != AccountErrorKind::codeExpired)) return;
        ++self->generation_;
        self->held_.reset();
        self->newCodeField();
        self->changed();
      });
}

void ResetStep::resend() {
  // As in VerifyStep, asked before the flag is set, because a refused run() would not clear it.
  if (!idle()) return;
  last_ = Last::resend;
  resending_ = true;
  changed();
  const QString email = in_.email;
  QPointer<ResetStep> self(this);
  // There is no separate call for a second code: the same recovery request as in ForgotStep is
  // sent again.
  run([self, email] { return self->account().recover(email); },
      [self]() -> QCoro::Task<> {
        if (!self) co_return;
        self->resending_ = false;
        self->sent_ = true;
        // Digits typed for the earlier code are dropped with their field. No refresh is needed
        // here, as run() does one after this handler.
        ++self->generation_;
        self->held_.reset();
        self->newCodeField();
        co_return;
      },
      [self](const AccountError&) {
        if (!self) return;
        self->resending_ = false;
        // Takes down the notice of an earlier send, so it does not stand next to the error.
        self->sent_ = false;
        self->changed();
      });
}

void ResetStep::refresh() {
  if (code_) {
    code_->setFieldEnabled(!busy());
    code_->setError(error() && (error()->kind == AccountErrorKind::codeInvalid || error()->kind == AccountErrorKind::codeExpired));
  }
  password_->setFieldEnabled(!busy());
  // The address is fixed in this step, so one notice serves repeated sends and is not announced
  // again.
  if (sent_ && !notice_) {
    notice_ = new SheetNotice(AccountGlyphs::done, sentCodeNoticeText(in_.email));
    addBleeding(static_cast<QBoxLayout*>(noticeHolder_->layout()), notice_);
  } else if (!sent_ && notice_) {
    notice_->deleteLater();
    notice_ = nullptr;
  }
  noticeHolder_->setVisible(sent_);
  showErrorBlock(errors_, [this] {
    if (last_ == Last::submit) submit();
    if (last_ == Last::resend) resend();
  });
  // As in VerifyStep, resending_ keeps "Resetting…" and the spinner from showing while only a code
  // is being sent.
  primary_->set(busy() && !resending_ ? QStringLiteral("Resetting…") : QStringLiteral("Reset and sign in"),
                when(ready() && idle(), [this] { submit(); }), busy() && !resending_);
  // This link sends a request, so unlike the other footers it also waits out a rate limit.
  footer_->link()->set(footer_->link()->label(), when(idle(), [this] { resend(); }));
}

void ResetStep::keyPressEvent(QKeyEvent* e) {
  // Enter in the code boxes reaches the step.
  if (isEnter(e)) {
    submit();
    return;
  }
  SheetStep::keyPressEvent(e);
}

// Done

DoneStep::DoneStep(DoneStepInputs inputs, QWidget* parent) : Za4Widget(parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("account-done-step"));
  // Lets the step itself hold the focus, so Enter reaches keyPressEvent() without a button being
  // focused.
  setFocusPolicy(Qt::StrongFocus);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(kSheetBleed, 0, kSheetBleed, 0);  // room for the bleed
  v->setSpacing(8);
  primary_ = new SheetPrimaryButton(in_.fromBackup ? QStringLiteral("Continue to backup") : QStringLiteral("Done"),
                                    in_.onContinue, false);
  addBleeding(v, primary_);
  // Only the way in from backup offers a choice; otherwise notNow_ is not created here.
  if (in_.fromBackup) {
    notNow_ = new SheetQuietButton(QStringLiteral("Not now"), in_.onNotNow);
    addBleeding(v, notNow_);
  }
  // Enter works at once.
  afterNextFrame(this, [this] { setFocus(Qt::OtherFocusReason); });
}

void DoneStep::keyPressEvent(QKeyEvent* e) {
  // Calling an empty std::function throws, so without a callback Enter goes to the base class. The
  // step returns straight after the call, since the callback may close the sheet.
  if (isEnter(e) && in_.onContinue) {
    in_.onContinue();
    return;
  }
  Za4Widget::keyPressEvent(e);
}

// Restore offer

RestoreOfferStep::RestoreOfferStep(RestoreOfferStepInputs inputs, QWidget* parent) : Za4Widget(parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("account-restore-offer-step"));
  setFocusPolicy(Qt::StrongFocus);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(kSheetBleed, 0, kSheetBleed, 0);  // room for the bleed
  v->setSpacing(8);
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(12, 10, 12, 10);
  h->setSpacing(10);
  h->addWidget(new Za4GlyphView(AccountGlyphs::restoreOfferRow, 16, &Za4Colors::text2));
  // A name that is blank after trimming leaves out the " from " part; with a device called
  // "Office" the line ends in " from Office".
  const QString device = in_.deviceName.trimmed();
  // The present time comes from the inputs and not from the clock, so the wording depends only on
  // what was passed in.
  QString text = QStringLiteral("Last backed up ") + backupDate(in_.backedUpAt, in_.now);
  if (!device.isEmpty()) text += QStringLiteral(" from ") + device;
  line_ = new Za4TextView(text, Za4Type::body, &Za4Colors::text);
  line_->setWrap(true);
  h->addWidget(line_, 1);
  auto* well = new Za4Well({row});
  well->addTo(v);
  addBleeding(v, new SheetPrimaryButton(QStringLiteral("Restore library"), in_.onRestore, false));
  addBleeding(v, new SheetQuietButton(QStringLiteral("Not now"), in_.onNotNow));
  auto* foot = note(QStringLiteral("Shows, songs and scripture arrive in seconds. Media downloads behind them."), &Za4Colors::text2);
  foot->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  v->addWidget(foot);
  // During construction the step is not on screen yet, so the focus is taken one frame later;
  // Enter then starts the restore.
  afterNextFrame(this, [this] { setFocus(Qt::OtherFocusReason); });
}

QString RestoreOfferStep::line() const { return line_->text(); }

void RestoreOfferStep::keyPressEvent(QKeyEvent* e) {
  // Guarded like DoneStep: without a callback the key goes to the base class.
  if (isEnter(e) && in_.onRestore) {
    in_.onRestore();
    return;
  }
  Za4Widget::keyPressEvent(e);
}

}  // namespace tivro

#include "moc_account_sheet_steps.cpp"
