/*
 * Draws a transport row of two round step buttons around a wide pill button, with an optional
 * second row of wrapping chips and transition controls. Both button types follow one path: a press
 * or ambient change runs `sync()`, which picks a fill token and hands it to the state box as a
 * target, and `paintEvent` draws whatever the box currently holds. The bar keeps its own copy of
 * the pill's label, icon and shortcut and passes all of them on whenever one changes. Changes to
 * the second row end in `refreshSecondRow()`, which decides whether that row takes up space. The
 * bar's height depends on its width, so its size hint and resize handler work as a pair.
 */
#include "ui/za4/za4_transport_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {
QColor tc(const Za4Theme& t, quint32 Za4Colors::*token) { return t.color(token); }

// The body fill of a transport control for its press state; disabled always rests on `fill`.
quint32 Za4Colors::*transportBodyToken(const Za4PressState& s, quint32 Za4Colors::*rest,
                                       quint32 Za4Colors::*hovered, quint32 Za4Colors::*pressed) {
  if (!s.enabled) return &Za4Colors::fill;
  // Pressed is tested before hovered, so a control that is both gets the pressed fill.
  return s.pressed ? pressed : s.hovered ? hovered : rest;
}
}  // namespace

// A 44 px round button with a glyph and a tooltip.
class Za4TransportStepButton : public Za4Pressable {
 public:
  Za4TransportStepButton(TivroGlyph icon, const QString& label, QWidget* parent)
      : Za4Pressable(parent), icon_(icon), body_(this), ring_(this, za4Pill) {
    za4SetAccessibleRole(this, QAccessible::Button);
    setAccessibleName(label);
    Za4ToolTip::set(this, label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sync();
  }
  QSize sizeHint() const override {
    const int s = za4Ceil(themeForLayout().px(44));
    return {s, s};
  }

 protected:
  void pressStateChanged() override { sync(); }
  void ambientChanged() override {
    Za4Pressable::ambientChanged();
    sync();
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    const double s = t.px(44);
    // The circle keeps its size and is centred when the layout gives more room: at a scale of 1, a
    // widget 60 wide draws it from x = 8.
    const QRectF body((width() - s) / 2, (height() - s) / 2, s, s);
    za4PaintDecoration(p, body, body_.current());
    const double g = t.px(24);
    za4PaintGlyph(p, QRectF(body.center().x() - g / 2, body.center().y() - g / 2, g, g), icon_,
                  tc(t, pressState().enabled ? &Za4Colors::text : &Za4Colors::dis));
  }

 private:
  // Sets a target instead of a colour to paint, so it has to run after each state or theme change;
  // painting alone never picks a new fill.
  void sync() {
    const Za4Theme t = themeForLayout();
    const Za4PressState s = pressState();
    const auto token = transportBodyToken(s, &Za4Colors::fill, &Za4Colors::fillH, &Za4Colors::fillP);
    body_.setTarget({tc(t, token), za4Pill});
    ring_.setVisible(s.focusVisible);
    update();
  }
  TivroGlyph icon_;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

// The wide accent pill that sends the next slide live.
class Za4TransportGoButton : public Za4Pressable {
 public:
  explicit Za4TransportGoButton(QWidget* parent) : Za4Pressable(parent), body_(this), ring_(this, za4Pill) {
    setObjectName(QStringLiteral("za4-transport-go"));
    za4SetAccessibleRole(this, QAccessible::Button);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sync();
  }
  // Replaces label, icon and shortcut together, so a caller changing one must pass the other two
  // again. The shortcut joins the accessible name, as in "Go, Space", and is therefore announced
  // even when the key caps don't fit.
  void set(const QString& label, TivroGlyph icon, std::optional<QString> shortcut) {
    label_ = label;
    icon_ = icon;
    shortcut_ = std::move(shortcut);
    setAccessibleName(shortcut_ ? label_ + QStringLiteral(", ") + *shortcut_ : label_);
    updateGeometry();
    update();
  }
  // The key caps show only when the room inside the padding is at least 140 px, and never at
  // the label's cost: a long label with a long shortcut keeps the label whole.
  bool showsKeycaps() const {
    // At a scale of 1, a 300 px button has 268 px inside the padding. Glyph and gaps take 36,
    // which leaves 232 for the full label and the caps together. At 171 px the inside is 139, so
    // no caps show however short the label is. The small tolerances keep fractional sizes from
    // flipping the result.
    const Za4Theme t = themeForLayout();
    const double inner = width() - 2 * t.px(16);
    if (!shortcut_ || shortcut_->isEmpty() || inner < t.px(140) - 0.01) return false;
    const double label = std::ceil(QFontMetricsF(t.font(Za4Type::subheading)).horizontalAdvance(label_));
    return t.px(20) + t.px(8) + label + t.px(8) + keycaps().sizeFor(t).width() <= inner + 0.5;
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    // The key caps are left out of the hint, so setting a shortcut doesn't widen the button; they
    // only use room that is already there.
    const double w = 2 * t.px(16) + t.px(20) + t.px(8) +
                     QFontMetricsF(t.font(Za4Type::subheading)).horizontalAdvance(label_);
    return {za4Ceil(w), za4Ceil(t.px(44))};
  }
  QSize minimumSizeHint() const override {
    const Za4Theme t = themeForLayout();
    // Just the padding and the glyph, 52 px at a scale of 1, because the label can be elided down
    // to nothing.
    return {za4Ceil(2 * t.px(16) + t.px(20)), za4Ceil(t.px(44))};
  }

 protected:
  void pressStateChanged() override { sync(); }
  void ambientChanged() override {
    Za4Pressable::ambientChanged();
    sync();
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    const double h = t.px(44);
    const QRectF body(0, (height() - h) / 2, width(), h);
    za4PaintDecoration(p, body, body_.current());
    const bool enabled = pressState().enabled;
    const QColor fg = enabled ? QColor(Qt::white) : tc(t, &Za4Colors::dis);
    const QFont font = t.font(Za4Type::subheading);
    const QFontMetricsF fm(font);
    const double inner = body.width() - 2 * t.px(16);
    const double glyph = t.px(20), gap = t.px(8);
    Za4KeycapRow caps;
    QSizeF capsSize;
    if (showsKeycaps()) {
      caps = keycaps();
      caps.textColor = fg;
      capsSize = caps.sizeFor(t);
    }
    // Stays 0 when the caps are hidden, so neither they nor their gap take room from the label.
    const double capsRoom = capsSize.width() > 0 ? gap + capsSize.width() : 0;
    const double labelRoom = std::max(0.0, inner - glyph - gap - capsRoom);
    const QString shown = fm.elidedText(label_, Qt::ElideRight, labelRoom + 0.5);
    const double labelW = std::min(labelRoom, std::ceil(fm.horizontalAdvance(shown)));
    const double total = glyph + gap + labelW + capsRoom;
    // Centres glyph, label and caps as one group. With 268 px inside, a 100 px label and 60 px
    // caps the group is 196 wide and starts at 16 + 36 = 52. The lower bound of 0 keeps the start
    // at the left padding when the group is wider than the room.
    double x = body.left() + t.px(16) + std::max(0.0, (inner - total) / 2);
    const double cy = body.center().y();
    za4PaintGlyph(p, QRectF(x, cy - glyph / 2, glyph, glyph), icon_, fg);
    x += glyph + gap;
    p.setFont(font);
    p.setPen(fg);
    // The extra pixel keeps rounding from clipping the last letter; `x` still advances by `labelW`
    // alone, so the caps stay where they were measured.
    p.drawText(QRectF(x, body.top(), labelW + 1, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               shown);
    x += labelW;
    if (capsSize.width() > 0) caps.paint(p, QPointF(x + gap, cy - capsSize.height() / 2), t, fg);
  }

 private:
  // Shared by `showsKeycaps()` and `paintEvent`, so the row that is measured is built the same way
  // as the row that is drawn.
  Za4KeycapRow keycaps() const {
    Za4KeycapRow caps;
    caps.shortcut = shortcut_.value_or(QString());
    caps.onAccent = true;
    return caps;
  }
  void sync() {
    const Za4Theme t = themeForLayout();
    const Za4PressState s = pressState();
    const auto token = transportBodyToken(s, &Za4Colors::accent, &Za4Colors::accentH, &Za4Colors::accentP);
    body_.setTarget({tc(t, token), za4Pill});
    ring_.setVisible(s.focusVisible);
    update();
  }
  QString label_;
  TivroGlyph icon_ = TivroIcons::play;
  std::optional<QString> shortcut_;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

Za4TransportBar::Za4TransportBar(const QString& goLabel, TivroGlyph goIcon, QWidget* parent)
    : Za4Widget(parent), goLabel_(goLabel), goIcon_(goIcon) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(8);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  previous_ = new Za4TransportStepButton(TivroIcons::previous, QStringLiteral("Previous slide"), this);
  previous_->setObjectName(QStringLiteral("za4-transport-previous"));
  next_ = new Za4TransportStepButton(TivroIcons::next, QStringLiteral("Next slide"), this);
  next_->setObjectName(QStringLiteral("za4-transport-next"));
  go_ = new Za4TransportGoButton(this);
  go_->set(goLabel, goIcon, std::nullopt);
  top->addWidget(previous_);
  // The only stretch in this row: the pill takes the spare width while the step buttons keep their
  // fixed size.
  top->addWidget(go_, 1);
  top->addWidget(next_);
  column_->addLayout(top);
  second_ = new QWidget(this);
  secondRow_ = new QHBoxLayout(second_);
  secondRow_->setContentsMargins(0, 0, 0, 0);
  secondRow_->setSpacing(6);
  chipBox_ = new QWidget(second_);
  chipLayout_ = new Za4WrapLayout(chipBox_, 6, 6);
  QSizePolicy chipPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  chipPolicy.setHeightForWidth(true);
  chipBox_->setSizePolicy(chipPolicy);
  secondRow_->addWidget(chipBox_, 1);
  column_->addWidget(second_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  refreshSecondRow();
}

void Za4TransportBar::setGoLabel(const QString& label) {
  goLabel_ = label;
  go_->set(goLabel_, goIcon_, goShortcut_);
}

void Za4TransportBar::setGoIcon(TivroGlyph icon) {
  goIcon_ = icon;
  go_->set(goLabel_, goIcon_, goShortcut_);
}

void Za4TransportBar::setGoShortcut(std::optional<QString> shortcut) {
  goShortcut_ = std::move(shortcut);
  go_->set(goLabel_, goIcon_, goShortcut_);
}

void Za4TransportBar::setOnGo(std::function<void()> onGo) { go_->setOnTap(std::move(onGo)); }
void Za4TransportBar::setOnPrevious(std::function<void()> f) { previous_->setOnTap(std::move(f)); }
void Za4TransportBar::setOnNext(std::function<void()> f) { next_->setOnTap(std::move(f)); }

// The bar owns its chips: going from A, B to B, C deletes A, keeps B and adds C. Deletion is
// deferred, so a chip may trigger this call from its own handler. Emptying the layout frees only
// the layout items, not the widgets, which lets kept chips be added again in the new order.
void Za4TransportBar::setChips(const QList<QWidget*>& chips) {
  for (QWidget* old : chips_) {
    if (!chips.contains(old)) old->deleteLater();
  }
  while (QLayoutItem* item = chipLayout_->takeAt(0)) delete item;
  chips_ = chips;
  for (QWidget* chip : chips_) chipLayout_->addWidget(chip);
  refreshSecondRow();
}

void Za4TransportBar::setTransitionControls(QWidget* controls) {
  // Passing the current widget again keeps it; passing null removes the controls and schedules the
  // old ones for deletion.
  if (transition_ && transition_ != controls) transition_->deleteLater();
  transition_ = controls;
  if (transition_) secondRow_->addWidget(transition_, 0, Qt::AlignVCenter);
  refreshSecondRow();
}

void Za4TransportBar::refreshSecondRow() {
  // No chips and no transition controls: no second row and no gap under the first.
  second_->setVisible(!chips_.isEmpty() || transition_);
  updateGeometry();
}

Za4Pressable* Za4TransportBar::previousButton() const { return previous_; }
Za4Pressable* Za4TransportBar::nextButton() const { return next_; }
Za4Pressable* Za4TransportBar::goButton() const { return go_; }
bool Za4TransportBar::goShowsKeycaps() const { return go_->showsKeycaps(); }
// Tests the explicit hidden flag, so the answer is right even before the bar itself is on screen,
// when `isVisible()` would still be false.
bool Za4TransportBar::hasSecondRow() const { return !second_->isHidden(); }

QSize Za4TransportBar::sizeHint() const {
  QSize size = Za4Widget::sizeHint();
  // A fixed-height bar gets only its hint: the hint follows the width it was given.
  if (width() > 0 && hasHeightForWidth()) size.setHeight(heightForWidth(width()));
  return size;
}

void Za4TransportBar::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // A new width can wrap the chips into more or fewer lines, so the parent layout is asked to read
  // the hint again. The height comparison ends the cycle once the bar has the height its width
  // needs.
  if (hasHeightForWidth() && height() != heightForWidth(width())) updateGeometry();
}

}  // namespace tivro

#include "moc_za4_transport_bar.cpp"
