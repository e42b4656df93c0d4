/*
 * Lays out and paints a titled picture monitor, the message that stands in for a picture, and a
 * letterboxing image view. Setters that affect the monitor's layout end in relayout(), which
 * places the header, fits the box below it and hands the picture area and chip to the box through
 * place(). A change to the message's parts rebuilds its content widget, and fit() then picks a
 * zoom at which the whole message fits its slot. The monitor and the image view both get their
 * shape from za4FitAspect().
 */
#include "ui/za4/za4_preview_monitor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_overlay.h"
#include "ui/za4/za4_views.h"

namespace tivro {

// Infinity falls back as well, so za4FitAspect() and heightForWidth() can divide by the result
// without a check.
double za4SafeAspectRatio(double ratio) {
  return std::isfinite(ratio) && ratio > 0 ? ratio : 16.0 / 9.0;
}

QRectF za4FitAspect(const QRectF& slot, double ratio) {
  ratio = za4SafeAspectRatio(ratio);
  // Full width is tried first, and the slot's height caps it. A 400 x 200 slot at 16:9 gives h =
  // 225, which is too tall, so h becomes 200, w about 355.6, and the left edge moves in by about
  // 22.2.
  double w = slot.width(), h = w / ratio;
  if (h > slot.height()) {
    h = slot.height();
    w = h * ratio;
  }
  return {slot.left() + (slot.width() - w) / 2, slot.top() + (slot.height() - h) / 2, w, h};
}

// The framed box of a monitor. It is a button only when the monitor has a tap; it never
// disables itself, so controls inside the picture (a retry) keep working either way.
class Za4MonitorBox : public Za4Widget {
 public:
  explicit Za4MonitorBox(QWidget* parent) : Za4Widget(parent), ring_(this, 12) {
    za4SetAccessibleRole(this, QAccessible::Button);
    mask_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF&) { paintMask(p); });
  }
  void setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!onTap_ && hasFocus()) clearFocus();
  }
  // `area` is in the box's own coordinates. The box must already have its final size, because the
  // mask layer takes rect() here; relayout() therefore resizes the box first.
  void place(QWidget* picture, const QRect& area, std::optional<Za4Tally> chip, bool compact) {
    area_ = area;
    chip_ = chip;
    compact_ = compact;
    if (picture) picture->setGeometry(area);
    mask_->setGeometry(rect());
    // The mask was created before the picture became a child of the box, so it has to be raised to
    // paint the rounded corners and the chip over the picture.
    mask_->raise();
    mask_->update();
  }
  std::optional<QRectF> chipRect() const {
    if (!chip_) return std::nullopt;
    const Za4Theme t = themeForLayout();
    const QSizeF s = za4TallyChipSize(t, *chip_);
    const double inset = t.px(compact_ ? 4 : 8);
    // QRect::right() is left + width - 1, so the + 1 gives the true right edge. With an area 312
    // wide from x = 4, a chip 40 wide and an inset of 8, the chip starts at 316 - 8 - 40 = 268.
    return QRectF(QPointF(area_.right() + 1 - inset - s.width(), area_.top() + inset), s);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Za4Theme t = theme();
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::s2));
    p.drawRoundedRect(QRectF(rect()), t.px(12), t.px(12));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!onTap_ || e->button() != Qt::LeftButton) return e->ignore();
    pressed_ = true;
    ring_.setVisible(false);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!pressed_ || e->button() != Qt::LeftButton) return e->ignore();
    pressed_ = false;
    if (rect().contains(e->position().toPoint()) && onTap_) tap();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (onTap_ && Za4Pressable::isActivationKey(e->key())) {
      e->accept();
      if (Za4Pressable::activates(e)) tap();
      return;
    }
    Za4Widget::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    ring_.setVisible(e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason);
    Za4Widget::focusInEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    ring_.setVisible(false);
    Za4Widget::focusOutEvent(e);
  }

 private:
  void tap() {
    // The copy keeps the callable alive while it runs, even if it calls setOnTap() or causes the
    // box to be deleted.
    auto handler = onTap_;
    handler();
  }
  void paintMask(QPainter& p) {
    const Za4Theme t = theme();
    // Rounds the picture's corners in the box colour.
    za4PaintCornerMask(p, QRectF(area_), t.px(8), t.color(&Za4Colors::s2));
    if (auto r = chipRect()) za4PaintTallyChip(p, r->topLeft(), t, *chip_);
  }
  std::function<void()> onTap_;
  Za4FocusRing ring_;
  Za4PaintLayer* mask_;
  QRect area_;
  std::optional<Za4Tally> chip_;
  bool compact_ = false, pressed_ = false;
};

