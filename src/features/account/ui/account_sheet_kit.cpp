/*
 * Supplies the account steps with their error sentences, their small drawn controls and the
 * machinery that sends one request at a time. A step hands an action to SheetStep::run(), which
 * marks the step busy, awaits the reply, stores the error or runs the success handler, and puts
 * the keyboard focus back. State changes go through changed(), which calls the subclass's
 * refresh(); that in turn sets the buttons and calls showErrorBlock() to match. A rate-limit error
 * starts a one-second countdown that blocks further requests until it reaches zero. A control
 * given an empty callback draws itself as disabled, so refresh() switches controls off by passing
 * none.
 */
#include "features/account/ui/account_sheet_kit.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "features/account/state/account_controller.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_views.h"
#include "ui/za4/za4_well.h"

namespace tivro {
namespace {

constexpr double kPillHeight = 36;

// Adds a plain "s" for every count but 1: 1 gives "1 minute", 2 gives "2 minutes".
QString unitCount(int n, const char* unit) {
  return QString::number(n) + u' ' + QString::fromLatin1(unit) + (n == 1 ? QString() : QStringLiteral("s"));
}

// Raises an accessibility alert, so a screen reader speaks a message that appears without taking
// the focus.
void announce(QWidget* w) {
  QAccessibleEvent event(w, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

// A rate limit falls through to accountErrorCopy() without a countdown, so its minutes come from
// the error's own retry-after.
QString accountDialogErrorCopy(const AccountError& error) {
  switch (error.kind) {
    case AccountErrorKind::invalidCredentials: return QStringLiteral("That password isn't right.");
    case AccountErrorKind::offline: return QStringLiteral("Can't reach Tivro right now. Try again.");
    default: return accountErrorCopy(error);
  }
}

QString accountErrorCopy(const AccountError& error, std::optional<int> waitSeconds) {
  using K = AccountErrorKind;
  switch (error.kind) {
    case K::invalidCredentials: return QStringLiteral("Email or password is incorrect.");
    case K::weakPassword: return QStringLiteral("Use at least 10 characters.");
    case K::invalidEmail: return QStringLiteral("Enter a valid email address.");
    case K::codeInvalid: return QStringLiteral("That code isn't right. Check the email and try again.");
    case K::codeExpired: return QStringLiteral("That code has expired. Send a new one.");
    case K::rateLimited: {
      // A running countdown wins over the error's own value, and 60 seconds stands in when neither
      // is there.
      const int seconds = waitSeconds.value_or(error.retryAfterSeconds.value_or(60));
      // Rounds up so the sentence does not promise too short a wait: 61 seconds reads as 2 minutes
      // and 60 as 1. The floor of 1 keeps a countdown of 0 from reading "0 minutes".
      const int minutes = std::max(1, int(std::ceil(seconds / 60.0)));
      return QStringLiteral("Too many tries. Try again in ") + unitCount(minutes, "minute") + u'.';
    }
    case K::offline: return QStringLiteral("Can't reach Tivro right now. Your library still works on this computer.");
    default: return QStringLiteral("Something went wrong on our side. Try again in a moment.");
  }
}

// Spinner

Spinner::Spinner(QColor color, QWidget* parent)
    : Za4Widget(parent), color_(color), turn_(this, 900, [this] { update(); }) {
  setAccessibleName(QStringLiteral("Working"));
  // Lets clicks on the spinner reach the button it sits on.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize Spinner::sizeHint() const {
  const int s = int(std::round(themeForLayout().px(16)));
  return {s, s};
}

void Spinner::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  // The animation is tied to visibility, so a button's hidden spinner causes no repaints.
  turn_.start();
}

void Spinner::hideEvent(QHideEvent* e) {
  Za4Widget::hideEvent(e);
  turn_.reset();
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.translate(box.center());
  // Qt rotates about the origin, so the box centre is moved there and back around the turn; a
  // value of 0.25 turns the ring by 90 degrees.
  p.rotate(turn_.value() * 360.0);
  p.translate(-box.center());
  const double stroke = theme().px(2);
  // A pen paints half its width to each side of the path, so the ring is drawn in by half a stroke
  // to stay inside the box.
  const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
  QColor track = color_;
  track.setAlphaF(0.35);
  p.setPen(QPen(track, stroke));
  p.drawEllipse(ring);
  p.setPen(QPen(color_, stroke, Qt::SolidLine, Qt::RoundCap));
  // A quarter from the top, clockwise.
  p.drawArc(ring, 90 * 16, -90 * 16);
}

// Bleed

void addBleeding(QBoxLayout* layout, QWidget* child) {
  za4AddOverhanging(layout, child, [] { return kSheetBleed; });
}

// Primary button

SheetPrimaryButton::SheetPrimaryButton(QString label, std::function<void()> onPress, bool busy, QWidget* parent)
    : Za4Pressable(parent), spinner_(new Spinner(Qt::white, this)), ring_(this, za4Pill) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  set(std::move(label), std::move(onPress), busy);
}

// Takes label, callback and busy state together, because they decide the look and the layout
// jointly. The label and busy_ are stored first, since place() measures the one and checks the
// other.
void SheetPrimaryButton::set(QString label, std::function<void()> onPress, bool busy) {
  label_ = std::move(label);
  busy_ = busy;
  setAccessibleName(label_);
  setOnTap(std::move(onPress));
  spinner_->setVisible(busy_);
  // acceptsTaps() depends on busy_ as well as on the callback, so it is worked out again once both
  // are set.
  refreshInteractivity();
  place();
  update();
}

QSize SheetPrimaryButton::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {int(t.px(200)), int(std::round(t.px(kPillHeight)))};
}

void SheetPrimaryButton::pressStateChanged() {
  ring_.setVisible(pressState().focusVisible);
  update();
}

void SheetPrimaryButton::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  place();
}

