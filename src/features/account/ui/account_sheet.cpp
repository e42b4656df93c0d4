#include "features/account/ui/account_sheet.h"

#include <QPainter>
#include <QVBoxLayout>

#include "features/account/state/account_controller.h"
#include "features/account/ui/account_sheet_steps.h"
#include "platform/async/timeout.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_sheet.h"
#include "ui/za4/za4_views.h"

namespace tivro {

using namespace std::chrono_literals;

// The round badge above the done and restore-offer titles.
class AccountSheet::Badge : public Za4Widget {
 public:
  using Za4Widget::Za4Widget;
  void set(TivroGlyph glyph, bool tinted) {
    glyph_ = glyph;
    tinted_ = tinted;
    update();
  }
  QSize sizeHint() const override {
    const int s = int(themeForLayout().px(48));
    return {s, s};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(tinted_ ? &Za4Colors::accentTint : &Za4Colors::s2));
    // The circle takes the shorter side and is centred, so a stretched badge stays round: in 100
    // by 48 it is 48 wide and starts at x 26.
    const double d = std::min(width(), height());
    const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
    p.drawEllipse(circle);
    const double g = t.px(22);
    za4PaintGlyph(p, QRectF(circle.center().x() - g / 2, circle.center().y() - g / 2, g, g), glyph_,
                  t.color(tinted_ ? &Za4Colors::accentText : &Za4Colors::ok));
  }

 private:
  TivroGlyph glyph_ = 0xE0A9;
  bool tinted_ = false;
};

AccountSheet::AccountSheet(ProviderContainer& container, AccountSheetOptions options, QWidget* parent)
    : Za4Widget(parent),
      container_(container),
      origin_(options.origin),
      step_(options.start),
      email_(options.email.value_or(QString())),
      column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("account-sheet"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(16);

  plainHeader_ = new QWidget;
  auto* plain = new QVBoxLayout(plainHeader_);
  plain->setContentsMargins(8, 0, 36, 0);  // in the column, clear of the close button
  plain->setSpacing(4);
  title_ = new Za4TextView({}, Za4Type::title, &Za4Colors::text);
  title_->setWrap(true);
  subtitle_ = new Za4TextView({}, Za4Type::body, &Za4Colors::text2);
  subtitle_->setWrap(true);
  plain->addWidget(title_);
  plain->addWidget(subtitle_);
  column_->addWidget(plainHeader_);

  // Both headers are built once and stay in the column; refreshTexts() shows this one for the done
  // step and the plain one for the others.
  doneHeader_ = new QWidget;
  auto* done = new QVBoxLayout(doneHeader_);
  done->setContentsMargins(8, 8, 8, 0);
  done->setSpacing(8);
  badge_ = new Badge;
  doneTitle_ = new Za4TextView({}, Za4Type::title, &Za4Colors::text);
  doneTitle_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  doneTitle_->setWrap(true);
  doneLine_ = new Za4TextView({}, Za4Type::body, &Za4Colors::text2);
  doneLine_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  doneLine_->setWrap(true);
  done->addWidget(badge_, 0, Qt::AlignHCenter);
  done->addWidget(doneTitle_);
  done->addWidget(doneLine_);
  column_->addWidget(doneHeader_);

  switcher_ = new Za4Switcher;
  column_->addWidget(switcher_);

  // The texts can contain the session's name and address, so an account change rewrites them. The
  // step widget isn't rebuilt, which keeps what the user has typed.
  accountWatch_ = container_.listen(accountControllerProvider, [this](const AccountState&) { refreshTexts(); });
  restoreAccountWhenShown(this, container_);
  // Comes last, because it fills the switcher and writes to both headers and the badge, which must
  // exist by then.
  rebuild();
}

AccountSheet::~AccountSheet() {
  password_.fill(u'\0');
  password_.clear();
}

