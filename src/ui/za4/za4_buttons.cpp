/*
 * Implements the kit's capsule, Done and icon buttons, the toolbar group and the zoom control. The
 * three buttons share one path: sync() asks the subclass for its decoration, gives it to the state
 * box as a target and repaints, and paintEvent draws the box's current value with the content on
 * top. Each sizeHint() and paintEvent() repeat the same theme-scaled measures, so these must be
 * changed together. The group and the zoom control hold their children in a row layout whose
 * spacing is worked out again when the ambient values change.
 */
#include "ui/za4/za4_buttons.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_text_block.h"

namespace tivro {

namespace {
// Rounds up so that a size hint never loses the fraction its content needs: 87.2 becomes 88.
int ceilInt(double v) { return static_cast<int>(std::ceil(v)); }
QColor col(quint32 v) { return za4Color(v); }
// Pressed is tested before hovered, since a button under the mouse is usually both.
QColor pressFill(const Za4Colors& c, const Za4PressState& s, QColor idle) {
  return s.pressed ? col(c.fillP) : s.hovered ? col(c.fillH) : idle;
}
}  // namespace

// sync() is left to the subclass constructors: it calls decorationFor(), and a virtual call made
// here would not reach the subclass. A new subclass has to call it at the end of its own
// constructor.
Za4BodyPressable::Za4BodyPressable(double ringRadius, QWidget* parent)
    : Za4Pressable(parent), body_(this), ring_(this, ringRadius) {
  za4SetAccessibleRole(this, QAccessible::Button);
}

void Za4BodyPressable::sync() {
  body_.setTarget(decorationFor(themeForLayout()));
  ring_.setVisible(pressState().focusVisible);
  update();
}

void Za4BodyPressable::ambientChanged() {
  Za4Pressable::ambientChanged();
  sync();
}

// Capsule

Za4CapsuleButton::Za4CapsuleButton(const QString& label, std::optional<TivroGlyph> icon,
                                   QWidget* parent)
    : Za4BodyPressable(za4Pill, parent), label_(label), icon_(icon) {
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  sync();
}

void Za4CapsuleButton::setSelected(bool selected) {
  selected_ = selected;
  za4SetAccessibleSelected(this, selected);
  sync();
}

Za4Decoration Za4CapsuleButton::decorationFor(const Za4Theme& t) const {
  // The selected tint takes the place of the hover and press fills, so a selected capsule does not
  // change under the mouse.
  const QColor bg = selected_ ? t.color(&Za4Colors::accentTint)
                              : pressFill(t.c(), pressState(), QColor(0, 0, 0, 0));
  return {bg, za4Pill};
}

QSize Za4CapsuleButton::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF fm(t.font(Za4Type::body, 13, 500));
  // Padding is 10 at the left and 12 at the right, and an icon adds 20 plus a gap of 6. Before
  // scaling, a label 40 wide with an icon gives 10 + 12 + 40 + 26 = 88. paintEvent() steps through
  // the same numbers.
  double w = t.px(10) + t.px(12) + std::ceil(fm.horizontalAdvance(label_));
  if (icon_) w += t.px(20) + t.px(6);
  return {ceilInt(w), ceilInt(t.px(32))};
}

void Za4CapsuleButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  // The body keeps its height and is centred if the widget is taller, while its width follows the
  // widget.
  const QRectF body(0, (height() - t.px(32)) / 2, width(), t.px(32));
  za4PaintDecoration(p, body, currentDecoration());
  double x = t.px(10);
  if (icon_) {
    const double s = t.px(20);
    za4PaintGlyph(p, QRectF(x, body.center().y() - s / 2, s, s), *icon_,
                  t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text2));
    x += s + t.px(6);
  }
  p.setFont(t.font(Za4Type::body, 13, 500));
  p.setPen(t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text));
  // Text rectangle and elision use the same remaining width, so a capsule squeezed below its hint
  // shows an ellipsis instead of a cut letter.
  p.drawText(QRectF(x, body.top(), width() - x - t.px(12), body.height()),
             Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(label_, Qt::ElideRight, ceilInt(width() - x - t.px(12))));
}

