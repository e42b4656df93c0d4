/*
 * Wraps content in a scroll area and a popover panel, pushes that as a route and supplies the
 * function that places it. The anchor and bounds arrive in global coordinates and are moved into
 * the host window's before za4PopoverRect() uses them. Size comes first, capped to the overlay
 * less its margins, and the position is then worked out for that size.
 */
#include "ui/za4/za4_popover_route.h"

#include <QScrollArea>

#include "ui/za4/za4_popover.h"
#include "ui/za4/za4_theme.h"

namespace tivro {

namespace {

// The scroll view inside the pane; content taller than the room given scrolls.
class PopoverScroll : public QScrollArea {
 public:
  explicit PopoverScroll(QWidget* content) {
    setWidgetResizable(true);
    setWidget(content);
    setFocusPolicy(Qt::NoFocus);
  }
  QSize sizeHint() const override {
    // Reports the content's full size, where QScrollArea's own hint is capped, so the panel can
    // grow to fit before scrolling starts.
    QWidget* c = widget();
    if (!c) return {};
    return c->sizeHint().expandedTo(c->minimumSizeHint()).expandedTo(c->minimumSize());
  }
  bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
  int heightForWidth(int w) const override { return widget()->heightForWidth(w); }

 protected:
  bool event(QEvent* e) override {
    // The theme is looked up starting from this widget, so a new parent can bring a different one.
    if (e->type() == QEvent::Polish || e->type() == QEvent::ParentChange) restyle();
    return QScrollArea::event(e);
  }

 private:
  void restyle() {
    if (auto theme = Za4Theme::find(this)) za4StyleScrollArea(this, *theme);
  }
};

}  // namespace

QRectF za4PopoverRect(const QSizeF& overlay, const QSizeF& pane, const QRectF& anchor,
                      const std::optional<QRectF>& bounds) {
  const double W = overlay.width(), H = overlay.height(), w = pane.width(), h = pane.height();
  double top = anchor.bottom() + 6;
  // In a 600 high overlay, a 200 high pane under an anchor from 560 to 580 would end at 786, past
  // 592, so it moves above to 560 - 6 - 200 = 354.
  if (top + h > H - 8) top = anchor.top() - 6 - h;
  double right = W;
  // The lower limit of w + 16 leaves room for both margins: with w = 336 and bounds ending at 300,
  // right becomes 352 and left comes out as 8.
  if (bounds) right = std::max(w + 16, std::min(bounds->right(), W));
  const double left = std::max(8.0, std::min(anchor.left(), right - w - 8));
  // The outer max wins, so a pane too tall for the overlay keeps its top edge at 8.
  top = std::max(8.0, std::min(top, H - h - 8));
  return {left, top, w, h};
}

QRect za4GlobalRect(const QWidget* widget) {
  if (!widget) return {};
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

Za4Route* za4OpenPopover(const QRect& anchor, QWidget* content, QWidget* context,
                         const QString& semanticLabel, Za4PopoverOptions options) {
  if (!context || !content) {
    // The content is taken over even when nothing opens, so it is freed here; deleting null does
    // nothing.
    delete content;
    return nullptr;
  }
  auto* scroll = new PopoverScroll(content);
  auto* panel = new Za4Popover(scroll, 6, options.width);
  panel->setObjectName(QStringLiteral("za4-popover-route"));
  panel->setAccessibleName(semanticLabel);
  const Za4Theme theme = Za4Theme::find(context).value_or(Za4Theme::forAppearance(Za4Appearance::light));
  Za4RouteOptions route;
  route.barrierLabel = QStringLiteral("Close ") + semanticLabel;
  route.escape = Za4EscapeAction::pop;
  route.captureBackdrop = !theme.solidChrome;
  route.kitScope = true;  // drawn in the kit's look wherever it was opened from
  QWidget* host = context->window();
  const QRectF local(QRectF(anchor).translated(-QPointF(host->mapToGlobal(QPoint(0, 0)))));
  std::optional<QRectF> bounds;
  if (options.bounds) bounds = QRectF(*options.bounds).translated(-QPointF(host->mapToGlobal(QPoint(0, 0))));
  Za4Route* r = Za4Route::push(context, panel, route, [panel, local, bounds](const QSize& overlay, QWidget*) {
    // The 16 px are the two 8 px margins that za4PopoverRect() keeps; a tiny overlay gives zero,
    // not a negative size.
    const QSize max(std::max(0, overlay.width() - 16), std::max(0, overlay.height() - 16));
    const QSize card = panel->cardSizeFor(max);
    const QRectF at = za4PopoverRect(QSizeF(overlay), QSizeF(card), local, bounds);
    return panel->geometryForCard(QRect(at.topLeft().toPoint(), card));
  });
  return r;
}

}  // namespace tivro
