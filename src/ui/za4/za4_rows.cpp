/*
 * Builds the frame that tree rows and tree child rows share, and those two rows on top of it. The
 * row classes keep label, icon and status in fields, and their refresh() pushes these into the
 * frame's setters. Setters for parts and spacing end in rebuildRow(), which lays out the current
 * parts anew and hides the other children; state setters end in sync(), which picks the background
 * and focus ring. Painting is split: the background goes under the parts, while the selection bar
 * and drop outline sit in a separate layer kept above them.
 */
#include "ui/za4/za4_rows.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_overlay.h"
#include "ui/za4/za4_tally.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {

// A small pill of a given colour (the item's bar before its icon).
class Za4RowBar : public Za4Widget {
 public:
  explicit Za4RowBar(QWidget* parent = nullptr) : Za4Widget(parent) {
    setObjectName(QStringLiteral("za4-tree-child-bar"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  void setColor(QColor c) {
    color_ = c;
    update();
  }
  // 4 by 14 in theme units, rounded up to whole pixels; the fixed size policy makes the layout
  // keep this size.
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    return {za4Ceil(t.px(4)), za4Ceil(t.px(14))};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    // Half the width as radius gives fully round ends: a bar 4 wide gets a radius of 2.
    const double r = width() / 2.0;
    p.drawRoundedRect(QRectF(rect()), r, r);
  }

 private:
  QColor color_;
};
}  // namespace

// Row frame

Za4RowFrame::Za4RowFrame(QWidget* parent)
    : Za4Pressable(parent), row_(new QHBoxLayout(this)), body_(this), ring_(this, 4), gate_(this) {
  za4SetAccessibleRole(this, QAccessible::Button);
  row_->setContentsMargins(8, 0, 8, 0);
  row_->setSpacing(6);
  // Has to exist before sync() runs below, which updates it.
  over_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF&) { paintOver(p); });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  refreshInteractivity();
  sync();
}

void Za4RowFrame::setTooltip(const QString& tooltip) { Za4ToolTip::set(this, tooltip); }

void Za4RowFrame::setSelected(bool selected) {
  selected_ = selected;
  za4SetAccessibleSelected(this, selected);
  sync();
}

void Za4RowFrame::setPadding(double left, double right) {
  padL_ = left;
  padR_ = right;
  rebuildRow();
}

void Za4RowFrame::setGap(double gap) {
  gap_ = gap;
  rebuildRow();
}

// Like the other part setters, this hides a replaced part but does not delete it. The frame stores
// plain pointers, so a part must be taken out of its slot before it is deleted.
void Za4RowFrame::setToggle(QWidget* toggle) {
  toggle_ = toggle;
  rebuildRow();
}

void Za4RowFrame::setLeading(const QList<QWidget*>& leading) {
  leading_ = leading;
  rebuildRow();
}

void Za4RowFrame::setMain(QWidget* main) {
  main_ = main;
  rebuildRow();
}

void Za4RowFrame::setTrailing(QWidget* trailing) {
  trailing_ = trailing;
  rebuildRow();
}

// An empty handler goes to the base as null, so that no wrapper makes the row look tappable.
// Otherwise the base gets a wrapper that reads onTap_, onDoubleTap_ and the gate at tap time, so a
// double tap handler or gate set later still takes effect.
void Za4RowFrame::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  if (!onTap_) {
    Za4Pressable::setOnTap(nullptr);
    return;
  }
  Za4Pressable::setOnTap([this] {
    // The local copy keeps the shared gate alive through the call, even if a handler replaces
    // sharedGate_ meanwhile.
    const std::shared_ptr<Za4DoubleTapGate> shared = sharedGate_;
    za4TapThroughGate(shared ? *shared : gate_, onTap_, onDoubleTap_);
  });
}

// No value means the row has no open or closed state at all; for the background it counts as
// closed.
void Za4RowFrame::setExpanded(std::optional<bool> expanded) {
  expanded_ = expanded;
  za4SetAccessibleExpanded(this, expanded);
  sync();
}

