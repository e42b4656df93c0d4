/*
 * Builds the account rows of the setup page from the account state and builds them anew on each
 * change the subscription reports. rebuild() chooses between the identity with sign-out, a prompt
 * to sign in again, and the sign-in and create buttons. The supplied card and the verify button
 * are moved from the old content into the new one instead of being made again. Taps start
 * coroutines through startLogged(), and their callbacks hold a QPointer, since the section may be
 * gone by the time they run.
 */
#include "features/account/ui/account_setup_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/account/state/account_controller.h"
#include "features/account/ui/account_sheet.h"
#include "features/account/ui/account_sheet_kit.h"
#include "features/account/ui/verify_now_button.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

// The label is also part of the object name that button() searches by, so a changed label changes
// what button() must be asked for.
Za4Button* action(const QString& label, Za4ButtonKind kind, std::function<void()> onTap) {
  auto* b = new Za4Button(label, kind, Za4ControlSize::medium);
  b->setObjectName(QStringLiteral("account-section-") + label);
  b->setOnTap(std::move(onTap));
  return b;
}

QWidget* buttonRow(QList<QWidget*> items) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  for (QWidget* w : items) h->addWidget(w);
  // The stretch takes the spare width, so the buttons stay together at the start of the row.
  h->addStretch(1);
  return row;
}

// A name or an address on one line: the row gives a value only the width it asks for, so a
// wrapping one broke "Ruth Park" after its first word.
Za4TextView* line(const QString& text, Za4Token color = &Za4Colors::text) { return new Za4TextView(text, Za4Type::body, color); }

// The frame keeps the function, and with it the captures, alive until the work ends.
QCoro::Task<> hold(std::function<QCoro::Task<>()> work) { co_await work(); }

// Moves the work into hold() before it starts: a coroutine lambda reads its captures from the
// lambda object, which would otherwise be gone after the first suspension.
void startLogged(const char* event, std::function<QCoro::Task<>()> work) {
  runLogged(hold(std::move(work)), QString::fromLatin1(event));
}

}  // namespace

AccountSetupSection::AccountSetupSection(ProviderContainer& container, QWidget* parent, std::function<QWidget*()> signedInCard)
    : Za4Widget(parent), container_(container), makeCard_(std::move(signedInCard)), column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("account-setup-section"));
  column_->setContentsMargins(0, 0, 0, 0);
  // The stretch stays last: rebuild() inserts the content at index 0, above it, which keeps the
  // rows at the top.
  column_->addStretch(1);
  watch_ = container_.listen(accountControllerProvider, [this](const AccountState&) { rebuild(); });
  rebuild();
}

AccountSetupSection::~AccountSetupSection() = default;

Za4Button* AccountSetupSection::button(const QString& label) const {
  return findChild<Za4Button*>(QStringLiteral("account-section-") + label);
}

// Also empty while there is no verify button.
QString AccountSetupSection::verifyError() const { return verify_ ? verify_->errorText() : QString(); }

// `step` is the number of an AccountSheetStep and is cast back below. With no email, the sheet's
// sign-in step falls back to the last known address in the account state.
void AccountSetupSection::open(int step, std::optional<QString> email) {
  QPointer<AccountSetupSection> self(this);
  startLogged("account.sheetFailed", [self, step, email]() -> QCoro::Task<> {
    if (!self) co_return;
    const AccountSheetOptions options{.email = email, .origin = AccountSheetOrigin::settings, .start = AccountSheetStep(step)};
    co_await showAccountSheet(self, self->container_, options);
  });
}