void AccountSheet::attach(Za4Sheet* sheet) {
  sheet_ = sheet;
  QPointer<AccountSheet> self(this);
  sheet->closeButton()->setOnTap([self] {
    // Closing without a result is what showAccountSheet() reports as dismissed.
    if (self) self->close(std::nullopt);
  });
  // Escape and the scrim pop the route themselves; the sheet only notes that it is closing.
  sheet->setWillPop([self] {
    // When close() has already set closed_, nothing is left to do here, so the step isn't told to
    // leave twice.
    if (self && !self->closed_) {
      self->closed_ = true;
      if (auto* step = qobject_cast<SheetStep*>(self->stepView_.data())) step->leave();
      self->password_.clear();
    }
    return true;
  });
  // The constructor's refreshTexts() ran before sheet_ was set, so the first accessible name is
  // given here; later ones come from refreshTexts().
  sheet->setAccessibleName(title());
}

// The column's own height for the width counts: the step's wrapped lines included.
QSize AccountSheet::sizeHint() const { return {400, heightForWidth(400)}; }

std::optional<AccountSession> AccountSheet::session() const { return container_.read(accountControllerProvider).session; }

// The address held by this sheet comes first. A sheet opened straight at the verify step without
// one falls back to the signed-in account's.
QString AccountSheet::verifyEmail() const {
  if (!email_.isEmpty()) return email_;
  if (const auto s = session()) return s->email;
  return {};
}

// An empty session name gives way to the one typed at registration, while the address comes from
// the session whenever there is one. Empty parts are left out before joining, so a name without an
// address shows no stray dot.
QString AccountSheet::doneLine() const {
  const std::optional<AccountSession> s = session();
  const QString name = (s && !s->displayName.isEmpty() ? s->displayName : name_).trimmed();
  const QString mail = (s ? s->email : email_).trimmed();
  QStringList parts;
  if (!name.isEmpty()) parts << name;
  if (!mail.isEmpty()) parts << mail;
  return parts.join(QStringLiteral(" · "));
}

QString AccountSheet::offerLine() const {
  const std::optional<AccountSession> s = session();
  const QString mail = (s ? s->email : email_).trimmed();
  // An empty result makes refreshTexts() hide the line instead of showing "Signed in as" with
  // nothing after it.
  return mail.isEmpty() ? QString() : QStringLiteral("Signed in as ") + mail;
}

QString AccountSheet::title() const {
  switch (step_) {
    case AccountSheetStep::signIn: return QStringLiteral("Sign in to Tivro");
    case AccountSheetStep::create: return QStringLiteral("Create your Tivro account");
    case AccountSheetStep::verify: return QStringLiteral("Check your email");
    case AccountSheetStep::forgot: return QStringLiteral("Reset your password");
    case AccountSheetStep::reset: return QStringLiteral("Choose a new password");
    // The done step has two faces, chosen by offer_ here, in subtitle(), in the badge and in
    // buildStep(); offer_ must therefore be settled before the step is built.
    case AccountSheetStep::done: return offer_ ? QStringLiteral("Your church has a backup") : QStringLiteral("You're signed in");
  }
  return {};
}

QString AccountSheet::subtitle() const {
  switch (step_) {
    case AccountSheetStep::signIn:
      return QStringLiteral("Back up your library and pick up where you left off on another computer.");
    case AccountSheetStep::create: return QStringLiteral("An account keeps a backup of your library. Tivro works without one.");
    case AccountSheetStep::verify: return QStringLiteral("We sent a 6-digit code to ") + verifyEmail() + u'.';
    case AccountSheetStep::forgot: return QStringLiteral("Enter your account email and we'll send you a 6-digit code.");
    case AccountSheetStep::reset:
      return QStringLiteral("Enter the code we sent to ") + email_ + QStringLiteral(" and a new password.");
    case AccountSheetStep::done: return offer_ ? offerLine() : doneLine();
  }
  return {};
}