void Za4RowFrame::setFillWhenExpanded(bool fill) {
  fillWhenExpanded_ = fill;
  sync();
}

void Za4RowFrame::setDropHighlight(bool highlight) {
  dropHighlight_ = highlight;
  over_->update();
}

// Empties the layout and fills it again in the order toggle, leading views, main, trailing.
// Deleting a layout item leaves its widget alive.
void Za4RowFrame::rebuildRow() {
  // Parts that are no longer shown stay children (a row swaps its label and its rename field).
  while (QLayoutItem* item = row_->takeAt(0)) delete item;
  QList<QWidget*> shown;
  if (toggle_) shown << toggle_;
  shown << leading_;
  for (QWidget* w : std::as_const(shown)) row_->addWidget(w, 0, Qt::AlignVCenter);
  if (main_) {
    row_->addWidget(main_, 1, Qt::AlignVCenter);
    shown << main_;
  } else {
    // Without a main part the stretch takes the free width, so a trailing view stays at the right
    // edge.
    row_->addStretch(1);
  }
  if (trailing_) {
    row_->addWidget(trailing_, 0, Qt::AlignVCenter);
    shown << trailing_;
  }
  // Hides every direct child that is not a current part, except the paint layer. A widget added to
  // the row by other means would vanish at the next rebuild, so pass it through one of the part
  // setters.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child == over_) continue;
    child->setVisible(shown.contains(child));
  }
  const Za4Theme t = themeForLayout();
  row_->setContentsMargins(za4Ceil(t.px(padL_)), 0, za4Ceil(t.px(padR_)), 0);
  row_->setSpacing(za4Ceil(t.px(gap_)));
  // A part created after the layer would otherwise lie above it and cover the bar and the drop
  // outline.
  over_->raise();
  updateGeometry();
}

// The first match wins: selected, pressed, expanded with fill, hovered, else transparent. A
// selected row thus keeps its tint while pressed, and an open row with fill shows no hover colour.
Za4Decoration Za4RowFrame::targetDecoration() const {
  const Za4Theme t = themeForLayout();
  const Za4PressState s = pressState();
  QColor color(0, 0, 0, 0);
  if (selected_) {
    color = t.color(&Za4Colors::accentTint);
  } else if (s.pressed) {
    color = t.color(&Za4Colors::fillP);
  } else if (expanded_.value_or(false) && fillWhenExpanded_) {
    color = t.color(&Za4Colors::fill);
  } else if (s.hovered) {
    color = t.color(&Za4Colors::s2);
  }
  return {color, t.px(4)};
}

QRectF Za4RowFrame::selectedBarRect() const {
  return za4SelectedBarRect(QRectF(rect()), themeForLayout());
}

void Za4RowFrame::sync() {
  body_.setTarget(targetDecoration());
  ring_.setVisible(pressState().focusVisible);
  over_->update();
  update();
}

void Za4RowFrame::pressStateChanged() { sync(); }

// Margins and spacing are turned into pixels in rebuildRow(), not while painting, so a changed
// theme needs a rebuild as well as a repaint.
void Za4RowFrame::ambientChanged() {
  Za4Pressable::ambientChanged();
  rebuildRow();
  sync();
}

// The width follows the parts, but the height is the fixed row height whatever the parts ask for.
QSize Za4RowFrame::sizeHint() const {
  return {row_->sizeHint().width(), za4Ceil(themeForLayout().px(Za4Sidebar::rowHeight))};
}

void Za4RowFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  za4PaintDecoration(p, QRectF(rect()), body_.current());
}

void Za4RowFrame::paintOver(QPainter& p) {
  const Za4Theme t = theme();
  if (dropHighlight_) {
    Za4DashedBorderPainter{t.color(&Za4Colors::accent), t.px(2), t.px(4), t.px(6), t.px(4)}.paint(p, size());
  }
  if (selected_) za4PaintSelectedBar(p, QRectF(rect()), t);
}

