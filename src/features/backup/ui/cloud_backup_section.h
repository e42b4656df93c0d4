#pragma once
// The "Cloud backup" card of the setup screens: how the library's backup stands, and every
// backup and restore action (turn on, back up now, restore the church's latest or an earlier
// copy, sign in again, choose which library to keep). On the Data page it is complete; on the
// Account page it shows its status rows and carries the handover choice.
#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/backup/ui/backup_view.h"
#include "platform/state/state.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_widget.h"

class QVBoxLayout;

namespace tivro {

class Za4Button;

enum class CloudBackupPlace { data, account };

class CloudBackupSection : public Za4Widget {
  Q_OBJECT
 public:
  CloudBackupSection(ProviderContainer& container, CloudBackupPlace place, QWidget* parent = nullptr);
  ~CloudBackupSection() override;

  CloudBackupPlace place() const { return place_; }
  bool busy() const { return busy_; }
  bool notBackedUpOpen() const { return notBackedUpOpen_; }
  const std::optional<QString>& actionError() const { return actionError_; }
  Za4SettingsSection* section() const { return section_; }
  // The rows shown now, by object name, in order.
  QStringList rowKeys() const;
  QWidget* row(const QString& key) const;
  // A button shown now, by its label.
  Za4Button* button(const QString& label) const;
  std::optional<QString> footer() const { return footer_; }

 private:
  struct Inputs;
  void rebuild();
  QList<QWidget*> build(const Inputs& in);
  Za4Button* action(const QString& label, int kind, bool enabled, std::function<QCoro::Task<>()> work);
  void guard(std::function<QCoro::Task<>()> work);
  QCoro::Task<> guarded(std::function<QCoro::Task<>()> work);
  QCoro::Task<> turnOn(BackupView shown);
  QCoro::Task<> continueToBackup();
  QCoro::Task<> restoreLatest();

  ProviderContainer& container_;
  CloudBackupPlace place_;
  bool busy_ = false;
  bool notBackedUpOpen_ = true;
  std::optional<QString> actionError_;
  std::optional<QString> footer_;
  QVBoxLayout* column_;
  QPointer<Za4SettingsSection> section_;
  std::vector<ProviderSubscription> watches_;
};

// Turns backup on for this computer's library and answers what came of it with a dialog; gives
// the error text to show, if any.
QCoro::Task<std::optional<QString>> turnOnCloudBackup(QWidget* context, ProviderContainer& container);

}  // namespace tivro
