#pragma once
// Shows quick open or the command palette over the shell, as the layout state's overlay says,
// and closes itself through the layout controller (Escape, or a press outside its card). Until
// the command registry exists the card only names what it is.
#include "platform/state/state.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4TextView;

class PaletteOverlay : public Za4Widget {
  Q_OBJECT
 public:
  explicit PaletteOverlay(ProviderContainer& container, QWidget* parent = nullptr);
  QRect cardRect() const;
  QString title() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void close();
  ProviderContainer& container_;
  Za4TextView* title_;
  ProviderSubscription overlayWatch_;
};

}  // namespace tivro
