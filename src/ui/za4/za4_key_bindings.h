#pragma once
// Keys bound to actions on a widget: a key that reaches the widget unhandled (from the widget
// itself or any child with the focus), key repeats included, runs its action. A bound key is
// claimed before the window's shortcuts see it.
#include <QObject>
#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace tivro {

class Za4KeyBindings : public QObject {
  Q_OBJECT
 public:
  explicit Za4KeyBindings(QWidget* target);
  // Keypad Enter is Qt::Key_Enter; Enter on the main block is Qt::Key_Return.
  void bind(int key, std::function<void()> action);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  const std::function<void()>* find(const QKeyEvent* e) const;
  std::vector<std::pair<int, std::function<void()>>> bindings_;
};

}  // namespace tivro