// Centres spinner, gap and label as one group. At a width of 300 with a 76 wide label, a 16
// spinner and an 8 gap, the group starts at (300 - 24 - 76) / 2 = 100. When idle the spinner is
// hidden and its position does not matter.
void SheetPrimaryButton::place() {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF m(t.font(Za4Type::bodyStrong));
  const double s = t.px(16), gap = t.px(8);
  const double textWidth = m.horizontalAdvance(label_);
  const double left = (width() - (busy_ ? s + gap : 0) - textWidth) / 2;
  spinner_->setGeometry(int(std::round(left)), int(std::round((height() - s) / 2)), int(s), int(s));
}

void SheetPrimaryButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4PressState s = pressState();
  // Busy counts as lit even without a callback, so a caller may pass none while its request runs
  // and the pill keeps the accent colour.
  const bool lit = hasOnTap() || busy_;
  QColor fill = t.color(&Za4Colors::fill);
  QColor ink = t.color(&Za4Colors::dis);
  if (lit) {
    // Busy is tested first, so hover and press colours do not show while presses are ignored.
    fill = t.color(busy_ ? &Za4Colors::accent
                         : s.pressed ? &Za4Colors::accentP
                         : s.hovered ? &Za4Colors::accentH
                                     : &Za4Colors::accent);
    ink = Qt::white;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  p.setFont(t.font(Za4Type::bodyStrong));
  p.setPen(ink);
  QRectF text = QRectF(rect());
  // The label follows the spinner that place() positioned, so the two must measure with the same
  // font and gap.
  if (busy_) text.setLeft(spinner_->geometry().right() + t.px(8));
  p.drawText(text, (busy_ ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, label_);
}

// Quiet button

SheetQuietButton::SheetQuietButton(QString label, std::function<void()> onPress, QWidget* parent)
    : Za4Pressable(parent), label_(std::move(label)), ring_(this, za4Pill) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(label_);
  setOnTap(std::move(onPress));
}

QSize SheetQuietButton::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {int(t.px(200)), int(std::round(t.px(kPillHeight)))};
}

void SheetQuietButton::pressStateChanged() {
  ring_.setVisible(pressState().focusVisible);
  update();
}

void SheetQuietButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Za4PressState s = pressState();
  // At rest nothing is filled; the pill shape appears only under the pointer.
  if (s.pressed || s.hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(s.pressed ? &Za4Colors::fillP : &Za4Colors::fillH));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  }
  p.setFont(t.font(Za4Type::bodyStrong));
  p.setPen(t.color(&Za4Colors::text2));
  p.drawText(rect(), Qt::AlignCenter, label_);
}

// Link

SheetLink::SheetLink(QString label, std::function<void()> onTap, QWidget* parent) : Za4Pressable(parent), ring_(this, 4) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  set(std::move(label), std::move(onTap));
}

void SheetLink::set(QString label, std::function<void()> onTap) {
  // The size hint is measured from the label, so the layout is told only when the text differs.
  // The callback is replaced on each call, because refresh() passes a new one.
  if (label != label_) {
    label_ = std::move(label);
    setAccessibleName(label_);
    updateGeometry();
  }
  setOnTap(std::move(onTap));
  update();
}

