/*
 * Builds the Account page out of the current account state. A change of that state runs rebuild(),
 * which sets the header, composes a fresh column of sections for signed out, session ended or
 * signed in, and hands the column to the slot body_. The Library row is the exception:
 * refreshLibraryLine() rewrites its text in place when the counts change, so a new count does not
 * replace the buttons. The free functions compose the rows, and the button handlers start their
 * sheet or dialog through accountStartFlow(), after checking a QPointer to the page.
 */
#include "features/settings/ui/za4_account_page.h"

#include "features/account/state/account_controller.h"
#include "features/account/ui/account_sheet.h"
#include "features/account/ui/account_sheet_kit.h"
#include "features/backup/ui/cloud_backup_section.h"
#include "features/content/state/content_providers.h"
#include "features/settings/ui/setup_slot.h"
#include "features/settings/ui/setup_text.h"
#include "features/settings/ui/za4_account_dialogs.h"
#include "platform/log/logged_task.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace tivro {
namespace {

// A sign-in the secret store refused to keep: the next start is signed out.
const QString kSignedInUntilQuit =
    QStringLiteral("Signed in until Tivro quits: secure storage is unavailable, so this sign-in isn’t kept");

// Cuts at a grapheme boundary, not after one QChar, so a letter with a combining accent or an
// emoji made of several code units stays whole. An "e" followed by a combining acute is two code
// units and both are returned. When the finder reports no boundary, one code unit is taken.
QString accountFirstGrapheme(const QString& text) {
  if (text.isEmpty()) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  const qsizetype end = finder.toNextBoundary();
  return text.left(end > 0 ? end : 1);
}

// A name or an address stays on one line: a wrapping one would break "Ruth Park" after its
// first word in a row that gives it only the width it asks for.
Za4TextView* accountText(const QString& text, const Za4TextStyle& style, Za4Token color, bool wrap = true) {
  return wrap ? setupWrappedText(text, style, color) : new Za4TextView(text, style, color);
}

// The object name carries the label, so "Sign in" becomes "za4-account-Sign in".
// Za4AccountPage::button() searches by that name, so a label that changes must change for its
// callers too.
Za4Button* accountButton(const QString& label, Za4ButtonKind kind, std::function<void()> onTap) {
  auto* button = new Za4Button(label, kind, Za4ControlSize::medium);
  button->setObjectName(QStringLiteral("za4-account-") + label);
  button->setOnTap(std::move(onTap));
  return button;
}

QHBoxLayout* accountRowLayout(QWidget* row) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(8, 8, 8, 8);
  line->setSpacing(12);
  return line;
}

// An icon on a rounded tile.
class AccountIconTile : public Za4Widget {
 public:
  // Two shapes share this class: the round one is 44 px and shows the initials, the square one is
  // 32 px and shows the glyph. The glyph and color are ignored when round is set, the initials
  // when it is not.
  AccountIconTile(TivroGlyph glyph, Za4Token color, bool round = false, QString initials = {})
      : glyph_(glyph), color_(color), round_(round), initials_(std::move(initials)) {
    setFixedSize(round ? 44 : 32, round ? 44 : 32);
  }
  QString initials() const { return initials_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    const QRectF box(rect());
    if (round_) tile.addEllipse(box);
    else tile.addRoundedRect(box, 8, 8);
    p.fillPath(tile, t.color(round_ ? &Za4Colors::accentTint : &Za4Colors::fill));
    if (round_) {
      QFont font = t.font(Za4Type::bodyStrong);
      p.setFont(font);
      p.setPen(t.color(&Za4Colors::accentText));
      p.drawText(box, Qt::AlignCenter, initials_);
      // The round tile ends here, so the glyph below is never painted on an avatar.
      return;
    }
    // The glyph is 18 px, centred in the 32 px tile with (32 - 18) / 2 = 7 px on each side.
    const double g = 18;
    za4PaintGlyph(p, QRectF((width() - g) / 2, (height() - g) / 2, g, g), glyph_, t.color(color_));
  }

