#pragma once
// One modal sheet that takes a user through signing in, creating an account, confirming the
// e-mail with a 6-digit code and resetting a forgotten password, and ends by confirming the
// sign-in or, when the church has a cloud copy this computer lacks, by offering to restore it.
#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/account/state/restore_offers.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

class QVBoxLayout;

namespace tivro {

class Za4Switcher;
class Za4TextView;
class Za4Sheet;
struct AccountSession;

enum class AccountSheetStep { signIn, create, verify, forgot, reset, done };
enum class AccountSheetOrigin { settings, backup };
enum class AccountSheetResult { continueToBackup, restoring, notNow, dismissed };

struct AccountSheetOptions {
  std::optional<QString> email = std::nullopt;
  AccountSheetOrigin origin = AccountSheetOrigin::settings;
  AccountSheetStep start = AccountSheetStep::signIn;
};

class AccountSheet : public Za4Widget {
  Q_OBJECT
 public:
  AccountSheet(ProviderContainer& container, AccountSheetOptions options, QWidget* parent = nullptr);
  ~AccountSheet() override;

  AccountSheetStep step() const { return step_; }
  bool hasOffer() const { return offer_.has_value(); }
  bool isFinishing() const { return finishing_; }
  bool isClosed() const { return closed_; }
  QString title() const;
  QString subtitle() const;
  QWidget* stepView() const { return stepView_; }
  // Pops the sheet with `result` once; later calls do nothing.
  void close(std::optional<AccountSheetResult> result);
  // Wires the card's close button, Escape and the scrim to close().
  void attach(Za4Sheet* sheet);
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;

 private:
  void go(AccountSheetStep step);
  QCoro::Task<> toDone();
  void restore();
  void rebuild();
  void refreshTexts();
  QWidget* buildStep();
  QString doneLine() const;
  QString offerLine() const;
  QString verifyEmail() const;
  std::optional<AccountSession> session() const;

  ProviderContainer& container_;
  AccountSheetOrigin origin_;
  AccountSheetStep step_;
  QString email_;
  QString name_;
  QString password_;  // only while the sheet is open, for the verify step's new code
  bool viaRegistration_ = false;
  std::optional<AccountRestoreOffer> offer_;
  bool finishing_ = false;
  bool closed_ = false;
  QPointer<Za4Sheet> sheet_;
  QVBoxLayout* column_;
  QWidget* plainHeader_;
  Za4TextView* title_;
  Za4TextView* subtitle_;
  QWidget* doneHeader_;
  Za4TextView* doneTitle_;
  Za4TextView* doneLine_;
  class Badge;
  Badge* badge_;
  Za4Switcher* switcher_;
  QPointer<QWidget> stepView_;
  ProviderSubscription accountWatch_;
};

// Shows the sheet over `context`'s window; completes with how it closed (dismissed when by its
// close button, Escape or a click outside).
QCoro::Task<AccountSheetResult> showAccountSheet(QWidget* context, ProviderContainer& container,
                                                 AccountSheetOptions options = {});

}  // namespace tivro
