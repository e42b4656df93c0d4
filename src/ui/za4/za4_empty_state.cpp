/*
 * Shows a placeholder with an icon, title, message and actions in one of four layouts, and a
 * scrolling view with its own painted scroll thumb. The placeholder's setters store their value
 * and rebuild the child widgets once `built_` is set; before that, the first measure, resize or
 * `content()` call builds them. `rebuild()` makes everything anew except the action widgets, which
 * are detached first and placed again, and then runs `resizeEvent()` to position the result. In
 * the scrolling view, scroll bar signals and resizes feed `track()`, which stores the metrics that
 * `thumbRect()` turns into the painted thumb.
 */
#include "ui/za4/za4_empty_state.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_overlay.h"
#include "ui/za4/za4_tiles.h"

namespace tivro {

namespace {

// The icon on a filled circle.
class Za4IconDisc : public Za4Widget {
 public:
  // Both sizes are unscaled and pass through the theme at each use. Without a colour the glyph
  // takes the theme's `text2` at paint time, so it follows theme changes; a given colour stays as
  // it is.
  Za4IconDisc(double size, double iconSize, TivroGlyph glyph, std::optional<QColor> color)
      : size_(size), iconSize_(iconSize), glyph_(glyph), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const int s = za4Ceil(themeForLayout().px(size_));
    return {s, s};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::s2));
    const double s = t.px(size_);
    // The widget is a whole number of pixels wide but the disc keeps its exact scaled size, so it
    // is centred rather than drawn from the corner.
    const QRectF disc((width() - s) / 2, (height() - s) / 2, s, s);
    p.drawEllipse(disc);
    const double i = t.px(iconSize_);
    za4PaintGlyph(p, QRectF(disc.center().x() - i / 2, disc.center().y() - i / 2, i, i), glyph_,
                  color_.value_or(t.color(&Za4Colors::text2)));
  }

 private:
  double size_, iconSize_;
  TivroGlyph glyph_;
  std::optional<QColor> color_;
};

// "Error" in the danger colour, " · " and the title, wrapping as one paragraph of plain text.
class Za4ErrorTitle : public Za4Widget {
 public:
  explicit Za4ErrorTitle(QString title) : title_(std::move(title)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  QString text() const { return QStringLiteral("Error · ") + title_; }
  bool hasHeightForWidth() const override { return true; }
  // Measuring runs the same line breaking as painting, with no painter, so the reserved height
  // matches the lines drawn at that width.
  int heightForWidth(int w) const override { return za4Ceil(layout(w, themeForLayout(), nullptr)); }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    const int w = za4Ceil(QFontMetricsF(t.font(Za4Type::bodyStrong)).horizontalAdvance(text()));
    return {w, heightForWidth(w)};
  }
  // Zero width lets a narrow card squeeze the title, which then wraps instead of forcing the card
  // wider.
  QSize minimumSizeHint() const override { return {0, za4Ceil(themeForLayout().px(16))}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    layout(width(), theme(), &p);
  }

 private:
  // Breaks the text into lines for `width`, draws them when `p` is set, and returns the height
  // used: the number of lines times the style's line height.
  double layout(double width, const Za4Theme& t, QPainter* p) const {
    QTextLayout layout(text(), t.font(Za4Type::bodyStrong));
    QTextCharFormat danger;
    danger.setForeground(t.color(&Za4Colors::danger));
    QTextCharFormat rest;
    rest.setForeground(t.color(&Za4Colors::text));
    // The first five characters are "Error"; the second range takes everything after them,
    // separator included. With the title "No access" the text has 17 characters, so the second
    // range starts at 5 and is 12 long.
    layout.setFormats({{0, 5, danger}, {5, static_cast<int>(text().size()) - 5, rest}});
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double lh = t.px(Za4Type::bodyStrong.lineHeight);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // A layout may ask about a width of zero; at least one pixel keeps the line breaking on a
      // positive width.
      line.setLineWidth(std::max(1.0, width));
      // Centres the font's own line height in the style's: a 17 px line in a 20 px slot moves down
      // by 1.5 px.
      line.setPosition(QPointF(0, y + (lh - line.height()) / 2));
      y += lh;
    }
    layout.endLayout();
    if (p) layout.draw(p, QPointF(0, 0));
    return y;
  }
  QString title_;
};

