/*
 * Draws a button with an optional icon, an elided label and a chevron, and counts as open while an
 * asynchronous handler runs. Size, press, open and ambient changes go through sync(), which
 * retargets the fill and the focus ring and asks for layout and repaint. A tap starts open(),
 * which holds the open flag until the handler's task ends. The free functions at the end paint the
 * chevron, turn a value list into a menu request and show that menu.
 */
#include "ui/za4/za4_pop_up_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_views.h"

namespace tivro {

Za4PopUpMetrics Za4PopUpMetrics::forVariant(Za4ControlSize size, bool compact) {
  switch (size) {
    // The values run font size, height, left padding, right padding, radius: a plain mini is 20
    // high with radius 5, a compact one 22 high with radius 6.
    case Za4ControlSize::mini: return compact ? Za4PopUpMetrics{11, 22, 8, 6, 6} : Za4PopUpMetrics{11, 20, 6, 2, 5};
    case Za4ControlSize::small: return {12, 24, 8, 4, 6};
    default: return {13, 28, 10, 6, 7};
  }
}

Za4PopUpButton::Za4PopUpButton(const QString& label, QWidget* parent)
    : Za4Pressable(parent), label_(label), body_(this), ring_(this, 7) {
  za4SetAccessibleRole(this, QAccessible::ButtonMenu);
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sync();
}

void Za4PopUpButton::setLabel(const QString& label) {
  label_ = label;
  setAccessibleName(label);
  updateGeometry();
  update();
}

void Za4PopUpButton::setOnOpen(OpenHandler onOpen) {
  onOpen_ = std::move(onOpen);
  // Clearing the tap handler as well is what disables the button, since the base class offers taps
  // only while it has one.
  if (!onOpen_) {
    setOnTap(nullptr);
    return;
  }
  setOnTap([this] {
    // Nobody awaits the task of a tap, so an exception rethrown by open() ends here as a warning.
    open().then([] {}, [](const std::exception& e) { qWarning("Za4PopUpButton: the menu failed: %s", e.what()); });
  });
}

void Za4PopUpButton::setIcon(std::optional<TivroGlyph> icon) {
  icon_ = icon;
  updateGeometry();
  update();
}

void Za4PopUpButton::setSize(Za4ControlSize size) {
  size_ = size;
  sync();
}

void Za4PopUpButton::setCompact(bool compact) {
  compact_ = compact;
  sync();
}

QCoro::Task<> Za4PopUpButton::open() {
  // A call while the menu is open completes at once and does not wait for that menu to close.
  if (open_ || !onOpen_) co_return;
  open_ = true;
  sync();
  // The button may be deleted while the handler is suspended, so after the await its members are
  // reached only through this guard.
  QPointer<Za4PopUpButton> self(this);
  // The coroutine keeps its own copy, so replacing the handler or deleting the button while the
  // menu is open does not destroy the callable in use.
  auto handler = onOpen_;
  try {
    co_await handler(this);
  } catch (...) {
    if (self) {
      // Reset before the rethrow; otherwise the check at the top would turn away each later tap.
      self->open_ = false;
      self->sync();
    }
    throw;
  }
  if (self) {
    self->open_ = false;
    self->sync();
  }
}

Za4Decoration Za4PopUpButton::targetDecoration() const {
  const Za4Theme t = themeForLayout();
  const Za4PressState s = pressState();
  // An open menu holds the pressed fill, and both states win over hover.
  const auto token = open_ || s.pressed ? &Za4Colors::fillP : s.hovered ? &Za4Colors::fillH : &Za4Colors::fill;
  return {t.color(token), t.px(metrics().radius)};
}

void Za4PopUpButton::sync() {
  body_.setTarget(targetDecoration());
  ring_.setRadius(metrics().radius);
  ring_.setVisible(pressState().focusVisible);
  updateGeometry();
  update();
}

void Za4PopUpButton::ambientChanged() {
  Za4Pressable::ambientChanged();
  sync();
}

QFont Za4PopUpButton::labelFont(const Za4Theme& t, bool open) const {
  const int weight = open ? 600 : compactMini() ? 500 : 400;
  return t.font(Za4Type::body, metrics().fontSize, weight);
}

QSize Za4PopUpButton::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const Za4PopUpMetrics m = metrics();
  // Measured open (bold, wider gaps) so that opening never cuts the label.
  const double gap = t.px(compactMini() ? 2 : 6);
  // Where px() leaves numbers unchanged, a medium button with a label 50.3 wide needs 10 + 51 + 6
  // + 14 + 6 = 87, and an icon adds 14 + 6 more.
  double w = t.px(m.padLeft) + std::ceil(QFontMetricsF(labelFont(t, true)).horizontalAdvance(label_)) + gap +
             t.px(14) + t.px(m.padRight);
  if (icon_) w += t.px(14) + gap;
  return {za4Ceil(w), za4Ceil(t.px(m.height))};
}

