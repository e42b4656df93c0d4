/*
 * Declares the step widgets of a sheet that leads a user through signing in, proving an address or
 * choosing a new password. A step receives its starting values and its exits in an inputs struct
 * and hands control back through those callbacks, so no step here names another one. The five
 * forms build on SheetStep, take a ProviderContainer and override refresh(); the closing two build
 * on Za4Widget and take inputs only. The accessors hand out raw child pointers, some of which
 * start as null. The QCoro task type and ProviderContainer reach this header through
 * account_sheet_kit.h.
 */
#pragma once
// The views the account sheet shows in turn: the five forms that talk to the service (sign in,
// create account, verify e-mail, forgot password, reset password), and at the end the done
// step or the restore offer.
#include <QDateTime>

#include "features/account/ui/account_sheet_kit.h"

class QKeyEvent;

namespace tivro {

// Forward declarations are enough because this header only stores and returns pointers to these
// widgets; code that calls into one has to include its own header.
class Za4CodeField;
class Za4GlyphView;
class Za4TextView;
class Za4WellField;

using AwaitedAction = std::function<QCoro::Task<>()>;

struct SignInStepInputs {
  QString initialEmail;
  std::function<void(QString)> onForgot;
  std::function<void()> onCreate;
  // Returns a task rather than void, so the step is able to await what follows, which the plain
  // onCreate callback does not allow.
  AwaitedAction onDone;
};

class SignInStep : public SheetStep {
  Q_OBJECT
 public:
  SignInStep(ProviderContainer& container, SignInStepInputs inputs, QWidget* parent = nullptr);
  Za4WellField* emailField() const { return email_; }
  Za4WellField* passwordField() const { return password_; }
  SheetPrimaryButton* primary() const { return primary_; }
  SheetLink* forgotLink() const { return forgot_; }
  SheetFooter* footer() const { return footer_; }
  void submit();

 protected:
  void refresh() override;

 private:
  bool filled() const;
  SignInStepInputs in_;
  // These pointers have no initial value, so the constructor has to assign them before refresh(),
  // filled() or an accessor reads one.
  Za4WellField* email_;
  Za4WellField* password_;
  SheetLink* forgot_;
  QWidget* errors_;
  SheetPrimaryButton* primary_;
  SheetFooter* footer_;
};

struct CreateStepInputs {
  QString initialName;
  QString initialEmail;
  std::function<void()> onSignIn;
  std::function<void(QString name, QString email, QString password)> onCreated;
};

class CreateStep : public SheetStep {
  Q_OBJECT
 public:
  CreateStep(ProviderContainer& container, CreateStepInputs inputs, QWidget* parent = nullptr);
  Za4WellField* nameField() const { return name_; }
  Za4WellField* emailField() const { return email_; }
  Za4WellField* passwordField() const { return password_; }
  SheetPrimaryButton* primary() const { return primary_; }
  bool longEnough() const;
  void submit();

 protected:
  void refresh() override;

 private:
  bool filled() const;
  CreateStepInputs in_;
  Za4WellField* name_;
  Za4WellField* email_;
  Za4WellField* password_;
  Za4GlyphView* mark_;
  QWidget* errors_;
  SheetPrimaryButton* primary_;
  SheetFooter* footer_;
};

struct VerifyStepInputs {
  QString email;
  bool viaRegistration = false;
  // No password and an empty password are different states here, so a check has to look at the
  // optional itself before the text.
  std::optional<QString> password;
  std::function<void()> onUseDifferentEmail;  // only after an account creation in the sheet
  AwaitedAction onDone;
};

class VerifyStep : public SheetStep {
  Q_OBJECT
 public:
  static constexpr int kResendSeconds = 45;
  VerifyStep(ProviderContainer& container, VerifyStepInputs inputs, QWidget* parent = nullptr);
  Za4CodeField* codeField() const { return code_; }
  SheetPrimaryButton* primary() const { return primary_; }
  SheetLink* resendLink() const { return resend_; }
  SheetLink* differentEmailLink() const { return different_; }
  int resendCountdown() const { return countdown_; }
  bool viaRegistration() const;
  // Returns neither a result nor a task, and the same goes for resend(), so a caller learns the
  // outcome only from the step's state or its callbacks.
  void verify();
  void resend();

