/*
 * Shows a page over its whole window as a modal layer with a barrier, a transition, focus kept
 * inside and a result for the caller. push() lays the route out, shows it and runs progress_ to 1;
 * pop() completes the result and runs it back to 0, after which onProgress() emits finished() and
 * deletes the route. The barrier, the veils and the page effect all follow that one progress.
 * Widgets marked to stay above routes get a hole in the route's mask and a veil of their own.
 */
#include "ui/za4/za4_route.h"

#include "ui/za4/za4_modal_stack.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

#include "ui/za4/motion/za4_reduce_motion.h"
#include "ui/za4/za4_shadow_painter.h"
#include "ui/za4/za4_theme.h"

namespace tivro {

namespace {

constexpr char kRouteKey[] = "_za4_route";
constexpr double kScaleFrom = 0.96;
constexpr double kBackdropSigma = 24;

// The barrier drawn over a widget kept above the routes: still reachable, dimmed like the rest.
class AboveRouteVeil : public QWidget {
 public:
  AboveRouteVeil(Za4Route* route, QWidget* over) : QWidget(over), route_(route) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(over->rect());
    over->installEventFilter(this);
    raise();
    show();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Kept on top of the widget's own children, as large as the widget.
    if (e->type() == QEvent::Resize || e->type() == QEvent::ChildAdded) {
      setGeometry(parentWidget()->rect());
      raise();
    }
    // The window laid out again after the route opened (a window maximised at start): the hole
    // in the barrier follows the widget rather than staying where it was.
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && route_) route_->relayout();
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    if (!route_) return;
    QColor c = route_->options().barrierColor;
    c.setAlphaF(c.alphaF() * route_->pageOpacity());
    QPainter(this).fillRect(rect(), c);
  }

 private:
  // The veil is a child of the covered widget, not of the route, so either may go first. The route
  // deletes it through veils_, and this pointer turns null with the route.
  QPointer<Za4Route> route_;
};

// Draws the page faded and scaled about a point of the overlay while a route moves.
class TransitionEffect : public QGraphicsEffect {
 public:
  explicit TransitionEffect(Za4Route* route) : route_(route) {}
  void sync() {
    updateBoundingRect();
    update();
  }

 protected:
  QTransform transform() const {
    QWidget* page = route_->page();
    const double s = route_->pageScale();
    // The origin is in page coordinates and is the overlay's top-left corner unless overlayCentre
    // is chosen. With a 1000 x 600 overlay, a page at (300, 200) and scale 0.96, the centre is
    // (200, 100), so the page's corner is drawn 8 to the right and 4 down.
    QPointF origin = -QPointF(page->pos());
    if (route_->options().scaleOrigin == Za4ScaleOrigin::overlayCentre) {
      origin = QPointF(route_->width() / 2.0, route_->height() / 2.0) - QPointF(page->pos());
    }
    QTransform t;
    t.translate(origin.x(), origin.y());
    t.scale(s, s);
    t.translate(-origin.x(), -origin.y());
    return t;
  }
  QRectF boundingRectFor(const QRectF& rect) const override {
    return rect | transform().mapRect(rect);
  }
  void draw(QPainter* painter) override {
    const double opacity = route_->pageOpacity();
    if (opacity >= 1 && route_->pageScale() >= 1) {
      drawSource(painter);
      return;
    }
    if (opacity <= 0) return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setTransform(transform(), true);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
  }

 private:
  Za4Route* route_;
};

QEasingCurve linear() { return QEasingCurve(QEasingCurve::Linear); }

