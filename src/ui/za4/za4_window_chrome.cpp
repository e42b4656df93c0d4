/*
 * Lets a window draw and work its own title bar. A window service and a chrome record are stored
 * on a root widget under two ambient keys, and the widgets below look them up at the moment of use
 * instead of keeping them. The drag area and the caption buttons act through that service, with
 * one that talks to the window manager as the fallback. The top bar takes its inset and its drag
 * area from the chrome and stacks drag area, caption buttons and content in that order. The
 * maximised state is asked from the service each time, and the window's state-change event tells
 * the buttons when to ask again.
 */
#include "ui/za4/za4_window_chrome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScreen>
#include <QWindow>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_accessible.h"
#include "ui/za4/za4_ambient.h"
#include "ui/za4/za4_focus_ring.h"
#include "ui/za4/za4_views.h"

namespace tivro {

namespace {
constexpr char kServiceKey[] = "_za4_window_service";
constexpr char kChromeKey[] = "_za4_window_chrome";

// A widget without a parent is its own window, so the result is null just for a null argument.
QWidget* topLevel(const QWidget* w) { return w ? w->window() : nullptr; }
}  // namespace

// False when the window has no native handle yet (it gets one when it is created on screen) or
// when the platform refuses the move.
bool Za4WindowService::startMove(QWidget* window) {
  if (!window) return false;
  QWindow* handle = window->windowHandle();
  return handle && handle->startSystemMove();
}

bool Za4WindowService::isMaximized(QWidget* window) { return window && window->isMaximized(); }
void Za4WindowService::maximize(QWidget* window) {
  if (window) window->showMaximized();
}
void Za4WindowService::restore(QWidget* window) {
  if (window) window->showNormal();
}
void Za4WindowService::minimize(QWidget* window) {
  if (window) window->showMinimized();
}
void Za4WindowService::close(QWidget* window) {
  if (window) window->close();
}

Za4WindowService* Za4WindowService::of(const QWidget* widget) {
  const QVariant v = Za4Ambient::find(widget, kServiceKey);
  if (auto* s = qobject_cast<Za4WindowService*>(v.value<QObject*>())) return s;
  // The fallback is made on first need and owned by the application object. The QPointer turns
  // null when that object is destroyed, so a later application in the same process gets a new
  // service instead of a dead pointer.
  static QPointer<Za4WindowService> platform;
  if (!platform) platform = new Za4WindowService(QCoreApplication::instance());
  return platform;
}

void Za4WindowService::install(QWidget* root, Za4WindowService* service) {
  // Stored as a QObject pointer because the lookup reads that type back and casts it down. Nothing
  // here takes ownership, so the service has to outlive the widgets that look it up.
  Za4Ambient::set(root, kServiceKey, QVariant::fromValue(static_cast<QObject*>(service)));
}

void Za4WindowChrome::install(QWidget* root, Za4WindowChromeData data) {
  Za4Ambient::set(root, kChromeKey, QVariant::fromValue(std::move(data)));
}

std::optional<Za4WindowChromeData> Za4WindowChrome::maybeOf(const QWidget* widget) {
  const QVariant v = Za4Ambient::find(widget, kChromeKey);
  // An empty variant cannot convert, which keeps "no chrome" apart from a chrome that holds the
  // default values.
  if (!v.canConvert<Za4WindowChromeData>()) return std::nullopt;
  return v.value<Za4WindowChromeData>();
}

Za4WindowChromeData Za4WindowChrome::forOwnTitleArea() {
  // The factory makes a new, parentless area on each call; the bar that calls it becomes the
  // parent.
  return {20, [] { return static_cast<QWidget*>(new Za4WindowDragArea); }};
}

// Drag area

Za4WindowDragArea::Za4WindowDragArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("za4-window-drag-area"));
  // The area paints nothing itself, so the bar's fill stays visible through it.
  setAttribute(Qt::WA_NoSystemBackground);
}

void Za4WindowDragArea::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return e->ignore();
  pressAt_ = e->position().toPoint();
}