// A box that asks for a width of its own (the hero's 280 px actions column) but yields to a
// narrower pane.
class Za4WidthBox : public QWidget {
 public:
  // The maximum equals the width hint, so the box never grows past `width`, while the zero minimum
  // width below lets a layout shrink it. `width` is already in scaled pixels.
  Za4WidthBox(QWidget* parent, int width) : QWidget(parent), width_(width) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMaximumWidth(width);
  }
  QSize sizeHint() const override { return {width_, QWidget::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }

 private:
  int width_;
};

// Callers cap the width of the returned view when they want the text to wrap earlier than the
// space they place it in.
Za4TextView* paragraph(const QString& text, const Za4TextStyle& style, Za4Token color, bool centred) {
  auto* v = new Za4TextView(text, style, color);
  v->setWrap(true);
  v->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  return v;
}

QScrollArea* plainScroll(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  // The page is stretched to at least the size of the viewport, which is what gives the stretches
  // inside it room to share out. A page that needs more height keeps it and scrolls.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Hiding the bar does not disable it: its range and value still follow the content, and the
  // scroll indicator reads its position from there.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setAutoFillBackground(false);
  return scroll;
}

// The scroll view paints its content's background by default; the kit's views are see-through.
void setPage(QScrollArea* scroll, QWidget* page) {
  // `setWidget` switches the fill on, so clearing the flag has to come after it. The scroll view
  // also owns the page from here on.
  scroll->setWidget(page);
  page->setAutoFillBackground(false);
}

}  // namespace

Za4EmptyState::Za4EmptyState(Variant variant, TivroGlyph icon, const QString& title,
                             const QString& message, QWidget* parent)
    : Za4Widget(parent), variant_(variant), icon_(icon), title_(title), message_(message) {
  // Named once: a name the owner gives afterwards must survive later rebuilds (actions, zoom).
  switch (variant_) {
    case Variant::hero: setObjectName(QStringLiteral("za4-empty-state")); break;
    case Variant::pane: setObjectName(QStringLiteral("za4-empty-state-pane")); break;
    case Variant::compact: setObjectName(QStringLiteral("za4-empty-state-compact")); break;
    case Variant::error: setObjectName(QStringLiteral("za4-empty-state-error")); break;
  }
  // Built when first needed: an owner usually gives the actions next and then places the view
  // in its themed window, and each of those would otherwise lay the content out once more.
}

// Takes ownership of the actions, which must not be null. A widget found in both the old and the
// new list is kept: going from A, B to A, C drops only B.
void Za4EmptyState::setActions(const QList<QWidget*>& actions) {
  for (QWidget* old : actions_) {
    if (!actions.contains(old)) old->deleteLater();
  }
  actions_ = actions;
  // Owned from now on, also while the content waits to be built.
  for (QWidget* a : actions_) {
    if (!a->parentWidget()) a->setParent(this);
  }
  contentChanged();
}

// Has a visible effect only in the hero and pane variants, whose icon sits on a disc; compact and
// error use fixed theme colours.
void Za4EmptyState::setIconColor(std::optional<QColor> color) {
  iconColor_ = color;
  contentChanged();
}

// Only the pane reads the axis: vertical stacks its actions, horizontal lets them wrap in rows.
// The hero always stacks.
void Za4EmptyState::setAxis(Qt::Orientation axis) {
  axis_ = axis;
  contentChanged();
}

// May build the content as a side effect. The pointer is good only until the next rebuild, which
// deletes the widget and makes another.
QWidget* Za4EmptyState::content() const {
  ensureBuilt();
  return content_;
}

void Za4EmptyState::contentChanged() {
  // Content on screen, or already measured, follows at once; otherwise the first use builds it.
  if (built_) rebuild();
}