bool focusable(const QWidget* w) {
  return w->isVisibleTo(w->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

}  // namespace

bool za4IsEscape(const QKeyEvent* e) { return e->key() == Qt::Key_Escape; }

Za4Route::Za4Route(QWidget* host, QWidget* page, Za4RouteOptions options,
                   Za4RoutePlacement placement, bool reduceMotion)
    : QWidget(host),
      host_(host),
      page_(page),
      options_(std::move(options)),
      placement_(std::move(placement)),
      reduceMotion_(reduceMotion),
      progress_(this, Za4Motion::curveMotion(1, linear()), [this] { onProgress(); }, 0.0) {
  setProperty(kRouteKey, true);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(options_.barrierLabel);
  // The real duration replaces the initial 1 ms. Progress itself stays linear, since pageOpacity()
  // and pageScale() each apply their own easing.
  progress_.setMotion(Za4Motion::curveMotion(transitionMs(), linear()));
  page_->setParent(this);
  page_->installEventFilter(this);
  host->installEventFilter(this);
}

Za4Route* Za4Route::push(QWidget* context, QWidget* page, Za4RouteOptions options,
                         Za4RoutePlacement placement) {
  QWidget* host = context ? context->window() : nullptr;
  if (!host || !page) {
    // push() owns the page from the start: without a context the page is deleted and the caller
    // gets null.
    delete page;
    return nullptr;
  }
  const bool reduce = Za4ReduceMotion::of(context);
  auto* route = new Za4Route(host, page, std::move(options), std::move(placement), reduce);
  // Drawn as the place that opened it, although it lives over the whole window.
  za4ApplyTheme(route, Za4Theme::find(context).value_or(Za4Theme::forAppearance(Za4Appearance::light)));
  Za4ReduceMotion::set(route, reduce);
  Za4AnimationClock::attach(route, Za4AnimationClock::of(context));
  if (route->options_.kitScope) Za4Scope::install(page);
  // Focus and backdrop are captured before the route is shown; afterwards the focus would be
  // inside the route and the image would contain the route itself.
  route->previousFocus_ = QApplication::focusWidget();
  if (route->options_.captureBackdrop) route->backdrop_ = host->grab().toImage();
  route->setGeometry(host->rect());
  route->relayout();
  route->show();
  route->raise();
  route->applyEffect();
  route->progress_.animateTo(1);
  route->takeFocus();
  Za4ModalStack::of(host)->push(route);
  QAccessibleEvent shown(route, QAccessible::DialogStart);
  QAccessible::updateAccessibility(&shown);
  return route;
}

Za4Route::~Za4Route() {
  for (const QPointer<QWidget>& veil : std::as_const(veils_)) delete veil.data();
  // The transition reads the route; it must not outlive it while the page goes.
  if (page_) page_->setGraphicsEffect(nullptr);
  if (host_) host_->removeEventFilter(this);
  if (Za4ModalStack* stack = Za4ModalStack::find(host_)) stack->remove(this);
  // A window closing under an open route: the caller still gets its answer.
  completer_.complete(std::nullopt);
}

Za4Route* Za4Route::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->property(kRouteKey).toBool()) {
      // The cast rests on the property alone, which the constructor sets, so no other class may
      // use this key.
      return const_cast<Za4Route*>(static_cast<const Za4Route*>(w));
    }
  }
  return nullptr;
}

QList<Za4Route*> Za4Route::openRoutes(const QWidget* widget) {
  QList<Za4Route*> routes;
  if (!widget) return routes;
  for (QObject* child : widget->window()->children()) {
    auto* route = qobject_cast<Za4Route*>(child);
    if (route && !route->closing_) routes << route;
  }
  return routes;
}

int Za4Route::transitionMs() const {
  return reduceMotion_ ? options_.reducedDurationMs : options_.durationMs;
}

double Za4Route::pageOpacity() const {
  return Za4Motions::easeOut().valueForProgress(std::clamp(progress(), 0.0, 1.0));
}

double Za4Route::pageScale() const {
  if (reduceMotion_) return 1.0;
  const double t = Za4Motions::standardEasing().valueForProgress(std::clamp(progress(), 0.0, 1.0));
  return kScaleFrom + (1.0 - kScaleFrom) * t;
}