void Za4WindowDragArea::mouseMoveEvent(QMouseEvent* e) {
  if (!pressAt_ || !(e->buttons() & Qt::LeftButton)) return e->ignore();
  // Below the platform's drag distance the press stays armed and nothing moves, which leaves a
  // small jitter during a click without effect.
  if ((e->position().toPoint() - *pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  // Disarmed before the move starts, so one press starts at most one move however many move events
  // follow.
  pressAt_.reset();
  Za4WindowService* service = Za4WindowService::of(this);
  QWidget* window = topLevel(this);
  if (window && service->isMaximized(window)) {
    // A window manager moves no maximised window: it is restored first, under the pointer at the
    // same place along its title bar.
    const QPoint inWindow = mapTo(window, e->position().toPoint());
    // Position and normal size are read before the restore, which changes both. With the pointer
    // at x 480 of a 1920 px window `along` is 0.25; if the normal width is 800, the new left edge
    // lies 200 px left of the pointer.
    const double along = window->width() > 0 ? double(inWindow.x()) / window->width() : 0.5;
    QSize normal = window->normalGeometry().size();
    const QRect free = window->screen() ? window->screen()->availableGeometry() : window->geometry();
    // Without a usable normal size, or with one as wide as the screen, the window would not look
    // restored. Two thirds of the free area is used then: 1920 x 1040 gives 1280 x 693.
    if (normal.isEmpty() || normal.width() >= free.width()) normal = free.size() * 2 / 3;
    const QPoint global = e->globalPosition().toPoint();
    service->restore(window);
    window->setGeometry(QRect(QPoint(global.x() - int(along * normal.width()), global.y() - inWindow.y()), normal));
  }
  service->startMove(window);
}

void Za4WindowDragArea::mouseReleaseEvent(QMouseEvent* e) {
  pressAt_.reset();
  e->ignore();
}

void Za4WindowDragArea::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return e->ignore();
  // Keeps a slight movement with the button still down from starting a move right after the window
  // has changed size.
  pressAt_.reset();
  Za4WindowService* service = Za4WindowService::of(this);
  QWidget* window = topLevel(this);
  if (service->isMaximized(window)) service->restore(window);
  else service->maximize(window);
}

// Caption buttons

namespace {

enum class Caption { minimize, maximize, close };

// One caption button. The fill goes through `body_`, which is given a target on state changes and
// read back while painting; the glyph is drawn on top.
class Za4CaptionButton : public Za4Pressable {
 public:
  Za4CaptionButton(Caption kind, Za4CaptionButtons* owner)
      : Za4Pressable(owner), kind_(kind), owner_(owner), body_(this), ring_(this, 7) {
    za4SetAccessibleRole(this, QAccessible::Button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sync();
  }
  void sync() {
    // The constructor runs this too, perhaps before a themed tree is above the button, so it uses
    // the lookup that falls back to the light theme. `ambientChanged` runs it again with the real
    // one.
    const Za4Theme t = themeForLayout();
    const Za4PressState s = pressState();
    QColor fill(0, 0, 0, 0);
    // The order decides: close turns to the danger fill for hover and press alike, while on the
    // other two a press wins over the hover that goes with it.
    if (kind_ == Caption::close && (s.hovered || s.pressed)) fill = t.color(&Za4Colors::dangerFill);
    else if (s.pressed) fill = t.color(&Za4Colors::fillP);
    else if (s.hovered) fill = t.color(&Za4Colors::fillH);
    body_.setTarget({fill, t.px(7)});
    ring_.setVisible(s.focusVisible);
    update();
  }
  QSize sizeHint() const override {
    const Za4Theme t = themeForLayout();
    return {za4Ceil(t.px(40)), za4Ceil(t.px(28))};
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
    p.setRenderHint(QPainter::Antialiasing);
    za4PaintDecoration(p, QRectF(rect()), body_.current());
    const Za4PressState s = pressState();
    const QColor fg = kind_ == Caption::close && (s.hovered || s.pressed) ? QColor(Qt::white)
                                                                           : t.color(&Za4Colors::text2);
    // Glyphs are drawn on a 24-unit grid scaled to `g`. At 16 px `k` is 0.667 and the pen is 1.65
    // units, thus 1.1 px on screen; at 32 px the floor of 1.5 units wins and gives 2 px.
    const double g = t.px(16), k = g / 24;
    p.translate((width() - g) / 2, (height() - g) / 2);
    p.scale(k, k);
    p.setPen(QPen(fg, std::max(1.5, 1.1 / k), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (kind_) {
      case Caption::minimize:
        path.moveTo(6, 12);
        path.lineTo(18, 12);
        break;
      case Caption::maximize:
        if (owner_->showsRestore()) {
          // The front square, then just the top and right edges of the one behind it, so no hidden
          // lines show through the unfilled shape.
          path.addRoundedRect(QRectF(6, 9, 9, 9), 1.5, 1.5);
          path.moveTo(9, 9);
          path.lineTo(9, 6);
          path.lineTo(18, 6);
          path.lineTo(18, 15);
          path.lineTo(15, 15);
        } else {
          path.addRoundedRect(QRectF(6.5, 6.5, 11, 11), 1.5, 1.5);
        }
        break;
      case Caption::close:
        path.moveTo(7, 7);
        path.lineTo(17, 17);
        path.moveTo(17, 7);
        path.lineTo(7, 17);
        break;
    }
    p.drawPath(path);
  }

 private:
  Caption kind_;
  Za4CaptionButtons* owner_;
  Za4StateBox body_;
  Za4FocusRing ring_;
};

}  // namespace

Za4CaptionButtons::Za4CaptionButtons(QWidget* parent) : Za4Widget(parent) {
  buttons_[0] = new Za4CaptionButton(Caption::minimize, this);
  buttons_[1] = new Za4CaptionButton(Caption::maximize, this);
  buttons_[2] = new Za4CaptionButton(Caption::close, this);
  buttons_[0]->setAccessibleName(QStringLiteral("Minimise"));
  buttons_[2]->setAccessibleName(QStringLiteral("Close"));
  Za4ToolTip::set(buttons_[0], QStringLiteral("Minimise"));
  Za4ToolTip::set(buttons_[2], QStringLiteral("Close"));
  // The service and the window are looked up on each tap, so a service installed or a parent
  // changed after construction still counts.
  buttons_[0]->setOnTap([this] { Za4WindowService::of(this)->minimize(topLevel(this)); });
  buttons_[1]->setOnTap([this] {
    Za4WindowService* service = Za4WindowService::of(this);
    QWidget* window = topLevel(this);
    if (service->isMaximized(window)) service->restore(window);
    else service->maximize(window);
    // Asks again at once, so a service that changes its answer without a state event on the window
    // is followed too.
    refresh();
  });
  buttons_[2]->setOnTap([this] { Za4WindowService::of(this)->close(topLevel(this)); });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  refresh();
}

bool Za4CaptionButtons::showsRestore() const {
  return Za4WindowService::of(this)->isMaximized(topLevel(this));
}

// Sets the name and the tooltip; the glyph needs just a repaint, as the button calls
// `showsRestore` while painting.
void Za4CaptionButtons::refresh() {
  const QString name = showsRestore() ? QStringLiteral("Restore") : QStringLiteral("Maximise");
  buttons_[1]->setAccessibleName(name);
  Za4ToolTip::set(buttons_[1], name);
  buttons_[1]->update();
}

QSize Za4CaptionButtons::sizeHint() const {
  const QSize b = buttons_[0]->sizeHint();
  const int gap = za4Ceil(themeForLayout().px(2));
  // With buttons of 40 x 28 and a gap of 2 this is 124 x 28. `resizeEvent` uses the same gap and
  // places them at 0, 42 and 84, so the last one ends at the hinted width.
  return {3 * b.width() + 2 * gap, b.height()};
}

void Za4CaptionButtons::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  const QSize b = buttons_[0]->sizeHint();
  const int gap = za4Ceil(themeForLayout().px(2));
  for (int i = 0; i < 3; ++i) buttons_[i]->setGeometry(i * (b.width() + gap), (height() - b.height()) / 2, b.width(), b.height());
}

bool Za4CaptionButtons::event(QEvent* e) {
  // Follow the window's maximised state to show the maximise or the restore glyph.
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
    QWidget* window = topLevel(this);
    if (window != watched_) {
      // A move to another window must drop the filter on the old one, or its state changes would
      // go on refreshing these buttons.
      if (watched_) watched_->removeEventFilter(this);
      watched_ = window;
      // Before it has a parent this widget is its own window, and needs no filter on itself.
      if (window && window != this) window->installEventFilter(this);
    }
    refresh();
  }
  return Za4Widget::event(e);
}

bool Za4CaptionButtons::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watched_ && e->type() == QEvent::WindowStateChange) refresh();
  return Za4Widget::eventFilter(watched, e);
}

