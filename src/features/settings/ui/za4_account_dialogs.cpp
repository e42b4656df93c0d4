/*
 * Builds the sign-out, change-password and delete-account dialogs. An open function makes the
 * footer buttons, hands them to a body widget and wraps both in an alert dialog; from then on the
 * body decides the buttons' handlers and busy state. Each body keeps its state in a few flags and
 * brings the widgets into line in sync(), which the sign-out body also runs when a watched
 * provider changes. The actions are coroutines that set a flag, sync, await the work, and check
 * through a QPointer that the body still exists before they touch it again.
 */
#include "features/settings/ui/za4_account_dialogs.h"

#include "features/library_deletion/library_deletion.h"

#include "features/account/ui/account_sheet_kit.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/async/clock.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_choice_card.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>
#include <stdexcept>

namespace tivro {
namespace {

constexpr double kAccountDialogWidth = 440;
// Compared with QString::size(), which counts UTF-16 units, so a character outside the basic plane
// counts as two. The rule line in the fields dialog spells out the number and has to change with
// it.
constexpr int kMinimumNewPasswordLength = 10;

const QString kOnAirRefusal = QStringLiteral("Couldn't delete. Try again when nothing is on air.");
const QString kBackupRefusal = QStringLiteral("Couldn't delete. Your backup isn't up to date.");
// Starts with a space because it is appended to a finished sentence. It fits only failures that
// come after sign-out was started; a refusal found before that is shown without it.
const QString kStillHere = QStringLiteral(" You are signed out; the library is still on this computer.");

QString signOutRefusalCopy(SignOutDeletionRefusal refusal) {
  return refusal == SignOutDeletionRefusal::onAir ? kOnAirRefusal : kBackupRefusal;
}

// "today 09:05", else "Thu 7 Mar 09:05".
QString signOutBackupWhen(qint64 epochMs, qint64 nowMs) {
  // Both times are made local before their dates are compared, so "today" means the calendar day
  // and not the last 24 hours: a backup at 23:50 seen at 00:10 is shown with its weekday and date.
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime();
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs).toLocalTime();
  // The C locale keeps day and month names in English, like the text around them.
  const QLocale c = QLocale::c();
  if (at.date() == now.date()) return QStringLiteral("today ") + c.toString(at.time(), QStringLiteral("HH:mm"));
  return c.toString(at, QStringLiteral("ddd d MMM HH:mm"));
}

// Does nothing for a null widget or one that sits in no route.
void closeAccountDialogOf(QWidget* inside) {
  if (Za4Route* route = inside ? Za4Route::of(inside) : nullptr) route->pop();
}

Za4Button* accountDialogButton(const QString& label, Za4ButtonKind kind) {
  auto* button = new Za4Button(label, kind, Za4ControlSize::large);
  // The name comes from the first label. The sign-out body later changes the label without setting
  // a new name here.
  button->setObjectName(QStringLiteral("za4-dialog-") + label);
  return button;
}

// A line with an icon and its text, under the choice card.
QWidget* accountDialogLine(TivroGlyph glyph, Za4Token color, const QString& text) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new Za4GlyphView(glyph, 14, color), 0, Qt::AlignVCenter);
  auto* shown = new Za4TextView(text, Za4Type::label, color);
  shown->setObjectName(QStringLiteral("za4-dialog-line"));
  row->addWidget(shown, 1);
  return line;
}

// Closes by Escape or the scrim only while the dialog is not busy.
template <class Body>
Za4Route* openGuardedAccountDialog(QWidget* context, QWidget* card, Body* body) {
  Za4Route* route = za4OpenDialog(context, card, {});
  if (!route) return nullptr;
  // The route may outlive the body. Once the body is gone nothing can be busy, so closing is
  // allowed.
  QPointer<Body> guard(body);
  route->setWillPop([guard] { return !guard || !guard->isBusy(); });
  return route;
}

QCoro::Task<> awaitAccountDialog(Za4Route* route) {
  // Without a route there is no result to wait for, so the caller goes on at once.
  if (!route) co_return;
  co_await route->result();
}

}  // namespace