// Monitor

Za4PreviewMonitor::Za4PreviewMonitor(const QString& label, QWidget* picture, QWidget* parent)
    : Za4Widget(parent), label_(label) {
  title_ = new Za4TextView(label, Za4Type::bodyStrong, &Za4Colors::text, this);
  caption_ = new Za4TextView({}, Za4Type::label, &Za4Colors::text2, this);
  box_ = new Za4MonitorBox(nullptr);
  box_->setObjectName(QStringLiteral("za4-preview-monitor-") + label);
  box_->setAccessibleName(label + QStringLiteral(" monitor"));
  if (picture) picture->setParent(box_);
  picture_ = picture;
  frame_ = new Za4TallyFrame(box_, Za4Tally::off, false, 12, this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

Za4PreviewMonitor::~Za4PreviewMonitor() = default;

void Za4PreviewMonitor::setCaption(const QString& caption) {
  caption_->setText(caption);
  relayout();
}

void Za4PreviewMonitor::setTally(Za4Tally tally) { frame_->setTally(tally); }

void Za4PreviewMonitor::setChip(std::optional<Za4Tally> chip) {
  chip_ = chip;
  relayout();
}

void Za4PreviewMonitor::setSelected(bool selected) {
  frame_->setSelected(selected);
  za4SetAccessibleSelected(box_, selected);
}

void Za4PreviewMonitor::setAspectRatio(double ratio) {
  ratio_ = ratio;
  updateGeometry();
  relayout();
}

void Za4PreviewMonitor::setCompact(bool compact) {
  compact_ = compact;
  relayout();
}

void Za4PreviewMonitor::setTrailing(const QList<QWidget*>& trailing) {
  // Views dropped from the list are deleted, those in both lists are kept, and new ones become
  // children of the monitor. Callers must not hold on to pointers to views they leave out.
  for (QWidget* old : trailing_) {
    if (!trailing.contains(old)) old->deleteLater();
  }
  trailing_ = trailing;
  for (QWidget* w : trailing_) {
    w->setParent(this);
    w->show();
  }
  updateGeometry();
  relayout();
}

void Za4PreviewMonitor::setOnTap(std::function<void()> onTap) { box_->setOnTap(std::move(onTap)); }

QWidget* Za4PreviewMonitor::monitor() const { return box_; }

double Za4PreviewMonitor::headerHeight() const {
  return themeForLayout().px(trailing_.isEmpty() ? 16 : 24);
}

QRect Za4PreviewMonitor::pictureRect() const {
  return picture_ ? picture_->geometry() : QRect();
}

std::optional<QRectF> Za4PreviewMonitor::chipRect() const { return box_->chipRect(); }

int Za4PreviewMonitor::heightForWidth(int width) const {
  const Za4Theme t = themeForLayout();
  const double pad = t.px(4);
  return za4Ceil(headerHeight() + t.px(6) + (width - 2 * pad) / aspectRatio() + 2 * pad);
}

QSize Za4PreviewMonitor::sizeHint() const {
  const int w = za4Ceil(themeForLayout().px(320));
  return {w, heightForWidth(w)};
}

QSize Za4PreviewMonitor::minimumSizeHint() const {
  const int w = za4Ceil(themeForLayout().px(120));
  return {w, za4Ceil(headerHeight() + themeForLayout().px(6 + 16))};
}

void Za4PreviewMonitor::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

void Za4PreviewMonitor::ambientChanged() {
  Za4Widget::ambientChanged();
  relayout();
}

void Za4PreviewMonitor::relayout() {
  const Za4Theme t = themeForLayout();
  const double hh = headerHeight(), w = width();
  // Header: title, 6 px, caption taking the free width, then each trailing view 2 px apart.
  double right = w;
  // Placed from the right edge inwards, so the last view touches it. At scale 1 and a width of
  // 200, two views 20 wide land at 180 and 158 and leave right = 156 for the title and caption.
  for (int i = trailing_.size() - 1; i >= 0; --i) {
    QWidget* v = trailing_.at(i);
    const QSize s = v->sizeHint();
    right -= s.width();
    v->setGeometry(za4Ceil(right), static_cast<int>((hh - s.height()) / 2), s.width(), s.height());
    right -= t.px(2);
  }
  const double titleW = std::min<double>(title_->sizeHint().width(), std::max(0.0, right));
  title_->setGeometry(0, 0, za4Ceil(titleW), za4Ceil(hh));
  const double capX = titleW + t.px(6);
  caption_->setGeometry(za4Ceil(capX), 0, std::max(0, static_cast<int>(right - capX)), za4Ceil(hh));
  // The monitor keeps the picture's shape inside whatever room is left below the header.
  const double pad = t.px(4);
  const QRectF room(0, hh + t.px(6), w, std::max(0.0, height() - hh - t.px(6)));
  // The padding comes off before the fit and goes back on after it, so the ratio applies to the
  // picture area and not to the box. At 320 x 206, scale 1 and 16:9 without trailing views, the
  // slot is 312 x 176, the fit 312 x 175.5, and the box aligned outwards to whole pixels 320 x
  // 184.
  const QRectF inner = za4FitAspect(room.adjusted(pad, pad, -pad, -pad), aspectRatio());
  const QRect boxRect = inner.adjusted(-pad, -pad, pad, pad).toAlignedRect();
  frame_->setGeometry(boxRect);
  const int p = za4Ceil(pad);
  box_->resize(boxRect.size());
  box_->place(picture_, QRect(p, p, boxRect.width() - 2 * p, boxRect.height() - 2 * p), chip_, compact_);
}

// Message

Za4MonitorMessage::Za4MonitorMessage(QWidget* parent) : Za4Widget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  rebuild();
}

// A setter that calls rebuild() replaces the content, so pointers taken earlier from content() or
// actionButton() are stale afterwards. setOnDark() changes the palette alone and keeps them.
void Za4MonitorMessage::setError(bool error) { error_ = error; rebuild(); }
void Za4MonitorMessage::setIcon(std::optional<TivroGlyph> icon) { icon_ = icon; rebuild(); }
void Za4MonitorMessage::setWord(std::optional<QString> word) { word_ = std::move(word); rebuild(); }
void Za4MonitorMessage::setTally(std::optional<Za4Tally> tally) { tally_ = tally; rebuild(); }
void Za4MonitorMessage::setDetail(std::optional<QString> detail) { detail_ = std::move(detail); rebuild(); }
void Za4MonitorMessage::setOnDark(bool onDark) { onDark_ = onDark; fit(); }

void Za4MonitorMessage::setAction(std::optional<QString> label, std::optional<TivroGlyph> icon,
                                  std::function<void()> onAction) {
  actionLabel_ = std::move(label);
  actionIcon_ = icon;
  onAction_ = std::move(onAction);
  rebuild();
}

void Za4MonitorMessage::rebuild() {
  // Deleting the content also deletes its layout and the spacers in it, so gaps_ must be emptied
  // before anything scales them again.
  delete content_;
  action_ = nullptr;
  gaps_.clear();
  content_ = new QWidget(this);
  auto* col = new QVBoxLayout(content_);
  col->setContentsMargins(8, 8, 8, 8);
  col->setSpacing(0);
  // The layout holds the content at its size hint; fit() makes it smaller through the theme's
  // scale, not by squeezing it.
  col->setSizeConstraint(QLayout::SetFixedSize);
  auto add = [col](QWidget* w) { col->addWidget(w, 0, Qt::AlignHCenter); };
  // Gaps are given in unscaled px and scaled with the message's own theme in fit().
  auto gap = [this, col](int px) {
    auto* spacer = new QSpacerItem(0, px, QSizePolicy::Minimum, QSizePolicy::Fixed);
    col->addSpacerItem(spacer);
    gaps_.emplace_back(spacer, px);
  };
  if (error_) {
    auto* g = new Za4GlyphView(TivroIcons::error, 20, &Za4Colors::danger);
    g->setObjectName(QStringLiteral("za4-monitor-error"));
    add(g);
    gap(4);
  } else if (icon_) {
    add(new Za4GlyphView(*icon_, 20, &Za4Colors::text2));
    gap(4);
  }
  const bool above = tally_ || word_;
  if (tally_) {
    add(new Za4TallyChip(*tally_));
  } else if (word_) {
    add(new Za4TextView(*word_, Za4Type::badge, &Za4Colors::text2));
  }
  if (detail_) {
    if (above) gap(2);
    auto* d = error_ ? new Za4TextView(*detail_, Za4Type::callout, &Za4Colors::text)
                     : new Za4TextView(*detail_, Za4Type::label, &Za4Colors::text2);
    if (error_) d->setWeight(600);
    d->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    add(d);
  }
  if (actionLabel_) {
    gap(6);
    action_ = new Za4Button(*actionLabel_, Za4ButtonKind::gray,
                            error_ ? Za4ControlSize::mini : Za4ControlSize::small);
    action_->setIcon(actionIcon_);
    if (onAction_) action_->setOnTap(onAction_);
    add(action_);
  }
  content_->show();
  fit();
}

QSize Za4MonitorMessage::sizeHint() const {
  return content_ ? content_->sizeHint() : QSize();
}

void Za4MonitorMessage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  fit();
}

