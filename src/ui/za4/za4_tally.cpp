/*
 * Turns a tally state into colours and strokes, and paints them as a chip, as a frame round a
 * child widget, and separately as an on-air bar. The style functions are free of widget state and
 * return unscaled lengths; the paint functions apply the scale. Za4TallyFrame keeps tally,
 * selection and visibility, and each change runs refresh, which picks the layers to show, while
 * the layers ask for the look again when they paint. Za4OnAirBar computes the place of its parts
 * anew on each paint, from its current texts and width.
 */
#include "ui/za4/za4_tally.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

namespace tivro {

namespace {
QColor col(quint32 v) { return za4Color(v); }
int ceilInt(double v) { return static_cast<int>(std::ceil(v)); }

// A solid border of `width` lying inside `rect`.
void paintSolidBorder(QPainter& p, const QRectF& rect, double width, double radius,
                      const QColor& color) {
  // The border is filled as the difference of two rounded shapes, so nothing spills outside the
  // rect and the middle stays untouched. The inner radius drops by the width to keep the band
  // even: radius 4 and width 1 give 3 inside. A width above the radius gives square inner corners.
  const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
  QPainterPath outer, inner;
  outer.addRoundedRect(rect, r, r);
  const double ir = std::max(0.0, r - width);
  inner.addRoundedRect(rect.adjusted(width, width, -width, -width), ir, ir);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(outer.subtracted(inner));
  p.restore();
}
}  // namespace

Za4TallyChipStyle za4TallyChipStyle(const Za4Colors& c, Za4Tally tally) {
  using B = Za4TallyChipStyle::Border;
  switch (tally) {
    case Za4Tally::live: return {col(c.liveFill), col(c.liveOn), B::none, {}};
    case Za4Tally::preview: return {col(c.prevFill), col(c.prevOn), B::none, {}};
    case Za4Tally::armed: return {col(c.armFill), col(c.armOn), B::none, {}};
    case Za4Tally::standby:
    case Za4Tally::off:
    case Za4Tally::stage:
      return {col(c.standbyFill), col(c.standbyOn), B::solid, col(c.standbyStroke)};
    // Without a fill the chip shows whatever lies beneath it, so the border and the word alone
    // carry these last two states.
    case Za4Tally::noSignal: return {std::nullopt, col(c.noSignal), B::dashed, col(c.noSignalStroke)};
    case Za4Tally::warning: return {std::nullopt, col(c.warning), B::solid, col(c.warning)};
  }
  // Reached for a value outside the enumerators. The switch has no default, which lets compilers
  // warn when a new state is left out.
  return {};
}

// These lengths are unscaled; za4PaintTallyChip passes stroke width, radius, dash and gap through
// the theme before painting.
Za4DashedBorderPainter za4NoSignalChipBorder(const Za4Colors& c) {
  return {col(c.noSignalStroke), 1, 4, 3, 2};
}

// A word 24 px wide gives 36 at scale 1, with 6 px of padding on each side. The live chip adds 10
// for its 6 px dot and 4 px gap. za4PaintTallyChip steps through the same numbers, so change both
// together or the word no longer fits.
QSizeF za4TallyChipSize(const Za4Theme& t, Za4Tally tally) {
  const QFontMetricsF fm(t.font(Za4Type::badge));
  double w = 2 * t.px(6) + std::ceil(fm.horizontalAdvance(za4TallyWord(tally)));
  if (tally == Za4Tally::live) w += t.px(6) + t.px(4);
  return {w, t.px(16)};
}

void za4PaintTallyChip(QPainter& p, const QPointF& topLeft, const Za4Theme& t, Za4Tally tally) {
  const Za4TallyChipStyle style = za4TallyChipStyle(t.c(), tally);
  const QRectF box(topLeft, za4TallyChipSize(t, tally));
  const double r = t.px(4);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (style.fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(*style.fill);
    p.drawRoundedRect(box, r, r);
  }
  if (style.border == Za4TallyChipStyle::Border::solid) {
    paintSolidBorder(p, box, t.px(1), r, style.borderColor);
  } else if (style.border == Za4TallyChipStyle::Border::dashed) {
    Za4DashedBorderPainter dashed = za4NoSignalChipBorder(t.c());
    dashed.strokeWidth = t.px(dashed.strokeWidth);
    dashed.radius = t.px(dashed.radius);
    dashed.dash = t.px(dashed.dash);
    dashed.gap = t.px(dashed.gap);
    // The dashed painter gets just a size and draws from the origin, so the origin moves to the
    // chip and back again before the dot and text, which use the caller's coordinates.
    p.translate(box.topLeft());
    dashed.paint(p, box.size());
    p.translate(-box.topLeft());
  }
  double x = box.left() + t.px(6);
  if (tally == Za4Tally::live) {
    const double d = t.px(6);
    p.setPen(Qt::NoPen);
    p.setBrush(style.text);
    p.drawEllipse(QRectF(x, box.center().y() - d / 2, d, d));
    x += d + t.px(4);
  }
  p.setFont(t.font(Za4Type::badge));
  p.setPen(style.text);
  p.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
             za4TallyWord(tally));
  p.restore();
}

