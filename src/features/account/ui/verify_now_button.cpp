#include "features/account/ui/verify_now_button.h"

#include <QPointer>
#include <QVBoxLayout>

#include "features/account/state/account_controller.h"
#include "features/account/ui/account_sheet.h"
#include "features/account/ui/account_sheet_kit.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_button.h"

namespace tivro {

VerifyNowButton::VerifyNowButton(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      column_(new QVBoxLayout(this)),
      button_(new Za4Button(QStringLiteral("Verify now"), Za4ButtonKind::prominent, Za4ControlSize::medium)) {
  setObjectName(QStringLiteral("verify-now"));
  button_->setObjectName(QStringLiteral("verify-now-button"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(6);
  column_->addWidget(button_, 0, Qt::AlignLeft);
  refresh();
}

QString VerifyNowButton::errorText() const { return error_ ? error_->text() : QString(); }

void VerifyNowButton::refresh() {
  if (working_) {
    button_->setOnTap({});
    return;
  }
  button_->setOnTap([self = QPointer<VerifyNowButton>(this)] {
    if (self) runLogged(self->verify(), QStringLiteral("account.verifyFailed"));
  });
}

QCoro::Task<> VerifyNowButton::verify() {
  if (working_) co_return;
  QPointer<VerifyNowButton> self(this);
  working_ = true;
  if (error_) {
    error_->deleteLater();
    error_ = nullptr;
  }
  refresh();
  const std::optional<AccountError> error = co_await container_.read(accountControllerProvider.controller()).sendVerification();
  if (!self) co_return;
  working_ = false;
  refresh();
  if (error && (error->kind == AccountErrorKind::offline || error->kind == AccountErrorKind::server)) {
    error_ = new SheetErrorLine(accountErrorCopy(*error));
    column_->addWidget(error_);
    co_return;
  }
  const std::optional<AccountSession> session = container_.read(accountControllerProvider).session;
  if (!session || session->emailVerified) co_return;
  const AccountSheetOptions options{.email = session->email, .origin = AccountSheetOrigin::settings, .start = AccountSheetStep::verify};
  co_await showAccountSheet(this, container_, options);
}

}  // namespace tivro