void Za4MonitorMessage::ambientChanged() {
  Za4Widget::ambientChanged();
  fit();
}

void Za4MonitorMessage::fit() {
  // ambientChanged() calls fit(), so the flag stops a theme applied below from starting a second
  // pass inside the first.
  if (fitting_ || !content_) return;
  fitting_ = true;
  // The surroundings are read from the parent, because this widget's own theme already carries the
  // zoom of the previous fit and would compound it.
  const Za4Theme around = Za4Theme::find(parentWidget()).value_or(Za4Theme::forAppearance(Za4Appearance::light));
  Za4Theme base = onDark_ ? Za4Theme::forAppearance(Za4Appearance::dark).withScale(around.scale) : around;
  // The natural size at the surrounding zoom, from what the content measures now.
  const double current = Za4Theme::find(this).value_or(around).scale;
  scaleGaps(current);
  const QSize natural = content_->sizeHint();
  // Converts the measured size to the surrounding scale. If the message sits at scale 0.5 in
  // surroundings of 1 and measures 100 x 50, it needs 200 x 100; a slot of 100 x 80 then gives k =
  // min(1, 0.5, 0.8) = 0.5.
  const double toBase = base.scale / current;
  const double needW = natural.width() * toBase, needH = natural.height() * toBase;
  double k = 1;
  if (width() > 0 && height() > 0 && needW > 0 && needH > 0) {
    k = std::min({1.0, width() / needW, height() / needH});
  }
  const Za4Theme target = base.withScale(base.scale * k);
  const auto mine = Za4Theme::find(this);
  if (!mine || mine->colors != target.colors || std::abs(mine->scale - target.scale) > 0.005) {
    za4ApplyTheme(this, target);
  }
  fit_ = k;
  scaleGaps(target.scale);
  const QSize s = content_->sizeHint();
  content_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
  fitting_ = false;
}