const QImage& Za4Route::frostedBackdrop() {
  if (frosted_.isNull() && !backdrop_.isNull()) {
    // Blurred on first request and then kept. The sigma is in logical px, so a device pixel ratio
    // of 2 gives 48 image pixels.
    frosted_ = za4FrostedBackdrop(backdrop_, kBackdropSigma * backdrop_.devicePixelRatio());
  }
  return frosted_;
}

void Za4Route::relayout() {
  uncoverAboveRoutes();
  if (!placement_ || !page_) return;
  const QRect g = placement_(size(), page_);
  if (g != page_->geometry()) page_->setGeometry(g);
  laidOut_ = true;
}

void Za4Route::uncoverAboveRoutes() {
  QRegion open(rect());
  for (QWidget* w : host_->findChildren<QWidget*>()) {
    if (!w->property(kZa4AboveRoutes).toBool() || !w->isVisibleTo(host_) || isAncestorOf(w)) continue;
    // Masked-out areas neither paint nor take the mouse, so the widget underneath stays usable. A
    // 1000 x 40 bar at the top of a 1000 x 600 window leaves the route the part from y = 40 down.
    open -= QRect(mapFrom(host_, w->mapTo(host_, QPoint(0, 0))), w->size());
    const bool veiled = std::any_of(veils_.begin(), veils_.end(),
                                    [w](const QPointer<QWidget>& v) { return v && v->parentWidget() == w; });
    if (!veiled && options_.barrierColor.alpha() > 0) veils_ << new AboveRouteVeil(this, w);
  }
  if (open == QRegion(rect())) {
    clearMask();
  } else {
    setMask(open);
  }
}

void Za4Route::applyEffect() {
  if (!page_) return;
  auto* effect = dynamic_cast<TransitionEffect*>(page_->graphicsEffect());
  const bool moving = progress_.isAnimating() || progress() < 1;
  if (moving && !effect) {
    effect = new TransitionEffect(this);
    // setGraphicsEffect() deletes an effect that was there before, so a page can't keep one of its
    // own through the transition.
    page_->setGraphicsEffect(effect);
  } else if (!moving && effect) {
    page_->setGraphicsEffect(nullptr);  // at rest the page draws directly
    effect = nullptr;
  }
  if (effect) effect->sync();
}

void Za4Route::onProgress() {
  applyEffect();
  update();
  for (const QPointer<QWidget>& veil : std::as_const(veils_))
    if (veil) veil->update();
  if (closing_ && progress() <= 0 && !finished_) {
    // The flag makes this run once, as pop() may call onProgress() directly as well as through the
    // animation.
    finished_ = true;
    emit finished();
    hide();  // fields inside commit while everything they report to is still there
    deleteLater();
  }
}

void Za4Route::takeFocus() {
  QWidget* target = page_->focusProxy() ? page_->focusProxy() : page_.data();
  // A page that takes no focus itself passes it to its first focusable descendant. Failing that,
  // the route takes it, so that Escape and Tab still arrive here.
  if (!(target->focusPolicy() & Qt::StrongFocus) || !target->isEnabled()) {
    target = nullptr;
    for (QWidget* w = page_->nextInFocusChain(); w && w != page_; w = w->nextInFocusChain()) {
      if (page_->isAncestorOf(w) && focusable(w)) {
        target = w;
        break;
      }
    }
  }
  (target ? target : this)->setFocus(Qt::PopupFocusReason);
}

void Za4Completer::complete(std::optional<std::any> value) {
  // The first result stands. pop(value) relies on this, because the pop() it calls completes again
  // with nullopt, and so does the destructor.
  if (outcome_->done) return;
  outcome_->done = true;
  outcome_->value = std::move(value);
  if (outcome_->waiter) {
    // The waiter resumes from the event loop, not inside the caller that is still closing the
    // route. The lambda uses its own copy of outcome_ and takes the waiter out of it, so it
    // resumes once.
    QMetaObject::invokeMethod(
        qApp,
        [outcome = outcome_] {
          if (auto h = std::exchange(outcome->waiter, {})) h.resume();
        },
        Qt::QueuedConnection);
  }
}