 private:
  TivroGlyph glyph_;
  Za4Token color_;
  bool round_;
  QString initials_;
};

QWidget* accountFeatureRow(TivroGlyph glyph, const QString& title, const QString& detail) {
  auto* row = new QWidget;
  QHBoxLayout* line = accountRowLayout(row);
  line->addWidget(new AccountIconTile(glyph, &Za4Colors::accentText), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(accountText(title, Za4Type::bodyStrong, &Za4Colors::text));
  text->addWidget(accountText(detail, Za4Type::label, &Za4Colors::text2));
  line->addLayout(text, 1);
  return row;
}

// The stretch comes before the buttons and takes the spare width, which pushes them to the right
// edge in the order given.
QWidget* accountActionsRow(const QList<QWidget*>& buttons) {
  auto* row = new QWidget;
  QHBoxLayout* line = accountRowLayout(row);
  line->setSpacing(8);
  line->addStretch(1);
  for (QWidget* b : buttons) line->addWidget(b);
  return row;
}

// The avatar, the name when there is one, the e-mail and the verification mark.
QWidget* accountIdentityRow(const QString& initials, const QString& name, const QString& email, std::optional<bool> verified,
                     QWidget* trailing) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("za4-account-identity"));
  QHBoxLayout* line = accountRowLayout(row);
  // The glyph is 0 because a round tile does not draw one.
  auto* avatar = new AccountIconTile(0, &Za4Colors::accentText, true, initials);
  avatar->setObjectName(QStringLiteral("za4-account-avatar"));
  avatar->setAccessibleName(initials);
  line->addWidget(avatar, 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  if (!name.isEmpty()) text->addWidget(accountText(name, Za4Type::bodyStrong, &Za4Colors::text, false));
  // Without a name the e-mail is the first line of the row, so it takes the main text color in
  // place of the secondary one.
  text->addWidget(accountText(email, Za4Type::body, name.isEmpty() ? &Za4Colors::text : &Za4Colors::text2, false));
  // An empty optional means the verification is not known and leaves the mark out, which differs
  // from false, shown as "Not verified". The session-ended page passes no value.
  if (verified) {
    auto* mark = accountText(*verified ? QStringLiteral("Verified ✓") : QStringLiteral("Not verified"), Za4Type::label,
                             *verified ? &Za4Colors::text2 : &Za4Colors::warning, false);
    mark->setObjectName(QStringLiteral("za4-account-verification"));
    text->addWidget(mark);
  }
  line->addLayout(text, 1);
  // A null trailing widget adds nothing, so callers can pass nullptr when they have no control to
  // show.
  if (trailing) line->addWidget(trailing, 0, Qt::AlignTop);
  return row;
}

// flagged affects nothing but the icon's color, so it has no effect when icon is empty. The button
// must not be null, as it is added without a check.
QWidget* accountNamedRow(std::optional<TivroGlyph> icon, bool flagged, const QString& title, const QString& detail,
                  Za4Button* button) {
  auto* row = new QWidget;
  QHBoxLayout* line = accountRowLayout(row);
  if (icon) line->addWidget(new Za4GlyphView(*icon, 18, flagged ? &Za4Colors::warning : &Za4Colors::text2), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(accountText(title, Za4Type::bodyStrong, &Za4Colors::text));
  text->addWidget(accountText(detail, Za4Type::label, &Za4Colors::text2));
  line->addLayout(text, 1);
  line->addWidget(button, 0, Qt::AlignVCenter);
  return row;
}

// The text and its control are packed into one widget because Za4FormRow takes a label and a
// single field. The stretch of 1 gives the text the spare width and leaves the control at the
// right.
QWidget* accountRowWithAction(const QString& label, const QString& text, QWidget* control) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  auto* shown = accountText(text, Za4Type::body, &Za4Colors::text);
  shown->setObjectName(QStringLiteral("za4-account-value-") + label);
  line->addWidget(shown, 1);
  line->addWidget(control);
  return new Za4FormRow(label, row);
}