void Za4MonitorMessage::scaleGaps(double scale) {
  auto* col = content_->layout();
  // At scale 0.5 the margin is 4 and a gap of 6 becomes 3. Starting from the unscaled numbers each
  // time keeps rounding errors from piling up.
  const int m = static_cast<int>(std::lround(8 * scale));
  col->setContentsMargins(m, m, m, m);
  for (auto& [spacer, px] : gaps_) {
    spacer->changeSize(0, static_cast<int>(std::lround(px * scale)), QSizePolicy::Minimum, QSizePolicy::Fixed);
  }
  // A spacer's changeSize() takes effect after the layout is invalidated; activating it at once
  // gives fit() a current size hint.
  col->invalidate();
  col->activate();
}

// Picture

Za4PictureView::Za4PictureView(QImage image, QWidget* parent) : Za4Widget(parent), image_(std::move(image)) {
  // Promises Qt that paintEvent() covers the whole widget, so the backdrop fill there must stay
  // even when there is no image.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void Za4PictureView::setImage(QImage image) {
  image_ = std::move(image);
  update();
}

QRectF Za4PictureView::imageRect() const {
  if (image_.isNull()) return {};
  // The null check above also keeps the height from being zero in this division. An 800 x 600
  // image in a 320 x 180 box lands as 240 x 180, with bars 40 wide at each side.
  return za4FitAspect(QRectF(rect()), static_cast<double>(image_.width()) / image_.height());
}

void Za4PictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme().color(&Za4Colors::slideBg));
  if (image_.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(imageRect(), image_);
}

}  // namespace tivro

#include "moc_za4_preview_monitor.cpp"