Za4TallyChip::Za4TallyChip(Za4Tally tally, QWidget* parent) : Za4Widget(parent), tally_(tally) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(za4TallyWord(tally));
}

void Za4TallyChip::setTally(Za4Tally tally) {
  tally_ = tally;
  setAccessibleName(za4TallyWord(tally));
  // The words differ in width and the live chip has a dot, so a new state can need a different
  // size as well as a repaint.
  updateGeometry();
  update();
}

QSize Za4TallyChip::sizeHint() const {
  const QSizeF s = za4TallyChipSize(themeForLayout(), tally_);
  return {ceilInt(s.width()), ceilInt(s.height())};
}

void Za4TallyChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  za4PaintTallyChip(p, {0, 0}, theme(), tally_);
}

// Live, preview and armed keep their own frame when selected, while the other states swap theirs
// for the selection frame. A selected hot tally also gets a separate ring, so its state colour
// stays visible. Widths, radii and outsets are returned unscaled.
Za4TallyFrameLook za4TallyFrameLook(const Za4Theme& theme, Za4Tally tally, bool selected,
                                    double radius) {
  const Za4Colors& c = theme.c();
  const double w = theme.tallyWidth;
  Za4TallyFrameLook look;
  const Za4TallyStroke selectionFrame{col(c.selectionRing), 2, radius, std::nullopt, 0};
  switch (tally) {
    case Za4Tally::live: look.frame = {col(c.liveFill), w, radius, std::nullopt, 0}; break;
    case Za4Tally::preview: look.frame = {col(c.prevFill), w, radius, std::nullopt, 0}; break;
    case Za4Tally::armed:
      look.frame = {col(c.armStroke), w, radius,
                    Za4DashedBorderPainter{col(c.armStroke), w, radius, 6, 4}, 0};
      break;
    case Za4Tally::standby:
    case Za4Tally::off:
    case Za4Tally::stage:
      look.frame = selected ? selectionFrame
                            : Za4TallyStroke{col(c.standbyStroke), 1, radius, std::nullopt, 0};
      break;
    case Za4Tally::noSignal:
      look.frame = selected ? selectionFrame
                            : Za4TallyStroke{col(c.noSignalStroke), 1, radius,
                                             Za4DashedBorderPainter{col(c.noSignalStroke), 1, radius, 6, 4}, 0};
      break;
    case Za4Tally::warning:
      look.frame = selected ? selectionFrame
                            : Za4TallyStroke{col(c.warning), 1, radius, std::nullopt, 0};
      break;
  }
  // With radius 12 and tally width 3, the booth appearance puts the ring 1 px outside with radius
  // 13, and other appearances put it 3 px inside, against the frame's inner edge, with radius 9.
  // The inside radius does not go below 4, so a frame radius of 6 gives 4, not 3.
  if (selected && za4TallyIsHot(tally)) {
    if (theme.appearance == Za4Appearance::booth) {
      look.selectionRing = Za4TallyStroke{col(c.selectionRing), 1, radius + 1, std::nullopt, 1};
      look.ringOutside = true;
    } else {
      look.selectionRing =
          Za4TallyStroke{col(c.selectionRing), 1, std::max(radius - w, 4.0), std::nullopt, -w};
    }
  }
  return look;
}

void za4PaintTallyStroke(QPainter& p, const QRectF& target, const Za4TallyStroke& s, double scale) {
  // A positive outset grows the target and a negative one shrinks it: -3 at scale 2 moves each
  // edge 6 px inwards.
  const double o = s.outset * scale;
  const QRectF r = target.adjusted(-o, -o, o, o);
  if (s.dashed) {
    // Scaled on a copy, since the stroke belongs to the caller and its lengths must stay unscaled.
    Za4DashedBorderPainter d = *s.dashed;
    d.strokeWidth *= scale;
    d.radius *= scale;
    d.dash *= scale;
    d.gap *= scale;
    p.save();
    p.translate(r.topLeft());
    d.paint(p, r.size());
    p.restore();
    return;
  }
  paintSolidBorder(p, r, s.width * scale, s.radius * scale, s.color);
}

