#include "ui/za4/za4_click_guard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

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
      dropping_ = type == QEvent::MouseButtonDblClick && isStaleSecondClick(mouse->globalPosition().toPoint());
      if (!dropping_) target_ = target;
      at_ = mouse->globalPosition().toPoint();
      since_.start();
      return dropping_;
    }
    if (dropping_ && mouse->buttons() == Qt::NoButton) {
      dropping_ = false;
      return true;
    }
    return dropping_;
  }

 private:
  bool isStaleSecondClick(QPoint at) const {
    const QStyleHints* hints = QGuiApplication::styleHints();
    if (!since_.isValid() || since_.elapsed() > hints->mouseDoubleClickInterval()) return false;
    if ((at - at_).manhattanLength() > hints->mouseDoubleClickDistance()) return false;
    return !target_ || !target_->isVisible();
  }

  const QEvent* lastPress_ = nullptr;
  quint64 lastPressTime_ = 0;
  bool dropping_ = false;
  QPointer<QWidget> target_;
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