 protected:
  void refresh() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  enum class Last { none, verify, resend };
  void startResend();
  void resetCode();
  void placeCodeField();
  VerifyStepInputs in_;
  int generation_ = 0;
  std::optional<QString> held_;
  // The count begins at the full 45 rather than at zero, so resendCountdown() reports 45 until
  // something changes it.
  int countdown_ = kResendSeconds;
  TimerHandle resendTimer_;
  bool resending_ = false;
  bool signedInForResend_ = false;
  Last last_ = Last::none;
  QWidget* codeHolder_;
  // Null until a field is assigned, unlike codeHolder_, which has no initial value at all;
  // codeField() passes that null on unchecked.
  Za4CodeField* code_ = nullptr;
  QWidget* errors_;
  SheetPrimaryButton* primary_;
  SheetLink* resend_;
  // Starts as null, so a caller of differentEmailLink() has to allow for a step that has no such
  // link.
  SheetLink* different_ = nullptr;
};

struct ForgotStepInputs {
  QString initialEmail;
  std::function<void()> onBack;
  std::function<void(QString)> onHaveCode;
};

QString sentCodeNoticeText(const QString& email);

class ForgotStep : public SheetStep {
  Q_OBJECT
 public:
  ForgotStep(ProviderContainer& container, ForgotStepInputs inputs, QWidget* parent = nullptr);
  Za4WellField* emailField() const { return email_; }
  SheetPrimaryButton* primary() const { return primary_; }
  // The reference points into the step: it shows later changes and must not outlive the widget.
  // Copy the optional to keep a value.
  const std::optional<QString>& sentTo() const { return sentTo_; }
  SheetNotice* notice() const { return notice_; }
  void primaryAction();
  void send();

 protected:
  void refresh() override;

 private:
  ForgotStepInputs in_;
  std::optional<QString> sentTo_;
  Za4WellField* email_;
  QWidget* noticeHolder_;
  SheetNotice* notice_ = nullptr;
  QWidget* errors_;
  SheetPrimaryButton* primary_;
  SheetFooter* footer_;
};

struct ResetStepInputs {
  QString email;
  AwaitedAction onDone;
};

class ResetStep : public SheetStep {
  Q_OBJECT
 public:
  ResetStep(ProviderContainer& container, ResetStepInputs inputs, QWidget* parent = nullptr);
  Za4CodeField* codeField() const { return code_; }
  Za4WellField* passwordField() const { return password_; }
  SheetPrimaryButton* primary() const { return primary_; }
  SheetFooter* footer() const { return footer_; }
  SheetNotice* notice() const { return notice_; }
  bool ready() const;
  void submit();
  void resend();

 protected:
  void refresh() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Separate from the enum of the same name in VerifyStep, so values of the two cannot be mixed.
  enum class Last { none, submit, resend };
  void newCodeField();
  ResetStepInputs in_;
  int generation_ = 0;
  std::optional<QString> held_;
  bool sent_ = false;
  bool resending_ = false;
  Last last_ = Last::none;
  QWidget* codeHolder_;
  Za4CodeField* code_ = nullptr;
  Za4WellField* password_;
  QWidget* noticeHolder_;
  SheetNotice* notice_ = nullptr;
  QWidget* errors_;
  SheetPrimaryButton* primary_;
  SheetFooter* footer_;
};

struct DoneStepInputs {
  bool fromBackup = false;
  std::function<void()> onContinue;
  std::function<void()> onNotNow;
};

class DoneStep : public Za4Widget {
  Q_OBJECT
 public:
  explicit DoneStep(DoneStepInputs inputs, QWidget* parent = nullptr);
  SheetPrimaryButton* primary() const { return primary_; }
  // May return null, because notNow_ starts that way while primary_ relies on the constructor.
  SheetQuietButton* notNow() const { return notNow_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  DoneStepInputs in_;
  SheetPrimaryButton* primary_;
  SheetQuietButton* notNow_ = nullptr;
};

struct RestoreOfferStepInputs {
  QString deviceName;
  QDateTime backedUpAt;
  // The caller supplies the current time next to backedUpAt, so both can be fixed to known values.
  QDateTime now;
  std::function<void()> onRestore;
  std::function<void()> onNotNow;
};

class RestoreOfferStep : public Za4Widget {
  Q_OBJECT
 public:
  explicit RestoreOfferStep(RestoreOfferStepInputs inputs, QWidget* parent = nullptr);
  QString line() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  RestoreOfferStepInputs in_;
  Za4TextView* line_;
};

}  // namespace tivro