// Done

namespace {
// The second character is the variation selector that asks for the plain text form of the arrow
// instead of an emoji.
const QString kReturnArrow = QString(QChar(0x21A9)) + QChar(0xFE0E);
// The modifier of the Done shortcut as the platform names it: Command on macOS, Control elsewhere.
#ifdef Q_OS_MACOS
const QString kCommand = QString(QChar(0x2318));
const QString kCommandInText = kCommand;
#else
const QString kCommand = QStringLiteral("Ctrl");
// The tooltip joins modifier and arrow into one string and so needs the plus; the key caps are
// drawn apart and use the bare name.
const QString kCommandInText = QStringLiteral("Ctrl+");
#endif
}  // namespace

Za4DoneButton::Za4DoneButton(QWidget* parent) : Za4BodyPressable(za4Pill, parent) {
  setAccessibleName(QStringLiteral("Done"));
  setToolTip(QStringLiteral("Done  ") + kCommandInText + QChar(0x21A9));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  sync();
}

void Za4DoneButton::setTooltip(const QString& tooltip) { setToolTip(za4PlainToolTip(tooltip)); }

Za4Decoration Za4DoneButton::decorationFor(const Za4Theme& t) const {
  const Za4PressState s = pressState();
  // Only the disabled state leaves the accent colours, and it is tested first so that hover and
  // press cannot show through.
  if (!s.enabled) return {t.color(&Za4Colors::fill), za4Pill};
  const QColor bg = s.pressed   ? t.color(&Za4Colors::accentP)
                    : s.hovered ? t.color(&Za4Colors::accentH)
                                : t.color(&Za4Colors::accent);
  return {bg, za4Pill};
}

namespace {
// Measuring and painting both build their caps here, so the two cannot drift apart in label or cap
// size.
Za4Keycap doneCap(const QString& label, bool enabled) {
  return {label, enabled, std::nullopt, std::nullopt, Za4KeycapSize::regular};
}
}  // namespace

QSize Za4DoneButton::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF fm(t.font(Za4Type::body, 13, 600));
  // Sums what paintEvent() walks through: 18, text, 8, first cap, 2, second cap, 12. With text 32
  // and caps of 30 and 18 that makes 120 before scaling. The caps are measured as enabled whatever
  // the state, so the hint does not depend on it.
  const double w = t.px(18) + std::ceil(fm.horizontalAdvance(QStringLiteral("Done"))) + t.px(8) +
                   doneCap(kCommand, true).sizeFor(t).width() + t.px(2) +
                   doneCap(kReturnArrow, true).sizeFor(t).width() + t.px(12);
  return {ceilInt(w), ceilInt(t.px(36))};
}

void Za4DoneButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const bool enabled = pressState().enabled;
  QPainter p(this);
  const QRectF body(0, (height() - t.px(36)) / 2, width(), t.px(36));
  za4PaintDecoration(p, body, currentDecoration());
  const QColor fg = enabled ? QColor(Qt::white) : t.color(&Za4Colors::dis);
  const QFont f = t.font(Za4Type::body, 13, 600);
  p.setFont(f);
  p.setPen(fg);
  double x = t.px(18);
  // Rounded up as in sizeHint(), so the caps land where the hint made room for them; the extra
  // pixel in the text rectangle guards the last letter against clipping.
  const double textW = std::ceil(QFontMetricsF(f).horizontalAdvance(QStringLiteral("Done")));
  p.drawText(QRectF(x, body.top(), textW + 1, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Done"));
  x += textW + t.px(8);
  for (const QString& label : {kCommand, kReturnArrow}) {
    const Za4Keycap cap = doneCap(label, enabled);
    const QSizeF s = cap.sizeFor(t);
    cap.paint(p, {x, body.center().y() - s.height() / 2}, t, fg);
    x += s.width() + t.px(2);
  }
}

// Icon button

Za4IconButton::Za4IconButton(TivroGlyph icon, const QString& label, Za4ControlSize size,
                             QWidget* parent)
    : Za4BodyPressable(za4ControlSpec(size).radius, parent), icon_(icon), size_(size) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setLabel(label);
  sync();
}