void Za4EmptyState::ensureBuilt() const {
  // Building is part of answering what the view looks like; nothing a caller sees changes.
  if (!built_) const_cast<Za4EmptyState*>(this)->rebuild();
}

// Replaces all child widgets of the view but reuses the actions. Old content goes first, then the
// variant's widgets are made, then actions left without a parent are taken back, and finally the
// geometry is applied.
void Za4EmptyState::rebuild() {
  const Za4Theme t = themeForLayout();
  // Marked first: a measure asked for while the content is made must not start another build.
  built_ = true;
  // Remembered so that `ambientChanged()` can tell a new zoom from a change that needs no new
  // spacings.
  builtScale_ = t.scale;
  // Deleting the old content deletes its children too, so the actions must be out of it before
  // that happens.
  for (QWidget* a : actions_) a->setParent(nullptr);
  if (scroll_) {
    // Deleting the scroll view takes the content with it. Clearing the pointer first turns the
    // later `delete content_` into a no-op instead of a second delete.
    content_ = nullptr;  // it lives inside the scroll view
    delete scroll_;
    scroll_ = nullptr;
  }
  delete content_;
  content_ = nullptr;
  delete border_;
  border_ = nullptr;
  auto px = [&t](double v) { return za4Ceil(t.px(v)); };
  switch (variant_) {
    case Variant::hero:
    case Variant::pane: {
      const bool hero = variant_ == Variant::hero;
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      scroll_ = plainScroll(this);
      auto* page = new QWidget;
      page->setAutoFillBackground(false);
      auto* outer = new QVBoxLayout(page);
      if (hero) outer->setContentsMargins(px(32), px(40), px(32), px(40));
      else outer->setContentsMargins(0, 0, 0, 0);
      // This stretch and the equal one after the content centre it vertically. When the content is
      // taller than the pane both shrink to nothing and the page scrolls.
      outer->addStretch(1);
      content_ = new QWidget(page);
      auto* col = new QVBoxLayout(content_);
      col->setContentsMargins(0, 0, 0, 0);
      col->setSpacing(0);
      col->addWidget(new Za4IconDisc(hero ? 56 : 40, hero ? 24 : 20, icon_, iconColor_), 0, Qt::AlignHCenter);
      col->addSpacing(px(hero ? 20 : 12));
      const double textMax = t.px(hero ? 340 : 280);
      auto* titleView = paragraph(title_, hero ? Za4Type::title : Za4Type::bodyStrong, &Za4Colors::text, true);
      // The cap makes long titles wrap at 340 px in the hero and 280 px in the pane, before
      // scaling, however wide the view is.
      titleView->setMaximumWidth(za4Ceil(textMax));
      col->addWidget(titleView, 0, Qt::AlignHCenter);
      if (hero || !message_.isEmpty()) {
        col->addSpacing(px(hero ? 6 : 4));
        // The hero keeps its message line even when empty.
        auto* msg = paragraph(message_, hero ? Za4Type::body : Za4Type::callout, &Za4Colors::text2, true);
        msg->setMaximumWidth(za4Ceil(textMax));
        col->addWidget(msg, 0, Qt::AlignHCenter);
      }
      if (!actions_.isEmpty()) {
        col->addSpacing(px(hero ? 20 : 12));
        QWidget* box = hero ? new Za4WidthBox(content_, px(280)) : new QWidget(content_);
        if (hero || axis_ == Qt::Vertical) {
          auto* actions = new QVBoxLayout(box);
          actions->setContentsMargins(0, 0, 0, 0);
          actions->setSpacing(px(hero ? 8 : 6));
          for (QWidget* a : actions_) {
            if (hero) {
              // Expanding makes each button fill the hero's column, so all are equally wide; the
              // vertical policy stays the button's own. The change is made on the caller's widget
              // and remains there.
              a->setSizePolicy(QSizePolicy::Expanding, a->sizePolicy().verticalPolicy());
              actions->addWidget(a);
            }
            else actions->addWidget(a, 0, Qt::AlignHCenter);
          }
        } else {
          auto* wrap = new Za4WrapLayout(box, t.px(6), t.px(6));
          wrap->setCentered(true);
          for (QWidget* a : actions_) wrap->addWidget(a);
          QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
          // The number of rows depends on the width, so the column has to ask for the height at
          // the width it actually gives.
          policy.setHeightForWidth(true);
          box->setSizePolicy(policy);
          box->setMaximumWidth(za4Ceil(textMax));
        }
        // Without an alignment the pane's box fills the column's width, and its own layout centres
        // the actions within it; the hero's narrower box is centred as a whole.
        col->addWidget(box, 0, hero ? Qt::AlignHCenter : Qt::Alignment());
      }
      outer->addWidget(content_, 0, Qt::AlignHCenter);
      outer->addStretch(1);
      setPage(scroll_, page);
      if (hero) {
        // The dashes are painted on a layer of their own because the scroll view covers this
        // widget. Colours and sizes are read at paint time, so a change of colours needs only a
        // repaint.
        border_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF& r) {
          const Za4Theme th = theme();
          Za4DashedBorderPainter{th.color(&Za4Colors::outline), th.px(1), th.px(12), th.px(6), th.px(4)}
              .paint(p, r.size());
        });
      }
      break;
    }
    case Variant::compact: {
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      content_ = new QWidget(this);
      auto* r = new QHBoxLayout(content_);
      r->setContentsMargins(px(10), 0, px(4), 0);
      r->setSpacing(px(8));
      r->addWidget(new Za4GlyphView(icon_, 16, &Za4Colors::text2), 0, Qt::AlignVCenter);
      auto* title = new Za4TextView(title_, Za4Type::callout, &Za4Colors::text2);
      // The title's own width is ignored, so a long one cannot widen the row; with stretch 1 it
      // gets whatever the icon, spacing and margins leave.
      title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      r->addWidget(title, 1, Qt::AlignVCenter);
      border_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF& rr) {
        const Za4Theme th = theme();
        Za4DashedBorderPainter{th.color(&Za4Colors::sepS), th.px(1), th.px(8), th.px(6), th.px(4)}
            .paint(p, rr.size());
      });
      break;
    }
    case Variant::error: {
      QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      policy.setHeightForWidth(true);
      setSizePolicy(policy);
      content_ = new QWidget(this);
      auto* r = new QHBoxLayout(content_);
      r->setContentsMargins(px(12), px(12), px(12), px(12));
      r->setSpacing(px(10));
      // The icon is aligned to the top so that it stays beside the title when the message runs
      // over several lines.
      r->addWidget(new Za4GlyphView(TivroIcons::error, 20, &Za4Colors::danger), 0, Qt::AlignTop);
      auto* col = new QVBoxLayout;
      col->setSpacing(0);
      col->addWidget(new Za4ErrorTitle(title_));
      if (!message_.isEmpty()) {
        col->addSpacing(px(2));
        col->addWidget(paragraph(message_, Za4Type::label, &Za4Colors::text2, false));
      }
      // A card made taller than its text keeps the text under its title; the room goes below.
      col->addStretch(1);
      r->addLayout(col, 1);
      break;
    }
  }
  // Actions the variant does not show stay out of sight but keep their owner.
  for (QWidget* a : actions_) {
    if (!a->parentWidget()) {
      a->setParent(this);
      a->hide();
    }
  }
  if (scroll_) scroll_->show();
  if (content_) content_->show();
  if (border_) {
    border_->show();
    border_->raise();
  }
  updateGeometry();
  // The view's size has not changed, so Qt would send no resize event, yet the new children have
  // no geometry. Calling the handler directly places them; it does not build again because
  // `built_` is already set.
  QResizeEvent e(size(), size());
  resizeEvent(&e);
}

