/*
 * Implements the small painted building blocks of the kit: text, glyph, tooltip, wrapping layout,
 * side overhang and corner mask. Text changes drop the cached measurements, then refresh the
 * tooltip, the layout hint and the painting, while a font change is noticed because each cache
 * remembers the font it was measured in. The tooltip object hangs on its target as a child and
 * event filter, driven by one restartable timer. The layout answers size questions and places
 * items through one shared routine, so the reported height and the real placement agree.
 */
#include "ui/za4/za4_views.h"

#include "ui/za4/za4_ambient.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <cmath>

namespace tivro {

int za4Ceil(double v) { return static_cast<int>(std::ceil(v - 1e-6)); }

namespace {

// Lines of `text` broken at `width`, each with its text range.
std::vector<std::pair<int, int>> breakLines(const QString& text, const QFont& font, double width) {
  // The ranges index into the original string, so callers can cut out each line with mid(). Empty
  // text has no place here: both callers deal with it first.
  std::vector<std::pair<int, int>> lines;
  QTextLayout layout(text, font);
  QTextOption option;
  // Breaks at word boundaries where possible and inside a word that is wider than the line, so a
  // long unbroken string stays within the width.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // A view that has not been laid out may have width 0; the floor of 1 keeps the line width
    // positive.
    line.setLineWidth(std::max(1.0, width));
    lines.emplace_back(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

}  // namespace

// Text

Za4TextView::Za4TextView(const QString& text, const Za4TextStyle& style, Za4Token color,
                         QWidget* parent)
    : Za4Widget(parent), text_(text), style_(style), color_(color) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The caches must be dropped before updateCutTip(), which measures through naturalWidth(); that
// cache checks only the font and would otherwise answer for the old text.
void Za4TextView::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  textChanged();
  updateCutTip();
  updateGeometry();
  update();
}

// Must run after a change to the text or style. A theme change needs no reset, since
// naturalWidth() and heightForWidth() compare the font they stored with the one in force.
void Za4TextView::textChanged() {
  naturalWidth_.reset();
  lineCount_.reset();
}

void Za4TextView::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  updateCutTip();
}

// Makes up for the check that updateCutTip() put off while the view was hidden.
void Za4TextView::showEvent(QShowEvent* e) {
  Za4Widget::showEvent(e);
  if (cutTipPending_) updateCutTip();
}

// A new theme can change the font and so whether the line still fits, even at an unchanged width.
void Za4TextView::ambientChanged() {
  updateCutTip();
  Za4Widget::ambientChanged();
}

void Za4TextView::updateCutTip() {
  // Hidden, nothing can be hovered: the test waits until the view shows.
  cutTipPending_ = !isVisible();
  if (cutTipPending_) return;
  // A line cut with an ellipsis is read in full from its tooltip; a tooltip the owner set stays.
  if (!toolTip().isEmpty() && toolTip() != cutTip_) return;
  // Elided exactly when the text is wider than the room (a single character is never cut).
  cutTip_ = !wrap_ && text_.size() > 1 && !fitsOneLine() ? text_ : QString();
  // cutTip_ remembers the text this view set itself, which is how the next call tells its own
  // tooltip from the owner's. When the line fits again, cutTip_ is empty and the tooltip is
  // cleared.
  if (toolTip() != cutTip_) setToolTip(cutTip_);
}

void Za4TextView::setStyle(const Za4TextStyle& style) {
  style_ = style;
  textChanged();
  updateCutTip();
  updateGeometry();
  update();
}

void Za4TextView::setWeight(int weight) {
  if (style_.weight == weight) return;
  style_.weight = weight;
  textChanged();
  updateCutTip();
  updateGeometry();
  update();
}

void Za4TextView::setColor(Za4Token color) {
  color_ = color;
  update();
}

void Za4TextView::setColorOverride(std::optional<QColor> color) {
  override_ = color;
  update();
}

// Switching modes changes three things together: the size policy, the height hint and the cut
// tooltip, which wrapped text never gets. The natural width stays cached because it does not
// depend on wrapping.
void Za4TextView::setWrap(bool wrap) {
  wrap_ = wrap;
  lineCount_.reset();
  QSizePolicy p = sizePolicy();
  p.setHeightForWidth(wrap);
  // A fixed height would hold a wrapping paragraph to its one-line hint.
  p.setVerticalPolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
  setSizePolicy(p);
  updateCutTip();
  updateGeometry();
  update();
}

void Za4TextView::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

QFont Za4TextView::resolvedFont() const { return themeForLayout().font(style_); }

QColor Za4TextView::resolvedColor() const {
  return override_ ? *override_ : themeForLayout().color(color_);
}

double Za4TextView::lineHeight() const { return themeForLayout().px(style_.lineHeight); }

QString Za4TextView::shownText() const { return wrap_ ? text_ : lineIn(resolvedFont()); }

QString Za4TextView::lineIn(const QFont& font) const {
  // A line that fits is taken as it is: cutting it to the room would lay it out once more.
  if (font == resolvedFont() && fitsOneLine()) return text_;
  // Uses the same half-pixel allowance as fitsOneLine(), so both agree on the limit: in a width of
  // 100, text measuring 100.4 is shown whole and 100.6 is cut.
  return QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width() + 0.5);
}