QWidget* accountCloudBackupCard(ProviderContainer& container) { return new CloudBackupSection(container, CloudBackupPlace::account); }

// The button handlers are plain functions that cannot await, so a flow's task is moved into
// runLogged() together with the event name it is logged under.
void accountStartFlow(QCoro::Task<> task, const char* event) { runLogged(std::move(task), QString::fromLatin1(event)); }

// A coroutine's reference parameters can dangle once it suspends, so the context and the e-mail
// are taken by value and live in its frame. The container is a plain pointer, which means it must
// outlive the sheet.
QCoro::Task<> openAccountSheet(QPointer<QWidget> context, ProviderContainer* container, AccountSheetStep step,
                               std::optional<QString> email) {
  // The QPointer is null once the page is destroyed, and then no sheet is opened.
  if (!context) co_return;
  const AccountSheetOptions options{.email = email, .origin = AccountSheetOrigin::settings, .start = step};
  co_await showAccountSheet(context, *container, options);
}

}  // namespace

// Initials come from the first and last words, so middle names are skipped: "Ruth Anne Park" gives
// "RP", and "Ruth" alone gives "R". A name of spaces counts as no name and falls through to the
// e-mail.
QString accountPageInitials(const QString& name, const QString& email) {
  const QString trimmed = name.trimmed();
  if (!trimmed.isEmpty()) {
    const QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString initials = accountFirstGrapheme(words.first());
    if (words.size() >= 2) initials += accountFirstGrapheme(words.last());
    return initials.toUpper();
  }
  const qsizetype at = email.indexOf(QLatin1Char('@'));
  const QString local = (at >= 0 ? email.left(at) : email).trimmed();
  if (local.isEmpty()) return QStringLiteral("?");
  return accountFirstGrapheme(local).toUpper();
}

// Both values are needed before any number is shown, so a half-loaded state never reads as a count
// of zero. Counts of 3 and 1 for two types with 7 media items give "Stored on this computer · 4
// presentations, 7 media".
QString accountLibraryLine(const AsyncValue<PresentationTypeCounts>& counts, const AsyncValue<DataSettingsSummary>& summary) {
  const QString lead = QStringLiteral("Stored on this computer");
  if (!counts.value() || !summary.value()) return lead;
  qint64 presentations = 0;
  for (const qint64 n : *counts.value()) presentations += n;
  return lead + QStringLiteral(" · ") +
         (presentations == 1 ? QStringLiteral("1 presentation") : QString::number(presentations) + QStringLiteral(" presentations")) +
         QStringLiteral(", ") + QString::number(summary.value()->mediaItemCount) + QStringLiteral(" media");
}

// Page

Za4AccountPage::Za4AccountPage(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container) {
  setObjectName(QStringLiteral("za4-account-page"));
  // The header and the slot are created before the listeners are added, since rebuild() writes to
  // both.
  header_ = accountText(QString(), Za4Type::callout, &Za4Colors::text2);
  header_->setObjectName(QStringLiteral("za4-account-header"));
  body_ = new SetupSlot;
  page_ = new Za4SettingsPage({header_, body_}, 720, this);
  watches_.push_back(container.listen(accountControllerProvider, [this](const AccountState&) { rebuild(); }));
  restoreAccountWhenShown(this, container);
  // The two count listeners refresh one line of text and leave the rest of the page as it is.
  watches_.push_back(container.listen(presentationTypeCountsProvider,
                                      [this](const AsyncValue<PresentationTypeCounts>&) { refreshLibraryLine(); }));
  watches_.push_back(
      container.listen(dataSettingsSummaryProvider, [this](const AsyncValue<DataSettingsSummary>&) { refreshLibraryLine(); }));
  // Fills the page for the state it opens in; the account listener above takes care of later
  // changes.
  rebuild();
}

Za4AccountPage::~Za4AccountPage() = default;

