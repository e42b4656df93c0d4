#pragma once
// Overlay routes: a layer over the whole window that holds one floating page (a menu, a
// popover, a dialog), with a barrier behind it, an entrance and exit transition, focus kept
// inside, and a result. Routes stack: the newest lies on top. Content closes its route with
// Za4Route::of(widget)->pop(value), as a page pops itself off a navigator.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <any>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "ui/za4/motion/za4_animated_value.h"

namespace tivro {

// What a route completes with: a value, or nothing when it was dismissed.
struct Za4RouteOutcome {
  bool done = false;
  std::optional<std::any> value;
  std::coroutine_handle<> waiter;
};

// co_await a route's result(); the awaiting coroutine resumes from the event loop.
class Za4RouteAwaiter {
 public:
  explicit Za4RouteAwaiter(std::shared_ptr<Za4RouteOutcome> outcome) : outcome_(std::move(outcome)) {}
  bool await_ready() const noexcept { return outcome_->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { outcome_->waiter = h; }
  std::optional<std::any> await_resume() { return std::move(outcome_->value); }

 private:
  std::shared_ptr<Za4RouteOutcome> outcome_;
};

// The completing side of an outcome. The first completion counts; an awaiting coroutine
// resumes from the event loop, never inside the completer's own call stack.
class Za4Completer {
 public:
  void complete(std::optional<std::any> value);
  bool isDone() const { return outcome_->done; }
  const std::optional<std::any>& value() const { return outcome_->value; }
  Za4RouteAwaiter awaiter() const { return Za4RouteAwaiter(outcome_); }

 private:
  std::shared_ptr<Za4RouteOutcome> outcome_ = std::make_shared<Za4RouteOutcome>();
};

// The value of an outcome as T; nothing when absent or of another type.
template <typename T>
std::optional<T> za4RouteValue(const std::optional<std::any>& value) {
  if (!value) return std::nullopt;
  if (const T* v = std::any_cast<T>(&*value)) return *v;
  return std::nullopt;
}

enum class Za4ScaleOrigin { overlayTopLeft, overlayCentre };
enum class Za4EscapeAction { none, pop, maybePop };

struct Za4RouteOptions {
  QColor barrierColor = Qt::transparent;
  bool barrierDismissible = true;
  QString barrierLabel;  // accessible name of the barrier
  Za4EscapeAction escape = Za4EscapeAction::pop;  // for an Escape no content handled
  int durationMs = 200;
  int reducedDurationMs = 120;
  Za4ScaleOrigin scaleOrigin = Za4ScaleOrigin::overlayTopLeft;
  // Keep a picture of the window behind, for glass panels that blur it.
  bool captureBackdrop = false;
  // Draw the page in the kit's look even when opened from outside it (a Za4Scope).
  bool kitScope = false;
};

// Where the page goes in an overlay of the given size (page geometry, shadow margins included).
using Za4RoutePlacement = std::function<QRect(const QSize& overlay, QWidget* page)>;

// A widget with this property true (the window's own caption buttons) stays reachable above
// every route: a card that is up never swallows the window's close.
inline constexpr const char* kZa4AboveRoutes = "za4AboveRoutes";

class Za4Route : public QWidget {
  Q_OBJECT
 public:
  // Pushes `page` over the window of `context`; the route takes the page. The page is drawn
  // in the theme, reduce-motion setting and clock of `context`, read once now.
  static Za4Route* push(QWidget* context, QWidget* page, Za4RouteOptions options,
                        Za4RoutePlacement placement);
  // The open route `widget` lies in, or null.
  static Za4Route* of(const QWidget* widget);
  // The routes open over the window of `widget`, bottom to top (closing ones left out).
  static QList<Za4Route*> openRoutes(const QWidget* widget);

  ~Za4Route() override;

  // Closes with `value` (or with nothing). Only the first pop counts.
  void pop(std::any value);
  void pop();
  // Pops unless the page vetoes leaving; true when it popped.
  bool maybePop();
  void setWillPop(std::function<bool()> allow) { willPop_ = std::move(allow); }

  Za4RouteAwaiter result() const { return completer_.awaiter(); }
  bool isCompleted() const { return completer_.isDone(); }
  const std::optional<std::any>& value() const { return completer_.value(); }
  bool isClosing() const { return closing_; }
  bool reducesMotion() const { return reduceMotion_; }
  int transitionMs() const;
  const Za4RouteOptions& options() const { return options_; }
  QWidget* page() const { return page_; }
  // Entrance progress 0..1 (linear), and the opacity and scale drawn from it.
  double progress() const { return progress_.value(); }
  double pageOpacity() const;
  double pageScale() const;

  // The window as it looked when the route opened, and its frosted form for glass panels.
  const QImage& backdrop() const { return backdrop_; }
  const QImage& frostedBackdrop();
  void relayout();

 signals:
  void popped();
  void finished();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void uncoverAboveRoutes();
  Za4Route(QWidget* host, QWidget* page, Za4RouteOptions options, Za4RoutePlacement placement,
           bool reduceMotion);
  void onProgress();
  void applyEffect();
  void takeFocus();

  QPointer<QWidget> host_;
  QPointer<QWidget> page_;
  Za4RouteOptions options_;
  Za4RoutePlacement placement_;
  bool reduceMotion_;
  Za4Completer completer_;
  std::function<bool()> willPop_;
  QPointer<QWidget> previousFocus_;
  QImage backdrop_, frosted_;
  // The barrier drawn over each widget kept above the routes.
  QList<QPointer<QWidget>> veils_;
  bool closing_ = false;
  bool finished_ = false;
  bool laidOut_ = false;
  Za4AnimatedValue progress_;
};

// True for Escape; routes and kit overlays close on it, key repeats included.
bool za4IsEscape(const QKeyEvent* e);

}  // namespace tivro