// A right press with a handler never reaches the base class, so it starts no tap, and accepting it
// keeps it from the parent widget. Without a handler it is treated like any other press.
void Za4RowFrame::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton && onContextMenu_) {
    e->accept();
    // Called through a copy, because the handler may replace onContextMenu_ while it runs. Nothing
    // touches the row after the call.
    auto handler = onContextMenu_;
    handler(e->globalPosition().toPoint());
    return;
  }
  Za4Pressable::mousePressEvent(e);
}

void Za4RowFrame::resizeEvent(QResizeEvent* e) {
  Za4Pressable::resizeEvent(e);
  // The layer is not in the layout, so it must be sized by hand.
  over_->setGeometry(rect());
  over_->raise();
}

void Za4RowFrame::hideEvent(QHideEvent* e) {
  Za4Pressable::hideEvent(e);
  // Keeps a first tap made before hiding from pairing with one made after the row is shown again.
  // A shared gate is left alone, since it has to outlast the row.
  gate_.cancel();
}

// Tree row

class Za4TreeRowToggle : public Za4Pressable {
 public:
  explicit Za4TreeRowToggle(QWidget* parent)
      : Za4Pressable(parent), spring_(this, Za4Motions::smallSpring(), [this] { update(); }), ring_(this, 4) {
    za4SetAccessibleRole(this, QAccessible::Button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  void setExpanded(bool expanded) { spring_.animateTo(expanded ? 1 : 0); }
  // The spring runs from 0 (closed) to 1 (open), a quarter turn: at 0.5 the chevron stands at 45
  // degrees, at 1 it has turned 90 and points down.
  double turns() const { return spring_.value() * 0.25; }
  QSize sizeHint() const override {
    const int s = za4Ceil(themeForLayout().px(16));
    return {s, s};
  }
  void setHandler(std::function<void()> f) {
    // Without a handler it is decoration only: a tap on it is a tap on the row.
    setAttribute(Qt::WA_TransparentForMouseEvents, !f);
    // Moved from last, as the line above still has to test it.
    setOnTap(std::move(f));
  }

 protected:
  void pressStateChanged() override {
    ring_.setVisible(pressState().focusVisible);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Za4Theme t = theme();
    const double s = t.px(16);
    const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
    // Shifts the origin to the middle of the box and back, so the glyph turns about its own centre
    // and not the widget's corner.
    p.translate(box.center());
    p.rotate(turns() * 360);
    p.translate(-box.center());
    za4PaintGlyph(p, box, TivroIcons::chevronRight, t.color(&Za4Colors::text2));
  }

 private:
  Za4Spring spring_;
  Za4FocusRing ring_;
};

Za4TreeRow::Za4TreeRow(TivroGlyph icon, const QString& label, QWidget* parent)
    : Za4RowFrame(parent), icon_(icon), label_(label) {
  toggle_ = new Za4TreeRowToggle(this);
  spacer_ = new QWidget(this);
  // Holds the chevron's slot in a row that cannot expand, so its icon does not slide left.
  spacer_->setFixedSize(16, 16);
  iconView_ = new Za4GlyphView(icon, 16, &Za4Colors::text2, this);
  labelView_ = new Za4TextView(label, Za4Type::body, &Za4Colors::text, this);
  // Ignoring the text's own width keeps a long label from widening the row; it gets the width left
  // over.
  labelView_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  toggle_->setHandler(nullptr);
  toggle_->setExpanded(false);
  setLeading({iconView_});
  refresh();
}

void Za4TreeRow::setIcon(TivroGlyph icon) { icon_ = icon; refresh(); }
void Za4TreeRow::setLabel(const QString& label) { label_ = label; refresh(); }
void Za4TreeRow::setIconColor(std::optional<QColor> c) { iconColor_ = c; refresh(); }
void Za4TreeRow::setDropHighlight(bool h) { drop_ = h; refresh(); }
void Za4TreeRow::setExpandable(bool e) { expandable_ = e; refresh(); }

void Za4TreeRow::setExpanded(bool expanded) {
  expanded_ = expanded;
  toggle_->setExpanded(expanded);
  refresh();
}

void Za4TreeRow::setOnToggle(std::function<void()> onToggle) {
  onToggle_ = std::move(onToggle);
  toggle_->setHandler(onToggle_);
  refresh();
}

// refresh() leaves the trailing slot alone, so text and icon changes rebuild it here.
void Za4TreeRow::setTrailingText(std::optional<QString> text) {
  trailingText_ = std::move(text);
  rebuildTrailing();
}

void Za4TreeRow::setTrailingIcon(std::optional<TivroGlyph> icon) {
  trailingIcon_ = icon;
  rebuildTrailing();
}

// Null brings the label back. The old field stays a hidden child, so the caller deletes it, after
// clearing it here. setParent() hides a widget that changes parent; the rebuild inside refresh()
// shows it again.
void Za4TreeRow::setRenameField(QWidget* field) {
  if (field) field->setParent(this);
  renameField_ = field;
  refresh();
}

// Null without a handler, although the chevron itself exists and still shows the state.
Za4Pressable* Za4TreeRow::toggleButton() const { return onToggle_ ? toggle_ : nullptr; }
double Za4TreeRow::chevronTurns() const { return toggle_->turns(); }

void Za4TreeRow::rebuildTrailing() {
  QWidget* box = nullptr;
  if (trailingText_ || trailingIcon_) {
    box = new QWidget(this);
    auto* r = new QHBoxLayout(box);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(4);
    if (trailingText_) {
      auto* text = new Za4TextView(*trailingText_, Za4Type::label, &Za4Colors::text3, box);
      text->setStyle({11, 400, 14, 0, false, true});
      r->addWidget(text);
    }
    if (trailingIcon_) r->addWidget(new Za4GlyphView(*trailingIcon_, 14, &Za4Colors::text3, box));
    // Presses on the text or icon fall through to the row.
    box->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  }
  // Looked up before the new box gets the same name, or the search could find the new one. The old
  // box is deleted after setTrailing() has dropped the frame's pointer to it.
  QWidget* old = findChild<QWidget*>(QStringLiteral("za4-tree-row-trailing"), Qt::FindDirectChildrenOnly);
  if (box) box->setObjectName(QStringLiteral("za4-tree-row-trailing"));
  setTrailing(box);
  delete old;
}

// Derives the frame's state afresh from the fields and may run at any time once the views exist. A
// tooltip, padding or selection set on the frame from outside lasts until the next call.
void Za4TreeRow::refresh() {
  setBoxKey(QStringLiteral("za4-tree-row-") + label_);
  setSemanticLabel(label_);
  setTooltip(renameField_ ? QString() : label_);
  setSelected(false);  // the active collection shows as expanded, never selected
  setPadding(8, 8);
  setGap(6);
  toggle_->setObjectName(QStringLiteral("za4-tree-row-toggle-") + label_);
  // Names what a press will do, so an open row says "Collapse" and a closed one "Expand".
  toggle_->setAccessibleName((expanded_ ? QStringLiteral("Collapse ") : QStringLiteral("Expand ")) + label_);
  setToggle(expandable_ ? static_cast<QWidget*>(toggle_) : spacer_);
  iconView_->setGlyph(icon_);
  if (drop_) {
    iconView_->setColorOverride(themeForLayout().color(&Za4Colors::accentText));
  } else {
    iconView_->setColorOverride(iconColor_);
  }
  labelView_->setText(label_);
  labelView_->setWeight(expanded_ ? 600 : 400);
  setMain(renameField_ ? renameField_ : labelView_);
  // The qualifier matters here and below: this class has setters of the same names that call
  // refresh(), so an unqualified call would recurse without end.
  Za4RowFrame::setExpanded(expanded_);
  Za4RowFrame::setDropHighlight(drop_);
}

// Tree child row

Za4TreeChildRow::Za4TreeChildRow(TivroGlyph icon, const QString& label, QColor barColor,
                                 QWidget* parent)
    : Za4RowFrame(parent), icon_(icon), label_(label), barColor_(barColor) {
  bar_ = new Za4RowBar(this);
  iconView_ = new Za4GlyphView(icon, 16, &Za4Colors::text2, this);
  labelView_ = new Za4TextView(label, Za4Type::body, &Za4Colors::text, this);
  labelView_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  refresh();
}

void Za4TreeChildRow::setIcon(TivroGlyph icon) { icon_ = icon; refresh(); }
void Za4TreeChildRow::setLabel(const QString& label) { label_ = label; refresh(); }
void Za4TreeChildRow::setStatus(Za4TreeItemStatus status) { status_ = status; refresh(); }
void Za4TreeChildRow::setBarColor(QColor color) { barColor_ = color; refresh(); }
void Za4TreeChildRow::setIconColor(std::optional<QColor> c) { iconColor_ = c; refresh(); }
void Za4TreeChildRow::setHideBar(bool hide) { hideBar_ = hide; refresh(); }

void Za4TreeChildRow::setRenameField(QWidget* field) {
  if (field) field->setParent(this);
  renameField_ = field;
  refresh();
}

void Za4TreeChildRow::refresh() {
  // Current and live items look alike in tint, weight and icon colour; the trailing chip and the
  // spoken label tell them apart.
  const bool emphasised = status_ == Za4TreeItemStatus::current || status_ == Za4TreeItemStatus::live;
  setBoxKey(QStringLiteral("za4-tree-child-") + label_);
  // A live item "Intro" is announced as "Intro, live", a next one as "Intro, up next". A current
  // one adds no words, as its selected state is reported separately.
  QString semantic = label_;
  if (status_ == Za4TreeItemStatus::live) semantic += QStringLiteral(", live");
  if (status_ == Za4TreeItemStatus::next) semantic += QStringLiteral(", up next");
  setSemanticLabel(semantic);
  setTooltip(renameField_ ? QString() : label_);
  setSelected(emphasised);
  // With the bar, 30 padding + 4 bar + 8 gap puts the icon at 42; without it the icon starts at
  // 26. In a tree row the icon starts at 8 + 16 + 6 = 30, right where the bar of its children
  // begins.
  setPadding(hideBar_ ? 26 : 30, 8);
  setGap(hideBar_ ? 6 : 8);
  // The header cannot name the bar's class, which is local to this file; the constructor makes
  // bar_ of that type, so the cast holds.
  static_cast<Za4RowBar*>(bar_)->setColor(barColor_);
  iconView_->setGlyph(icon_);
  // Emphasis wins over a custom icon colour, which returns once the status changes back.
  iconView_->setColorOverride(emphasised ? std::optional<QColor>(themeForLayout().color(&Za4Colors::accentText))
                                         : iconColor_);
  QList<QWidget*> leading;
  if (!hideBar_) leading << bar_;
  leading << iconView_;
  setLeading(leading);
  labelView_->setText(label_);
  labelView_->setWeight(emphasised ? 600 : 400);
  setMain(renameField_ ? renameField_ : labelView_);
  // The status view is replaced at each refresh, even when the status is unchanged, so do not hold
  // a pointer to it.
  QWidget* old = findChild<QWidget*>(QStringLiteral("za4-tree-child-status"), Qt::FindDirectChildrenOnly);
  QWidget* trailing = nullptr;
  if (status_ == Za4TreeItemStatus::live) {
    trailing = new Za4TallyChip(Za4Tally::live, this);
  } else if (status_ == Za4TreeItemStatus::next) {
    auto* text = new Za4TextView(QStringLiteral("Up next"), Za4Type::label, &Za4Colors::text2, this);
    text->setWeight(500);
    trailing = text;
  }
  if (trailing) {
    trailing->setObjectName(QStringLiteral("za4-tree-child-status"));
    trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  setTrailing(trailing);
  delete old;
}

}  // namespace tivro

#include "moc_za4_rows.cpp"