QString accountIdentityLine(const AccountState& state) {
  if (state.session) {
    // A name of only spaces counts as none, so the line never begins with a bare separator.
    const QString name = state.session->displayName.trimmed();
    return name.isEmpty() ? state.session->email : name + QStringLiteral(" · ") + state.session->email;
  }
  return state.email.value_or(QString());
}

std::optional<QString> signOutDeletableWorkspaceId(const LibraryRegistryState& registry) {
  const std::optional<LibraryRecord> active = registry.active();
  // At least two registered libraries are needed, so one is left after the deletion. With a single
  // library, or an active one of another kind, the dialog offers no delete row at all.
  if (!active || active->kind != LibraryKind::church || registry.libraries.size() < 2) return std::nullopt;
  return active->workspaceId;
}

QString signOutLibraryName(const LibraryRegistryState& registry) {
  const std::optional<LibraryRecord> active = registry.active();
  if (active && active->kind == LibraryKind::church && !active->label.trimmed().isEmpty())
    return active->label.trimmed() + QStringLiteral("'s library");
  // sync() compares the name with this exact text to write it in lower case mid-sentence, so the
  // two must change together.
  return QStringLiteral("This library");
}

QString signOutBackedUpLine(const BackupEngineState& state, const QString& workspaceId, qint64 nowMs) {
  std::optional<qint64> at;
  if (const auto it = state.libraries.constFind(workspaceId); it != state.libraries.constEnd()) at = it->lastSyncedAtEpochMs;
  // The engine's own time stands in only when the engine is on this same workspace; otherwise the
  // line would show another library's backup time.
  if (!at && state.workspaceId == workspaceId) at = state.lastBackedUpAtEpochMs;
  // This function doesn't check that the backup is current. Its caller shows the line only while
  // deletion is possible, which includes that check.
  if (!at) return QStringLiteral("Up to date");
  return QStringLiteral("Backed up ") + signOutBackupWhen(*at, nowMs) + QStringLiteral(" · up to date");
}

namespace {

// Turns a refusal thrown by the deletion into a value. Other exceptions pass through to signOut(),
// which words them as a general failure. Both parameters are taken by value, so they live in the
// coroutine's frame while it is suspended.
QCoro::Task<std::optional<SignOutDeletionRefusal>> deleteOnSignOut(LibraryDeletion deletion, QString workspaceId) {
  std::optional<LibraryDeletionRefusal> refused;
  try {
    co_await deletion(workspaceId);
  } catch (const LibraryDeletionRefused& e) {
    refused = e.refusal();
  }
  if (!refused) co_return std::nullopt;
  // A refusal for any reason other than being on air is reported as a backup that isn't up to
  // date.
  co_return *refused == LibraryDeletionRefusal::onAir ? SignOutDeletionRefusal::onAir : SignOutDeletionRefusal::backupNotUpToDate;
}

}  // namespace

SignOutLibraryDeletion makeSignOutLibraryDeletion(Ref& ref) {
  // Read once, here; the returned function carries its own copy and doesn't need `ref` later.
  LibraryDeletion deletion = ref.read(libraryDeletionProvider);
  return [deletion](QString workspaceId) { return deleteOnSignOut(deletion, std::move(workspaceId)); };
}

// Sign out

Za4SignOutDialog::Za4SignOutDialog(ProviderContainer& container, Za4Button* primary, Za4Button* cancel, QWidget* parent)
    : Za4Widget(parent), container_(container), primary_(primary), cancel_(cancel) {
  setObjectName(QStringLiteral("za4-sign-out-dialog"));
  // This layout must exist before the first sync(), which adds the content to it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const auto changed = [this](const auto&) { sync(); };
  // Each of these three can allow or forbid the deletion while the dialog is open, so a change in
  // any of them rebuilds the choices.
  watches_.push_back(container.listen(anythingOnAirProvider, changed));
  watches_.push_back(container.listen(signOutBackupStateProvider, changed));
  watches_.push_back(container.listen(libraryRegistryProvider, changed));
  sync();
}

Za4SignOutDialog::~Za4SignOutDialog() = default;

