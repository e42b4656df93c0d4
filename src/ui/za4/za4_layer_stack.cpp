/*
 * Shows the layers of an output as a header with two clear buttons above one row per layer, and
 * provides the separate button that clears everything. The stack has no Qt layout: arrange() both
 * measures and places its children, and it runs again on new rows, a resize or an ambient change.
 * Each row in turn places its own clear button and paints the rest around it. Callbacks travel
 * from the row data or the setters straight to the buttons, so these views change no layer
 * themselves.
 */
#include "ui/za4/za4_layer_stack.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_hold_button.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_views.h"

namespace tivro {

QString clearAllArmedLabel(const std::optional<QString>& label) {
  if (!label) return QStringLiteral("Press again to clear all");
  return QStringLiteral("Press ") + *label + QStringLiteral(" again to clear all");
}

// "Clear" with the layer's key: dark on light (or light on dark) while the layer is live.
class Za4LayerClearButton : public Za4Pressable {
 public:
  Za4LayerClearButton(const Za4LayerRow& row, QWidget* parent)
      : Za4Pressable(parent), live_(row.isLive()), shortcut_(row.shortcut), ring_(this, 5) {
    za4SetAccessibleRole(this, QAccessible::Button);
    setAccessibleName(QStringLiteral("Clear ") + row.name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty layer keeps its button, drawn in the disabled colours, but gets no tap action even
    // when the row has a callback.
    if (live_ && row.onClear) setOnTap(row.onClear);
  }
  // The colours are set explicitly because the button inverts the usual scheme: a live button is
  // filled with the text colour, so its cap needs the surface colour to be readable.
  Za4Keycap keycap() const {
    const Za4Theme t = themeForLayout();
    Za4Keycap cap;
    cap.label = shortcut_.value_or(QString());
    cap.size = Za4KeycapSize::small;
    cap.textColor = t.color(live_ ? &Za4Colors::surface : &Za4Colors::dis);
    cap.borderColor = t.color(live_ ? &Za4Colors::text3 : &Za4Colors::sepS);
    return cap;
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    // These paddings must match paintEvent(). At scale 1, with "Clear" 30 px wide and a 16 px cap,
    // the width is 8 + 30 + 6 + 16 + 2 = 62 px; without a shortcut it is 8 + 30 + 8 = 46 px.
    double w = t.px(8) + std::ceil(QFontMetricsF(t.font(Za4Type::labelStrong)).horizontalAdvance("Clear"));
    if (shortcut_) w += t.px(6) + keycap().sizeFor(t).width() + t.px(2);
    else w += t.px(8);
    return {za4Ceil(w), za4Ceil(t.px(20))};
  }

 protected:
  void pressStateChanged() override {
    ring_.setVisible(pressState().focusVisible);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = t.px(20);
    const QRectF box(0, (height() - h) / 2, width(), h);
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(live_ ? &Za4Colors::text : &Za4Colors::fill));
    p.drawRoundedRect(box, t.px(5), t.px(5));
    const QFont f = t.font(Za4Type::labelStrong);
    const double textW = std::ceil(QFontMetricsF(f).horizontalAdvance("Clear"));
    const double capsW = shortcut_ ? t.px(6) + keycap().sizeFor(t).width() : 0;
    const double right = shortcut_ ? t.px(2) : t.px(8);
    // Text and cap are centred together in any spare width. At the hinted 62 px there is none and
    // x is 8; at 72 px the spare 10 px is halved and x becomes 13. The max() keeps a button that
    // is too narrow from pushing the text left of its padding.
    double x = t.px(8) + std::max(0.0, (box.width() - t.px(8) - right - textW - capsW) / 2);
    p.setFont(f);
    const QColor fg = t.color(live_ ? &Za4Colors::surface : &Za4Colors::dis);
    p.setPen(fg);
    p.drawText(QRectF(x, box.top(), textW + 1, h), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Clear"));
    if (shortcut_) {
      const Za4Keycap cap = keycap();
      const QSizeF s = cap.sizeFor(t);
      cap.paint(p, QPointF(x + textW + t.px(6), box.center().y() - s.height() / 2), t, fg);
    }
  }

 private:
  bool live_;
  std::optional<QString> shortcut_;
  Za4FocusRing ring_;
};

// Row view

Za4LayerRowView::Za4LayerRowView(Za4LayerRow row, QWidget* parent)
    : Za4Widget(parent), row_(std::move(row)) {
  setObjectName(QStringLiteral("za4-layer-") + row_.name);
  setAccessibleName(row_.name);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The button depends on the callback alone and not on whether the layer is live, so it keeps its
  // place when a layer is empty.
  if (row_.onClear) clear_ = new Za4LayerClearButton(row_, this);
}

Za4Pressable* Za4LayerRowView::clearButton() const { return clear_; }

QString Za4LayerRowView::shownContent() const {
  return row_.content.value_or(QStringLiteral("Empty"));
}

QSize Za4LayerRowView::sizeHint() const {
  const Za4Theme t = themeForLayout();
  // The terms follow paintEvent() from left to right: padding, dot, gap, icon, gap, name slot,
  // gap, 60 px for the content, right margin. They add up to 226 px at scale 1, before the clear
  // button and its 8 px gap.
  double w = t.px(8 + 6 + 8 + 16 + 8 + 108 + 8 + 60 + 4);
  if (clear_) w += t.px(8) + clear_->sizeHint().width();
  return {za4Ceil(w), za4Ceil(t.px(28))};
}

// paintEvent() reads the button's x to find where the content text must end, so the button has to
// be placed again whenever the row's width or the theme's sizes change.
void Za4LayerRowView::place() {
  if (!clear_) return;
  const Za4Theme t = themeForLayout();
  const QSize s = clear_->sizeHint();
  clear_->setGeometry(width() - za4Ceil(t.px(4)) - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void Za4LayerRowView::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  place();
}

void Za4LayerRowView::ambientChanged() {
  Za4Widget::ambientChanged();
  place();
}

void Za4LayerRowView::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  const bool live = row_.isLive();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(rect());
  if (live) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::s2));
    p.drawRoundedRect(r, t.px(8), t.px(8));
  }
  const double cy = r.center().y();
  double x = t.px(8);
  const double d = t.px(6);
  const QRectF dot(x, cy - d / 2, d, d);
  if (live) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::liveFill));
  } else {
    p.setPen(QPen(t.color(&Za4Colors::outline), t.px(1)));
    p.setBrush(Qt::NoBrush);
  }
  // The outline is drawn half inside and half outside its path. Moving the path in by half the pen
  // width keeps the hollow dot at the same 6 px as the filled one.
  p.drawEllipse(live ? dot : dot.adjusted(t.px(0.5), t.px(0.5), -t.px(0.5), -t.px(0.5)));
  x += d + t.px(8);
  const double icon = t.px(16);
  za4PaintGlyph(p, QRectF(x, cy - icon / 2, icon, icon), row_.icon,
                t.color(live ? &Za4Colors::text : &Za4Colors::text2));
  x += icon + t.px(8);
  const QFont nameFont = t.font(Za4Type::body, 13, 500);
  p.setFont(nameFont);
  p.setPen(t.color(live ? &Za4Colors::text : &Za4Colors::text2));
  // The name slot has a fixed width, so the contents of all rows start at the same x: 46 + 108 + 8
  // = 162 px at scale 1. Longer names are elided.
  const double slot = t.px(108);
  p.drawText(QRectF(x, 0, slot, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetricsF(nameFont).elidedText(row_.name, Qt::ElideRight, slot));
  x += slot + t.px(8);
  // In a 300 px row a 62 px button starts at 234, so the content ends at 226 and has 64 px of
  // room.
  const double end = clear_ ? clear_->x() - t.px(8) : r.width() - t.px(4);
  const QFont contentFont = t.font(Za4Type::callout);
  p.setFont(contentFont);
  p.setPen(t.color(live ? &Za4Colors::text : &Za4Colors::text3));
  const double room = std::max(0.0, end - x);
  p.drawText(QRectF(x, 0, room, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetricsF(contentFont).elidedText(shownContent(), Qt::ElideRight, room));
}

// Stack

Za4LayerStack::Za4LayerStack(QWidget* parent) : Za4Widget(parent) {
  caption_ = new Za4TextView(QStringLiteral("Layers on screen, top to bottom"), Za4Type::labelStrong,
                             &Za4Colors::text2, this);
  clearText_ = new Za4Button(QStringLiteral("Clear text"), Za4ButtonKind::gray, Za4ControlSize::mini, this);
  clearMedia_ = new Za4Button(QStringLiteral("Clear media"), Za4ButtonKind::gray, Za4ControlSize::mini, this);
  clearText_->setHorizontalPadding(6);
  clearMedia_->setHorizontalPadding(6);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The header can wrap, so the height depends on the width and a parent layout has to ask for it.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Replaces all row views. The old ones are deleted at once, so pointers taken earlier from
// rowViews() must not be used after this call.
void Za4LayerStack::setRows(std::vector<Za4LayerRow> rows) {
  qDeleteAll(views_);
  views_.clear();
  for (Za4LayerRow& row : rows) {
    auto* view = new Za4LayerRowView(std::move(row), this);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    view->show();
    views_ << view;
  }
  updateGeometry();
  // New rows need not change the stack's size, and then no resize event would come to place them.
  arrange(width(), true);
}

void Za4LayerStack::setOnClearText(std::function<void()> f) { clearText_->setOnTap(std::move(f)); }
void Za4LayerStack::setOnClearMedia(std::function<void()> f) { clearMedia_->setOnTap(std::move(f)); }

bool Za4LayerStack::headerWrapsAt(double width, double textScale) {
  // Larger text raises the limit, smaller text does not lower it: scale 1.2 wraps below 360 px,
  // scale 0.8 still below 300 px.
  return width < 300 * std::max(1.0, textScale);
}

bool Za4LayerStack::headerWraps() const { return headerWrapsAt(width(), themeForLayout().scale); }

// Returns the height needed at `width` and moves the children only when `apply` is true. Measuring
// and placing share this code so that heightForWidth() cannot disagree with the real arrangement.
int Za4LayerStack::arrange(int width, bool apply) const {
  const Za4Theme t = themeForLayout();
  const double gap = t.px(6);
  const QSize cap = caption_->sizeHint(), b1 = clearText_->sizeHint(), b2 = clearMedia_->sizeHint();
  double y = 0;
  if (!headerWrapsAt(width, t.scale)) {
    // One row: the caption takes what the two buttons leave.
    const double h = std::max({cap.height(), b1.height(), b2.height()}) * 1.0;
    // The buttons are placed from the right edge. With a width of 360 and buttons 80 and 90 px
    // wide, x2 is 270, x1 is 184 and the caption ends at 178.
    const double x2 = width - b2.width(), x1 = x2 - gap - b1.width();
    if (apply) {
      caption_->setGeometry(0, static_cast<int>((h - cap.height()) / 2), std::max(0, static_cast<int>(x1 - gap)),
                            cap.height());
      clearText_->setGeometry(static_cast<int>(x1), static_cast<int>((h - b1.height()) / 2), b1.width(), b1.height());
      clearMedia_->setGeometry(static_cast<int>(x2), static_cast<int>((h - b2.height()) / 2), b2.width(), b2.height());
    }
    y = h;
  } else {
    // Wrapped 6 px apart in both directions, each line centred vertically.
    struct Item { QWidget* w; QSize s; };
    std::vector<std::vector<Item>> lines(1);
    double x = 0;
    for (const Item& item : {Item{caption_, QSize(std::min(cap.width(), width), cap.height())},
                             Item{clearText_, b1}, Item{clearMedia_, b2}}) {
      // A line breaks only when it already holds something, so an item wider than the stack gets a
      // line of its own and no line is left empty. At 200 px a 190 px caption fills the first
      // line, and buttons of 80 and 90 px share the second (80 + 6 + 90 = 176).
      if (!lines.back().empty() && x + gap + item.s.width() > width) {
        lines.emplace_back();
        x = 0;
      }
      x += (lines.back().empty() ? 0 : gap) + item.s.width();
      lines.back().push_back(item);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) y += gap;
      int h = 0;
      for (const Item& item : lines[i]) h = std::max(h, item.s.height());
      double lx = 0;
      for (const Item& item : lines[i]) {
        if (apply) item.w->setGeometry(static_cast<int>(lx), static_cast<int>(y + (h - item.s.height()) / 2),
                                       item.s.width(), item.s.height());
        lx += item.s.width() + gap;
      }
      y += h;
    }
  }
  // This gap under the header is counted even when there are no rows. At scale 1 a 20 px header
  // with two rows takes 20 + 6 + 28 + 2 + 28 = 84 px.
  y += gap;
  for (int i = 0; i < views_.size(); ++i) {
    if (i) y += t.px(2);
    const int h = views_.at(i)->sizeHint().height();
    if (apply) views_.at(i)->setGeometry(0, static_cast<int>(std::round(y)), width, h);
    y += h;
  }
  return za4Ceil(y);
}

int Za4LayerStack::heightForWidth(int width) const { return arrange(width, false); }

QSize Za4LayerStack::sizeHint() const {
  const int w = za4Ceil(themeForLayout().px(360));
  return {w, heightForWidth(w)};
}

QSize Za4LayerStack::minimumSizeHint() const {
  // At this width the header wraps, so the minimum is narrower than the size hint but has a taller
  // header.
  const int w = za4Ceil(themeForLayout().px(200));
  return {w, heightForWidth(w)};
}

void Za4LayerStack::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  arrange(width(), true);
}