// Top bar

Za4TopBar::Za4TopBar(QWidget* content, QWidget* parent) : Za4Widget(parent), content_(content) {
  if (content_) content_->setParent(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Makes the drag area now if the parent already has a chrome; otherwise a later ambient change
  // does it.
  ambientChanged();
}

void Za4TopBar::setCaptionButtons(bool shown) {
  if (shown && !caption_) {
    caption_ = new Za4CaptionButtons(this);
    // A child added to a visible parent stays hidden until it is shown.
    caption_->show();
  } else if (!shown && caption_) {
    delete caption_;
    caption_ = nullptr;
  }
  relayout();
}

double Za4TopBar::leadingInset() const {
  const auto chrome = Za4WindowChrome::maybeOf(this);
  return themeForLayout().px(chrome ? chrome->leadingInset : 20);
}

QSize Za4TopBar::sizeHint() const {
  const QSize c = content_ ? content_->sizeHint() : QSize();
  const QSize b = caption_ ? caption_->sizeHint() : QSize();
  const int h = std::max({c.height(), b.height(), za4Ceil(themeForLayout().px(40))});
  return {za4Ceil(leadingInset()) + c.width() + b.width() + za4Ceil(themeForLayout().px(8)), h};
}

void Za4TopBar::ambientChanged() {
  Za4Widget::ambientChanged();
  // The drag area comes from the chrome: without one the bar does not move the window.
  const auto chrome = Za4WindowChrome::maybeOf(parentWidget());
  const bool wanted = chrome && chrome->dragArea;
  // An area that exists is kept, so a theme or zoom change does not rebuild it in the middle of a
  // drag. A chrome that sets `dragArea` must return a widget from it, as the result is parented at
  // once.
  if (wanted && !drag_) {
    drag_ = chrome->dragArea();
    drag_->setParent(this);
    drag_->show();
  } else if (!wanted && drag_) {
    delete drag_;
    drag_ = nullptr;
  }
  relayout();
}

void Za4TopBar::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

// Stacks from back to front, so that controls get their clicks before the drag area. In a 600 px
// bar with 124 px of buttons and a 6 px margin `right` is 470, and content from 20 gets 450. When
// the buttons leave no room the content's width is 0, not negative.
void Za4TopBar::relayout() {
  if (drag_) {
    drag_->setGeometry(rect());
    drag_->lower();
  }
  int right = width();
  if (caption_) {
    const QSize b = caption_->sizeHint();
    right -= b.width() + za4Ceil(themeForLayout().px(6));
    caption_->setGeometry(right, (height() - b.height()) / 2, b.width(), b.height());
    caption_->raise();
  }
  if (content_) {
    const int left = za4Ceil(leadingInset());
    content_->setGeometry(left, 0, std::max(0, right - left), height());
    content_->raise();
  }
}

void Za4TopBar::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.fillRect(rect(), t.color(&Za4Colors::panel));
  p.fillRect(QRectF(0, height() - t.px(1), width(), t.px(1)), t.color(&Za4Colors::sep));
}

