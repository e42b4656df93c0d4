/*
 * Draws two kinds of selectable list row and the thin bar that marks the selected one. The
 * selectable row hosts a child widget: its own paint fills the background, the child sits on top,
 * and the bar is painted by a layer raised above both. The navigation row has no child and paints
 * background, icon, label and bar itself. Both derive their colours from the theme and the current
 * state, so a change of selection or theme must run through their ambientChanged() or sync() to
 * reach child fonts, targets and geometry.
 */
#include "ui/za4/za4_rows.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_overlay.h"
#include "ui/za4/za4_views.h"

namespace tivro {

// The bar hugs the left edge and stays 6 clear of the top and bottom. With t.px(v) equal to v, a
// row 28 high gets a bar 2 wide and 16 high; a row less than 12 high gets height 0 instead of a
// negative rectangle.
QRectF za4SelectedBarRect(const QRectF& row, const Za4Theme& t) {
  return {row.left(), row.top() + t.px(6), t.px(2), std::max(0.0, row.height() - 2 * t.px(6))};
}

void za4PaintSelectedBar(QPainter& p, const QRectF& row, const Za4Theme& t) {
  const QRectF bar = za4SelectedBarRect(row, t);
  // Callers go on using the same painter, so pen, brush and render hint are put back afterwards.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(t.color(&Za4Colors::selectionRing));
  p.drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
  p.restore();
}

Za4SelectedBar::Za4SelectedBar(QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-selected-bar"));
  // Clicks on the bar must reach the row it lies on.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Za4SelectedBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  za4PaintSelectedBar(p, QRectF(rect()), theme());
}

// Selectable row

Za4SelectableRow::Za4SelectableRow(QWidget* child, double height, QWidget* parent)
    : Za4Widget(parent), child_(child), height_(height) {
  za4SetAccessibleRole(this, QAccessible::ListItem);
  if (child_) child_->setParent(this);
  // The layer reads selected_ when it paints, so a change of selection needs only a repaint, not a
  // new layer. Painting the bar in paintEvent() would put it beneath the child.
  bar_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF& r) {
    if (selected_) za4PaintSelectedBar(p, r, theme());
  });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Has to come after bar_ is created, because placeChild() at its end uses bar_ without a check.
  ambientChanged();
}

// Runs the whole ambientChanged() pass because the child's font weight depends on the selection,
// and a new weight can change the child's size hint and so its place.
void Za4SelectableRow::setSelected(bool selected) {
  selected_ = selected;
  za4SetAccessibleSelected(this, selected);
  ambientChanged();
}

void Za4SelectableRow::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // The hover fill is drawn only for a row that has a handler, so setting or removing one can
  // change the background under a resting mouse.
  update();
}

void Za4SelectableRow::setPadding(const QMarginsF& padding) {
  padding_ = padding;
  placeChild();
}

void Za4SelectableRow::setRadius(double radius) {
  radius_ = radius;
  update();
}

// Selection wins over hover, and a row without a tap handler gives no hover feedback. The fallback
// has alpha 0, so whatever lies behind the row shows through.
QColor Za4SelectableRow::backgroundColor() const {
  const Za4Theme t = themeForLayout();
  if (selected_) return t.color(&Za4Colors::accentTint);
  if (hovered_ && onTap_) return t.color(&Za4Colors::s2);
  return {0, 0, 0, 0};
}

QSize Za4SelectableRow::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const int w = (child_ ? child_->sizeHint().width() : 0) + za4Ceil(t.px(padding_.left() + padding_.right()));
  // The height comes from height_ alone. Vertical padding and a tall child do not enlarge the row;
  // they reduce or exceed the space placeChild() has to share out.
  return {w, za4Ceil(t.px(height_))};
}

void Za4SelectableRow::enterEvent(QEnterEvent* e) {
  if (!hovered_) {
    hovered_ = true;
    update();
  }
  Za4Widget::enterEvent(e);
}

void Za4SelectableRow::leaveEvent(QEvent* e) {
  if (hovered_) {
    hovered_ = false;
    update();
  }
  Za4Widget::leaveEvent(e);
}

void Za4SelectableRow::mousePressEvent(QMouseEvent* e) {
  // An ignored press travels on to the parent widget, so a row without a handler does not swallow
  // clicks. Once accepted, Qt sends the matching release here too, even if the mouse has left the
  // row.
  if (e->button() != Qt::LeftButton || !onTap_) return e->ignore();
  pressed_ = true;
}

void Za4SelectableRow::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_ || e->button() != Qt::LeftButton) return e->ignore();
  // Cleared before the position test, so a release outside the row cancels the tap and leaves no
  // stale press behind.
  pressed_ = false;
  if (rect().contains(e->position().toPoint()) && onTap_) {
    // A local copy keeps the callable alive while it runs, even if the handler replaces onTap_
    // through setOnTap().
    auto tap = onTap_;
    tap();
  }
}

