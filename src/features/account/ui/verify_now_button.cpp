/*
 * Runs the "Verify now" action as one coroutine, press(), which asks the account controller to
 * send the message and then decides between doing nothing, showing an error and opening the sheet.
 * The members busy_ and error_ hold the state, and sync() rebuilds the tap handler and the error
 * line from them, so it has to follow each change to either.
 */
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
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-account-verify"));
  setMaximumWidth(260);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  button_ = new Za4Button(QStringLiteral("Verify now"), Za4ButtonKind::prominent, Za4ControlSize::medium);
  button_->setObjectName(QStringLiteral("za4-account-Verify now"));
  column->addWidget(button_, 0, Qt::AlignRight);
  // Must come after button_ is created, since sync() uses it without a null check.
  sync();
}

void VerifyNowButton::sync() {
  if (busy_) {
    button_->setOnTap({});
  } else {
    button_->setOnTap([self = QPointer<VerifyNowButton>(this)] {
      if (self) runLogged(self->press(), QStringLiteral("account.verifyFailed"));
    });
  }
  if (errorLine_) {
    // deleteLater() only acts once control returns to the event loop, so the old line is hidden
    // first to keep it from showing beside a new one.
    errorLine_->hide();
    errorLine_->deleteLater();
    errorLine_ = nullptr;
  }
  if (error_) {
    errorLine_ = new SheetErrorLine(*error_);
    errorLine_->setObjectName(QStringLiteral("za4-account-verify-error"));
    static_cast<QVBoxLayout*>(layout())->addWidget(errorLine_, 0, Qt::AlignRight);
  }
}

QCoro::Task<> VerifyNowButton::press() {
  if (busy_) co_return;
  QPointer<VerifyNowButton> self(this);
  ProviderContainer* c = &container_;
  busy_ = true;
  error_.reset();
  sync();
  const std::optional<AccountError> answer = co_await c->read(accountControllerProvider.controller()).sendVerification();
  // The widget may have been destroyed during the await, so no member may be touched before this
  // check.
  if (!self) co_return;
  busy_ = false;
  sync();
  const AccountState state = c->read(accountControllerProvider);
  if (!state.session || state.session->emailVerified) co_return;
  if (answer && answer->kind == AccountErrorKind::alreadyVerified) co_return;
  if (answer && (answer->kind == AccountErrorKind::offline || answer->kind == AccountErrorKind::server)) {
    error_ = accountDialogErrorCopy(*answer);
    sync();
    co_return;
  }
  // Reached on success, but also on an error kind not handled above, so such an error still leads
  // to the code step.
  const AccountSheetOptions options{.email = state.session->email, .origin = AccountSheetOrigin::settings,
                                    .start = AccountSheetStep::verify};
  co_await showAccountSheet(this, *c, options);
}

}  // namespace tivro

#include "moc_verify_now_button.cpp"
