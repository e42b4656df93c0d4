#pragma once
// What the cloud backup card shows, folded from the account, the backup engine, the restore
// side and the air: one of a closed set of view states, each with the few facts it needs, plus
// four facts every state carries. Pure: the provider recomputes it whenever an input changes.
#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "features/account/state/account_controller.h"
#include "features/backup/models/backup_sync.h"
#include "features/backup/state/restore_controller.h"
#include "features/backup/state/restore_state_provider.h"
#include "features/output_management/state/anything_on_air_provider.h"

namespace tivro {

// A local time and the computer it concerns.
struct BackupWhenFrom {
  QDateTime at;
  QString device;
  bool operator==(const BackupWhenFrom&) const = default;
};

struct BackupNotBackedUpItem {
  qint64 bytes = 0;
  QString name;
  // Left out because the cloud storage is full (not a file that is missing or was refused).
  bool overLimit = true;
  bool operator==(const BackupNotBackedUpItem&) const = default;
};

namespace backup_view {
struct SignedOut {
  bool operator==(const SignedOut&) const = default;
};
struct SessionEnded {
  bool operator==(const SessionEnded&) const = default;
};
struct Unverified {
  QString email;
  bool operator==(const Unverified&) const = default;
};
struct Restoring {
  bool saving = false;
  bool textDone = false;
  int mediaDone = 0;
  int mediaTotal = 0;
  std::optional<QString> fromDevice{};
  std::optional<QDateTime> fromTime{};
  bool operator==(const Restoring&) const = default;
};
struct BackupOff {
  bool operator==(const BackupOff&) const = default;
};
struct HandoverPaused {
  std::optional<QDateTime> lastBackup{};
  bool operator==(const HandoverPaused&) const = default;
};
struct PausedLive {
  std::optional<QDateTime> lastBackup{};
  bool operator==(const PausedLive&) const = default;
};
struct PausedOffline {
  std::optional<QDateTime> lastBackup{};
  bool operator==(const PausedOffline&) const = default;
};
struct FirstBackup {
  bool operator==(const FirstBackup&) const = default;
};
struct BackingUp {
  int progressDone = 0;
  int progressTotal = 0;
  std::optional<qint64> usedBytes{};
  std::optional<qint64> storageLimitBytes{};
  bool operator==(const BackingUp&) const = default;
};
struct OverStorage {
  std::optional<QDateTime> lastBackup{};
  qint64 usedBytes = 0;
  qint64 storageLimitBytes = 0;
  std::vector<BackupNotBackedUpItem> notBackedUp{};  // largest first
  bool operator==(const OverStorage&) const = default;
};
struct UpToDate {
  QDateTime lastBackup;
  std::optional<qint64> usedBytes{};
  std::optional<qint64> storageLimitBytes{};
  bool operator==(const UpToDate&) const = default;
};
struct ChangesPending {
  QDateTime lastBackup;
  std::optional<qint64> usedBytes{};
  std::optional<qint64> storageLimitBytes{};
  bool operator==(const ChangesPending&) const = default;
};
}  // namespace backup_view

using BackupViewState =
    std::variant<backup_view::SignedOut, backup_view::SessionEnded, backup_view::Unverified, backup_view::Restoring,
                 backup_view::BackupOff, backup_view::HandoverPaused, backup_view::PausedLive,
                 backup_view::PausedOffline, backup_view::FirstBackup, backup_view::BackingUp,
                 backup_view::OverStorage, backup_view::UpToDate, backup_view::ChangesPending>;

struct BackupView {
  BackupViewState state{};
  std::optional<BackupWhenFrom> updatedFrom{};  // where this computer's library was last restored from
  std::optional<BackupWhenFrom> handover{};     // a newer copy made on another computer
  std::optional<RestoreWaitReason> waiting{};   // why a restore operation waits
  std::optional<QString> error{};               // the last restore error, as a sentence

  bool operator==(const BackupView&) const = default;
  template <class S>
  bool is() const {
    return std::holds_alternative<S>(state);
  }
  template <class S>
  const S* as() const {
    return std::get_if<S>(&state);
  }
  // "SignedOut", "UpToDate" and the like.
  QString stateName() const;
  QString toString() const;
};

// The sentence the backup card shows for a failed restore operation.
QString restoreErrorLine(const RestoreError& error);

BackupView backupViewOf(const AccountState& account, const BackupEngineState& engine, bool anythingOnAir,
                        const RestoreState& restore);

extern const Provider<BackupView> backupViewProvider;

}  // namespace tivro