void AccountSetupSection::rebuild() {
  // The card and "Verify now" outlive a rebuild (a token refresh changes the account state),
  // so their own state and work in progress stay.
  for (QWidget* kept : {card_.data(), static_cast<QWidget*>(verify_.data())}) {
    // Has to happen before the old content goes: as its descendants, both would be destroyed with
    // it.
    if (kept) kept->setParent(this);
  }
  // Deferred, since a tap on a button inside this content can set off the state change that leads
  // here.
  if (content_) content_->deleteLater();
  const AccountState state = container_.read(accountControllerProvider);
  QPointer<AccountSetupSection> self(this);
  QList<QWidget*> sections;
  // Both are checked before the session is used; signedIn without a session would fall through to
  // the plain sign-in rows.
  if (state.status == AccountStatus::signedIn && state.session) {
    const AccountSession& s = *state.session;
    QList<QWidget*> identity;
    // A name of spaces alone gets no row; " Ruth " is shown as "Ruth".
    if (!s.displayName.trimmed().isEmpty()) identity << new Za4FormRow(QStringLiteral("Name"), line(s.displayName.trimmed()));
    identity << new Za4FormRow(QStringLiteral("Email"), line(s.email));
    if (!s.emailVerified) {
      // Made only when none is alive, so a rebuild during a running verification reuses the same
      // button.
      if (!verify_) verify_ = new VerifyNowButton(container_);
      identity << new Za4FormRow(QStringLiteral("Email not verified"), verify_);
    } else if (verify_) {
      verify_->deleteLater();
    }
    sections << new Za4SettingsSection(QStringLiteral("Account"), identity);
    // The factory is optional, and without it no card appears. The QPointer empties itself when
    // the card is deleted, after which the factory is asked again.
    if (!card_ && makeCard_) card_ = makeCard_();
    if (card_) sections << card_;
    auto* signOut = action(QStringLiteral("Sign out"), Za4ButtonKind::gray, [self] {
      if (self) startLogged("account.signOutFailed", [self]() -> QCoro::Task<> {
          if (self) co_await self->container_.read(accountControllerProvider.controller()).signOut();
        });
    });
    sections << new Za4SettingsSection(QStringLiteral("Sign-in"), {new Za4FormRow(QStringLiteral("Signed in"), buttonRow({signOut}))});
  } else {
    // Without a session the kept widgets are released instead of being moved on.
    for (QWidget* gone : {card_.data(), static_cast<QWidget*>(verify_.data())}) {
      if (gone) gone->deleteLater();
    }
    QList<QWidget*> rows;
    std::optional<QString> footer;
    if (state.status == AccountStatus::needsSignIn) {
      rows << new Za4FormRow(QStringLiteral("Session ended"),
                             buttonRow({action(QStringLiteral("Sign in again"), Za4ButtonKind::prominent, [self, state] {
                               // `state` is captured by value, so the sheet opens with the address
                               // known when this row was built.
                               if (self) self->open(int(AccountSheetStep::signIn), state.email);
                             })}));
      footer = QStringLiteral("Your sign-in ended. Sign in again to keep your backup going.");
    } else {
      // While the stored sign-in is still being read the buttons are shown but get no tap handler,
      // as it isn't known yet whether signing in is needed.
      const bool restoring = state.status == AccountStatus::restoring;
      auto* signIn = action(QStringLiteral("Sign in"), Za4ButtonKind::prominent, {});
      auto* create = action(QStringLiteral("Create account"), Za4ButtonKind::gray, {});
      if (!restoring) {
        signIn->setOnTap([self] {
          if (self) self->open(int(AccountSheetStep::signIn), std::nullopt);
        });
        create->setOnTap([self] {
          if (self) self->open(int(AccountSheetStep::create), std::nullopt);
        });
      }
      rows << new Za4FormRow(QStringLiteral("Account"), buttonRow({signIn, create}));
      footer = QStringLiteral("Tivro works without an account. An account keeps a backup of your library.");
    }
    auto* section = new Za4SettingsSection(QStringLiteral("Account"), rows);
    section->setFooter(footer);
    sections << section;
  }
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(20);
  // Adding a section to the layout also reparents it, which moves the card from this widget into
  // the new content.
  for (QWidget* w : sections) v->addWidget(w);
  content_ = content;
  column_->insertWidget(0, content);
  // setParent() hides a widget, so one that was moved stays invisible until it is shown
  // explicitly.
  for (QWidget* kept : {card_.data(), static_cast<QWidget*>(verify_.data())}) {
    if (kept) kept->show();
  }
}

}  // namespace tivro
