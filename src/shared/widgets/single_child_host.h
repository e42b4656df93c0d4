#pragma once
// A view that wraps one child and gives it all of its area: the base of the hosts that sit
// around the shell (shortcut listener, drop host, prompt presenter) and add behaviour, not look.
#include <QPointer>
#include <QWidget>

namespace tivro {

class SingleChildHost : public QWidget {
  Q_OBJECT
 public:
  explicit SingleChildHost(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPointer<QWidget> child_;
};

}  // namespace tivro