bool Za4EmptyState::hasHeightForWidth() const { return variant_ == Variant::error; }

// For the error card the layout's total includes its margins, so the result is the full card
// height at `width`. The other variants answer with their hint, whatever the width.
int Za4EmptyState::heightForWidth(int width) const {
  ensureBuilt();
  if (variant_ == Variant::error && content_) return content_->layout()->totalHeightForWidth(width);
  return sizeHint().height();
}

// Compact has a fixed hint that does not depend on its title. The error card is measured at a
// preferred width of 360 scaled pixels, and hero and pane take the hint of their content.
QSize Za4EmptyState::sizeHint() const {
  ensureBuilt();
  const Za4Theme t = themeForLayout();
  switch (variant_) {
    case Variant::compact: return {za4Ceil(t.px(240)), za4Ceil(t.px(36))};
    case Variant::error: {
      const int w = za4Ceil(t.px(360));
      return {w, content_ ? content_->layout()->totalHeightForWidth(w) : 0};
    }
    default: break;
  }
  const QSize c = content_ ? content_->sizeHint() : QSize();
  const bool hero = variant_ == Variant::hero;
  // Adds the hero's page margins, which lie outside `content_`: twice 32 across and twice 40 down.
  // At scale 1, content of 280 by 200 gives a hint of 344 by 280.
  return c + QSize(hero ? za4Ceil(t.px(64)) : 0, hero ? za4Ceil(t.px(80)) : 0);
}

