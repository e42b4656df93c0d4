#pragma once
// The application view of the main window. Until the shell lands it is an empty themed canvas.
#include "app/boot/bootstrap.h"

#include <QWidget>

namespace tivro {

class TivroApp : public QWidget {
  Q_OBJECT
 public:
  TivroApp(std::shared_ptr<ProviderContainer> container, QWidget* parent = nullptr);
  ProviderContainer& container() const { return *container_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<ProviderContainer> container_;
};

}  // namespace tivro