std::optional<QString> Za4SignOutDialog::deletableId() const {
  return signOutDeletableWorkspaceId(container_.read(libraryRegistryProvider));
}
bool Za4SignOutDialog::onAir() const { return container_.read(anythingOnAirProvider); }
bool Za4SignOutDialog::deletionAllowed() const {
  const std::optional<QString> id = deletableId();
  // Also false when there is no deletable library, so true implies an id.
  return id && container_.read(signOutBackupStateProvider).deletionAllowed(*id);
}
// Read anew on each call and not stored, so the answer follows the providers.
bool Za4SignOutDialog::deletionPossible() const { return deletableId() && !onAir() && deletionAllowed(); }

QString Za4SignOutDialog::cardTitle() const {
  return signOutLibraryName(container_.read(libraryRegistryProvider)) + QStringLiteral(" on this computer");
}

// Rebuilds the choices from the current state and then sets both footer buttons to match. The row
// and button pointers belong to the latest build only, so don't hold them across a call.
void Za4SignOutDialog::sync() {
  // A choice that can no longer be made goes back to keeping the library.
  if (deleteSelected_ && !deletionPossible()) deleteSelected_ = false;
  const std::optional<QString> deletable = deletableId();
  const bool possible = deletionPossible();
  const bool inForce = possible && deleteSelected_;
  const bool airing = onAir();
  const QString name = signOutLibraryName(container_.read(libraryRegistryProvider));

  if (content_) {
    // sync() is called from tap handlers of rows inside this content. Deleting it at once would
    // destroy the row whose handler is still running.
    content_->hide();
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  keep_ = new Za4ChoiceRow(QStringLiteral("Keep on this computer"), name + QStringLiteral(" stays here."), !inForce);
  keep_->setObjectName(QStringLiteral("za4-sign-out-keep"));
  // While a deletion runs the rows get no handlers, so the choice can't change under it.
  if (!busy_) keep_->setOnTap([this] {
    deleteSelected_ = false;
    sync();
  });
  QList<QWidget*> rows{keep_};
  // These two are not built every time. Clearing them first keeps them from pointing into the
  // content that is about to be deleted.
  delete_ = nullptr;
  backUp_ = nullptr;
  if (deletable) {
    QString detail;
    // Being on air is named before the backup. When both stand in the way, the row gives only this
    // reason and the backup button is left out.
    if (airing) detail = QStringLiteral("Available when nothing is on air.");
    else if (deletionAllowed())
      detail = QStringLiteral("Removes ") + (name == QLatin1String("This library") ? QStringLiteral("this library") : name) +
               QStringLiteral(" here. This computer's own library stays.");
    else detail = QStringLiteral("Available once your backup is up to date.");
    delete_ = new Za4ChoiceRow(QStringLiteral("Delete from this computer"), detail, inForce);
    delete_->setObjectName(QStringLiteral("za4-sign-out-delete"));
    if (possible && !busy_) delete_->setOnTap([this] {
      deleteSelected_ = true;
      sync();
    });
    if (!airing && !deletionAllowed()) {
      backUp_ = new Za4Button(QStringLiteral("Back up now"), Za4ButtonKind::gray, Za4ControlSize::small);
      backUp_->setObjectName(QStringLiteral("za4-sign-out-back-up"));
      // A pass that is already running leaves the button visible but without a handler.
      if (!busy_ && !backingUp_) backUp_->setOnTap([this] { runLogged(backUpNow(), QStringLiteral("account.backUpFailed")); });
      delete_->setTrailing(backUp_);
    }
    rows << delete_;
  }
  auto* card = new Za4ChoiceCard(rows, name + QStringLiteral(" on this computer"));
  auto* title = new Za4TextView(name + QStringLiteral(" on this computer"), Za4Type::labelStrong, &Za4Colors::text2);
  title->setObjectName(QStringLiteral("za4-sign-out-card-title"));
  column->addWidget(title);
  column->addWidget(card);
  if (possible && deletable) {
    const QString line = signOutBackedUpLine(container_.read(signOutBackupStateProvider), *deletable,
                                             container_.read(clockProvider)->nowMs());
    column->addWidget(accountDialogLine(TivroIcons::check, &Za4Colors::text2, line));
  }
  if (error_) {
    auto* line = new SheetErrorLine(*error_);
    line->setObjectName(QStringLiteral("za4-sign-out-error"));
    column->addWidget(line);
  }
  // The cast holds because the constructor installs a QVBoxLayout on this widget.
  static_cast<QVBoxLayout*>(layout())->addWidget(content_);

  primary_->setLabel(inForce ? QStringLiteral("Sign out and delete") : QStringLiteral("Sign out"));
  primary_->setKind(inForce ? Za4ButtonKind::destructive : Za4ButtonKind::prominent);
  // An empty handler takes the action away. During a deletion both buttons lose theirs, and the
  // route's guard holds back other ways of closing while isBusy() is true.
  if (busy_) primary_->setOnTap({});
  else primary_->setOnTap([this] { runLogged(signOut(), QStringLiteral("account.signOutFailed")); });
  primary_->setBusy(busy_);
  if (busy_) cancel_->setOnTap({});
  else cancel_->setOnTap([this] { closeAccountDialogOf(this); });
  updateGeometry();
}

// Keeping the library starts the sign-out and closes at once. Deleting it checks the conditions
// again, starts the sign-out, then waits for the deletion with the dialog held open, so that a
// refusal can still be shown.
QCoro::Task<> Za4SignOutDialog::signOut() {
  if (busy_ || signingOut_) co_return;
  QPointer<Za4SignOutDialog> self(this);
  ProviderContainer* c = &container_;
  const std::optional<QString> workspace = deletableId();
  if (!deleteSelected_ || !workspace) {
    // Set before closing and never cleared, so a second click on the way out can't start another
    // sign-out.
    signingOut_ = true;
    runLogged(c->read(accountControllerProvider.controller()).signOut(), QStringLiteral("account.signOutFailed"));
    closeAccountDialogOf(this);
    co_return;
  }
  std::optional<QString> refusal;
  // The last check before anything is started. A refusal here leaves the operator signed in and
  // puts the choice back to keeping the library.
  if (onAir()) refusal = kOnAirRefusal;
  else if (!deletionAllowed()) refusal = kBackupRefusal;
  if (refusal) {
    deleteSelected_ = false;
    error_ = refusal;
    sync();
    co_return;
  }
  busy_ = true;
  error_.reset();
  sync();
  // The deletion function is fetched, and the workspace id copied above, before the sign-out
  // starts, so neither depends on state that signing out may change.
  const SignOutLibraryDeletion deletion = c->read(signOutLibraryDeletionProvider);
  // Not awaited: the deletion below doesn't wait for the sign-out to finish.
  runLogged(c->read(accountControllerProvider.controller()).signOut(), QStringLiteral("account.signOutFailed"));
  std::optional<QString> failure;
  try {
    const std::optional<SignOutDeletionRefusal> refused = co_await deletion(*workspace);
    if (refused) failure = signOutRefusalCopy(*refused) + kStillHere;
  } catch (...) {
    logError(u"account.libraryDeletionFailed", std::current_exception());
    failure = QStringLiteral("Couldn't delete the library.") + kStillHere;
  }
  // The dialog may have been destroyed during the await. Up to here only locals are used; members
  // may be touched only after this check.
  if (!self) co_return;
  if (!failure) {
    closeAccountDialogOf(this);
    co_return;
  }
  busy_ = false;
  // After a failure the choice is back on keeping the library, so the next click signs out without
  // trying the deletion again.
  deleteSelected_ = false;
  error_ = failure;
  sync();
}

QCoro::Task<> Za4SignOutDialog::backUpNow() {
  if (backingUp_) co_return;
  QPointer<Za4SignOutDialog> self(this);
  ProviderContainer* c = &container_;
  // Only this flag is set, not `busy_`, so the dialog can still be closed during the pass; that is
  // why `self` is checked afterwards.
  backingUp_ = true;
  sync();
  try {
    co_await c->read(backupEngineProvider.controller()).requestRun();
  } catch (...) {
    // The backup card shows how the pass went.
  }
  if (!self) co_return;
  // Reached after a failed pass too, since the handler above swallows the exception, so the button
  // can be tapped again.
  backingUp_ = false;
  sync();
}

// Change password and delete account

Za4AccountFieldsDialog::Za4AccountFieldsDialog(ProviderContainer& container, Kind kind, Za4Button* primary,
                                               Za4Button* cancel, QWidget* parent)
    : Za4Widget(parent), container_(container), kind_(kind), primary_(primary), cancel_(cancel) {
  setObjectName(kind == Kind::changePassword ? QStringLiteral("za4-change-password-dialog")
                                             : QStringLiteral("za4-delete-account-dialog"));
  const bool change = kind == Kind::changePassword;
  // The first field is a password in both kinds. The second is either the new password or the
  // confirmation word, which is typed in plain sight.
  first_ = new Za4WellField({.label = change ? QStringLiteral("Current password") : QStringLiteral("Password"),
                             .obscure = true,
                             .autofillHints = {QStringLiteral("password")},
                             .autofocus = true});
  second_ = new Za4WellField(change ? Za4WellFieldSpec{.label = QStringLiteral("New password"),
                                                       .obscure = true,
                                                       .autofillHints = {QStringLiteral("newPassword")}}
                                    : Za4WellFieldSpec{.label = QStringLiteral("Type DELETE to confirm")});
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* well = new Za4Well({first_, second_});
  well->addTo(column);
  for (Za4WellField* field : {first_, second_}) {
    // Each keystroke runs sync(), because the rule line and the primary button's handler depend on
    // the text.
    connect(field->editor(), &QLineEdit::textChanged, this, [this] { sync(); });
    // Enter reaches submit() even when the primary button has no handler, so submit() makes the
    // readiness check itself.
    field->setOnSubmitted([this](const QString&) { runLogged(submit(), QStringLiteral("account.dialogSubmitFailed")); });
  }
  sync();
}

bool Za4AccountFieldsDialog::ruleMet() const { return second_->text().size() >= kMinimumNewPasswordLength; }

bool Za4AccountFieldsDialog::isReady() const {
  if (busy_ || first_->text().isEmpty()) return false;
  // The match is exact: "delete" or "DELETE" with a trailing space leaves the button without a
  // handler.
  return kind_ == Kind::changePassword ? ruleMet() : second_->text() == QLatin1String("DELETE");
}

// Unlike the sign-out body, this one keeps its fields, so typed text survives. Only the rule and
// error lines are replaced.
void Za4AccountFieldsDialog::sync() {
  first_->setFieldEnabled(!busy_);
  second_->setFieldEnabled(!busy_);
  auto* column = static_cast<QVBoxLayout*>(layout());
  // Both lines are removed before either is added back, so the rule stays above the error at the
  // end of the column.
  for (QWidget** slot : {&rule_, &errorLine_}) {
    if (*slot) {
      (*slot)->hide();
      (*slot)->deleteLater();
      *slot = nullptr;
    }
  }
  if (kind_ == Kind::changePassword) {
    const bool met = ruleMet();
    rule_ = accountDialogLine(met ? TivroIcons::check : TivroIcons::minus, met ? &Za4Colors::ok : &Za4Colors::text2,
                     QStringLiteral("At least 10 characters"));
    rule_->setObjectName(met ? QStringLiteral("za4-password-rule-met") : QStringLiteral("za4-password-rule"));
    column->addWidget(rule_);
  }
  if (error_) {
    errorLine_ = new SheetErrorLine(*error_);
    errorLine_->setObjectName(QStringLiteral("za4-account-dialog-error"));
    column->addWidget(errorLine_);
  }
  if (isReady()) primary_->setOnTap([this] { runLogged(submit(), QStringLiteral("account.dialogSubmitFailed")); });
  else primary_->setOnTap({});
  primary_->setBusy(busy_);
  if (busy_) cancel_->setOnTap({});
  else cancel_->setOnTap([this] { closeAccountDialogOf(this); });
  updateGeometry();
}

QCoro::Task<> Za4AccountFieldsDialog::submit() {
  // Also false while busy, so a second Enter during a request does nothing.
  if (!isReady()) co_return;
  QPointer<Za4AccountFieldsDialog> self(this);
  ProviderContainer* c = &container_;
  busy_ = true;
  error_.reset();
  sync();
  // Copies in the coroutine's frame, which stay valid if the dialog and its fields go away during
  // the request.
  const QString first = first_->text();
  const QString second = second_->text();
  AccountController& account = c->read(accountControllerProvider.controller());
  std::optional<AccountError> answer;
  if (kind_ == Kind::changePassword) answer = co_await account.changePassword(first, second);
  else answer = co_await account.deleteAccount(first);
  if (!self) co_return;
  // No error means success. Otherwise the dialog stays open with the typed text in place for
  // another try.
  if (!answer) {
    closeAccountDialogOf(this);
    co_return;
  }
  busy_ = false;
  error_ = accountDialogErrorCopy(*answer);
  sync();
}

// Showing them

Za4Route* openSignOutDialog(QWidget* context, ProviderContainer& container) {
  // The buttons are made before the body, whose constructor already sets their labels and handlers
  // through sync().
  auto* primary = accountDialogButton(QStringLiteral("Sign out"), Za4ButtonKind::prominent);
  auto [cancel, rest] = za4DialogFooter(primary, {});
  auto* body = new Za4SignOutDialog(container, primary, cancel);
  Za4AlertDialogParams params{.title = QStringLiteral("Sign out of Tivro?"),
                              .message = accountIdentityLine(container.read(accountControllerProvider)),
                              .icon = TivroIcons::person};
  params.maxWidth = kAccountDialogWidth;
  // The body goes in twice: as the dialog's content and as the object whose isBusy() decides
  // whether the route may close.
  return openGuardedAccountDialog(context, new Za4AlertDialog(params, body, {cancel, rest}), body);
}

Za4Route* openAccountFieldsDialog(QWidget* context, ProviderContainer& container, Za4AccountFieldsDialog::Kind kind) {
  const bool change = kind == Za4AccountFieldsDialog::Kind::changePassword;
  auto* primary = accountDialogButton(change ? QStringLiteral("Change password") : QStringLiteral("Delete account"),
                              change ? Za4ButtonKind::prominent : Za4ButtonKind::destructive);
  auto [cancel, rest] = za4DialogFooter(primary, {});
  auto* body = new Za4AccountFieldsDialog(container, kind, primary, cancel);
  Za4AlertDialogParams params;
  if (change) {
    params = {.title = QStringLiteral("Change password"),
              .message = QStringLiteral("Other computers signed in to this account will be signed out."),
              .icon = TivroIcons::lock};
  } else {
    // Outside any themed widget the colour comes from a default theme.
    const QColor danger = Za4Theme::find(context).value_or(Za4Theme{}).color(&Za4Colors::danger);
    params = {.title = QStringLiteral("Delete your account?"),
              .message = QStringLiteral("This deletes your account and its cloud backup. It can't be undone. Your library on "
                                        "this computer stays."),
              .icon = TivroIcons::trash,
              .iconColor = danger,
              .titleColor = danger};
  }
  params.maxWidth = kAccountDialogWidth;
  return openGuardedAccountDialog(context, new Za4AlertDialog(params, body, {cancel, rest}), body);
}

QCoro::Task<> showSignOutDialog(QWidget* context, ProviderContainer& container) {
  // Completes when the dialog's route gives its result, or at once if none was opened.
  co_await awaitAccountDialog(openSignOutDialog(context, container));
}

QCoro::Task<> showChangePasswordDialog(QWidget* context, ProviderContainer& container) {
  co_await awaitAccountDialog(openAccountFieldsDialog(context, container, Za4AccountFieldsDialog::Kind::changePassword));
}

QCoro::Task<> showDeleteAccountDialog(QWidget* context, ProviderContainer& container) {
  co_await awaitAccountDialog(openAccountFieldsDialog(context, container, Za4AccountFieldsDialog::Kind::deleteAccount));
}

const Provider<SignOutLibraryDeletion> signOutLibraryDeletionProvider(
    [](Ref& ref) { return makeSignOutLibraryDeletion(ref); }, {.name = "signOutLibraryDeletion"});

// Watches the engine, so each new backup state reaches an open sign-out dialog and reruns its
// sync().
const Provider<BackupEngineState> signOutBackupStateProvider(
    [](Ref& ref) { return ref.watch(backupEngineProvider); }, {.name = "signOutBackupState"});

}  // namespace tivro

#include "moc_za4_account_dialogs.cpp"