// Hero and pane can shrink to nothing because their content scrolls; compact gives up width but
// keeps the height of its row.
QSize Za4EmptyState::minimumSizeHint() const {
  if (variant_ == Variant::compact) return {0, za4Ceil(themeForLayout().px(36))};
  return {0, 0};
}

void Za4EmptyState::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  ensureBuilt();
  const QRect r(QPoint(0, 0), e->size());
  if (scroll_) scroll_->setGeometry(r);
  // In hero and pane the content belongs to the page's layout inside the scroll view, so only
  // variants without one position it here.
  if (!scroll_ && content_) content_->setGeometry(r);
  if (border_) {
    border_->setGeometry(r);
    border_->raise();
  }
}

// Only the error card has a background of its own; hero and compact draw their outline on the
// border layer.
void Za4EmptyState::paintEvent(QPaintEvent*) {
  if (variant_ != Variant::error) return;
  const Za4Theme t = theme();
  QPainter p(this);
  const double r = t.px(12);
  za4PaintDecoration(p, QRectF(rect()), {t.color(&Za4Colors::surface), r, t.color(&Za4Colors::sep), t.px(1)});
}

void Za4EmptyState::ambientChanged() {
  Za4Widget::ambientChanged();
  // Spacings are in scaled pixels: a new zoom lays the content out again. Content not built yet
  // is built in the theme of its first use.
  if (built_ && builtScale_ != themeForLayout().scale) rebuild();
}

// Scroll indicator view

Za4ScrollIndicatorView::Za4ScrollIndicatorView(Za4TileGrid* grid, const QMargins& padding, QWidget* parent)
    : Za4Widget(parent) {
  QScrollArea* scroll = plainScroll(this);
  scroll_ = scroll;
  auto* page = new QWidget;
  auto* box = new QVBoxLayout(page);
  box->setContentsMargins(padding);
  box->addWidget(grid);
  box->addStretch(1);
  setPage(scroll, page);
  // The page's layout requests arrive at the page, not at this view, so the filter is what lets
  // `eventFilter()` see the grid change size.
  page->installEventFilter(this);
  addIndicator();
}

// Takes over an existing scrolling view, which must not be null, and hides its bars so that only
// the painted indicator shows. `scroll_` has to be set before `addIndicator()`, which connects to
// its scroll bar.
Za4ScrollIndicatorView::Za4ScrollIndicatorView(QAbstractScrollArea* view, QWidget* parent)
    : Za4Widget(parent), scroll_(view) {
  view->setParent(this);
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setAutoFillBackground(false);
  view->viewport()->setAutoFillBackground(false);
  addIndicator();
}

// Null when the wrapped view is another kind of scrolling widget, such as an item view.
QScrollArea* Za4ScrollIndicatorView::scrollArea() const { return qobject_cast<QScrollArea*>(scroll_); }