void AccountSheet::refreshTexts() {
  const bool done = step_ == AccountSheetStep::done;
  plainHeader_->setVisible(!done);
  doneHeader_->setVisible(done);
  if (done) {
    badge_->set(offer_ ? TivroGlyph(0xE043) : TivroGlyph(0xE0A9), offer_.has_value());
    doneTitle_->setText(title());
    doneTitle_->setStyle(offer_ ? Za4Type::heading : Za4Type::title);
    doneLine_->setText(subtitle());
    // A hidden line takes no room in the layout, whereas an empty visible one would leave a gap.
    doneLine_->setVisible(!subtitle().isEmpty());
  } else {
    title_->setText(title());
    subtitle_->setText(subtitle());
  }
  if (sheet_) sheet_->setAccessibleName(title());
  updateGeometry();
  if (sheet_) sheet_->updateGeometry();
  // The relayout waits until control is back in the event loop instead of running in the middle of
  // this update. The route is the timer's context, so the call is dropped if the route is
  // destroyed first.
  if (Za4Route* route = Za4Route::of(this)) QTimer::singleShot(0, route, [route] { route->relayout(); });
}

void AccountSheet::go(AccountSheetStep step) {
  // A step's callback can still arrive after the sheet was closed; it must not build another step.
  if (closed_) return;
  step_ = step;
  rebuild();
}

void AccountSheet::rebuild() {
  // The outgoing step is told to leave while stepView_ still points to it; the next line replaces
  // the pointer.
  if (auto* old = qobject_cast<SheetStep*>(stepView_.data())) old->leave();
  stepView_ = buildStep();
  switcher_->setChild(stepView_);
  // Follows setChild(), so the relayout it asks for measures the new step.
  refreshTexts();
}

// Makes the widget for step_. A step gets its values at construction, so the fields must be set
// before go() is called. The callbacks hold a QPointer and do nothing once the sheet is gone.
QWidget* AccountSheet::buildStep() {
  QPointer<AccountSheet> self(this);
  auto toDone = [self]() -> QCoro::Task<> {
    if (self) co_await self->toDone();
  };
  switch (step_) {
    case AccountSheetStep::signIn: {
      QString initial = email_;
      // With no address from the opener or an earlier step, the last known one is filled in; the
      // account state keeps it across sign-out.
      if (initial.isEmpty()) initial = container_.read(accountControllerProvider).email.value_or(QString());
      return new SignInStep(container_, {initial,
                                         [self](QString e) {
                                           if (!self) return;
                                           // Stored before go(), which builds the next step from
                                           // email_ straight away.
                                           self->email_ = e;
                                           self->go(AccountSheetStep::forgot);
                                         },
                                         [self] {
                                           if (self) self->go(AccountSheetStep::create);
                                         },
                                         toDone});
    }
    case AccountSheetStep::create:
      return new CreateStep(container_, {name_, email_,
                                         [self] {
                                           if (self) self->go(AccountSheetStep::signIn);
                                         },
                                         [self](QString n, QString e, QString p) {
                                           if (!self) return;
                                           self->name_ = n;
                                           self->email_ = e;
                                           self->password_ = p;
                                           // Has to be set before go(): the verify step receives
                                           // the password and a way back to the create step only
                                           // when this flag is set.
                                           self->viaRegistration_ = true;
                                           self->go(AccountSheetStep::verify);
                                         }});
    case AccountSheetStep::verify: {
      // Stays empty when the step wasn't reached through registration, so the step is given no way
      // to change the address.
      std::function<void()> different;
      if (viaRegistration_) {
        different = [self] {
          if (!self) return;
          self->viaRegistration_ = false;
          // The password is dropped but name_ and email_ stay, so the create step opens with them
          // filled in.
          self->password_.clear();
          self->go(AccountSheetStep::create);
        };
      }
      // Outside registration the password is passed as none, not as an empty string.
      return new VerifyStep(container_, {verifyEmail(), viaRegistration_,
                                         viaRegistration_ ? std::optional<QString>(password_) : std::nullopt, different, toDone});
    }
    case AccountSheetStep::forgot:
      return new ForgotStep(container_, {email_,
                                         [self] {
                                           if (self) self->go(AccountSheetStep::signIn);
                                         },
                                         [self](QString e) {
                                           if (!self) return;
                                           // The reset step and its subtitle both take the address
                                           // from email_.
                                           self->email_ = e;
                                           self->go(AccountSheetStep::reset);
                                         }});
    case AccountSheetStep::reset: return new ResetStep(container_, {email_, toDone});
    case AccountSheetStep::done:
      if (offer_) {
        // The current time is read once, as the step is built, and handed over beside the copy's
        // creation time.
        const qint64 now = container_.read(clockProvider)->nowMs();
        return new RestoreOfferStep({offer_->deviceName, QDateTime::fromMSecsSinceEpoch(offer_->createdAtEpochMs),
                                     QDateTime::fromMSecsSinceEpoch(now),
                                     [self] {
                                       if (self) self->restore();
                                     },
                                     [self] {
                                       if (self) self->close(AccountSheetResult::notNow);
                                     }});
      }
      // The first value tells the step whether the sheet was opened from the backup; each callback
      // closes the sheet with its own result.
      return new DoneStep({origin_ == AccountSheetOrigin::backup,
                           [self] {
                             if (self) self->close(AccountSheetResult::continueToBackup);
                           },
                           [self] {
                             if (self) self->close(AccountSheetResult::notNow);
                           }});
  }
  return nullptr;
}

