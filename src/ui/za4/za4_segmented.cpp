/*
 * Implements two one-of-a-few choosers, a segmented control and a row of page tabs, on the same
 * pattern. The control owns the values and the selection; its buttons keep only an index and look
 * everything else up there. A tap merely reports a value to the change handler, and the selection
 * moves when the owner calls setSelected(). That runs refresh(), which tells the sliding indicator
 * first and then syncs each button, because a selected button asks the indicator whether it must
 * draw the thumb itself.
 */
#include "ui/za4/za4_segmented.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_error_line.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {
QColor tok(const Za4Theme& t, Za4Token token) { return t.color(token); }
}  // namespace

// In both rows the segment is 4 lower than the track and its radius 2 smaller, which fits the
// inset of 2 that resizeEvent() leaves around the indicator. Change these numbers and that inset
// together.
Za4SegmentedMetrics Za4SegmentedMetrics::forSize(Za4ControlSize size) {
  if (size == Za4ControlSize::small) return {24, 6, 4, 20, 8};
  return {28, 7, 5, 24, 10};
}

// One segment, identified by its index into the control's segments_. The index stays valid because
// that list is filled in the constructor and not altered afterwards. The class is a friend of the
// control and reads its private state directly.
class Za4SegmentButton : public Za4Pressable {
 public:
  Za4SegmentButton(Za4SegmentedControl* control, int index)
      : Za4Pressable(control), control_(control), index_(index), body_(this), ring_(this, 5) {
    const Za4Segment& s = segment();
    setObjectName(QStringLiteral("za4-segment-") + s.label);
    setAccessibleName(s.label);
    za4SetAccessibleRole(this, QAccessible::Button);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (s.leading) {
      // The button becomes the parent and so the owner of the leading view. Mouse events pass
      // through that view, so a tap on it counts as a tap on the segment.
      s.leading->setParent(this);
      s.leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Always enabled: a tap on the selected segment does nothing.
    setOnTap([this] {
      if (selected() || !control_->onChanged_) return;
      // Copied so that a handler calling setOnChanged() does not destroy the function it is
      // running in.
      auto handler = control_->onChanged_;
      handler(segment().value);
    });
  }
  const Za4Segment& segment() const { return control_->segments_.at(index_); }
  // Comparing an empty optional with an index gives false, so with no matching value no segment is
  // selected.
  bool selected() const { return control_->selectedIndex() == index_; }
  // True when the indicator leaves the thumb to this item. At other times the indicator paints it,
  // and a second one here would cover it.
  bool drawsThumb() const { return selected() && control_->indicator_->itemDrawsOwnSelection(index_); }

  // Recomputes the look from selection, press state and theme. A selected segment that does not
  // draw its own thumb keeps a transparent fill, so the indicator's thumb can be seen through it;
  // hover is shown only on the others.
  void sync() {
    const Za4Theme t = themeForLayout();
    const Za4SegmentedMetrics m = control_->metrics();
    QColor fill(0, 0, 0, 0), border(0, 0, 0, 0);
    double bw = 0;
    if (drawsThumb()) {
      fill = tok(t, &Za4Colors::surface);
      border = tok(t, &Za4Colors::sep);
      bw = t.px(1);
    } else if (pressState().hovered && !selected()) {
      fill = tok(t, &Za4Colors::fillH);
    }
    body_.setTarget({fill, t.px(m.segmentRadius), border, bw});
    ring_.setRadius(m.segmentRadius);
    ring_.setVisible(pressState().focusVisible);
    za4SetAccessibleSelected(this, selected());
    updateGeometry();
    update();
  }
  // Width of everything between the paddings. With t.px(v) equal to v and a gap of 4, a label of
  // 40 with an icon and a count 12 wide gives 40 + 18 + 16 = 74; sizeHint() adds the padding of 10
  // on both sides for 94.
  double contentWidth(const Za4Theme& t) const {
    const Za4Segment& s = segment();
    const double gap = t.px(control_->gap());
    // Measured bold so that selecting a segment does not change its width.
    double w = QFontMetricsF(t.font(Za4Type::callout, 12, 600)).horizontalAdvance(s.label);
    if (s.leading) w += s.leading->sizeHint().width() + t.px(6);
    if (s.icon) w += t.px(14) + gap;
    if (s.count || s.reserveCount) w += gap + countWidth(t);
    return std::ceil(w);
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    const Za4SegmentedMetrics m = control_->metrics();
    return {za4Ceil(contentWidth(t) + 2 * t.px(m.padding)), za4Ceil(t.px(m.segmentHeight))};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void pressStateChanged() override { sync(); }
  void ambientChanged() override {
    Za4Pressable::ambientChanged();
    sync();
  }
  void resizeEvent(QResizeEvent* e) override {
    Za4Pressable::resizeEvent(e);
    placeLeading();
    // Only a segment narrower than its hint gets a tooltip; widening it again clears the text.
    const QString tip = width() < sizeHint().width() ? segment().label : QString();
    if (toolTip() != tip) setToolTip(tip);
  }
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    za4PaintDecoration(p, QRectF(rect()), body_.current());
    const Za4Segment& s = segment();
    const double gap = t.px(control_->gap());
    // A control held off draws its labels in the disabled colour, the selection still marked.
    const QColor labelColor =
        tok(t, !pressState().enabled ? &Za4Colors::dis : selected() ? &Za4Colors::text : &Za4Colors::text2);
    const double lw = std::ceil(QFontMetricsF(labelFont(t)).horizontalAdvance(s.label));
    const double bold = std::ceil(QFontMetricsF(t.font(Za4Type::callout, 12, 600)).horizontalAdvance(s.label));
    // Swaps the bold label width for the width really drawn, so that the visible content is
    // centred. Taking the 74 above, with a bold label of 40 drawn at 37, total is 71 and x in a
    // segment 94 wide is 11.5.
    const double total = contentWidth(t) - bold + lw;
    const double pad = t.px(control_->metrics().padding);
    double x = std::max(pad, (width() - total) / 2);
    const double cy = height() / 2.0;
    if (s.leading) x += s.leading->sizeHint().width() + t.px(6);
    if (s.icon) {
      const double i = t.px(14);
      za4PaintGlyph(p, QRectF(x, cy - i / 2, i, i), *s.icon, labelColor);
      x += i + gap;
    }
    p.setFont(labelFont(t));
    p.setPen(labelColor);
    const double lh = t.px(16);
    // A segment squeezed below its size cuts its label with an ellipsis; the tooltip reads it whole.
    const double room = std::max(0.0, width() - pad - x -
                                          (s.count || s.reserveCount ? gap + countWidth(t) : 0.0));
    const QString shown = lw > room + 0.5 ? QFontMetricsF(labelFont(t)).elidedText(s.label, Qt::ElideRight, room) : s.label;
    p.drawText(QRectF(x, cy - lh / 2, std::min(lw, room) + 1, lh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               shown);
    x += std::min(lw, room);
    if (s.count || s.reserveCount) {
      x += gap;
      p.setFont(countFont(t));
      // Only reserved: a transparent "00" keeps the room.
      p.setPen(s.count ? tok(t, &Za4Colors::text3) : QColor(0, 0, 0, 0));
      p.drawText(QRectF(x, cy - lh / 2, countWidth(t) + 1, lh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 s.count ? za4CountLabel(*s.count) : QStringLiteral("00"));
    }
  }

 private:
  QFont labelFont(const Za4Theme& t) const { return t.font(Za4Type::callout, 12, selected() ? 600 : 500); }
  QFont countFont(const Za4Theme& t) const { return t.font(Za4Type::callout, 12, 500); }
  // Without a count this is the width of "00", which callers use only if reserveCount is set. A
  // given count is measured by its own label.
  double countWidth(const Za4Theme& t) const {
    const QFontMetricsF fm(countFont(t));
    const double reserved = std::ceil(fm.horizontalAdvance(QStringLiteral("00")));
    if (!segment().count) return reserved;
    return std::ceil(fm.horizontalAdvance(za4CountLabel(*segment().count)));
  }
  void placeLeading() {
    const Za4Segment& s = segment();
    if (!s.leading) return;
    const Za4Theme t = themeForLayout();
    const QSize ls = s.leading->sizeHint();
    // Uses contentWidth(), which does not depend on the selection, so the leading view stays put
    // when the segment is selected.
    const double x = std::max(0.0, (width() - contentWidth(t)) / 2);
    s.leading->setGeometry(static_cast<int>(x), (height() - ls.height()) / 2, ls.width(), ls.height());
  }
  Za4SegmentedControl* control_;
  int index_;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

Za4SegmentedControl::Za4SegmentedControl(QList<Za4Segment> segments, QVariant selected, QWidget* parent)
    : Za4Widget(parent), segments_(std::move(segments)), selected_(std::move(selected)) {
  // Created before the buttons, since their sync() goes through indicator_.
  indicator_ = new Za4SlidingIndicator(this);
  // The painter looks up theme and metrics on each call, so a later setSize() or theme change
  // needs no new painter.
  indicator_->setIndicatorPainter([this](QPainter& p, const QRectF& r) {
    const Za4Theme t = theme();
    za4PaintDecoration(p, r, {tok(t, &Za4Colors::surface), t.px(metrics().segmentRadius),
                              tok(t, &Za4Colors::sep), t.px(1)});
  });
  QList<QWidget*> items;
  for (int i = 0; i < segments_.size(); ++i) {
    auto* b = new Za4SegmentButton(this, i);
    buttons_ << b;
    items << b;
  }
  indicator_->setItems(items);
  // When the indicator takes over the thumb or hands it back, the buttons must switch their own
  // fill, or the thumb would be drawn twice or not at all.
  connect(indicator_, &Za4SlidingIndicator::ownSelectionChanged, this, [this] {
    for (auto* b : buttons_) b->sync();
  });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  refresh();
}

// Changes the selection without calling onChanged_, so a change handler can call it without
// looping.
void Za4SegmentedControl::setSelected(const QVariant& selected) {
  selected_ = selected;
  refresh();
}

void Za4SegmentedControl::setSize(Za4ControlSize size) {
  size_ = size;
  refresh();
}

void Za4SegmentedControl::setExpand(bool expand) {
  expand_ = expand;
  indicator_->setExpand(expand);
  // Expanding works together with minimumSizeHint(), which then drops to width 0 and lets the
  // layout squeeze the segments until their labels are elided.
  setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  refresh();
}

void Za4SegmentedControl::setGap(double gap) {
  gap_ = gap;
  refresh();
}

// The first match wins, so of two segments with equal values the later one can never appear
// selected.
std::optional<int> Za4SegmentedControl::selectedIndex() const {
  for (int i = 0; i < segments_.size(); ++i) {
    if (segments_.at(i).value == selected_) return i;
  }
  return std::nullopt;
}

QList<Za4Pressable*> Za4SegmentedControl::segments() const {
  QList<Za4Pressable*> out;
  for (auto* b : buttons_) out << b;
  return out;
}

void Za4SegmentedControl::refresh() {
  // The indicator must know the new index before the buttons ask it, in drawsThumb(), who paints
  // the thumb.
  indicator_->setSelectedIndex(selectedIndex());
  for (auto* b : buttons_) b->sync();
  updateGeometry();
  // A new control size changes the track height even if the widget keeps its own size, and Qt
  // sends no resize event then. Calling the handler directly places the indicator again.
  QResizeEvent e(size(), size());
  resizeEvent(&e);
  update();
}

QSize Za4SegmentedControl::sizeHint() const {
  const Za4Theme t = themeForLayout();
  const Za4SegmentedMetrics m = metrics();
  double w = 0;
  for (auto* b : buttons_) w += b->sizeHint().width();
  // Adds 2 between neighbours and the track inset at both ends: three segments of 94 give 282 + 4
  // + 4 = 290 with t.px(v) equal to v. Without segments the gap term is held at 0 instead of -2.
  w += std::max<qsizetype>(0, buttons_.size() - 1) * 2 + 2 * t.px(2);
  return {za4Ceil(w), za4Ceil(t.px(m.trackHeight))};
}

QSize Za4SegmentedControl::minimumSizeHint() const { return expand_ ? QSize(0, sizeHint().height()) : sizeHint(); }

void Za4SegmentedControl::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const Za4Theme t = themeForLayout();
  const int pad = za4Ceil(t.px(2));
  const int h = za4Ceil(t.px(metrics().trackHeight));
  // Centres the track in a taller widget, then steps in by the inset. At medium size in a widget
  // 40 high, with t.px(v) equal to v, the indicator sits at y 8 and is 24 high, the height of a
  // segment.
  indicator_->setGeometry(pad, (height() - h) / 2 + pad, width() - 2 * pad, h - 2 * pad);
}

void Za4SegmentedControl::ambientChanged() {
  Za4Widget::ambientChanged();
  QResizeEvent e(size(), size());
  // The theme can change the scaled inset and track height without resizing the widget, so the
  // indicator is placed again here.
  resizeEvent(&e);
}

void Za4SegmentedControl::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  const Za4SegmentedMetrics m = metrics();
  const double h = t.px(m.trackHeight);
  // The track keeps its metric height and is centred the same way as the indicator, so the two
  // stay aligned when the widget is taller.
  za4PaintDecoration(p, QRectF(0, (height() - h) / 2, width(), h), {tok(t, &Za4Colors::fill), t.px(m.trackRadius)});
}

// Page tabs

class Za4PageTabButton : public Za4Pressable {
 public:
  Za4PageTabButton(Za4PageTabs* tabs, int index)
      : Za4Pressable(tabs), tabs_(tabs), index_(index), body_(this), ring_(this, za4Pill) {
    const QString& label = tabs_->tabs_.at(index).label;
    setObjectName(QStringLiteral("za4-page-tab-") + label);
    setAccessibleName(label);
    za4SetAccessibleRole(this, QAccessible::PageTab);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap([this] {
      if (!tabs_->onChanged_) return;
      // Runs on a copy, for the same reason as in the segment button. There is no check for the
      // selected tab, so a tap on the current page reports too.
      auto handler = tabs_->onChanged_;
      handler(tabs_->tabs_.at(index_).value);
    });
  }
  bool selected() const { return tabs_->selectedIndex() == index_; }
  // A selected tab ignores press and hover. Unless the indicator leaves the pill to the tab, its
  // fill stays transparent and the indicator's pill shows through.
  void sync() {
    const Za4Theme t = themeForLayout();
    const Za4PressState s = pressState();
    Za4Decoration d{QColor(0, 0, 0, 0), za4Pill};
    if (selected()) {
      if (tabs_->indicator_->itemDrawsOwnSelection(index_)) {
        d = {tok(t, &Za4Colors::accentTint), za4Pill, tok(t, &Za4Colors::selectionRing), t.px(1)};
      }
    } else if (s.pressed) {
      d.color = tok(t, &Za4Colors::fillP);
    } else if (s.hovered) {
      d.color = tok(t, &Za4Colors::fillH);
    }
    body_.setTarget(d);
    ring_.setVisible(s.focusVisible);
    za4SetAccessibleSelected(this, selected());
    updateGeometry();
    update();
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    // Measured at weight 600, the selected weight, so switching pages does not shift the tabs. A
    // label of 40 gives a tab 68 wide with t.px(v) equal to v.
    const double w = QFontMetricsF(t.font(Za4Type::body, 13, 600)).horizontalAdvance(tabs_->tabs_.at(index_).label);
    return {za4Ceil(w + 2 * t.px(14)), za4Ceil(t.px(32))};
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
    za4PaintDecoration(p, QRectF(rect()), body_.current());
    const QFont font = t.font(Za4Type::body, 13, selected() ? 600 : 500);
    p.setFont(font);
    p.setPen(tok(t, selected() ? &Za4Colors::accentText : &Za4Colors::text2));
    // A tab squeezed below its width cuts its label with an ellipsis, never at both ends.
    const QString& label = tabs_->tabs_.at(index_).label;
    // Sizing allows 14 at each side but painting only needs 6, so a squeezed tab uses up spare
    // margin before it cuts the label. The tab 68 wide with a label of 40 can shrink to about 52
    // before the ellipsis appears.
    const QRectF room = QRectF(rect()).adjusted(t.px(6), 0, -t.px(6), 0);
    const QFontMetricsF fm(font);
    p.drawText(room, Qt::AlignCenter | Qt::TextSingleLine,
               fm.horizontalAdvance(label) > room.width() + 0.5 ? fm.elidedText(label, Qt::ElideRight, room.width()) : label);
  }
  void resizeEvent(QResizeEvent* e) override {
    Za4Pressable::resizeEvent(e);
    // Compared with the full hint, so the tooltip can appear while the label still fits: at 60
    // wide that label has 48 to itself, but the tab is below 68.
    const QString tip = width() < sizeHint().width() ? tabs_->tabs_.at(index_).label : QString();
    if (toolTip() != tip) setToolTip(tip);
  }

 private:
  Za4PageTabs* tabs_;
  int index_;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

Za4PageTabs::Za4PageTabs(QList<Za4PageTab> tabs, QVariant selected, QWidget* parent)
    : Za4Widget(parent), tabs_(std::move(tabs)), selected_(std::move(selected)) {
  setAccessibleName(QStringLiteral("Pages"));
  za4SetAccessibleRole(this, QAccessible::PageTabList);
  // The group fills this widget and holds the indicator, so the group has to exist first, and
  // sizeHint() below simply passes on the group's size.
  group_ = new Za4ToolbarGroup(this);
  indicator_ = new Za4SlidingIndicator(group_);
  indicator_->setIndicatorPainter([this](QPainter& p, const QRectF& r) {
    const Za4Theme t = theme();
    za4PaintDecoration(p, r, {tok(t, &Za4Colors::accentTint), za4Pill, tok(t, &Za4Colors::selectionRing), t.px(1)});
  });
  QList<QWidget*> items;
  for (int i = 0; i < tabs_.size(); ++i) {
    auto* b = new Za4PageTabButton(this, i);
    buttons_ << b;
    items << b;
  }
  indicator_->setItems(items);
  group_->addWidget(indicator_);
  connect(indicator_, &Za4SlidingIndicator::ownSelectionChanged, this, [this] {
    for (auto* b : buttons_) b->sync();
  });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  refresh();
}

void Za4PageTabs::setSelected(const QVariant& selected) {
  selected_ = selected;
  refresh();
}

// Returns the first tab with an equal value, or nothing, in which case no tab is marked as
// selected.
std::optional<int> Za4PageTabs::selectedIndex() const {
  for (int i = 0; i < tabs_.size(); ++i) {
    if (tabs_.at(i).value == selected_) return i;
  }
  return std::nullopt;
}

QList<Za4Pressable*> Za4PageTabs::tabs() const {
  QList<Za4Pressable*> out;
  for (auto* b : buttons_) out << b;
  return out;
}

// Same order as in the segmented control: the indicator learns the index first, then the tabs ask
// it whether to draw their own pill.
void Za4PageTabs::refresh() {
  indicator_->setSelectedIndex(selectedIndex());
  for (auto* b : buttons_) b->sync();
}

QSize Za4PageTabs::sizeHint() const { return group_->sizeHint(); }

void Za4PageTabs::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  group_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_segmented.cpp"
