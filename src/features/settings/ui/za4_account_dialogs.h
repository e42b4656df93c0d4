#pragma once
// The Account page's three dialogs: signing out of this computer (and, for a church library
// whose backup is current, removing it from here at the same time), changing the password and
// deleting the account. None can be closed while its request runs.
#include "features/account/ui/account_sheet_kit.h"
#include "features/account/models/account_error.h"
#include "features/account/state/account_controller.h"
#include "features/backup/state/backup_engine.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tivro {

class Za4Button;
class Za4ChoiceRow;
class Za4Route;
class Za4WellField;

// "Ruth Park · ruth@grace.example", the e-mail alone without a name; signed out, the last e-mail.
QString accountIdentityLine(const AccountState& state);
// The active church library when the registry holds at least two libraries, else none.
std::optional<QString> signOutDeletableWorkspaceId(const LibraryRegistryState& registry);
// "Grace's library" for a labelled church library, else "This library".
QString signOutLibraryName(const LibraryRegistryState& registry);
// "Up to date", or "Backed up " and when, " · up to date".
QString signOutBackedUpLine(const BackupEngineState& state, const QString& workspaceId, qint64 nowMs);

enum class SignOutDeletionRefusal { onAir, backupNotUpToDate };
// Deletes a church library from this computer. Answers the refusal when it would not, none when
// it deleted; any other failure throws.
using SignOutLibraryDeletion = std::function<QCoro::Task<std::optional<SignOutDeletionRefusal>>(QString workspaceId)>;
SignOutLibraryDeletion makeSignOutLibraryDeletion(Ref& ref);
extern const Provider<SignOutLibraryDeletion> signOutLibraryDeletionProvider;

// The backup engine's state as the sign-out dialog follows it.
extern const Provider<BackupEngineState> signOutBackupStateProvider;

// The body of the sign-out dialog; it follows the on-air state, the backup and the registry.
class Za4SignOutDialog : public Za4Widget {
  Q_OBJECT
 public:
  Za4SignOutDialog(ProviderContainer& container, Za4Button* primary, Za4Button* cancel, QWidget* parent = nullptr);
  ~Za4SignOutDialog() override;

  bool isBusy() const { return busy_; }
  bool deleteSelected() const { return deleteSelected_; }
  bool deletionPossible() const;
  bool deleteInForce() const { return deletionPossible() && deleteSelected_; }
  std::optional<QString> error() const { return error_; }
  Za4ChoiceRow* keepRow() const { return keep_; }
  Za4ChoiceRow* deleteRow() const { return delete_; }
  QString cardTitle() const;
  Za4Button* backUpButton() const { return backUp_; }
  Za4Button* primaryButton() const { return primary_; }
  QCoro::Task<> signOut();
  QCoro::Task<> backUpNow();

 private:
  void sync();
  std::optional<QString> deletableId() const;
  bool onAir() const;
  bool deletionAllowed() const;

  ProviderContainer& container_;
  Za4Button* primary_;
  Za4Button* cancel_;
  QWidget* content_ = nullptr;
  Za4ChoiceRow* keep_ = nullptr;
  Za4ChoiceRow* delete_ = nullptr;
  Za4Button* backUp_ = nullptr;
  bool deleteSelected_ = false;
  bool busy_ = false;
  bool signingOut_ = false;
  bool backingUp_ = false;
  std::optional<QString> error_;
  std::vector<ProviderSubscription> watches_;
};

// The body of the change-password and delete-account dialogs: two fields, a rule, the error.
class Za4AccountFieldsDialog : public Za4Widget {
  Q_OBJECT
 public:
  enum class Kind { changePassword, deleteAccount };
  Za4AccountFieldsDialog(ProviderContainer& container, Kind kind, Za4Button* primary, Za4Button* cancel,
                         QWidget* parent = nullptr);

  Za4WellField* firstField() const { return first_; }
  Za4WellField* secondField() const { return second_; }
  bool isReady() const;
  bool isBusy() const { return busy_; }
  std::optional<QString> error() const { return error_; }
  bool ruleMet() const;
  QCoro::Task<> submit();

 private:
  void sync();
  ProviderContainer& container_;
  Kind kind_;
  Za4Button* primary_;
  Za4Button* cancel_;
  Za4WellField* first_;
  Za4WellField* second_;
  QWidget* rule_ = nullptr;
  QWidget* errorLine_ = nullptr;
  bool busy_ = false;
  std::optional<QString> error_;
};

// Each shows its dialog over `context`'s window and ends when it closes.
QCoro::Task<> showSignOutDialog(QWidget* context, ProviderContainer& container);
QCoro::Task<> showChangePasswordDialog(QWidget* context, ProviderContainer& container);
QCoro::Task<> showDeleteAccountDialog(QWidget* context, ProviderContainer& container);
// The routes of the three, for callers that drive them.
Za4Route* openSignOutDialog(QWidget* context, ProviderContainer& container);
Za4Route* openAccountFieldsDialog(QWidget* context, ProviderContainer& container, Za4AccountFieldsDialog::Kind kind);

}  // namespace tivro