Za4TallyFrame::Za4TallyFrame(QWidget* child, Za4Tally tally, bool selected, double radius,
                             QWidget* parent)
    : Za4Widget(parent), child_(child), tally_(tally), selected_(selected), radius_(radius) {
  if (child_) child_->setParent(this);
  // Both lambdas call look() when they paint rather than capturing a result, so after a state
  // change a repaint is enough to show the new colours.
  auto paintFrame = [this](QPainter& p, const QRectF& r) {
    za4PaintTallyStroke(p, r, look().frame, theme().scale);
  };
  auto paintRing = [this](QPainter& p, const QRectF& r) {
    if (auto ring = look().selectionRing) za4PaintTallyStroke(p, r, *ring, theme().scale);
  };
  frame_ = new Za4PaintLayer(this, paintFrame);
  frame_->setObjectName(QStringLiteral("za4-tally-frame"));
  ringInside_ = new Za4PaintLayer(this, paintRing);
  ringInside_->setObjectName(QStringLiteral("za4-selection-ring-inside"));
  // Qt clips a child widget to its parent, so a ring beyond the frame's edge cannot be an ordinary
  // layer like the inner one. Both rings share one paint function, and refresh wants at most one
  // of them at a time.
  ringOutside_ = new Za4Overlay(this, 1, paintRing);
  ringOutside_->setObjectName(QStringLiteral("za4-selection-ring-outside"));
  refresh();
}

void Za4TallyFrame::setTally(Za4Tally tally) {
  tally_ = tally;
  refresh();
}

void Za4TallyFrame::setSelected(bool selected) {
  selected_ = selected;
  refresh();
}

void Za4TallyFrame::setMarksShown(bool shown) {
  shown_ = shown;
  refresh();
}

void Za4TallyFrame::refresh() {
  const Za4TallyFrameLook l = look();
  frame_->setVisible(shown_);
  ringInside_->setVisible(shown_ && l.selectionRing && !l.ringOutside);
  ringOutside_->setOutset(themeForLayout().px(1));
  ringOutside_->setWanted(shown_ && l.selectionRing && l.ringOutside);
  // The order matters: the frame goes above the child and the inner ring above the frame.
  // Repeating it on each refresh restores it if a sibling was raised in between.
  frame_->raise();
  ringInside_->raise();
  frame_->update();
  ringInside_->update();
  if (ringOutside_->isVisible()) ringOutside_->update();
}

QSize Za4TallyFrame::sizeHint() const { return child_ ? child_->sizeHint() : QSize(); }
QSize Za4TallyFrame::minimumSizeHint() const {
  return child_ ? child_->minimumSizeHint() : QSize();
}

void Za4TallyFrame::resizeEvent(QResizeEvent* e) {
  const QRect r(QPoint(0, 0), e->size());
  if (child_) child_->setGeometry(r);
  frame_->setGeometry(r);
  ringInside_->setGeometry(r);
  Za4Widget::resizeEvent(e);
}

void Za4TallyFrame::ambientChanged() {
  Za4Widget::ambientChanged();
  refresh();
}

// On-air bar