QSize SheetLink::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF m(t.font(Za4Type::callout));
  return {int(std::ceil(m.horizontalAdvance(label_))) + 2, int(std::ceil(t.px(Za4Type::callout.lineHeight))) + 4};
}

void SheetLink::pressStateChanged() {
  ring_.setVisible(pressState().focusVisible);
  update();
}

void SheetLink::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  QFont f = t.font(Za4Type::callout);
  f.setWeight(QFont::Medium);
  // Without a callback the link is dimmed and does not underline, so it reads as plain text.
  f.setUnderline(hasOnTap() && pressState().hovered);
  p.setFont(f);
  p.setPen(t.color(hasOnTap() ? &Za4Colors::accentText : &Za4Colors::dis));
  p.drawText(rect(), Qt::AlignCenter, label_);
}

// Footer

SheetFooter::SheetFooter(QString prompt, QString linkLabel, std::function<void()> onLink, QWidget* parent)
    : QWidget(parent), link_(new SheetLink(std::move(linkLabel), std::move(onLink))) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  // Equal stretches on both sides keep the prompt and link centred together.
  row->addStretch(1);
  row->addWidget(new Za4TextView(prompt, Za4Type::callout, &Za4Colors::text2));
  row->addWidget(link_);
  row->addStretch(1);
}

// Error line and notice