void Za4LayerStack::ambientChanged() {
  Za4Widget::ambientChanged();
  arrange(width(), true);
}

// Clear all

Za4ClearAllButton::Za4ClearAllButton(std::function<void()> onClearAll, QWidget* parent)
    : Za4Widget(parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  button_ = new Za4HoldButton(QStringLiteral("Clear all"), this);
  button_->setObjectName(QStringLiteral("za4-layer-stack-clear-all"));
  // Runs for confirmations made on the button itself. setHolding() and setArmed() only pass on the
  // state of the shortcut for display.
  button_->setOnConfirm(std::move(onClearAll));
  button_->setAllowPressTwice(true);
  button_->setDestructive(true);
  button_->setSize(Za4ControlSize::large);
  button_->setIcon(TivroIcons::clearAll);
  button_->setHint(QStringLiteral("Hold for 1 second, or press twice"));
  button_->setCentered(true);
  button_->setHoldingLabel(QStringLiteral("Keep holding"));
  button_->setArmedLabel(clearAllArmedLabel(std::nullopt));
  caption_ = new Za4TextView({}, Za4Type::label, &Za4Colors::text2, this);
  caption_->setObjectName(QStringLiteral("za4-layer-stack-clear-all-caption"));
  caption_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  col->addWidget(button_);
  col->addWidget(caption_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Za4ClearAllButton::setHolding(bool holding) { button_->setExternalHold(holding); }
void Za4ClearAllButton::setArmed(bool armed) { button_->setExternalArmed(armed); }
void Za4ClearAllButton::setCaption(const QString& caption) { caption_->setText(caption); }

void Za4ClearAllButton::setShortcutLabel(std::optional<QString> label) {
  // A label of "F1" gives "Press F1 again to clear all"; no label brings back the wording without
  // a key.
  button_->setArmedLabel(clearAllArmedLabel(label));
}

}  // namespace tivro

#include "moc_za4_layer_stack.cpp"
