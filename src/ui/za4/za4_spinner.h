#pragma once
// A rotating ring: a quarter arc turning clockwise once per 800 ms over a full track. Under
// reduce motion it rests as a still quarter arc at the top.
#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

// Paints the ring in `box` shrunk by 1 px, stroke 2 px; `turn` 0..1 rotates it clockwise.
void za4PaintSpinnerRing(QPainter& p, const QRectF& box, const QColor& color,
                         const QColor& trackColor, double turn, double scale = 1.0);

// The 800 ms turn of a spinner, started and stopped with reduce motion and visibility.
class Za4SpinnerTurn {
 public:
  explicit Za4SpinnerTurn(QWidget* host);
  // Runs while `wanted` and reduce motion is off; otherwise rests at 0.
  void sync(bool wanted);
  double value() const { return turn_.value(); }
  bool isRunning() const { return turn_.isRunning(); }

 private:
  QWidget* host_;
  Za4Repeater turn_;
};

class Za4Spinner : public Za4Widget {
  Q_OBJECT
 public:
  Za4Spinner(double size, QColor color, QColor trackColor, QWidget* parent = nullptr);
  void setColors(QColor color, QColor trackColor);
  QSize sizeHint() const override;
  bool isTurning() const { return turn_.isRunning(); }
  double turn() const { return turn_.value(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void ambientChanged() override;

 private:
  double size_;
  QColor color_, track_;
  Za4SpinnerTurn turn_;
};

}  // namespace tivro
