/*
 * Folds the account, the backup engine, the on-air flag and the restore side into one value for
 * the backup card. backupViewOf converts times and error text first, then passes them to
 * chooseState, whose checks run in order of precedence: the first match wins, and later checks
 * rely on what earlier ones ruled out. The provider at the end reruns the fold when a watched
 * input changes, and nothing is kept between calls.
 */
#include "features/backup/ui/backup_view.h"

#include <algorithm>

#include "features/account/models/backup_formats.h"

namespace tivro {
namespace {

namespace V = backup_view;

struct StorageFigures {
  std::optional<qint64> used;
  std::optional<qint64> limit;
};

// Gives both figures or neither: without a server status, or with a limit of zero or less, the
// used bytes are dropped too.
StorageFigures storageOf(const BackupEngineState& engine) {
  if (engine.serverStatus && engine.serverStatus->storageLimitBytes > 0) {
    return {engine.serverStatus->usedBytes, engine.serverStatus->storageLimitBytes};
  }
  return {};
}

// The order of the checks is the rule. Account trouble hides everything else, a running restore
// hides the engine's state, and some later lines dereference values that earlier returns have
// proved present. Moving a check can change what the card says or read an empty optional.
BackupViewState chooseState(const AccountState& account, const BackupEngineState& engine, bool anythingOnAir,
                            const RestoreState& restore, const std::optional<QDateTime>& lastBackup,
                            const std::optional<BackupWhenFrom>& handover) {
  const std::optional<BackupPauseReason> pause = engine.pauseReason;
  // A signedIn account without a session counts as signed out, while needsSignIn passes through
  // whether or not it has one.
  if ((account.status != AccountStatus::signedIn || !account.session) && account.status != AccountStatus::needsSignIn) {
    return V::SignedOut{};
  }
  if (account.status == AccountStatus::needsSignIn || pause == BackupPauseReason::signedOut) return V::SessionEnded{};
  // The session is present here, because needsSignIn has already returned and so has signedIn
  // without a session.
  if (!account.session->emailVerified || pause == BackupPauseReason::unverified) {
    return V::Unverified{account.session->email};
  }
  // Tested before workspaceId, so a running restore shows its progress even where the engine has
  // no workspace yet.
  if (restore.running) {
    V::Restoring r{.saving = *restore.running == RestoreOperation::keepMine || *restore.running == RestoreOperation::replaceCloud,
                   .textDone = restore.textDone,
                   .mediaDone = restore.mediaDone,
                   .mediaTotal = restore.mediaTotal};
    // The source is filled in for restoreLatest from the offer and for useNewer from the handover.
    // Other operations leave both fields empty.
    if (*restore.running == RestoreOperation::restoreLatest && restore.offer) {
      r.fromDevice = restore.offer->head.deviceName;
      r.fromTime = backupLocalTime(restore.offer->head.createdAtEpochMs);
    } else if (*restore.running == RestoreOperation::useNewer && handover) {
      r.fromDevice = handover->device;
      r.fromTime = handover->at;
    }
    return r;
  }
  if (!engine.workspaceId) return V::BackupOff{};
  if (engine.status == BackupEngineStatus::handoverNeeded) return V::HandoverPaused{lastBackup};
  // Being on air is not enough by itself: an engine that is neither paused for it nor backing up
  // falls through to the states below.
  if (pause == BackupPauseReason::onAir || (anythingOnAir && engine.status == BackupEngineStatus::backingUp)) {
    return V::PausedLive{lastBackup};
  }
  if (pause == BackupPauseReason::offline) return V::PausedOffline{lastBackup};
  const StorageFigures storage = storageOf(engine);
  // Comes before the backingUp check, so a first run shows FirstBackup instead of progress
  // figures. With skipped items it goes on to BackingUp or OverStorage, even without a backup
  // time.
  if (!lastBackup && engine.notBackedUp.empty()) return V::FirstBackup{};
  if (engine.status == BackupEngineStatus::backingUp) {
    return V::BackingUp{engine.progressDone, engine.progressTotal, storage.used, storage.limit};
  }
  if (!engine.notBackedUp.empty()) {
    // OverStorage holds plain numbers, so unknown storage becomes 0 of 0 here.
    V::OverStorage over{lastBackup, storage.used.value_or(0), storage.limit.value_or(0), {}};
    for (const BackupNotBackedUp& item : engine.notBackedUp) over.notBackedUp.push_back({item.sizeBytes, item.name, item.reason == BackupSkipReason::overLimit});
    // Sizes 5, 9, 5 become 9, 5, 5, and the two fives keep the engine's order.
    std::stable_sort(over.notBackedUp.begin(), over.notBackedUp.end(),
                     [](const BackupNotBackedUpItem& a, const BackupNotBackedUpItem& b) { return a.bytes > b.bytes; });
    return over;
  }
  if (!engine.dirty || engine.status == BackupEngineStatus::paused) {
    // lastBackup must hold a value here: if it were empty, an empty list would have returned
    // FirstBackup and a filled one BackingUp or OverStorage.
    return V::UpToDate{*lastBackup, storage.used, storage.limit};
  }
  return V::ChangesPending{*lastBackup, storage.used, storage.limit};
}

// Indexed by the variant's index, so the order must match BackupViewState: index 8 is FirstBackup
// in both. The assert below checks the count, not the order.
const char* const kStateNames[] = {"SignedOut",     "SessionEnded", "Unverified",    "Restoring",   "BackupOff",
                                   "HandoverPaused", "PausedLive",   "PausedOffline", "FirstBackup", "BackingUp",
                                   "OverStorage",   "UpToDate",     "ChangesPending"};
static_assert(std::size(kStateNames) == std::variant_size_v<BackupViewState>);

QString timeText(const std::optional<QDateTime>& t) { return t ? t->toString(Qt::ISODate) : QStringLiteral("none"); }

}  // namespace

QString restoreErrorLine(const RestoreError& error) {
  // An error without a kind is read as a server error and gets the general sentence.
  switch (error.kind.value_or(BackupErrorKind::server)) {
    case BackupErrorKind::offline: return QStringLiteral("Couldn't reach your backup. Check your connection and try again.");
    case BackupErrorKind::storageFull: return QStringLiteral("Your backup is full, so this couldn't finish.");
    case BackupErrorKind::unauthorized: return QStringLiteral("Sign in again to continue.");
    default: return QStringLiteral("That didn't finish. Try again in a moment.");
  }
}

BackupView backupViewOf(const AccountState& account, const BackupEngineState& engine, bool anythingOnAir,
                        const RestoreState& restore) {
  BackupView view;
  std::optional<QDateTime> lastBackup;
  if (engine.lastBackedUpAtEpochMs) lastBackup = backupLocalTime(*engine.lastBackedUpAtEpochMs);
  if (restore.updatedFrom) view.updatedFrom = BackupWhenFrom{backupLocalTime(restore.updatedFrom->at), restore.updatedFrom->device};
  // A pending offer on a computer that never backed up hides the handover.
  if (restore.handover && (!restore.offer || lastBackup)) {
    view.handover = BackupWhenFrom{backupLocalTime(restore.handover->createdAtEpochMs), restore.handover->deviceName};
  }
  if (restore.waitingForOffAir) view.waiting = restore.waitingReason;
  if (restore.lastError) view.error = restoreErrorLine(*restore.lastError);
  // Runs after the handover is set, because Restoring takes its source from it. A handover hidden
  // above therefore leaves that source empty too.
  view.state = chooseState(account, engine, anythingOnAir, restore, lastBackup, view.handover);
  return view;
}

QString BackupView::stateName() const { return QString::fromLatin1(kStateNames[state.index()]); }

QString BackupView::toString() const {
  QString out = stateName() + u'(';
  QStringList facts;
  std::visit(
      [&facts](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, V::Unverified>) facts << QStringLiteral("email: ") + s.email;
        if constexpr (std::is_same_v<S, V::Restoring>) {
          facts << QStringLiteral("saving: %1, textDone: %2, media: %3/%4")
                       .arg(s.saving)
                       .arg(s.textDone)
                       .arg(s.mediaDone)
                       .arg(s.mediaTotal);
          facts << QStringLiteral("from: ") + s.fromDevice.value_or(QStringLiteral("none")) + u' ' + timeText(s.fromTime);
        }
        // Matches by member, not by type, so a new state with a lastBackup is printed without a
        // change here. The wrapping accepts both a plain QDateTime and an optional one.
        if constexpr (requires { s.lastBackup; }) {
          facts << QStringLiteral("lastBackup: ") + timeText(std::optional<QDateTime>(s.lastBackup));
        }
        if constexpr (requires { s.progressDone; }) facts << QStringLiteral("progress: %1/%2").arg(s.progressDone).arg(s.progressTotal);
        if constexpr (requires { s.storageLimitBytes; }) {
          // Unknown figures print as -1, which keeps them apart from a real 0. OverStorage has
          // already turned unknown into 0.
          facts << QStringLiteral("storage: %1/%2")
                       .arg(std::optional<qint64>(s.usedBytes).value_or(-1))
                       .arg(std::optional<qint64>(s.storageLimitBytes).value_or(-1));
        }
        if constexpr (requires { s.notBackedUp; }) facts << QStringLiteral("notBackedUp: %1").arg(s.notBackedUp.size());
      },
      state);
  if (updatedFrom) facts << QStringLiteral("updatedFrom: ") + updatedFrom->device + u' ' + timeText(updatedFrom->at);
  if (handover) facts << QStringLiteral("handover: ") + handover->device + u' ' + timeText(handover->at);
  if (waiting) facts << QStringLiteral("waiting: ") + (*waiting == RestoreWaitReason::onAir ? QStringLiteral("onAir") : QStringLiteral("unsavedChanges"));
  if (error) facts << QStringLiteral("error: ") + *error;
  return out + facts.join(QStringLiteral(", ")) + u')';
}

const Provider<BackupView> backupViewProvider(
    [](Ref& ref) {
      return backupViewOf(ref.watch(accountControllerProvider), ref.watch(backupEngineProvider),
                          ref.watch(anythingOnAirProvider), ref.watch(restoreStateProvider));
    },
    {.name = "backupView"});

}  // namespace tivro
