/*
 * Postpones callbacks through Qt's event queue. Both frame functions go through watchNextFrame,
 * which hands the widget to a FrameWatcher that filters the events of its window and reports a
 * bool once. afterNextFrame drops its callback on false, while nextFrame passes the bool to the
 * awaiting coroutine through a shared Completion.
 */
#include "platform/async/deferred.h"

#include "platform/async/detail/completion.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tivro {

void deferCall(QObject* context, std::function<void()> callback) {
  if (!context) {
    QTimer::singleShot(0, std::move(callback));
    return;
  }
  // Qt drops the queued call if the context is destroyed before delivery; the branch above has no
  // such tie.
  QMetaObject::invokeMethod(context, std::move(callback), Qt::QueuedConnection);
}

namespace {

constexpr int kPaintFallbackMs = 500;

// Watches one widget's top-level window for its next frame, reports once, then deletes itself.
class FrameWatcher final : public QObject {
 public:
  FrameWatcher(QWidget* widget, std::function<void(bool shown)> done)
      : target_(widget), window_(widget->window()), done_(std::move(done)) {}

  void start() {
    if (!window_->isVisible()) {
      finishAfterThisEvent();
      return;
    }
    window_->installEventFilter(this);
    // Expose events go to the native window, not the widget, so both are watched; a widget without
    // a handle has only the first filter.
    if (QWindow* handle = window_->windowHandle()) {
      handle_ = handle;
      handle->installEventFilter(this);
    }
    connect(window_, &QObject::destroyed, this, [this] { finish(); });
    fallback_.setSingleShot(true);
    connect(&fallback_, &QTimer::timeout, this, [this] { finish(); });
    fallback_.start(kPaintFallbackMs);
    target_->update();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const auto type = event->type();
    if (type == QEvent::UpdateRequest || type == QEvent::Paint || type == QEvent::Expose) finishAfterThisEvent();
    return false;
  }

 private:
  // Queued behind the event being handled, so the frame has been painted when it runs.
  void finishAfterThisEvent() {
    // One frame can bring UpdateRequest, Expose and Paint; the first queues finish() and the
    // others add nothing.
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
  }

  void finish() {
    // The queued call, the fallback timer and the window's destruction can each get here; the
    // first one wins.
    if (finished_) return;
    finished_ = true;
    fallback_.stop();
    if (window_) window_->removeEventFilter(this);
    if (handle_) handle_->removeEventFilter(this);
    auto done = std::move(done_);
    // A null target means the widget died during the wait, even if its window still lives.
    const bool shown = !target_.isNull();
    deleteLater();
    done(shown);
  }

  QPointer<QWidget> target_;
  QPointer<QWidget> window_;
  QPointer<QWindow> handle_;
  std::function<void(bool)> done_;
  QTimer fallback_;
  bool scheduled_ = false;
  bool finished_ = false;
};

void watchNextFrame(QWidget* widget, std::function<void(bool shown)> done) {
  if (!widget) {
    QTimer::singleShot(0, [done = std::move(done)] { done(false); });
    return;
  }
  (new FrameWatcher(widget, std::move(done)))->start();
}

}  // namespace

void afterNextFrame(QWidget* widget, std::function<void()> callback) {
  watchNextFrame(widget, [callback = std::move(callback)](bool shown) {
    if (shown) callback();
  });
}

QCoro::Task<bool> nextFrame(QWidget* widget) {
  auto done = std::make_shared<detail::Completion<bool>>();
  watchNextFrame(widget, [done](bool shown) { done->setValue(shown); });
  co_return co_await *done;
}

}  // namespace tivro
