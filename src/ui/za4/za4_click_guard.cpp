#include "ui/za4/za4_click_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

#include "ui/za4/za4_pressable.h"

namespace tivro {
namespace {

class ClickGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
      return false;
    if (!watched->isWidgetType() || !event->spontaneous()) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    auto* target = static_cast<QWidget*>(watched);
    // The second press of a double click arrives as a double click alone.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      // The same press passes here again for every parent it travels to.
      if (event == lastPress_ && mouse->timestamp() == lastPressTime_) return dropping_;
      lastPress_ = event;
      lastPressTime_ = mouse->timestamp();
      dropping_ = type == QEvent::MouseButtonDblClick && isStaleSecondClick(mouse->globalPosition().toPoint(), target);
      if (!dropping_) {
        target_ = target;
        const QWidget* control = controlOf(target);
        targetKey_ = control ? control->objectName() : QString();
        completed_ = false;
      }
      at_ = mouse->globalPosition().toPoint();
      since_.start();
      return dropping_;
    }
    if (dropping_ && mouse->buttons() == Qt::NoButton) {
      dropping_ = false;
      return true;
    }
    // A first click that did nothing (on no control, or on one that went before the button
    // came up: rebuilt under the pointer) leaves the second click a click of its own.
    if (!dropping_ && !completed_) completed_ = target_ && target_->isVisible() && isControl(target_);
    return dropping_;
  }

 private:
  static const QWidget* controlOf(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
      if (qobject_cast<const Za4Pressable*>(w) || qobject_cast<const QAbstractButton*>(w)) return w;
      if (w->isWindow()) break;
    }
    return nullptr;
  }
  static bool isControl(const QWidget* w) { return controlOf(w) != nullptr; }

  bool isStaleSecondClick(QPoint at, const QWidget* now) const {
    const QStyleHints* hints = QGuiApplication::styleHints();
    if (!since_.isValid() || since_.elapsed() > hints->mouseDoubleClickInterval()) return false;
    if ((at - at_).manhattanLength() > hints->mouseDoubleClickDistance()) return false;
    if (!completed_ || (target_ && target_->isVisible())) return false;
    // The same control built anew (a list row rebuilt by the first click, under the same key)
    // takes its double click.
    const QWidget* control = controlOf(now);
    return targetKey_.isEmpty() || !control || control->objectName() != targetKey_;
  }

  const QEvent* lastPress_ = nullptr;
  quint64 lastPressTime_ = 0;
  bool dropping_ = false;
  bool completed_ = false;  // the first click's release came while its control was still shown
  QPointer<QWidget> target_;
  QString targetKey_;  // the object name of the control the first press went to
  QPoint at_;
  QElapsedTimer since_;
};

}  // namespace

void za4InstallClickGuard() {
  static QPointer<ClickGuard> guard;
  if (guard || !qApp) return;
  guard = new ClickGuard(qApp);
  qApp->installEventFilter(guard);
}

}  // namespace tivro