// Measures only when the cache is empty or the font differs from the one last measured, so
// repeated resizes cost a comparison.
double Za4TextView::naturalWidth() const {
  const QFont font = resolvedFont();
  if (!naturalWidth_ || !(font == naturalFont_)) {
    naturalFont_ = font;
    naturalWidth_ = QFontMetricsF(font).horizontalAdvance(text_);
  }
  return *naturalWidth_;
}

// The width is that of the unwrapped text rounded up, so a view given its hint does not elide:
// 80.2 asks for 81. Wrapping text therefore hints at a single line unless it holds line breaks or
// is capped by its maximum width.
QSize Za4TextView::sizeHint() const {
  const double w = std::ceil(naturalWidth());
  if (wrap_) return {za4Ceil(w), heightForWidth(za4Ceil(w))};
  return {za4Ceil(w), za4Ceil(lineHeight())};
}

QSize Za4TextView::minimumSizeHint() const {
  // One-line text may shrink to nothing and elide; wrapping text to one word per line.
  return {0, za4Ceil(lineHeight())};
}

int Za4TextView::heightForWidth(int width) const {
  if (!wrap_) return za4Ceil(lineHeight());
  // Layouts ask with the width of their column, which a capped view never takes.
  width = std::min(width, maximumWidth());
  // Empty text still takes one line, so a label does not collapse when its text is cleared.
  size_t n = 1;
  if (!text_.isEmpty()) {
    const QFont font = resolvedFont();
    // The count holds for one width and one font; asking for another width replaces it. With three
    // lines of height 20 the result is 60.
    if (!lineCount_ || lineCount_->first != width || !(font == lineCountFont_)) {
      lineCountFont_ = font;
      lineCount_ = std::pair(width, breakLines(text_, font, width).size());
    }
    n = lineCount_->second;
  }
  return za4Ceil(std::max<size_t>(1, n) * lineHeight());
}

void Za4TextView::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter p(this);
  const QFont font = theme().font(style_);
  p.setFont(font);
  p.setPen(override_ ? *override_ : theme().color(color_));
  const double lh = theme().px(style_.lineHeight);
  const Qt::Alignment h = alignment_ & Qt::AlignHorizontal_Mask;
  if (!wrap_) {
    p.drawText(QRectF(rect()), static_cast<int>(h | Qt::AlignVCenter | Qt::TextSingleLine), lineIn(font));
    return;
  }
  // Broken afresh at the actual width, because the cache holds only a line count for the width a
  // layout last asked about.
  const auto lines = breakLines(text_, font, width());
  double y = 0;
  // Centres the whole block: three lines of 20 in a height of 100 start at 20. Without the flag
  // the block starts at the top. The centring flag in the loop below only places the glyphs within
  // their own line.
  if (alignment_ & Qt::AlignVCenter) y = (height() - lines.size() * lh) / 2;
  for (const auto& [start, len] : lines) {
    // A broken line keeps the space it was broken at; trimming it stops right-aligned and centred
    // lines from sitting off to the left.
    p.drawText(QRectF(0, y, width(), lh), static_cast<int>(h | Qt::AlignVCenter | Qt::TextSingleLine),
               text_.mid(start, len).trimmed());
    y += lh;
  }
}

// Glyph

Za4GlyphView::Za4GlyphView(TivroGlyph glyph, double size, Za4Token color, QWidget* parent)
    : Za4Widget(parent), glyph_(glyph), size_(size), color_(color) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Za4GlyphView::setGlyph(TivroGlyph glyph) {
  glyph_ = glyph;
  update();
}

void Za4GlyphView::setColor(Za4Token color) {
  color_ = color;
  update();
}

void Za4GlyphView::setColorOverride(std::optional<QColor> color) {
  override_ = color;
  update();
}

void Za4GlyphView::setTurns(double turns) {
  if (turns == turns_) return;
  turns_ = turns;
  update();
}

QColor Za4GlyphView::resolvedColor() const {
  return override_ ? *override_ : themeForLayout().color(color_);
}