// A repaint is enough, because the size hint depends on the control size and not on the glyph.
void Za4IconButton::setIcon(TivroGlyph icon) { icon_ = icon; update(); }

// The button draws no text, so this label reaches the user only as the tooltip and the accessible
// name.
void Za4IconButton::setLabel(const QString& label) {
  label_ = label;
  setToolTip(za4PlainToolTip(label));
  setAccessibleName(label);
}

void Za4IconButton::setSelected(bool selected) {
  selected_ = selected;
  za4SetAccessibleSelected(this, selected);
  sync();
}

void Za4IconButton::setFilled(bool filled) { filled_ = filled; sync(); }
void Za4IconButton::setIconSize(std::optional<double> size) { iconSize_ = size; update(); }
void Za4IconButton::setIconColor(std::optional<QColor> color) { iconColor_ = color; update(); }

void Za4IconButton::setSize(Za4ControlSize size) {
  size_ = size;
  // The ring holds its own radius and would keep the old corners; the body picks up the new ones
  // in sync().
  setRingRadius(za4ControlSpec(size).radius);
  updateGeometry();
  sync();
}

// Disabled comes before selected, and selected before hover and press. A disabled button loses its
// background even when it is filled or selected.
Za4Decoration Za4IconButton::decorationFor(const Za4Theme& t) const {
  const Za4PressState s = pressState();
  const double r = t.px(za4ControlSpec(size_).radius);
  if (!s.enabled) return {QColor(0, 0, 0, 0), r};
  if (selected_) return {t.color(&Za4Colors::accentTint), r};
  return {pressFill(t.c(), s, filled_ ? t.color(&Za4Colors::fill) : QColor(0, 0, 0, 0)), r};
}

// Follows the same order as the background, so a custom colour shows only while the button is
// enabled and not selected.
QColor Za4IconButton::iconColor() const {
  const Za4Theme t = themeForLayout();
  if (!pressState().enabled) return t.color(&Za4Colors::dis);
  if (selected_) return t.color(&Za4Colors::accentText);
  return iconColor_.value_or(t.color(&Za4Colors::text2));
}

QSize Za4IconButton::sizeHint() const {
  const int s = ceilInt(themeForLayout().px(za4ControlSpec(size_).height));
  return {s, s};
}

void Za4IconButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  // The side comes from the control size, not from the widget, so the body stays square and
  // centred if a layout stretches the button.
  const double side = t.px(za4ControlSpec(size_).height);
  const QRectF body((width() - side) / 2, (height() - side) / 2, side, side);
  za4PaintDecoration(p, body, currentDecoration());
  const double is = t.px(iconSize_.value_or(za4ControlSpec(size_).iconSize));
  za4PaintGlyph(p, QRectF(body.center().x() - is / 2, body.center().y() - is / 2, is, is), icon_,
                iconColor());
}

// Toolbar group

Za4ToolbarGroup::Za4ToolbarGroup(QWidget* parent) : Za4Widget(parent) {
  row_ = new QHBoxLayout(this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Sets the first margins and spacing; the row must exist by now, as ambientChanged() uses it
  // without a check.
  ambientChanged();
}

void Za4ToolbarGroup::addWidget(QWidget* child) { row_->addWidget(child, 0, Qt::AlignVCenter); }

void Za4ToolbarGroup::ambientChanged() {
  const Za4Theme t = themeForLayout();
  // Keeps at least one pixel around the children, where the outline is painted: at a small scale
  // 0.4 would round to 0 and let them cover it.
  const int m = std::max(1, static_cast<int>(std::lround(t.px(1))));
  row_->setContentsMargins(m, m, m, m);
  row_->setSpacing(static_cast<int>(std::lround(t.px(2))));
  Za4Widget::ambientChanged();
}

QSize Za4ToolbarGroup::sizeHint() const {
  const QSize inner = row_->sizeHint();
  // The width never falls below the row's height, so a single narrow child does not make a sliver:
  // a row of 20 by 34 gives a width of 34. The height is fixed and does not follow the children.
  return {std::max(inner.width(), inner.height()), ceilInt(themeForLayout().px(36))};
}

void Za4ToolbarGroup::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()),
                     {t.glassColor(), za4Pill, t.color(&Za4Colors::sep), t.px(1)});
}