// Editor min width

Za4EditorMinWidth::Za4EditorMinWidth(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child), area_(new QScrollArea(this)) {
  area_->setFrameShape(QFrame::NoFrame);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The child fills the area but never goes below its minimum width: at 1200 px it is 1200 wide,
  // at 700 px it is 960 and scrolls by 260.
  area_->setWidgetResizable(true);
  // Handed to the area once this is placed: measuring it before would find no theme above it.
  if (child_) child_->setParent(this);
}

QSize Za4EditorMinWidth::sizeHint() const { return child_ ? child_->sizeHint() : QSize(); }
// A minimum width of 0 lets the window shrink below 960; the child's own minimum would hold it
// open and the scrolling would never start.
QSize Za4EditorMinWidth::minimumSizeHint() const { return {0, child_ ? child_->minimumSizeHint().height() : 0}; }

void Za4EditorMinWidth::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Narrower than 960 px: laid out at 960 and scrolled sideways, so its right edge (Done) is
  // still within reach.
  if (child_ && area_->widget() != child_) {
    // Done once, on the first resize. `setWidget` makes the scroll area the child's owner, and the
    // test above keeps later resizes from handing it over again.
    child_->setMinimumWidth(minWidth);
    area_->setWidget(child_);
  }
  area_->setGeometry(rect());
}

}  // namespace tivro

#include "moc_za4_window_chrome.cpp"