QSize Za4GlyphView::sizeHint() const {
  const int s = za4Ceil(themeForLayout().px(size_));
  return {s, s};
}

void Za4GlyphView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double s = theme().px(size_);
  const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
  // Moving the origin to the centre and back makes the glyph turn in place instead of around the
  // view's corner; 0.25 turns becomes 90 degrees.
  if (turns_ != 0) {
    p.translate(box.center());
    p.rotate(turns_ * 360);
    p.translate(-box.center());
  }
  za4PaintGlyph(p, box, glyph_, resolvedColor());
}

// Tooltip

namespace {
constexpr char kToolTipKey[] = "_za4_tooltip";
}

// The target widget owns this object, which owns the timer, so all of it goes away with the
// widget.
Za4ToolTip::Za4ToolTip(QWidget* widget) : QObject(widget), widget_(widget), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(delayMs);
  connect(timer_, &QTimer::timeout, this, [this] {
    // Checked when the delay ends, not when it starts: by then the pointer may have moved off or
    // tooltips may have been switched off above the widget.
    if (widget_ && widget_->underMouse() && !text_.isEmpty() && shownAt(widget_)) {
      QToolTip::showText(QCursor::pos(), Qt::convertFromPlainText(text_, Qt::WhiteSpaceNormal),
                         widget_);
    }
  });
  widget->installEventFilter(this);
}

// Keeps one tooltip object per widget and reuses it for later texts. The search stops at direct
// children so that a tooltip belonging to a nested widget is not taken. The text is also kept as a
// property for textOf(), and an invalid value removes that property.
void Za4ToolTip::set(QWidget* widget, const QString& text) {
  if (!widget) return;
  auto* tip = widget->findChild<Za4ToolTip*>(QString(), Qt::FindDirectChildrenOnly);
  if (!tip) tip = new Za4ToolTip(widget);
  tip->text_ = text;
  widget->setProperty(kToolTipKey, text.isEmpty() ? QVariant() : QVariant(text));
  if (text.isEmpty()) tip->timer_->stop();
}

// The visible tooltip is shared by the whole application, so switching off one subtree hides
// whichever tooltip is up.
void Za4ToolTip::setShown(QWidget* root, bool shown) {
  Za4Ambient::set(root, "za4.tooltipsShown", shown);
  if (!shown && QToolTip::isVisible()) QToolTip::hideText();
}

bool Za4ToolTip::shownAt(const QWidget* widget) {
  const QVariant v = Za4Ambient::find(widget, "za4.tooltipsShown");
  return !v.isValid() || v.toBool();
}

QString Za4ToolTip::textOf(const QWidget* widget) {
  return widget ? widget->property(kToolTipKey).toString() : QString();
}

bool Za4ToolTip::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverMove:
      // Each move restarts the timer, so the delay counts from the last movement: entering at 0 ms
      // and moving at 400 ms shows the tooltip at 1000 ms. A tooltip already visible is left
      // alone.
      if (!text_.isEmpty() && !QToolTip::isVisible()) timer_->start();
      break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
      timer_->stop();
      if (QToolTip::isVisible() && QToolTip::text().size() > 0) QToolTip::hideText();
      break;
    case QEvent::ToolTip: return true;  // the toolkit's own delay and rich-text guess stay out
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

// Wrap layout

Za4WrapLayout::Za4WrapLayout(QWidget* parent, double hSpacing, double vSpacing)
    : QLayout(parent), h_(hSpacing), v_(vSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, so they are deleted here; takeAt() returns null once the list is
// empty, which ends the loop. Deleting an item does not delete its widget.
Za4WrapLayout::~Za4WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void Za4WrapLayout::setSpacings(double h, double v) {
  h_ = h;
  v_ = v;
  invalidate();
}

void Za4WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* Za4WrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* Za4WrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// A dry run of arrange(), so the height comes from the same line breaking that setGeometry() uses.
int Za4WrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize Za4WrapLayout::sizeHint() const {
  double w = 0, h = 0;
  int n = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // The hint puts every visible item on one line, with spacing only between items: widths 40, 50
    // and 30 at spacing 6 ask for 132.
    w += s.width() + (n++ ? h_ : 0);
    h = std::max<double>(h, s.height());
  }
  const QMargins m = contentsMargins();
  return {za4Ceil(w) + m.left() + m.right(), za4Ceil(h) + m.top() + m.bottom()};
}