void Za4ScrollIndicatorView::addIndicator() {
  indicator_ = new Za4PaintLayer(this, [this](QPainter& p, const QRectF&) {
    if (!indicatorShown()) return;
    const Za4Theme t = theme();
    // Both rectangles are in this view's coordinates, while the layer paints in its own.
    // Subtracting the layer's position also keeps the fraction lost when its geometry was aligned
    // to whole pixels.
    const QRectF track = trackRect().translated(-indicator_->pos());
    const QRectF thumb = thumbRect().translated(-indicator_->pos());
    p.setPen(Qt::NoPen);
    p.setBrush(t.color(&Za4Colors::fill));
    p.drawRoundedRect(track, track.width() / 2, track.width() / 2);
    p.setBrush(t.color(&Za4Colors::outline));
    p.drawRoundedRect(thumb, thumb.width() / 2, thumb.width() / 2);
  });
  QScrollBar* bar = scroll_->verticalScrollBar();
  // The value changes on scrolling, the range when the content or viewport changes size; either
  // one moves or resizes the thumb.
  connect(bar, &QScrollBar::valueChanged, this, [this] { track(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this] { track(); });
}

// A strip 6 px wide, 6 px from the right edge and 12 px from top and bottom. At scale 1 a view of
// 300 by 400 gives x 288, y 12, height 376; a view too short for the margins gives height 0, never
// a negative one.
QRectF Za4ScrollIndicatorView::trackRect() const {
  const Za4Theme t = themeForLayout();
  return {width() - t.px(6) - t.px(6), t.px(12), t.px(6), std::max(0.0, height() - 2 * t.px(12))};
}

// The thumb takes the share of the track that the viewport takes of the whole content, and moves
// through the rest in step with the position. With a track from 12 of height 376, viewport 400,
// extent 600 and position 300, it is 150.4 high and starts at 124.8. With nothing to scroll it
// fills the track, and the tests for zero avoid both divisions.
QRectF Za4ScrollIndicatorView::thumbFor(const QRectF& track, const Metrics& m) {
  const double h = track.height(), v = m.viewport, extent = m.maxExtent;
  const double thumbH = v + extent > 0 ? std::clamp(v * h / (v + extent), 0.0, h) : h;
  const double along = extent > 0 ? std::clamp(m.position / extent, 0.0, 1.0) : 0.0;
  return {track.left(), track.top() + (h - thumbH) * along, track.width(), thumbH};
}

QRectF Za4ScrollIndicatorView::thumbRect() const {
  return metrics_ ? thumbFor(trackRect(), *metrics_) : QRectF();
}

void Za4ScrollIndicatorView::track() {
  QScrollBar* bar = scroll_->verticalScrollBar();
  const Metrics m{static_cast<double>(bar->value()), static_cast<double>(bar->maximum()),
                  static_cast<double>(scroll_->viewport()->height())};
  // An empty `metrics_` never equals a value, so the first call always stores and repaints; after
  // that, repeated signals with the same numbers cost no repaint.
  if (metrics_ == m) return;
  metrics_ = m;
  indicator_->update();
}

bool Za4ScrollIndicatorView::eventFilter(QObject* watched, QEvent* event) {
  // A grid that grows keeps the content's minimum size, so the scroll view would not notice:
  // tell it to measure again.
  if (event->type() == QEvent::LayoutRequest) {
    // The event is posted to the scroll view itself, since the request being watched was addressed
    // to its page.
    QCoreApplication::postEvent(scroll_, new QEvent(QEvent::LayoutRequest));
  }
  return Za4Widget::eventFilter(watched, event);
}

void Za4ScrollIndicatorView::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  scroll_->setGeometry(rect());
  indicator_->setGeometry(trackRect().toAlignedRect());
  indicator_->raise();
  // Comes after the scroll view has its new geometry, because the metrics include the height of
  // its viewport.
  track();
}

}  // namespace tivro

#include "moc_za4_empty_state.cpp"