void Za4Route::pop() {
  if (closing_) return;
  // Set before any signal or focus change, so a nested pop() or maybePop() returns at once.
  closing_ = true;
  if (Za4ModalStack* stack = Za4ModalStack::find(host_)) stack->remove(this);
  completer_.complete(std::nullopt);
  QPointer<Za4Route> self(this);
  emit popped();
  // A slot of popped() may delete the route, and so may a focus handler further down, so the
  // pointer is checked after each before members are touched again.
  if (!self) return;
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QAccessibleEvent ended(this, QAccessible::DialogEnd);
  QAccessible::updateAccessibility(&ended);
  // Focus goes back where it was before the route opened.
  const bool focusInside = isAncestorOf(QApplication::focusWidget()) || hasFocus();
  if (focusInside) {
    if (previousFocus_ && previousFocus_->isVisible() && !isAncestorOf(previousFocus_)) {
      previousFocus_->setFocus(Qt::PopupFocusReason);
    } else if (QWidget* f = QApplication::focusWidget()) {
      f->clearFocus();
    }
  }
  if (!self) return;
  progress_.animateTo(0);
  // If the route closes before it has moved, there may be no animation step to report the end, so
  // it is handled here.
  if (progress() <= 0) onProgress();
}

void Za4Route::pop(std::any value) {
  if (closing_) return;
  completer_.complete(std::move(value));
  pop();
}

bool Za4Route::maybePop() {
  if (closing_) return false;
  // willPop_ can refuse to close. pop() doesn't ask it, so Escape with Za4EscapeAction::pop closes
  // the route regardless.
  if (willPop_ && !willPop_()) return false;
  pop();
  return true;
}

bool Za4Route::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride && options_.escape != Za4EscapeAction::none &&
      za4IsEscape(static_cast<QKeyEvent*>(e))) {
    // Escape belongs to the route before any shortcut of the window sees it.
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

bool Za4Route::eventFilter(QObject* watched, QEvent* e) {
  if (watched == host_ && e->type() == QEvent::Resize) {
    setGeometry(host_->rect());
    relayout();
  } else if (watched == page_ && e->type() == QEvent::LayoutRequest && laidOut_) {
    // The page posts a layout request when its content changes size, so it is placed anew.
    // laidOut_ holds this back until the first placement has been made.
    relayout();
  }
  return QWidget::eventFilter(watched, e);
}

void Za4Route::paintEvent(QPaintEvent*) {
  if (options_.barrierColor.alpha() == 0) return;
  QPainter p(this);
  QColor c = options_.barrierColor;
  c.setAlphaF(c.alphaF() * pageOpacity());
  p.fillRect(rect(), c);
}

void Za4Route::mousePressEvent(QMouseEvent* e) {
  // Only presses that no page content took reach the barrier.
  e->accept();
  // The press is accepted above even when it dismisses nothing, so it doesn't reach the window
  // below. Going through maybePop() lets willPop_ keep the route open.
  if (options_.barrierDismissible) maybePop();
}

void Za4Route::keyPressEvent(QKeyEvent* e) {
  if (za4IsEscape(e) && options_.escape != Za4EscapeAction::none) {
    e->accept();
    if (options_.escape == Za4EscapeAction::pop) {
      pop();
    } else {
      maybePop();
    }
    return;
  }
  QWidget::keyPressEvent(e);
}

bool Za4Route::focusNextPrevChild(bool next) {
  // Tab stays inside the route.
  QWidget* start = QApplication::focusWidget();
  if (!start || !isAncestorOf(start)) start = this;
  QWidget* w = start;
  do {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (w != this && isAncestorOf(w) && focusable(w)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  } while (w && w != start);
  // The focus chain is circular and spans the window, so the walk skips widgets outside the route
  // and ends back at start. Returning true without a candidate leaves focus where it is.
  return true;
}

}  // namespace tivro

#include "moc_za4_route.cpp"