// Narrow enough for one item per line, so the widest item sets the minimum width.
QSize Za4WrapLayout::minimumSize() const {
  QSize s;
  for (QLayoutItem* item : items_) s = s.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void Za4WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int Za4WrapLayout::lineCount(int width) const {
  int lines = 0;
  arrange(QRect(0, 0, width, 0), false, &lines);
  return lines;
}

// First sorts visible items into lines, then walks the lines to find positions, moving items only
// when `apply` is set. In a width of 100 at spacing 6, items 40, 50 and 30 wide make two lines: 40
// + 6 + 50 = 96 fits, another 6 + 30 gives 132 and wraps. With all heights 20 and line spacing 6,
// the result is 46 plus margins.
int Za4WrapLayout::arrange(const QRect& rect, bool apply, int* lineCountOut) const {
  const QRect r = rect.marginsRemoved(contentsMargins());
  struct Line {
    std::vector<std::pair<QLayoutItem*, QSize>> items;
    double width = 0, height = 0;
  };
  std::vector<Line> lines(1);
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize s = item->sizeHint();
    // An item wider than the line is narrowed to it, so it fills a line of its own instead of
    // running out of the layout.
    s.setWidth(std::min(s.width(), r.width()));
    Line& line = lines.back();
    const double needed = line.items.empty() ? s.width() : line.width + h_ + s.width();
    // Only a line that already holds something can wrap, which keeps empty lines from forming. The
    // 0.01 absorbs rounding from fractional spacing.
    if (!line.items.empty() && needed > r.width() + 0.01) {
      lines.emplace_back();
    }
    // Fetched again because emplace_back() may have moved the lines, leaving `line` dangling.
    Line& target = lines.back();
    target.width = target.items.empty() ? s.width() : target.width + h_ + s.width();
    target.height = std::max<double>(target.height, s.height());
    target.items.emplace_back(item, s);
  }
  if (lines.back().items.empty() && lines.size() > 1) lines.pop_back();
  double y = r.top();
  int count = 0;
  for (const Line& line : lines) {
    if (line.items.empty()) continue;
    if (count++) y += v_;
    double x = r.left() + (centered_ ? std::max(0.0, (r.width() - line.width) / 2) : 0);
    for (const auto& [item, s] : line.items) {
      if (apply) {
        // Positions add up as fractions and are rounded only here, so rounding errors do not build
        // up along a line.
        item->setGeometry(QRect(QPoint(static_cast<int>(std::round(x)),
                                       static_cast<int>(std::round(y + (line.height - s.height()) / 2))),
                                s));
      }
      x += s.width() + h_;
    }
    y += line.height;
  }
  if (lineCountOut) *lineCountOut = count;
  const QMargins m = contentsMargins();
  return za4Ceil(y - r.top()) + m.top() + m.bottom();
}

namespace {
// Watches the widget's moves and resizes and widens the geometry it was just given.
class Za4Overhang : public QObject {
 public:
  Za4Overhang(QWidget* widget, double px) : QObject(widget), widget_(widget), px_(px) {
    widget->installEventFilter(this);
  }
  void setPx(double px) {
    px_ = px;
    last_ = QRect();
    apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) apply();
    return QObject::eventFilter(watched, event);
  }

 private:
  void apply() {
    const QRect g = widget_->geometry();
    if (g == last_) return;  // our own widening
    const int o = static_cast<int>(std::lround(Za4Theme::find(widget_).value_or(Za4Theme{}).px(px_)));
    // Recorded before setGeometry(), which can send move and resize events straight back into this
    // filter; the comparison above then stops the recursion. With an overhang of 8, x 20 and width
    // 200 become x 12 and width 216.
    last_ = g.adjusted(-o, 0, o, 0);
    widget_->setGeometry(last_);
  }
  QWidget* widget_;
  double px_;
  QRect last_;
};
}  // namespace

void za4SetHorizontalOverhang(QWidget* widget, double px) {
  if (!widget) return;
  // A widget must carry only one of these, as two would keep widening each other's result. The
  // class declares no Q_OBJECT, hence the dynamic_cast over the children. A newly created one acts
  // from the next move or resize on.
  for (QObject* child : widget->children()) {
    if (auto* existing = dynamic_cast<Za4Overhang*>(child)) {
      existing->setPx(px);
      return;
    }
  }
  new Za4Overhang(widget, px);
}

// Covers what is already painted, so it has to be drawn after the content, in the colour that
// surrounds it.
void za4PaintCornerMask(QPainter& p, const QRectF& rect, double radius, const QColor& color) {
  if (radius <= 0 || color.alpha() == 0) return;
  // The rectangle and the rounded rectangle inside it, filled odd-even: only the corners.
  QPainterPath corners;
  corners.setFillRule(Qt::OddEvenFill);
  corners.addRect(rect);
  corners.addRoundedRect(rect, radius, radius);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(corners);
  p.restore();
}

}  // namespace tivro

#include "moc_za4_views.cpp"