QSize Za4PopUpButton::minimumSizeHint() const {
  const Za4Theme t = themeForLayout();
  const Za4PopUpMetrics m = metrics();
  // Beyond the paddings and the chevron only 8 units remain for gap and label, so a tight layout
  // shortens the text: a medium button may shrink to 38 before scaling.
  return {za4Ceil(t.px(m.padLeft + 14 + m.padRight + 8)), za4Ceil(t.px(m.height))};
}

void Za4PopUpButton::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const Za4PopUpMetrics m = metrics();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double h = t.px(m.height);
  // The body keeps its nominal height and is centred when the layout makes the widget taller.
  const QRectF body(0, (height() - h) / 2, width(), h);
  za4PaintDecoration(p, body, body_.current());
  const bool enabled = pressState().enabled;
  const QColor text = t.color(enabled ? &Za4Colors::text : &Za4Colors::dis);
  const QColor quiet = t.color(enabled ? &Za4Colors::text2 : &Za4Colors::dis);
  const double gap = t.px(compactMini() ? 2 : open_ ? 6 : 4);
  const double glyph = t.px(14), cy = body.center().y();
  double x = t.px(m.padLeft);
  if (icon_) {
    za4PaintGlyph(p, QRectF(x, cy - glyph / 2, glyph, glyph), *icon_, quiet);
    x += glyph + gap;
  }
  const QFont f = labelFont(t, open_);
  // What is left for the label once the chevron, its gap and the right padding are taken; never
  // negative, however narrow the widget.
  const double room = std::max(0.0, width() - x - gap - glyph - t.px(m.padRight));
  // The extra half pixel keeps a label that just fits from being elided over a rounding
  // difference.
  const QString shown = QFontMetricsF(f).elidedText(label_, Qt::ElideRight, room + 0.5);
  const double lw = std::min(room, std::ceil(QFontMetricsF(f).horizontalAdvance(shown)));
  p.setFont(f);
  p.setPen(text);
  p.drawText(QRectF(x, body.top(), lw + 1, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  // The chevron follows the text instead of sticking to the right edge, so a wide button has its
  // free space after the chevron.
  x += lw + gap;
  za4PaintPopUpChevron(p, QRectF(x, cy - glyph / 2, glyph, glyph), compact_, quiet);
}

void za4PaintPopUpChevron(QPainter& p, const QRectF& box, bool compact, const QColor& color) {
  if (compact) {
    za4PaintGlyph(p, box, TivroIcons::chevronDown, color);
    return;
  }
  // The path is laid out on a 24-unit grid and scaled to the box.
  const double k = box.width() / 24.0;
  QPainterPath path;
  path.moveTo(8, 9.5);
  path.lineTo(12, 5.5);
  path.lineTo(16, 9.5);
  path.moveTo(8, 14.5);
  path.lineTo(12, 18.5);
  path.lineTo(16, 14.5);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  p.scale(k, k);
  // The pen width is in grid units and scales with the path. In a 14 px box k is about 0.583, so
  // 1.25 / k is about 2.14 units, or 1.25 px drawn; above 15 px the minimum of 2 units takes over,
  // giving 2 px in a 24 px box.
  p.setPen(QPen(color, std::max(2.0, 1.25 / k), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
}

QCoro::Task<std::optional<QVariant>> showZa4PopUpMenu(QWidget* anchor, QVariantList values, QVariant current,
                                                      std::function<QString(const QVariant&)> labelOf) {
  const Za4PopUpMenuRequest request = za4PopUpMenuRequest(anchor, values, current, labelOf);
  std::vector<TivroContextMenuEntry<QVariant>> entries;
  entries.reserve(request.items.size());
  for (const Za4PopUpMenuItem& item : request.items) {
    entries.push_back(TivroContextMenuAction<QVariant>{.value = item.value, .label = item.label, .checked = item.checked});
  }
  Za4MenuOptions options;
  if (request.filter) options.filterHint = request.filterHint;
  co_return co_await showZa4Menu<QVariant>(anchor, request.position, std::move(entries), options);
}

Za4PopUpMenuRequest za4PopUpMenuRequest(const QWidget* anchor, const QVariantList& values, const QVariant& current,
                                        const std::function<QString(const QVariant&)>& labelOf) {
  Za4PopUpMenuRequest request;
  if (anchor) request.position = anchor->mapToGlobal(QPoint(0, anchor->height()));
  // Without labelOf the variant's own string form is the label. If the current value occurs twice
  // in the list, both items are checked.
  for (const QVariant& v : values) request.items.push_back({v, labelOf ? labelOf(v) : v.toString(), v == current});
  request.filter = values.size() >= 9;
  return request;
}

}  // namespace tivro

#include "moc_za4_pop_up_button.cpp"
