/*
 * Draws the cloud backup card from a snapshot of provider state and runs the actions its buttons
 * start. A change in the backup view, the restore state or the on-air flag calls rebuild(), which
 * fills an Inputs, lets build() turn it into rows and a footer, and swaps in a new section.
 * Buttons made by action() go through guard(), which marks the card busy, redraws it without tap
 * handlers and starts the work; guarded() redraws it once more when the work ends. Work can
 * outlast the card, so members are touched after a wait only behind a QPointer check.
 */
#include "features/backup/ui/cloud_backup_section.h"

#include <QVBoxLayout>

#include "features/account/models/backup_formats.h"
#include "features/account/ui/account_sheet.h"
#include "features/account/ui/verify_now_button.h"
#include "features/backup/ui/backup_dialogs.h"
#include "features/backup/ui/cloud_backup_rows.h"
#include "state/app_layout/app_navigation_actions.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_settings_form.h"

namespace tivro {
namespace {

namespace V = backup_view;
using cloud_backup::ValueRow;
using cloud_backup::ValueRowParams;
namespace G = cloud_backup::Glyphs;

const QString kFailedLine = QStringLiteral("That didn't finish. Try again in a moment.");

// The object name is the row's key: row() finds a row by it, and rowKeys() lists only names that
// start with "backup-".
QWidget* keyed(QWidget* w, const QString& key) {
  w->setObjectName(key);
  return w;
}

QWidget* valueRow(const QString& key, ValueRowParams params) { return keyed(new ValueRow(std::move(params)), key); }

// A view that can't be read is shown as the offline pause, so rebuild() has a state to draw even
// when the provider throws.
BackupView readView(ProviderContainer& container) {
  try {
    return container.read(backupViewProvider);
  } catch (...) {
    return BackupView{V::PausedOffline{}};
  }
}

RestoreState readRestore(ProviderContainer& container) {
  try {
    return container.read(restoreStateProvider);
  } catch (...) {
    return {};
  }
}

bool readOnAir(ProviderContainer& container) {
  try {
    return container.read(anythingOnAirProvider);
  } catch (...) {
    return false;
  }
}

// The system time is used only when reading the clock provider throws. rebuild() calls this once,
// so all dates in one build are measured against the same moment.
QDateTime readNow(ProviderContainer& container) {
  try {
    return backupLocalTime(container.read(backupClockProvider).now());
  } catch (...) {
    return QDateTime::currentDateTime();
  }
}

// Unlike the readers above, this one lets an exception through; from a button it reaches
// guarded(), which clears the busy state before passing it on. Callers also check for a null
// controller.
std::shared_ptr<RestoreController> restorerOf(ProviderContainer& container) { return container.read(restoreControllerProvider); }

// Shows the enable-choice dialog for the pending cloud copy, then applies the answer.
QCoro::Task<> chooseEnableFor(QWidget* context, ProviderContainer& container) {
  // Read at tap time, since the choice may be settled or the show on air by now; either one ends
  // this without a dialog.
  const std::optional<CloudCopyInfo> copy = readRestore(container).enableChoice;
  if (!copy || readOnAir(container)) co_return;
  // Taken before the dialog opens, so the shared pointer keeps the controller alive through the
  // wait and the container isn't read afterwards.
  const std::shared_ptr<RestoreController> restorer = restorerOf(container);
  const std::optional<EnableBackupChoice> choice = co_await showEnableBackupChoice(context, *copy);
  if (!choice || !restorer) co_return;
  co_await restorer->chooseEnable(*choice);
}

}  // namespace

QCoro::Task<std::optional<QString>> turnOnCloudBackup(QWidget* context, ProviderContainer& container) {
  QPointer<QWidget> ctx(context);
  const std::shared_ptr<RestoreController> restorer = restorerOf(container);
  if (!restorer) co_return kFailedLine;
  const EnableBackupResult result = co_await restorer->enableBackup();
  // The context widget may be destroyed during the wait. Then no dialog can be shown on it, so
  // this ends without an error text, even if the result was failed.
  if (!ctx) co_return std::nullopt;
  switch (result) {
    case EnableBackupResult::started:
    case EnableBackupResult::alreadyOn: break;
    case EnableBackupResult::choiceNeeded: co_await chooseEnableFor(ctx, container); break;
    case EnableBackupResult::churchLibraryExists:
      co_await showZa4Notice(ctx, QStringLiteral("Cloud backup"), QStringLiteral("This church's library is already on this computer."));
      break;
    case EnableBackupResult::linkedToAnotherChurch:
      co_await showZa4Notice(ctx, QStringLiteral("Cloud backup"), QStringLiteral("This computer's library belongs to another church."));
      break;
    case EnableBackupResult::notSignedIn: {
      const AccountSheetOptions options{.origin = AccountSheetOrigin::backup};
      co_await showAccountSheet(ctx, container, options);
      break;
    }
    // Only this result and a null controller give a text. The other results end with an empty
    // optional, and so does a choice dialog closed without an answer.
    case EnableBackupResult::failed: co_return kFailedLine;
  }
  co_return std::nullopt;
}

// One reading of the providers plus what rebuild() derives from it. build() picks its rows from
// these values, so the rows of one card agree with each other.
struct CloudBackupSection::Inputs {
  BackupView view;
  QDateTime now;
  RestoreState restore;
  bool onAir = false;
  std::optional<RestoreOperation> deferred;
  std::optional<BackupWhenFrom> offer;
  std::optional<RestoreOperation> running;
  bool offerToRestore = false;
  bool restoreWaits = false;
  bool handoverWaits = false;
  bool enableWaits = false;
  bool handoverRunning = false;
  QString waitingText;
  QString restoreWaitingText;
};

CloudBackupSection::CloudBackupSection(ProviderContainer& container, CloudBackupPlace place, QWidget* parent)
    : Za4Widget(parent), container_(container), place_(place), column_(new QVBoxLayout(this)) {
  setObjectName(place == CloudBackupPlace::data ? QStringLiteral("cloud-backup-data") : QStringLiteral("cloud-backup-account"));
  column_->setContentsMargins(0, 0, 0, 0);
  // The new value is ignored: rebuild() reads the providers again, so a change in one of them
  // redraws the card from the current state of all.
  const auto again = [this](const auto&) { rebuild(); };
  watches_.push_back(container_.listen(backupViewProvider, again));
  restoreAccountWhenShown(this, container_);
  watches_.push_back(container_.listen(restoreStateProvider, again));
  watches_.push_back(container_.listen(anythingOnAirProvider, again));
  rebuild();
}

CloudBackupSection::~CloudBackupSection() = default;

// Walks the card's layout, so the keys come in the order shown. Rows without a "backup-" name,
// such as a feature row that got no key here, are left out.
QStringList CloudBackupSection::rowKeys() const {
  QStringList out;
  if (!section_) return out;
  QLayout* rows = section_->card()->layout();
  for (int i = 0; i < rows->count(); ++i) {
    QWidget* w = rows->itemAt(i)->widget();
    if (w && w->objectName().startsWith(QStringLiteral("backup-"))) out << w->objectName();
  }
  return out;
}

QWidget* CloudBackupSection::row(const QString& key) const {
  // Looks at direct children only, so a widget nested inside a row can't be taken for the row.
  // Null when there is no section or no such key.
  return section_ ? section_->card()->findChild<QWidget*>(key, Qt::FindDirectChildrenOnly) : nullptr;
}

Za4Button* CloudBackupSection::button(const QString& label) const {
  if (!section_) return nullptr;
  // Searches at any depth because the buttons sit inside rows. If two buttons had the same label,
  // the first one found would be returned.
  for (Za4Button* b : section_->findChildren<Za4Button*>()) {
    if (b->label() == label) return b;
  }
  return nullptr;
}

// One action at a time: a call made while another runs is dropped. busy_ must be set before
// rebuild(), because action() reads it to leave the tap handlers off the new buttons.
void CloudBackupSection::guard(std::function<QCoro::Task<>()> work) {
  if (busy_) return;
  busy_ = true;
  rebuild();
  runLogged(guarded(std::move(work)), QStringLiteral("backup.cardActionFailed"));
}

// Taking work by value keeps the closure in this coroutine's frame. The actions are lambda
// coroutines that read their captures from the closure, so it has to live until they finish.
QCoro::Task<> CloudBackupSection::guarded(std::function<QCoro::Task<>()> work) {
  QPointer<CloudBackupSection> self(this);
  // The exception is held back until busy_ is cleared and the card redrawn, then rethrown to
  // runLogged(). If it left at once, the card would stay busy and its buttons dead.
  std::exception_ptr failure;
  try {
    co_await work();
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    busy_ = false;
    rebuild();
  }
  if (failure) std::rethrow_exception(failure);
}

// kind is a Za4ButtonKind passed as an int. A button that is disabled, or made while the card is
// busy, gets no tap handler; a later rebuild makes a new button that can have one.
Za4Button* CloudBackupSection::action(const QString& label, int kind, bool enabled, std::function<QCoro::Task<>()> work) {
  auto* b = new Za4Button(label, Za4ButtonKind(kind), Za4ControlSize::medium);
  if (enabled && !busy_) {
    QPointer<CloudBackupSection> self(this);
    // guard() is given a copy of work, because its rebuild schedules this button, and the closure
    // it owns, for deletion.
    b->setOnTap([self, work = std::move(work)] {
      if (self) self->guard(work);
    });
  }
  return b;
}

// shown is the view the button was drawn for, not a fresh reading. When signed out, the account
// sheet comes first, and backup follows only if the sheet answers continueToBackup.
QCoro::Task<> CloudBackupSection::turnOn(BackupView shown) {
  QPointer<CloudBackupSection> self(this);
  if (shown.is<V::SignedOut>()) {
    const AccountSheetOptions options{.origin = AccountSheetOrigin::backup};
    const AccountSheetResult result = co_await showAccountSheet(this, container_, options);
    if (self && result == AccountSheetResult::continueToBackup) co_await continueToBackup();
    co_return;
  }
  const std::optional<QString> error = co_await turnOnCloudBackup(this, container_);
  // Stored before guarded() redraws the card, so that redraw shows it. An empty result wipes the
  // error of an earlier try.
  if (self) actionError_ = error;
}

QCoro::Task<> CloudBackupSection::continueToBackup() {
  QPointer<CloudBackupSection> self(this);
  // Signing in may have changed the state, so the view is read again. If the account still can't
  // back up, nothing is tried and the card shows that state instead.
  const BackupView view = readView(container_);
  if (view.is<V::Unverified>() || view.is<V::SessionEnded>() || view.is<V::SignedOut>()) co_return;
  const std::optional<QString> error = co_await turnOnCloudBackup(this, container_);
  if (self) actionError_ = error;
}

QCoro::Task<> CloudBackupSection::restoreLatest() {
  const std::shared_ptr<RestoreController> restorer = restorerOf(container_);
  if (!restorer) co_return;
  const RestoreOutcome outcome = co_await restorer->restoreLatest();
  // For these two outcomes the offer is asked for again, so the card needn't keep offering a
  // restore that has nothing to do. A failure there is swallowed and doesn't count as a failed
  // restore.
  if (outcome != RestoreOutcome::alreadyHere && outcome != RestoreOutcome::nothingToDo) co_return;
  try {
    co_await restorer->restoreOffer();
  } catch (...) {
    // The offer stays as it was; the next look refreshes it.
  }
}

void CloudBackupSection::rebuild() {
  Inputs in;
  in.view = readView(container_);
  in.now = readNow(container_);
  in.restore = readRestore(container_);
  in.onAir = readOnAir(container_);
  // A deferred operation counts only while the view says something is waiting. Otherwise deferred
  // stays empty and equals none of the operations compared below.
  if (in.view.waiting) in.deferred = in.restore.waitingForOffAir;
  // The offer is shown when backup is off, or when it is paused with no handover to decide. With a
  // handover, the choice between the two libraries takes its place.
  if ((in.view.is<V::BackupOff>() || (in.view.is<V::HandoverPaused>() && !in.view.handover)) && in.restore.offer) {
    in.offer = BackupWhenFrom{backupLocalTime(in.restore.offer->head.createdAtEpochMs), in.restore.offer->head.deviceName};
  }
  in.running = in.restore.running;
  using O = RestoreOperation;
  in.offerToRestore = in.view.is<V::HandoverPaused>() && in.offer;
  in.restoreWaits = in.deferred == O::restoreLatest && (in.view.is<V::BackupOff>() || in.offerToRestore);
  // True only on the Account page, which carries the handover choice. On the Data page it stays
  // false, so the general waiting row at the end of build() tells about the wait.
  in.handoverWaits = (in.deferred == O::useNewer || in.deferred == O::keepMine) && in.view.handover &&
                     place_ == CloudBackupPlace::account;
  in.enableWaits = in.deferred == O::useCloud || in.deferred == O::replaceCloud;
  in.handoverRunning = in.running == O::useNewer || in.running == O::keepMine;
  // Any reason other than unsaved changes gets the off-air wording. The texts are set even when
  // nothing waits, but build() uses them only when something does.
  const bool editing = in.view.waiting == RestoreWaitReason::unsavedChanges;
  in.waitingText = editing ? QStringLiteral("Applies when you finish editing") : QStringLiteral("Applies after you go off air");
  in.restoreWaitingText = editing ? QStringLiteral("Restore library · applies when you finish editing")
                                  : QStringLiteral("Restore library · applies after you go off air");

  // build() also sets footer_, so it has to run before setFooter() below.
  const QList<QWidget*> rows = build(in);
  // The old section is deleted later, not here, because rebuild() often runs inside the tap
  // handler of one of its own buttons. Hiding it at once keeps two cards from showing until the
  // event loop deletes it.
  if (section_) {
    section_->hide();
    section_->deleteLater();
  }
  auto* section = new Za4SettingsSection(QStringLiteral("Cloud backup"), rows);
  section->setFooter(footer_);
  section_ = section;
  column_->addWidget(section);
}

QList<QWidget*> CloudBackupSection::build(const Inputs& in) {
  const BackupView& view = in.view;
  const bool data = place_ == CloudBackupPlace::data;
  const auto date = [&in](const QDateTime& t) { return backupDate(t, in.now); };
  QPointer<CloudBackupSection> self(this);
  // A lambda that captures this by reference is bound to the container itself, not to the local
  // name, so the handlers can use it after build() has returned.
  ProviderContainer& container = container_;
  const auto prominent = int(Za4ButtonKind::prominent);
  const auto gray = int(Za4ButtonKind::gray);

  const auto turnOnButton = [&] {
    // view is captured by copy, because the Inputs it belongs to is gone by the time the button is
    // tapped.
    return action(QStringLiteral("Turn on"), prominent, true, [self, view]() -> QCoro::Task<> {
      if (self) co_await self->turnOn(view);
    });
  };
  const auto backUpNow = [&] {
    return action(QStringLiteral("Back up now"), gray, true, [&container]() -> QCoro::Task<> {
      co_await container.read(backupEngineProvider.controller()).requestRun();
    });
  };
  // trailing comes before weight here, the reverse of ValueRowParams, so callers can leave out the
  // weight; the next line puts them back in order.
  const auto status = [&](const QString& text, std::optional<TivroGlyph> glyph, Za4Token color, QWidget* trailing = nullptr,
                          std::optional<int> weight = std::nullopt) {
    return valueRow(QStringLiteral("backup-status"), {QStringLiteral("Status"), text, glyph, color, weight, trailing});
  };
  const auto includes = [] {
    return valueRow(QStringLiteral("backup-includes"),
                    {QStringLiteral("Includes"), QStringLiteral("Presentations, playlists, media and settings")});
  };
  const auto lastBackupRow = [&](QList<QWidget*>& into, const std::optional<QDateTime>& t) {
    if (t) into << valueRow(QStringLiteral("backup-last-backup"), {QStringLiteral("Last backup"), date(*t)});
  };
  // A missing or zero limit gives no row, since storageRow() needs a limit above 0. With a limit
  // but no known usage, the usage counts as 0.
  const auto storage = [](QList<QWidget*>& into, std::optional<qint64> used, std::optional<qint64> limit) {
    if (limit && *limit > 0) into << cloud_backup::storageRow(used.value_or(0), *limit);
  };
  const auto earlierCopies = [&] {
    auto* restore = action(QStringLiteral("Restore an earlier copy…"), gray, true, [self, &container]() -> QCoro::Task<> {
      if (self) co_await showEarlierCopies(self, container);
    });
    return valueRow(QStringLiteral("backup-earlier-copies"),
                    {QStringLiteral("Earlier copies"), QStringLiteral("Every copy from the last day, then one a day for 30 days"),
                     std::nullopt, &Za4Colors::text2, std::nullopt, restore});
  };

  // top holds the rows that both places may show and detail those for the Data page only. Every
  // row is made first and sorted out by place further down.
  QList<QWidget*> top, detail;
  std::optional<QString> footer;
  if (view.is<V::SignedOut>()) {
    top << new cloud_backup::FeatureRow(QStringLiteral("Cloud backup")) << cloud_backup::footRow({turnOnButton()});
  } else if (view.is<V::SessionEnded>()) {
    const std::optional<QString> email = container_.read(accountControllerProvider).email;
    auto* again = action(QStringLiteral("Sign in again"), prominent, true, [self, &container, email]() -> QCoro::Task<> {
      if (!self) co_return;
      AccountSheetOptions options{.origin = AccountSheetOrigin::backup, .start = AccountSheetStep::signIn};
      if (email && !email->isEmpty()) options.email = email;
      co_await showAccountSheet(self, container, options);
    });
    top << status(QStringLiteral("Sign in again to keep backing up"), G::sessionEnded, &Za4Colors::text2, again);
  } else if (const auto* s = view.as<V::Unverified>()) {
    // Only the Data page gets the verify button; elsewhere the null trailing gives a plain status
    // row.
    QWidget* verify = data ? new VerifyNowButton(container_) : nullptr;
    top << status(QStringLiteral("Verify your email to turn on backup"), G::unverified, &Za4Colors::warning, verify, 500);
    detail << valueRow(QStringLiteral("backup-email"),
                       {QStringLiteral("Email"), QStringLiteral("We sent a link to ") + s->email, std::nullopt, &Za4Colors::text2});
  } else if (const auto* r = view.as<V::Restoring>()) {
    // saving wins over textDone, so the saving line shows even if both are set.
    if (r->saving) {
      top << status(QStringLiteral("Saving this computer's library…"), std::nullopt, &Za4Colors::text);
    } else if (r->textDone) {
      top << status(QStringLiteral("Restored. Your shows are ready."), G::done, &Za4Colors::text);
    } else {
      top << status(QStringLiteral("Restoring your library…"), std::nullopt, &Za4Colors::text);
    }
    // With 3 of 12 files the row reads "3 of 12"; at 12 of 12, or 0 of 0 when there is no media,
    // it is left out.
    if (r->mediaDone < r->mediaTotal) {
      detail << valueRow(QStringLiteral("backup-media"),
                         {QStringLiteral("Media"), QStringLiteral("Downloading media… %1 of %2").arg(r->mediaDone).arg(r->mediaTotal)});
    }
    if (r->fromDevice) {
      QString text = *r->fromDevice;
      if (r->fromTime) text += QStringLiteral(" · backed up ") + date(*r->fromTime);
      detail << valueRow(QStringLiteral("backup-from"), {QStringLiteral("From"), text, std::nullopt, &Za4Colors::text2});
    }
    if (r->textDone) {
      footer = QStringLiteral(
          "You can run the service now. Slides show their text on black until the background arrives; the slide on screen "
          "downloads first.");
    }
  } else if (view.is<V::BackupOff>()) {
    top << new cloud_backup::FeatureRow(QStringLiteral("Cloud backup"));
    if (in.restoreWaits) {
      top << valueRow(QStringLiteral("backup-restore-waiting"),
                      {QStringLiteral("Backup"), in.restoreWaitingText, std::nullopt, &Za4Colors::text2});
    } else if (!in.restore.enableChoice) {
      top << cloud_backup::footRow({turnOnButton()});
    } else {
      QWidget* choose = nullptr;
      // While an enable choice is already waiting, the row has no button, and the waiting row at
      // the end says when it will apply.
      if (!in.enableWaits) {
        // On air the button is drawn without a handler. chooseEnableFor() checks again, as the
        // show may start after this was drawn.
        choose = action(QStringLiteral("Choose…"), prominent, !in.onAir, [self, &container]() -> QCoro::Task<> {
          if (self) co_await chooseEnableFor(self, container);
        });
      }
      top << valueRow(QStringLiteral("backup-enable"), {QStringLiteral("Backup"), QStringLiteral("Your church already has a backup."),
                                                        std::nullopt, &Za4Colors::text2, std::nullopt, choose});
    }
  } else if (const auto* h = view.as<V::HandoverPaused>()) {
    QWidget* open = nullptr;
    if (data) {
      auto* b = new Za4Button(QStringLiteral("Open Account"), Za4ButtonKind::gray, Za4ControlSize::medium);
      // Opening a page is immediate, so this skips action() and never marks the card busy, yet it
      // still does nothing while another action runs.
      if (!busy_) b->setOnTap([&container] { container.read(appNavigationProvider)->openSettings(SettingsSection::account); });
      open = b;
    }
    top << status(in.offerToRestore ? QStringLiteral("Restore your church's library to continue backing up.")
                                    : QStringLiteral("Backup is paused until you choose which library to keep."),
                  G::paused, &Za4Colors::text2, open);
    lastBackupRow(detail, h->lastBackup);
  } else if (const auto* l = view.as<V::PausedLive>()) {
    top << status(QStringLiteral("Paused while you're live"), G::paused, &Za4Colors::text2);
    lastBackupRow(detail, l->lastBackup);
    footer = QStringLiteral("Resumes when nothing is on air. The show never waits for backup.");
  } else if (const auto* o = view.as<V::PausedOffline>()) {
    top << status(QStringLiteral("Paused · offline"), G::offline, &Za4Colors::text2);
    lastBackupRow(detail, o->lastBackup);
    footer = QStringLiteral("Resumes by itself when this computer is back online.");
  } else if (view.is<V::FirstBackup>()) {
    // There is no count to measure yet, so the meter gets a small constant instead of real
    // progress.
    top << cloud_backup::progressRow(QStringLiteral("Starting your first backup…"), 0.04);
    detail << includes();
  } else if (const auto* b = view.as<V::BackingUp>()) {
    // Without a total there is nothing to divide by, so the meter stays at 0. With one, 3 of 12
    // gives 0.25; the casts to double keep the division from rounding down to 0.
    if (b->progressTotal < 1) {
      top << cloud_backup::progressRow(QStringLiteral("Backing up…"), 0);
    } else {
      top << cloud_backup::progressRow(QStringLiteral("Backing up… %1 of %2 media").arg(b->progressDone).arg(b->progressTotal),
                                       double(b->progressDone) / double(b->progressTotal));
    }
    detail << includes();
    storage(detail, b->usedBytes, b->storageLimitBytes);
    footer = QStringLiteral("Keep working. Backup runs in the background. Text is already safe; media follows.");
  } else if (const auto* over = view.as<V::OverStorage>()) {
    top << status(over->lastBackup ? QStringLiteral("Text up to date · ") + date(*over->lastBackup) : QStringLiteral("Text up to date"),
                  G::done, &Za4Colors::text, backUpNow());
    storage(detail, over->usedBytes, over->storageLimitBytes);
    // The open flag lives in the section because each rebuild makes a new row, which would forget
    // it.
    detail << new cloud_backup::NotBackedUpRow(over->notBackedUp, notBackedUpOpen_, [self] {
      if (!self) return;
      self->notBackedUpOpen_ = !self->notBackedUpOpen_;
      self->rebuild();
    });
    footer = QStringLiteral("Text is always backed up; media fills your storage, most recent first.");
  } else if (const auto* u = view.as<V::UpToDate>()) {
    top << status(QStringLiteral("Up to date · last backed up ") + date(u->lastBackup), G::done, &Za4Colors::text, backUpNow());
    detail << includes();
    storage(detail, u->usedBytes, u->storageLimitBytes);
    detail << earlierCopies();
  } else if (const auto* c = view.as<V::ChangesPending>()) {
    top << status(QStringLiteral("Changes will back up shortly · last backed up ") + date(c->lastBackup), std::nullopt,
                  &Za4Colors::text2, backUpNow());
    detail << includes();
    storage(detail, c->usedBytes, c->storageLimitBytes);
    detail << earlierCopies();
  }

  const QString handoverLine = view.handover ? QStringLiteral("Your library was also changed on ") + view.handover->device +
                                                   QStringLiteral(" on ") + backupDayMonth(view.handover->at) + u'.'
                                             : QString();
  QList<QWidget*> rows;
  if (data) {
    rows << top << detail;
    if (view.handover) {
      rows << valueRow(QStringLiteral("backup-handover"), {QString(), handoverLine, std::nullopt, &Za4Colors::text2});
    }
    footer_ = footer;
  } else {
    // These rows have no parent yet, so nothing else would free them; they must be deleted here.
    for (QWidget* w : detail) delete w;
    // On the Account page the notice below replaces the paused status row. Without a handover that
    // status row stays.
    if (view.handover && view.is<V::HandoverPaused>()) {
      for (QWidget* w : top) delete w;
    } else {
      rows << top;
    }
    if (view.handover) {
      rows << new cloud_backup::HandoverNotice(handoverLine);
      // A choice that waits shows its text in place of the buttons. While one is being carried out
      // neither appears, so it can't be chosen twice.
      if (in.handoverWaits) {
        auto* waiting = new Za4TextView(in.waitingText, Za4Type::body, &Za4Colors::text2);
        rows << keyed(cloud_backup::footRow({waiting}), QStringLiteral("backup-handover-waiting"));
      } else if (!in.handoverRunning) {
        auto* keep = action(QStringLiteral("Keep this computer's library"), gray, true, [&container]() -> QCoro::Task<> {
          const std::shared_ptr<RestoreController> restorer = restorerOf(container);
          if (restorer) co_await restorer->resolveHandover(HandoverChoice::keepMine);
        });
        auto* newer = action(QStringLiteral("Use the newer library"), prominent, true, [&container]() -> QCoro::Task<> {
          const std::shared_ptr<RestoreController> restorer = restorerOf(container);
          if (restorer) co_await restorer->resolveHandover(HandoverChoice::useNewer);
        });
        rows << keyed(cloud_backup::footRow({keep, newer}), QStringLiteral("backup-handover-choice"));
      }
      footer_ = QStringLiteral("Nothing is lost. The other version stays in your backup history for 30 days.");
    } else {
      // The state footers belong to the Data page; here the old footer is cleared so none is left
      // from an earlier build.
      footer_ = std::nullopt;
    }
  }

  // The tail both places share.
  if (view.updatedFrom) {
    rows << valueRow(QStringLiteral("backup-updated-from"),
                     {QStringLiteral("This computer"),
                      QStringLiteral("Updated from ") + view.updatedFrom->device + QStringLiteral(", ") +
                          backupWeekdayTime(view.updatedFrom->at),
                      std::nullopt, &Za4Colors::text2});
  }
  // Skipped when a restore or handover row already says when the change applies, so the wait isn't
  // told twice.
  if (view.waiting && !in.restoreWaits && !in.handoverWaits) {
    rows << valueRow(QStringLiteral("backup-waiting"), {QString(), in.waitingText, std::nullopt, &Za4Colors::text2});
  }
  // An error from the view comes before the one kept from the last turn-on, so only one is shown.
  if (const std::optional<QString> error = view.error ? view.error : actionError_) {
    rows << valueRow(QStringLiteral("backup-error"), {QString(), *error, std::nullopt, &Za4Colors::text2});
  }
  if (in.offer && !in.restoreWaits) {
    const QString device = in.offer->device.trimmed();
    QString text = QStringLiteral("Last backed up ") + date(in.offer->at);
    // The name is trimmed first, so a blank device name drops the "from" part rather than ending
    // the line with it.
    if (!device.isEmpty()) text += QStringLiteral(" from ") + device;
    auto* restore = action(QStringLiteral("Restore library"), prominent, true, [self]() -> QCoro::Task<> {
      if (self) co_await self->restoreLatest();
    });
    // With backup off, a waiting restore already has its row in top. The branch below covers only
    // the paused case, so the key appears once.
    rows << valueRow(QStringLiteral("backup-restore"), {QStringLiteral("Backup"), text, std::nullopt, &Za4Colors::text, std::nullopt, restore});
  } else if (in.offerToRestore && in.restoreWaits) {
    rows << valueRow(QStringLiteral("backup-restore-waiting"),
                     {QStringLiteral("Backup"), in.restoreWaitingText, std::nullopt, &Za4Colors::text2});
  }
  return rows;
}

}  // namespace tivro

#include "moc_cloud_backup_section.cpp"