Za4OnAirBar::Za4OnAirBar(QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-on-air-bar"));
  setAccessibleName(QStringLiteral("On air"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The setters ask for a repaint and no new geometry, because the size hint does not depend on the
// texts.
void Za4OnAirBar::setTitle(const QString& v) { title_ = v; update(); }
void Za4OnAirBar::setSubtitle(const QString& v) { subtitle_ = v; update(); }
void Za4OnAirBar::setElapsed(const QString& v) { elapsed_ = v; update(); }
void Za4OnAirBar::setOutputs(const QString& v) { outputs_ = v; update(); }

QSize Za4OnAirBar::sizeHint() const {
  return {ceilInt(themeForLayout().px(480)), ceilInt(themeForLayout().px(24))};
}

// Places the parts from left to right in a band that starts at y = 0, and centres the group across
// the width. Mark, bars, elapsed and outputs keep their full width; title and subtitle give way.
Za4OnAirBar::Parts Za4OnAirBar::layoutParts(double width) const {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF badge(t.font(Za4Type::badge));
  const QFontMetricsF strong(t.font(Za4Type::callout, 12, 600));
  const QFontMetricsF callout(t.font(Za4Type::callout));
  const QFontMetricsF mono(t.font(Za4Type::mono, 12, 600));
  const double gap = t.px(12), h = t.px(24), cy = h / 2;
  const double markW = t.px(6) * 2 + t.px(6) + t.px(4) + std::ceil(badge.horizontalAdvance("LIVE"));
  const double titleW = std::ceil(strong.horizontalAdvance(title_));
  const double subW = subtitle_.isEmpty() ? 0 : std::ceil(callout.horizontalAdvance(subtitle_));
  const double elapsedW = std::ceil(mono.horizontalAdvance(elapsed_));
  const double outputsW = std::ceil(callout.horizontalAdvance(outputs_));
  const double bar = t.px(1);
  // Counts one gap after the mark, one before the subtitle if there is one, and four around the
  // two bars. These must match the steps of x below, or the group is no longer centred.
  const double fixed = markW + gap + (subtitle_.isEmpty() ? 0 : gap) + 4 * gap + 2 * bar +
                       elapsedW + outputsW;
  const double room = std::max(0.0, width - 2 * t.px(24) - fixed);
  // Title and subtitle shrink, each to an equal share, when space is short.
  double tw = titleW, sw = subW;
  if (tw + sw > room) {
    // With room for 222, a title of 200 and a subtitle of 100 get 111 and 100. A short title
    // passes on what it does not use: 60 beside a subtitle of 300 leaves the subtitle 162. Without
    // a subtitle the title may take all the room.
    const double share = subtitle_.isEmpty() ? room : room / 2;
    tw = std::min(titleW, share);
    sw = std::min(subW, subtitle_.isEmpty() ? 0 : room - tw);
  }
  const double total = fixed + tw + sw;
  // If even the fixed parts are too wide, the group starts at the 24 px side margin and runs over
  // on the right.
  double x = std::max(t.px(24), (width - total) / 2);
  Parts parts;
  // Each call uses up width and moves x on, so the calls below must stay in visual order.
  auto take = [&](double w, double height) {
    QRectF r(x, cy - height / 2, w, height);
    x += w;
    return r;
  };
  parts.liveMark = take(markW, t.px(16));
  x += gap;
  parts.title = take(tw, h);
  // The extra half pixel keeps rounding in the text measurement from eliding a title that just
  // fits.
  parts.titleText = strong.elidedText(title_, Qt::ElideRight, tw + 0.5);
  if (!subtitle_.isEmpty()) {
    x += gap;
    parts.subtitle = take(sw, h);
    parts.subtitleText = callout.elidedText(subtitle_, Qt::ElideRight, sw + 0.5);
  }
  x += gap;
  parts.firstBar = take(bar, t.px(12));
  x += gap;
  parts.elapsed = take(elapsedW, h);
  x += gap;
  parts.secondBar = take(bar, t.px(12));
  x += gap;
  parts.outputs = take(outputsW, h);
  return parts;
}

void Za4OnAirBar::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double h = t.px(24);
  p.fillRect(QRectF(0, (height() - h) / 2, width(), h), t.color(&Za4Colors::liveFill));
  // layoutParts knows nothing of the widget's height, so the painter moves down to the band. The
  // background above is filled before this shift because it already includes the offset.
  p.translate(0, (height() - h) / 2);
  const Parts parts = layoutParts(width());
  const QColor white(Qt::white);
  const QColor stroke = t.color(&Za4Colors::liveStroke);
  // The LIVE mark: red on a white box.
  p.setPen(Qt::NoPen);
  p.setBrush(white);
  p.drawRoundedRect(parts.liveMark, t.px(4), t.px(4));
  const double d = t.px(6);
  p.setBrush(stroke);
  p.drawEllipse(QRectF(parts.liveMark.left() + t.px(6), parts.liveMark.center().y() - d / 2, d, d));
  p.setFont(t.font(Za4Type::badge));
  p.setPen(stroke);
  p.drawText(parts.liveMark.adjusted(t.px(6) + d + t.px(4), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("LIVE"));
  p.setPen(white);
  p.setFont(t.font(Za4Type::callout, 12, 600));
  p.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter, parts.titleText);
  p.setFont(t.font(Za4Type::callout));
  if (!parts.subtitleText.isEmpty()) {
    p.drawText(parts.subtitle, Qt::AlignLeft | Qt::AlignVCenter, parts.subtitleText);
  }
  p.fillRect(parts.firstBar, white);
  p.fillRect(parts.secondBar, white);
  // Drawn before the elapsed time, though it stands to the right of it, because it uses the
  // callout font that is still set; the mono font follows.
  p.drawText(parts.outputs, Qt::AlignLeft | Qt::AlignVCenter, outputs_);
  p.setFont(t.font(Za4Type::mono, 12, 600));
  p.drawText(parts.elapsed, Qt::AlignLeft | Qt::AlignVCenter, elapsed_);
}

}  // namespace tivro

#include "moc_za4_tally.cpp"
