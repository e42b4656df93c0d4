/*
 * Shows a colour as a button, opens a popover of swatches with a hex entry, and reports the pick.
 * A tap runs open(), which awaits the popover; there a swatch tap or Return in the hex entry leads
 * to close(), which pops the route with the colour. The well does not store a pick or a new
 * opacity: it passes the value to onChanged_ and keeps its old colour until the owner calls
 * setColor(). Colours are ARGB numbers with alpha in the top byte, and pickedColor() replaces the
 * alpha that comes back from the popover.
 */
#include "ui/za4/za4_color_well.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_number_field.h"
#include "ui/za4/za4_popover_route.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_views.h"

namespace tivro {

const std::vector<quint32>& za4DefaultSwatches() {
  static const std::vector<quint32> swatches{0xFFFFFFFF, 0xFF000000, 0xFFF44336, 0xFFE91E63, 0xFF9C27B0,
                                             0xFF3F51B5, 0xFF2196F3, 0xFF00BCD4, 0xFF009688, 0xFF4CAF50,
                                             0xFF8BC34A, 0xFFFFC107, 0xFFFF9800, 0xFF795548};
  return swatches;
}

const std::vector<quint32>& sectionColorSwatches() {
  // Built on first use from the default list. Of its 14 colours F44336, 4CAF50 and 8BC34A drop
  // out, with hues of about 4, 122 and 88, which leaves 11.
  static const std::vector<quint32> swatches = [] {
    std::vector<quint32> out;
    for (quint32 c : za4DefaultSwatches()) {
      if (!isTallyLikeColor(c)) out.push_back(c);
    }
    return out;
  }();
  return swatches;
}

// Alpha is masked off and zeros are padded on the left: 0x800000FF gives "0000FF".
QString za4HexOf(quint32 argb) { return QStringLiteral("%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(); }

std::optional<quint32> za4ParseHex(const QString& text) {
  QString s = text.trimmed();
  const qsizetype hash = s.indexOf(QLatin1Char('#'));
  // At most one "#" is removed, wherever it stands; a second one then fails the checks below.
  if (hash >= 0) s.remove(hash, 1);
  if (s.size() != 6) return std::nullopt;
  for (QChar c : s) {
    // Checked character by character since the number parser by itself would also take a sign, as
    // in "+12345".
    if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) return std::nullopt;
  }
  bool ok = false;
  const uint rgb = s.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return 0xFF000000u | rgb;
}

// True for reds (hue from 345 up, or up to 15) and greens (80 to 160) with an HSV saturation of at
// least 0.25. Black, white and greys have no spread between their channels and return early, so
// the divisions by delta never see zero.
bool isTallyLikeColor(quint32 argb) {
  const double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, b = (argb & 0xFF) / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
  const double saturation = max > 0 ? delta / max : 0;
  if (saturation < 0.25 || delta <= 0) return false;
  double hue;
  // fmod keeps the sign, so reds that lean towards blue come out negative and get 360 added below:
  // E91E63 gives about -20, then 340, just outside the red band.
  if (max == r) hue = 60 * std::fmod((g - b) / delta, 6.0);
  else if (max == g) hue = 60 * ((b - r) / delta + 2);
  else hue = 60 * ((r - g) / delta + 4);
  if (hue < 0) hue += 360;
  return hue >= 345 || hue <= 15 || (hue >= 80 && hue <= 160);
}

// Swatch

Za4ColorSwatch::Za4ColorSwatch(quint32 color, double size, QWidget* parent)
    : Za4Widget(parent), color_(color), size_(size) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Za4ColorSwatch::setColor(quint32 color) {
  color_ = color;
  update();
}

QSize Za4ColorSwatch::sizeHint() const {
  const int s = za4Ceil(themeForLayout().px(size_));
  return {s, s};
}

void Za4ColorSwatch::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  const double s = t.px(size_);
  const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
  // Alpha is forced to opaque so that the patch shows the plain colour even at low opacity.
  za4PaintDecoration(p, box, {za4Color(color_ | 0xFF000000u), t.px(4), t.color(&Za4Colors::sepS), t.px(1)});
}

// Hex field

Za4HexField::Za4HexField(quint32 color, QWidget* parent) : Za4FieldBox(7, parent) {
  editor_->setObjectName(QStringLiteral("za4-color-hex"));
  editor_->setTextStyle(Za4Type::mono);
  editor_->setTextColor(&Za4Colors::text);
  editor_->setPlaceholderText(QStringLiteral("RRGGBB"));
  editor_->setText(za4HexOf(color));
  editor_->setAccessibleName(QStringLiteral("Hex colour"));
}

QSize Za4HexField::sizeHint() const {
  const Za4Theme t = themeForLayout();
  return {za4Ceil(t.px(200)), za4Ceil(t.px(28))};
}

QRect Za4HexField::textRect() const {
  const Za4Theme t = themeForLayout();
  // The "#" is painted and is not part of the editor's text, so the editor starts after its
  // measured width.
  const double hashW = QFontMetricsF(t.font(Za4Type::mono)).horizontalAdvance(QLatin1Char('#'));
  const int left = za4Ceil(t.px(8) + hashW + t.px(4));
  return QRect(left, 0, std::max(0, width() - left - za4Ceil(t.px(8))), height());
}

QColor Za4HexField::boxFill(const Za4Theme& t) const { return t.color(&Za4Colors::fill); }
double Za4HexField::boxRadius(const Za4Theme& t) const { return t.px(7); }

void Za4HexField::paintContent(QPainter& p, const Za4Theme& t) {
  p.setFont(t.font(Za4Type::mono));
  p.setPen(t.color(&Za4Colors::text3));
  p.drawText(QRectF(t.px(8), 0, t.px(20), height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("#"));
}

// Popover content

namespace {

class Za4SwatchButton : public Za4Pressable {
 public:
  Za4SwatchButton(quint32 argb, bool current, QWidget* parent)
      : Za4Pressable(parent), argb_(argb), current_(current), ring_(this, 6) {
    // Za4ColorPopoverContent::swatch() searches by this name, so the format has to stay the same
    // in both places. It holds eight digits, alpha included.
    setObjectName(QStringLiteral("za4-color-swatch-%1").arg(argb, 8, 16, QLatin1Char('0')));
    za4SetAccessibleRole(this, QAccessible::Button);
    setAccessibleName(QStringLiteral("#") + za4HexOf(argb));
    za4SetAccessibleSelected(this, current);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  bool isCurrent() const { return current_; }
  QSize sizeHint() const override {
    const int s = za4Ceil(themeForLayout().px(24));
    return {s, s};
  }

 protected:
  void pressStateChanged() override {
    ring_.setVisible(pressState().focusVisible);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    za4PaintDecoration(p, QRectF(rect()),
                       {za4Color(argb_), t.px(6), t.color(current_ ? &Za4Colors::accent : &Za4Colors::sepS),
                        t.px(current_ ? 2 : 1)});
  }

 private:
  quint32 argb_;
  bool current_;
  Za4FocusRing ring_;
};

}  // namespace

Za4ColorPopoverContent::Za4ColorPopoverContent(quint32 color, std::vector<quint32> swatches, QWidget* parent)
    : Za4Widget(parent), color_(color) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(0);
  auto* gridBox = new QWidget(this);
  auto* grid = new Za4WrapLayout(gridBox, 6, 6);
  QSizePolicy gp(QSizePolicy::Expanding, QSizePolicy::Preferred);
  gp.setHeightForWidth(true);
  gridBox->setSizePolicy(gp);
  // The current swatch is found with the alpha forced opaque.
  const quint32 current = color | 0xFF000000u;
  for (quint32 argb : swatches) {
    auto* b = new Za4SwatchButton(argb, argb == current, gridBox);
    b->setOnTap([this, argb] { close(argb); });
    grid->addWidget(b);
    swatches_ << b;
  }
  column->addWidget(gridBox);
  column->addSpacing(10);
  hex_ = new Za4HexField(color, this);
  column->addWidget(hex_);
  hex_->editor()->installEventFilter(this);
  connect(hex_->editor(), &QLineEdit::returnPressed, this, [this] { submitHex(); });
}

Za4Pressable* Za4ColorPopoverContent::swatch(quint32 argb) const {
  const QString key = QStringLiteral("za4-color-swatch-%1").arg(argb, 8, 16, QLatin1Char('0'));
  for (Za4Pressable* b : swatches_) {
    if (b->objectName() == key) return b;
  }
  return nullptr;
}

void Za4ColorPopoverContent::submitHex() {
  // Text that does not parse leaves the popover open for another try.
  if (const auto parsed = za4ParseHex(hex_->text())) close(*parsed);
}

void Za4ColorPopoverContent::close(quint32 color) {
  chosen_ = color;
  if (Za4Route* route = Za4Route::of(this)) route->pop(color);
}

void Za4ColorPopoverContent::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  // The hex entry takes the focus when the popover opens.
  QPointer<Za4HexField> hex(hex_);
  // Queued to run after the show event has been handled; the guard covers a field deleted before
  // then. Selecting the text lets typing replace the old value.
  QMetaObject::invokeMethod(this, [hex] {
    if (hex) {
      hex->editor()->setFocus(Qt::OtherFocusReason);
      hex->editor()->selectAll();
    }
  }, Qt::QueuedConnection);
}

namespace {
std::function<QWidget*()> popoverBuilder(quint32 color, std::vector<quint32> swatches) {
  // The builder owns its copy of the swatches, so it can still run after this function's arguments
  // are gone.
  return [color, swatches = std::move(swatches)] { return new Za4ColorPopoverContent(color, swatches); };
}
}  // namespace

// The parameters are taken by value because this is a coroutine: references to a caller's
// temporaries could be dead by the time it resumes.
QCoro::Task<std::optional<quint32>> showZa4ColorPopover(QRect anchor, quint32 color, QWidget* context,
                                                        QString semanticLabel, std::vector<quint32> swatches) {
  Za4PopoverOptions options;
  options.width = 232;
  co_return co_await showZa4Popover<quint32>(anchor, popoverBuilder(color, std::move(swatches)), context,
                                             semanticLabel, options);
}

// Well

class Za4ColorWellButton : public Za4Pressable {
 public:
  explicit Za4ColorWellButton(Za4ColorWell* well) : Za4Pressable(well), well_(well), body_(this), ring_(this, 7) {
    za4SetAccessibleRole(this, QAccessible::Button);
    setOnTap([this] {
      // The tap does not wait for the popover to close; a std::exception thrown by open() ends
      // here as a warning in the log.
      well_->open().then([] {}, [](const std::exception& e) { qWarning("Za4ColorWell: %s", e.what()); });
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Hides QWidget::height() with the scaled design height. paintEvent() asks
  // Za4Pressable::height() for the real one and centres the body in it.
  double height() const { return themeForLayout().px(well_->compact_ ? 24 : 28); }
  // Unscaled: sync() scales it for the body and hands it to the ring as it is.
  double radius() const { return well_->compact_ ? 6 : 7; }
  void sync() {
    const Za4Theme t = themeForLayout();
    const bool hover = pressState().hovered;
    QColor fill;
    if (well_->compact_) {
      fill = za4Color(hover ? za4Composite(t.c().fillH, t.c().s2) : t.c().s2);
    } else {
      fill = t.color(hover ? &Za4Colors::fillH : &Za4Colors::fill);
    }
    body_.setTarget({fill, t.px(radius())});
    ring_.setRadius(radius());
    ring_.setVisible(pressState().focusVisible);
    setSizePolicy(well_->swatchOnly_ ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
    update();
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    const double h = height();
    if (well_->swatchOnly_) return {za4Ceil(h), za4Ceil(h)};
    const bool c = well_->compact_;
    // Two side margins, the swatch, a gap and the text. At scale 1 that is 12 + 16 + 6 = 34 in the
    // compact form and 16 + 14 + 8 = 38 otherwise, plus six mono characters. Measuring a fixed
    // sample keeps the width from changing with the colour.
    const double w = 2 * t.px(c ? 6 : 8) + t.px(c ? 16 : 14) + t.px(c ? 6 : 8) +
                     QFontMetricsF(t.font(Za4Type::mono)).horizontalAdvance(QStringLiteral("FFFFFF"));
    return {za4Ceil(w), za4Ceil(h)};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void pressStateChanged() override { sync(); }
  void ambientChanged() override {
    Za4Pressable::ambientChanged();
    sync();
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    const double h = height();
    const QRectF body(0, (Za4Pressable::height() - h) / 2, width(), h);
    za4PaintDecoration(p, body, body_.current());
    const bool c = well_->compact_;
    const double s = t.px(well_->swatchOnly_ ? 16 : c ? 16 : 14);
    const double x = well_->swatchOnly_ ? body.center().x() - s / 2 : t.px(c ? 6 : 8);
    const QRectF swatch(x, body.center().y() - s / 2, s, s);
    za4PaintDecoration(p, swatch, {za4Color(well_->color_ | 0xFF000000u), t.px(4), t.color(&Za4Colors::sepS), t.px(1)});
    if (well_->swatchOnly_) return;
    p.setFont(t.font(Za4Type::mono));
    p.setPen(t.color(&Za4Colors::text));
    const double tx = swatch.right() + t.px(c ? 6 : 8);
    p.drawText(QRectF(tx, body.top(), body.right() - tx, h), Qt::AlignLeft | Qt::AlignVCenter,
               za4HexOf(well_->color_));
  }

 private:
  Za4ColorWell* well_;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

Za4ColorWell::Za4ColorWell(quint32 color, const QString& label, QWidget* parent)
    : Za4Widget(parent), color_(color), label_(label) {
  za4SetAccessibleRole(this, QAccessible::Button);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  button_ = new Za4ColorWellButton(this);
  row->addWidget(button_, 1);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  rebuild();
}

Za4Pressable* Za4ColorWell::button() const { return button_; }

void Za4ColorWell::setColor(quint32 color) {
  color_ = color;
  // An alpha of 0x80, 128 of 255, shows as 50 %.
  if (opacity_) opacity_->setValue(std::round(((color >> 24) & 0xFF) / 255.0 * 100));
  refreshAccessibility();
  button_->update();
}

void Za4ColorWell::setShowOpacity(bool show) {
  showOpacity_ = show;
  rebuild();
}

void Za4ColorWell::setSwatchOnly(bool swatchOnly) {
  swatchOnly_ = swatchOnly;
  rebuild();
}

void Za4ColorWell::setCompact(bool compact) {
  compact_ = compact;
  rebuild();
}

void Za4ColorWell::rebuild() {
  // Deleted at once, so the setters that lead here must not be called from the opacity field's own
  // change handler; setColor() leaves the field in place.
  delete opacity_;
  opacity_ = nullptr;
  // The swatch-only form has no opacity field, but showOpacity_ keeps its value and brings the
  // field back when that form is switched off.
  if (showOpacity_ && !swatchOnly_) {
    Za4NumberFieldParams params;
    params.unit = QStringLiteral("%");
    params.fractionDigits = 0;
    params.min = 0;
    params.max = 100;
    params.step = 1;
    params.compact = compact_;
    opacity_ = new Za4NumberField(params, std::round(((color_ >> 24) & 0xFF) / 255.0 * 100), this);
    opacity_->setObjectName(QStringLiteral("za4-color-opacity"));
    opacity_->setFixedWidth(compact_ ? 72 : 76);
    opacity_->setOnChanged([this](double p) {
      // Reported without touching color_, so the new value is worked out from the colour the owner
      // last set.
      if (onChanged_) onChanged_(withOpacityPercent(p));
    });
    layout()->addWidget(opacity_);
  }
  // In the wide form the well itself is what is announced, so the label is read once.
  za4SetAccessibleRole(button_, swatchOnly_ ? QAccessible::Button : QAccessible::NoRole);
  button_->sync();
  refreshAccessibility();
  updateGeometry();
}

void Za4ColorWell::refreshAccessibility() {
  setAccessibleName(label_ + QLatin1Char(' ') + za4HexOf(color_));
  button_->setAccessibleName(accessibleName());
}

quint32 Za4ColorWell::pickedColor(quint32 chosen) const {
  const quint32 kept = color_ & 0xFF000000u;
  // With opacity on, a pick keeps the present alpha: 0x80112233 and a pick of 0xFFFF0000 give
  // 0x80FF0000. An alpha of 0 becomes opaque, or the picked colour would stay invisible.
  const quint32 alpha = showOpacity_ && kept != 0 ? kept : 0xFF000000u;
  return (chosen & 0x00FFFFFFu) | alpha;
}

// Input outside 0 to 100 is clamped first, so the alpha stays within one byte before the shift:
// 100 gives 255 and 150 does too.
quint32 Za4ColorWell::withOpacityPercent(double percent) const {
  // In double precision: 50 % gives 127 (50 × 2.55 lies just below 127.5).
  const long a = std::lround(std::clamp(percent, 0.0, 100.0) * 2.55);
  return (color_ & 0x00FFFFFFu) | (static_cast<quint32>(a) << 24);
}

QCoro::Task<> Za4ColorWell::open() {
  // The well may be deleted while the popover is open, so after the await it is reached through
  // self alone.
  QPointer<Za4ColorWell> self(this);
  const auto chosen = co_await showZa4ColorPopover(za4GlobalRect(button_), color_, button_, label_, swatches_);
  // No value means the popover closed without a pick, and nothing is reported.
  if (!self || !chosen) co_return;
  if (self->onChanged_) self->onChanged_(self->pickedColor(*chosen));
}

QSize Za4ColorWell::sizeHint() const { return layout()->sizeHint(); }

}  // namespace tivro

#include "moc_za4_color_well.cpp"