SheetErrorLine::SheetErrorLine(QString text, QWidget* parent) : QWidget(parent), line_(new Za4ErrorLine(text, 16)) {
  line_->setLiveRegion(true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(line_);
  // The name is set before the alert goes out, so a screen reader that asks for it gets the
  // message.
  setAccessibleName(text);
  announce(this);
}

QString SheetErrorLine::text() const { return line_->message(); }

SheetNotice::SheetNotice(TivroGlyph icon, QString text, std::optional<QString> actionLabel, std::function<void()> onAction,
                         QWidget* parent)
    : Za4Widget(parent), text_(new Za4TextView(text, Za4Type::callout, &Za4Colors::text)) {
  text_->setWrap(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  auto* glyph = new Za4GlyphView(icon, 16, &Za4Colors::text2);
  row->addWidget(glyph, 0, Qt::AlignTop);
  row->addWidget(text_, 1);
  // action_ stays null without a label. With a label but an empty callback the button is still
  // shown, which is what errorBlock() uses while a request runs.
  if (actionLabel) {
    action_ = new Za4Button(*actionLabel, Za4ButtonKind::gray, Za4ControlSize::small);
    action_->setOnTap(std::move(onAction));
    row->addWidget(action_, 0, Qt::AlignVCenter);
  }
  setAccessibleName(text);
  announce(this);
}

QString SheetNotice::text() const { return text_->text(); }

void SheetNotice::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(theme().color(&Za4Colors::s2));
  p.drawRoundedRect(QRectF(rect()), theme().px(10), theme().px(10));
}

// Step behaviour

SheetStep::SheetStep(ProviderContainer& container, QWidget* parent)
    : Za4Widget(parent), container_(container), column_(new QVBoxLayout(this)) {
  // The sheet gives the step the column plus the bleed on both sides, so wells and pills can
  // reach past the column without being clipped.
  column_->setContentsMargins(kSheetBleed, 0, kSheetBleed, 0);
  // refresh() is pure virtual and cannot be called from here; a subclass makes the first call at
  // the end of its own constructor, once its widgets exist.
  column_->setSpacing(12);
}

// The subclass part is already gone here, so changed() must no longer reach refresh().
SheetStep::~SheetStep() { left_ = true; }

AccountController& SheetStep::account() const { return container_.read(accountControllerProvider.controller()); }

TimerSource& SheetStep::timers() const { return *container_.read(timerSourceProvider); }

void SheetStep::changed() {
  if (!left_) refresh();
}

QCoro::Task<> SheetStep::run(std::function<QCoro::Task<std::optional<AccountError>>()> action,
                             std::function<QCoro::Task<>()> onSuccess, std::function<void(const AccountError&)> onError) {
  // A refused call runs none of the handlers. A caller that sets its own flag for the request,
  // such as resending_, has to check idle() first or the flag would stay set.
  if (busy_ || waitSeconds_ > 0) co_return;
  QPointer<SheetStep> self(this);
  // The fields are disabled while the request runs and lose the focus; it comes back after, so
  // typing goes on where it was (and a space does not reach the close button).
  QPointer<QWidget> focused = QApplication::focusWidget();
  // Only a focus inside this step is remembered, so a request does not pull it away from another
  // place.
  if (focused && !isAncestorOf(focused)) focused = nullptr;
  busy_ = true;
  error_.reset();
  changed();
  const std::optional<AccountError> error = co_await action();
  // The step may have been deleted or have left during the await, so no member may be touched
  // before this check.
  if (!self || self->left_) co_return;
  if (!error) {
    // busy_ stays true while the success handler runs, which keeps a second request out. The
    // handler may also take the step away, hence the check repeated after it.
    if (onSuccess) co_await onSuccess();
    if (!self || self->left_) co_return;
    busy_ = false;
    changed();
    self->restoreFocus(focused);
    co_return;
  }
  busy_ = false;
  error_ = error;
  // Must come before restoreFocus(): refresh() enables the fields again, and a disabled widget is
  // passed over there.
  changed();
  restoreFocus(focused);
  if (error->kind == AccountErrorKind::rateLimited) startWait(error->retryAfterSeconds.value_or(60));
  // Runs last, so the handler finds the step no longer busy and its error already stored.
  if (onError) onError(*error);
}

void SheetStep::restoreFocus(QWidget* widget) {
  if (!widget || !widget->isEnabled() || !widget->isVisible()) return;
  // A focus the user has since moved to another control of the step is left alone.
  if (QWidget* now = QApplication::focusWidget(); now && isAncestorOf(now)) return;
  widget->setFocus(Qt::OtherFocusReason);
}

// Reports a too short password without sending anything; the error stays until the next request
// clears it.
void SheetStep::fail() {
  error_ = AccountError{AccountErrorKind::weakPassword, std::nullopt};
  changed();
}

void SheetStep::startWait(int seconds) {
  waitTimer_.cancel();
  // Zero or negative waits become 1, so the timer always has a tick that ends the wait.
  waitSeconds_ = seconds > 0 ? seconds : 1;
  changed();
  QPointer<SheetStep> self(this);
  waitTimer_ = timers().periodic(std::chrono::seconds(1), [self] {
    if (!self || self->left_) {
      if (self) self->waitTimer_.cancel();
      return;
    }
    self->waitSeconds_ -= 1;
    if (self->waitSeconds_ <= 0) {
      self->waitSeconds_ = 0;
      self->waitTimer_.cancel();
      // Only the rate-limit message ends with the countdown; another error set meanwhile stays.
      if (self->error_ && self->error_->kind == AccountErrorKind::rateLimited) self->error_.reset();
    }
    self->changed();
  });
}

QWidget* SheetStep::errorBlock(std::function<void()> retry) {
  if (!error_) return nullptr;
  if (error_->kind == AccountErrorKind::offline) {
    std::function<void()> action;
    if (!busy_) action = std::move(retry);
    return new SheetNotice(AccountGlyphs::offline, accountErrorCopy(*error_), QStringLiteral("Try again"), std::move(action));
  }
  const std::optional<int> wait = error_->kind == AccountErrorKind::rateLimited ? std::optional<int>(waitSeconds_) : std::nullopt;
  return new SheetErrorLine(accountErrorCopy(*error_, wait));
}

void SheetStep::showErrorBlock(QWidget* holder, std::function<void()> retry) {
  auto* layout = static_cast<QVBoxLayout*>(holder->layout());
  if (!layout) {
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(kSheetBleed, 0, kSheetBleed, 0);
  }
  // Rebuilt only when what it says or offers changes, so a screen reader hears each once.
  const QString key = error_ ? accountErrorCopy(*error_, error_->kind == AccountErrorKind::rateLimited
                                                             ? std::optional<int>(waitSeconds_)
                                                             : std::nullopt) +
                                   (busy_ ? QStringLiteral("#busy") : QString())
                             : QString();
  // The key holds the sentence, not the seconds, so a 120 second countdown rebuilds the block when
  // "2 minutes" becomes "1 minute" and not on each tick.
  if (holder->property("shown").toString() == key && (layout->count() > 0 || key.isEmpty())) return;
  holder->setProperty("shown", key);
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Deletion is deferred because "Try again" can lead here through run() while that button's own
    // handler is still on the stack. The layout item belongs to the caller of takeAt() and is
    // deleted at once.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  if (QWidget* block = errorBlock(std::move(retry))) {
    if (error_->kind == AccountErrorKind::offline) {
      addBleeding(layout, block);
    } else {
      layout->addWidget(block);
    }
  }
  // A hidden holder takes neither height nor spacing in the column.
  holder->setVisible(error_.has_value());
}

}  // namespace tivro

#include "moc_account_sheet_kit.cpp"