// The search covers all descendants, so the window check leaves out a button of the same name in a
// dialog that is a child of this page. isHidden() tests the button's own flag: a button that is
// off screen because an ancestor is not shown is still found.
Za4Button* Za4AccountPage::button(const QString& label) const {
  for (Za4Button* b : findChildren<Za4Button*>(QStringLiteral("za4-account-") + label))
    if (!b->isHidden() && b->window() == window()) return b;
  return nullptr;
}

// While the state is restoring the header is hidden, and this returns an empty string.
QString Za4AccountPage::headerLine() const { return header_->isHidden() ? QString() : header_->text(); }
QString Za4AccountPage::libraryLine() const { return library_ ? library_->text() : QString(); }

// The step travels as an int and is cast back here, so callers must pass the value of an
// AccountSheetStep. An empty e-mail optional opens the sheet without a prefilled address.
void Za4AccountPage::openSheet(int step, std::optional<QString> email) {
  accountStartFlow(openAccountSheet(QPointer<QWidget>(this), &container_, AccountSheetStep(step), std::move(email)),
            "account.sheetFailed");
}

// Does nothing unless the signed-out column is shown, because library_ is null otherwise. Both
// providers are read again whichever one changed, as the line needs the two values together.
void Za4AccountPage::refreshLibraryLine() {
  if (library_) {
    library_->setText(accountLibraryLine(container_.read(presentationTypeCountsProvider),
                                         container_.read(dataSettingsSummaryProvider)));
  }
}