QCoro::Task<> AccountSheet::toDone() {
  // A second call while the first still waits for the lookup returns at once, so the done step is
  // built once.
  if (finishing_) co_return;
  QPointer<AccountSheet> self(this);
  finishing_ = true;
  // Keeps clicks off the old step during the lookup. Keyboard input still reaches it, and
  // finishing_ turns away a second call made that way.
  if (stepView_) stepView_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  std::optional<AccountRestoreOffer> offer;
  try {
    // The local shared_ptr keeps the object alive through the wait, even if the sheet goes away.
    // With none bound, the lookup is skipped and the plain done step follows.
    auto offers = container_.read(accountRestoreOffersProvider);
    auto timers = container_.read(timerSourceProvider);
    // A slow or failing lookup never holds the user.
    if (offers) offer = co_await withTimeout(offers->latest(), 3s, *timers);
  } catch (...) {
    // An exception counts as no offer: the sign-in itself has succeeded, so the flow still goes on
    // to the done step.
    offer.reset();
  }
  // The wait may have outlived the sheet, so self is tested before any member is touched. A sheet
  // closed meanwhile must not get a new step.
  if (!self || self->closed_) co_return;
  finishing_ = false;
  offer_ = offer;
  // step_ is set directly, as closed_ was checked just above; with offer_ in place, rebuild()
  // picks the matching step and texts.
  step_ = AccountSheetStep::done;
  rebuild();
}

void AccountSheet::restore() {
  if (closed_) return;
  // restoreLatest() returns at once, so the sheet closes while the restore goes on.
  if (auto offers = container_.read(accountRestoreOffersProvider)) offers->restoreLatest();
  close(AccountSheetResult::restoring);
}

void AccountSheet::close(std::optional<AccountSheetResult> result) {
  if (closed_) return;
  // Set before the pop, so the will-pop handler and late callbacks find the sheet already closed.
  closed_ = true;
  password_.clear();
  if (auto* step = qobject_cast<SheetStep*>(stepView_.data())) step->leave();
  if (Za4Route* route = Za4Route::of(this)) {
    if (result) {
      // The route carries its result as std::any, and showAccountSheet() gets it back as an
      // AccountSheetResult.
      route->pop(std::any(*result));
    } else {
      route->pop();
    }
  }
}

// Finishes when the sheet is gone. The sheet keeps a reference to `container`, which must outlive
// it, while the options are copied into the builder.
QCoro::Task<AccountSheetResult> showAccountSheet(QWidget* context, ProviderContainer& container, AccountSheetOptions options) {
  // Named, not a temporary of the awaited call: GCC 12 mishandles those.
  std::function<QWidget*()> build = [&container, options] {
    auto* body = new AccountSheet(container, options);
    auto* sheet = new Za4Sheet(QString(), QString(), {}, {}, body);
    body->attach(sheet);
    return sheet;
  };
  const std::optional<AccountSheetResult> result = co_await showZa4Sheet<AccountSheetResult>(context, std::move(build));
  // A pop without a result becomes dismissed, so callers get a plain value in every case.
  co_return result.value_or(AccountSheetResult::dismissed);
}

}  // namespace tivro

#include "moc_account_sheet.cpp"