// Zoom control

class Za4ZoomLabel : public Za4Pressable {
 public:
  explicit Za4ZoomLabel(QWidget* parent) : Za4Pressable(parent), ring_(this, 5) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  void setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
  }
  void setReset(std::function<void()> f) {
    // The button role is set only together with an action, so a label that merely shows the zoom
    // is not announced as a button.
    za4SetAccessibleRole(this, QAccessible::Button);
    setOnTap(std::move(f));
  }
  // Hides QWidget::font(), so that measuring and painting in this class use the same theme font.
  QFont font() const { return themeForLayout().font(Za4Type::mono, 11, 400); }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    // The minimum width keeps the buttons beside it still while short texts change: a text 30 wide
    // needs 34 and gets 36, one 40 wide gets 44.
    const double w = std::max(t.px(36), std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)) + t.px(4));
    return {ceilInt(w), ceilInt(t.px(20))};
  }

 protected:
  void pressStateChanged() override {
    ring_.setVisible(pressState().focusVisible);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(theme().color(&Za4Colors::text));
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  Za4FocusRing ring_;
};

Za4ZoomControl::Za4ZoomControl(const QString& zoomOutTooltip, const QString& zoomInTooltip,
                               QWidget* parent)
    : Za4Widget(parent) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  // The three controls are children of this widget, which owns them; the row only arranges them
  // and can be rebuilt freely.
  out_ = new Za4IconButton(TivroIcons::minus, zoomOutTooltip, Za4ControlSize::mini, this);
  label_ = new Za4ZoomLabel(this);
  in_ = new Za4IconButton(TivroIcons::plus, zoomInTooltip, Za4ControlSize::mini, this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Must follow the creation of all three controls, as it adds each of them to the row.
  relayoutRow();
}

// Empties the row and fills it again. Deleting an item taken from the layout frees only the
// layout's wrapper, so the controls survive and are added back in the same order.
void Za4ZoomControl::relayoutRow() {
  while (row_->count() > 0) delete row_->takeAt(0);
  const Za4Theme t = themeForLayout();
  // Leaves 14 for the glyph and 4 for the gap; the glyph is no widget but is painted into this
  // space by paintEvent().
  if (icon_) row_->addSpacing(static_cast<int>(std::lround(t.px(14 + 4))));
  row_->addWidget(out_);
  row_->addSpacing(static_cast<int>(std::lround(t.px(2))));
  row_->addWidget(label_);
  row_->addSpacing(static_cast<int>(std::lround(t.px(2))));
  row_->addWidget(in_);
  // Turns off the layout's default spacing, so that the explicit gaps are the only ones.
  row_->setSpacing(0);
}

void Za4ZoomControl::setLabel(const QString& label) { label_->setText(label); }

void Za4ZoomControl::setIcon(std::optional<TivroGlyph> icon) {
  icon_ = icon;
  // Adding or removing the icon moves the controls; the update() after it covers a swap of glyphs,
  // where nothing moves.
  relayoutRow();
  update();
}

void Za4ZoomControl::setOnZoomOut(std::function<void()> f) { out_->setOnTap(std::move(f)); }
void Za4ZoomControl::setOnZoomIn(std::function<void()> f) { in_->setOnTap(std::move(f)); }
void Za4ZoomControl::setOnReset(std::function<void()> f) { label_->setReset(std::move(f)); }
Za4Pressable* Za4ZoomControl::labelControl() const { return label_; }

void Za4ZoomControl::ambientChanged() {
  relayoutRow();
  Za4Widget::ambientChanged();
}

void Za4ZoomControl::paintEvent(QPaintEvent*) {
  if (!icon_) return;
  const Za4Theme t = theme();
  QPainter p(this);
  const double s = t.px(14);
  za4PaintGlyph(p, QRectF(0, (height() - s) / 2, s, s), *icon_, t.color(&Za4Colors::text2));
}

}  // namespace tivro

#include "moc_za4_buttons.cpp"