void Za4AccountPage::rebuild() {
  const AccountState state = container_.read(accountControllerProvider);
  ProviderContainer* c = &container_;
  // The handlers below are stored in buttons, so they capture this QPointer and test it before
  // touching the page. The container is captured as a pointer for the same reason: a reference to
  // the member would need the page alive.
  QPointer<Za4AccountPage> self(this);
  QString header;
  switch (state.status) {
    case AccountStatus::signedIn: header = QStringLiteral("Signed in. Your library stays on this computer either way."); break;
    case AccountStatus::needsSignIn: header = QStringLiteral("Your library stays on this computer either way."); break;
    case AccountStatus::signedOut: header = QStringLiteral("Sign-in is optional. Create an account to back up your library."); break;
    // While restoring, the header stays empty and is hidden below, and no branch further down
    // matches, so the body is a blank column until the state settles.
    case AccountStatus::restoring: break;
  }
  header_->setText(header);
  header_->setVisible(!header.isEmpty());

  auto* column = new QWidget;
  auto* stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(20);
  // Cleared before the new column is built, since the old text view belongs to the column being
  // replaced. Only the signed-out branch sets it again; in the other states refreshLibraryLine()
  // then finds null and returns.
  library_ = nullptr;
  // Shared by the session-ended and the signed-in sections, which both offer "Sign out…".
  const auto signOut = [self, c] {
    if (self) accountStartFlow(showSignOutDialog(self, *c), "account.signOutDialogFailed");
  };

  if (state.status == AccountStatus::signedOut) {
    auto* with = new Za4SettingsSection(
        QStringLiteral("With an account"),
        {accountFeatureRow(TivroIcons::restore, QStringLiteral("Cloud backup"), QStringLiteral("Keep a copy of your library safe off this computer.")),
         accountFeatureRow(TivroIcons::library, QStringLiteral("Use your library on another computer"),
                    QStringLiteral("Restore it there from your backup.")),
         accountActionsRow({accountButton(QStringLiteral("Sign in"), Za4ButtonKind::gray,
                                   [self] { if (self) self->openSheet(int(AccountSheetStep::signIn), std::nullopt); }),
                     accountButton(QStringLiteral("Create account"), Za4ButtonKind::prominent,
                                   [self] { if (self) self->openSheet(int(AccountSheetStep::create), std::nullopt); })})});
    stack->addWidget(with);
    // Created empty and filled by refreshLibraryLine() at the end of this branch, so the wording
    // has a single source for the first display and for later counts.
    library_ = accountText(QString(), Za4Type::body, &Za4Colors::text);
    library_->setObjectName(QStringLiteral("za4-account-library"));
    auto* backup = accountText(QStringLiteral("Off, needs an account"), Za4Type::body, &Za4Colors::text2);
    auto* here = new Za4SettingsSection(QStringLiteral("On this computer"),
                                        {new Za4FormRow(QStringLiteral("Library"), library_),
                                         new Za4FormRow(QStringLiteral("Backup"), backup)});
    here->setFooter(QStringLiteral(
        "Everything in Tivro works without an account. Your library stays on this computer unless you turn on backup."));
    stack->addWidget(here);
    refreshLibraryLine();
  } else if (state.status == AccountStatus::needsSignIn) {
    const QString email = state.email.value_or(QString());
    // An empty address becomes no address, so the sheet is told that there is nothing to prefill
    // instead of being given an empty string.
    const std::optional<QString> prefill = email.isEmpty() ? std::nullopt : std::optional(email);
    stack->addWidget(new Za4SettingsSection(
        std::nullopt,
        {accountIdentityRow(accountPageInitials(QString(), email), QString(), email, std::nullopt, nullptr),
         accountNamedRow(TivroIcons::warning, true, QStringLiteral("Sign in again to keep backing up"),
                  QStringLiteral("Your library still works on this computer."),
                  accountButton(QStringLiteral("Sign in again"), Za4ButtonKind::prominent, [self, prefill] {
                    if (self) self->openSheet(int(AccountSheetStep::signIn), prefill);
                  }))}));
    stack->addWidget(new Za4SettingsSection(
        QStringLiteral("Sign-in"),
        {accountRowWithAction(QStringLiteral("This computer"), QStringLiteral("Session ended"),
                               accountButton(QStringLiteral("Sign out…"), Za4ButtonKind::gray, signOut))}));
  } else if (state.status == AccountStatus::signedIn && state.session) {
    // The reference points into the local copy of the state and is good until rebuild() returns.
    // The handlers below capture none of it.
    const AccountSession& session = *state.session;
    const QString name = session.displayName.trimmed();
    // The verify button exists only while the e-mail is unverified; the identity row skips the
    // null.
    QWidget* verify = session.emailVerified ? nullptr : new VerifyNowButton(container_);
    stack->addWidget(new Za4SettingsSection(
        std::nullopt, {accountIdentityRow(accountPageInitials(name, session.email), name, session.email, session.emailVerified, verify)}));
    if (QWidget* backup = accountCloudBackupCard(container_)) stack->addWidget(backup);
    // The password row shows a fixed run of dots that says nothing about the real length. When the
    // sign-in could not be kept, untilQuit replaces "Signed in" with the longer notice.
    stack->addWidget(new Za4SettingsSection(
        QStringLiteral("Sign-in"),
        {accountRowWithAction(QStringLiteral("Password"), QStringLiteral("••••••••••"),
                               accountButton(QStringLiteral("Change password…"), Za4ButtonKind::gray,
                                             [self, c] {
                                               if (self) accountStartFlow(showChangePasswordDialog(self, *c), "account.passwordDialogFailed");
                                             })),
         accountRowWithAction(QStringLiteral("This computer"), state.untilQuit ? kSignedInUntilQuit : QStringLiteral("Signed in"),
                               accountButton(QStringLiteral("Sign out…"), Za4ButtonKind::gray, signOut))}));
    stack->addWidget(new Za4SettingsSection(
        std::nullopt,
        {accountNamedRow(std::nullopt, false, QStringLiteral("Delete account"),
                  QStringLiteral("Deletes your account and its cloud backup. Your library on this computer stays."),
                  accountButton(QStringLiteral("Delete account…"), Za4ButtonKind::destructiveQuiet, [self, c] {
                    if (self) accountStartFlow(showDeleteAccountDialog(self, *c), "account.deleteDialogFailed");
                  }))}));
  }
  // The stretch takes the height left over and keeps the sections at the top.
  stack->addStretch(1);
  // The column is handed over once it is complete, so the slot is never given a half-built page.
  body_->setContent(column);
}

void Za4AccountPage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // page_ is a direct child outside any layout, so its geometry has to follow the widget here.
  page_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_account_page.cpp"
