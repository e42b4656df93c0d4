#include "features/account/ui/account_setup_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/account/state/account_controller.h"
#include "features/account/ui/account_sheet.h"
#include "features/account/ui/account_sheet_kit.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_views.h"

namespace tivro {
namespace {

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
  h->addStretch(1);
  return row;
}

// A name or an address on one line: the row gives a value only the width it asks for, so a
// wrapping one broke "Ruth Park" after its first word.
Za4TextView* line(const QString& text, Za4Token color = &Za4Colors::text) { return new Za4TextView(text, Za4Type::body, color); }

// The frame keeps the function, and with it the captures, alive until the work ends.
QCoro::Task<> hold(std::function<QCoro::Task<>()> work) { co_await work(); }

void startLogged(const char* event, std::function<QCoro::Task<>()> work) {
  runLogged(hold(std::move(work)), QString::fromLatin1(event));
}

}  // namespace

AccountSetupSection::AccountSetupSection(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container), column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("account-setup-section"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->addStretch(1);
  watch_ = container_.listen(accountControllerProvider, [this](const AccountState&) { rebuild(); });
  rebuild();
}

AccountSetupSection::~AccountSetupSection() = default;

Za4Button* AccountSetupSection::button(const QString& label) const {
  return findChild<Za4Button*>(QStringLiteral("account-section-") + label);
}

void AccountSetupSection::open(int step, std::optional<QString> email) {
  QPointer<AccountSetupSection> self(this);
  startLogged("account.sheetFailed", [self, step, email]() -> QCoro::Task<> {
    if (!self) co_return;
    const AccountSheetOptions options{.email = email, .origin = AccountSheetOrigin::settings, .start = AccountSheetStep(step)};
    co_await showAccountSheet(self, self->container_, options);
  });
}

QCoro::Task<> AccountSetupSection::verifyNow() {
  if (verifying_) co_return;
  QPointer<AccountSetupSection> self(this);
  verifying_ = true;
  verifyError_.clear();
  rebuild();
  const std::optional<AccountError> error = co_await container_.read(accountControllerProvider.controller()).sendVerification();
  if (!self) co_return;
  verifying_ = false;
  const std::optional<AccountSession> session = container_.read(accountControllerProvider).session;
  if (error && (error->kind == AccountErrorKind::offline || error->kind == AccountErrorKind::server)) {
    verifyError_ = accountErrorCopy(*error);
    rebuild();
    co_return;
  }
  rebuild();
  if (!session || session->emailVerified) co_return;
  open(int(AccountSheetStep::verify), session->email);
}

void AccountSetupSection::rebuild() {
  if (content_) content_->deleteLater();
  const AccountState state = container_.read(accountControllerProvider);
  QPointer<AccountSetupSection> self(this);
  QList<QWidget*> rows;
  std::optional<QString> footer;
  if (state.status == AccountStatus::signedIn && state.session) {
    const AccountSession& s = *state.session;
    if (!s.displayName.trimmed().isEmpty()) rows << new Za4FormRow(QStringLiteral("Name"), line(s.displayName.trimmed()));
    rows << new Za4FormRow(QStringLiteral("Email"), line(s.email));
    QList<QWidget*> buttons;
    if (!s.emailVerified) {
      auto* verify = action(QStringLiteral("Verify now"), Za4ButtonKind::prominent, {});
      if (!verifying_) verify->setOnTap([self] {
        if (self) startLogged("account.verifyFailed", [self]() -> QCoro::Task<> {
            if (self) co_await self->verifyNow();
          });
      });
      buttons << verify;
    }
    buttons << action(QStringLiteral("Sign out"), Za4ButtonKind::gray, [self] {
      if (self) startLogged("account.signOutFailed", [self]() -> QCoro::Task<> {
          if (self) co_await self->container_.read(accountControllerProvider.controller()).signOut();
        });
    });
    QWidget* controls = buttonRow(buttons);
    if (!verifyError_.isEmpty()) {
      auto* stack = new QWidget;
      auto* v = new QVBoxLayout(stack);
      v->setContentsMargins(0, 0, 0, 0);
      v->addWidget(controls);
      v->addWidget(new SheetErrorLine(verifyError_));
      controls = stack;
    }
    rows << new Za4FormRow(s.emailVerified ? QStringLiteral("Signed in") : QStringLiteral("Email not verified"), controls);
  } else if (state.status == AccountStatus::needsSignIn) {
    rows << new Za4FormRow(QStringLiteral("Session ended"),
                           buttonRow({action(QStringLiteral("Sign in again"), Za4ButtonKind::prominent, [self, state] {
                             if (self) self->open(int(AccountSheetStep::signIn), state.email);
                           })}));
    footer = QStringLiteral("Your sign-in ended. Sign in again to keep your backup going.");
  } else {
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
  content_ = section;
  column_->insertWidget(0, section);
}

}  // namespace tivro