void Za4SelectableRow::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  placeChild();
}

void Za4SelectableRow::ambientChanged() {
  Za4Widget::ambientChanged();
  if (child_) {
    // The content's default text: body in `text`, bold while selected.
    const Za4Theme t = themeForLayout();
    child_->setFont(t.font(Za4Type::body, Za4Type::body.size, selected_ ? 600 : 400));
    QPalette pal = child_->palette();
    pal.setColor(QPalette::WindowText, t.color(&Za4Colors::text));
    pal.setColor(QPalette::Text, t.color(&Za4Colors::text));
    child_->setPalette(pal);
  }
  // Placement follows the font change because the child's size hint depends on its font.
  placeChild();
}

// Centres the child vertically in the padded area, at its hinted height but no taller than that
// area. With t.px(v) equal to v, a row 28 high with 4 above and below leaves 20: a child hinting
// 16 lands at y 6, one hinting 30 is cut to 20 at y 4. A plain QWidget hints -1, which is lifted
// to 1.
void Za4SelectableRow::placeChild() {
  const Za4Theme t = themeForLayout();
  const QRectF inner = QRectF(rect()).adjusted(t.px(padding_.left()), t.px(padding_.top()),
                                               -t.px(padding_.right()), -t.px(padding_.bottom()));
  if (child_) {
    const int h = std::min(za4Ceil(inner.height()), std::max(1, child_->sizeHint().height()));
    child_->setGeometry(QRect(za4Ceil(inner.left()), static_cast<int>(inner.center().y() - h / 2.0),
                              std::max(0, static_cast<int>(inner.width())), h));
  }
  bar_->setGeometry(rect());
  bar_->raise();
  bar_->update();
}

void Za4SelectableRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), {backgroundColor(), themeForLayout().px(radius_)});
}

// Navigation row

Za4NavRow::Za4NavRow(TivroGlyph icon, const QString& label, QWidget* parent)
    : Za4Pressable(parent), icon_(icon), label_(label), body_(this), ring_(this, Za4Sidebar::rowRadius) {
  za4SetAccessibleRole(this, QAccessible::Button);
  setAccessibleName(label);
  setObjectName(QStringLiteral("za4-nav-row-") + label);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  sync();
}

void Za4NavRow::setSelected(bool selected) {
  selected_ = selected;
  za4SetAccessibleSelected(this, selected);
  sync();
}

// The first match wins: selected, pressed, hovered, then transparent. A selected row therefore
// looks the same whether or not the mouse is on it.
Za4Decoration Za4NavRow::targetDecoration() const {
  const Za4Theme t = themeForLayout();
  const Za4PressState s = pressState();
  const QColor c = selected_   ? t.color(&Za4Colors::accentTint)
                   : s.pressed ? t.color(&Za4Colors::fillP)
                   : s.hovered ? t.color(&Za4Colors::s2)
                               : QColor(0, 0, 0, 0);
  return {c, t.px(Za4Sidebar::rowRadius)};
}

// Hands the wanted look to body_; paintEvent() draws body_.current() rather than working out the
// colour again. Anything that alters the selection or press state has to end up here.
void Za4NavRow::sync() {
  body_.setTarget(targetDecoration());
  ring_.setVisible(pressState().focusVisible);
  update();
}

void Za4NavRow::ambientChanged() {
  Za4Pressable::ambientChanged();
  sync();
}

QSize Za4NavRow::sizeHint() const {
  const Za4Theme t = themeForLayout();
  // Left margin, icon, gap and right margin make 40. The label is measured at weight 600 even when
  // it is drawn at 400, so selecting a row does not change its width.
  const double w = t.px(8 + 16 + 8 + 8) +
                   QFontMetricsF(t.font(Za4Type::body, 13, 600)).horizontalAdvance(label_);
  return {za4Ceil(w), za4Ceil(t.px(Za4Sidebar::rowHeight))};
}

void Za4NavRow::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  const QRectF r(rect());
  za4PaintDecoration(p, r, body_.current());
  const double s = t.px(16);
  double x = t.px(8);
  za4PaintGlyph(p, QRectF(x, r.center().y() - s / 2, s, s), icon_,
                t.color(selected_ ? &Za4Colors::accentText : &Za4Colors::text2));
  x += s + t.px(8);
  const QFont f = t.font(Za4Type::body, 13, selected_ ? 600 : 400);
  p.setFont(f);
  p.setPen(t.color(&Za4Colors::text));
  // The icon takes 8 to 24 and the label starts at 32, so with t.px(v) equal to v a row 100 wide
  // leaves 60 for text before the ellipsis. Below 40 the room stays at 0.
  const double room = std::max(0.0, r.width() - x - t.px(8));
  p.drawText(QRectF(x, 0, room, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetricsF(f).elidedText(label_, Qt::ElideRight, room));
  if (selected_) za4PaintSelectedBar(p, r, t);
}

}  // namespace tivro
