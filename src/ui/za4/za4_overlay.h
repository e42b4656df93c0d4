#pragma once
// A pointer-transparent layer that follows a target widget, drawn above it in the target's
// window, optionally reaching `outset` px beyond the target's edges. Focus rings and tally
// rings use it so that the target's own layout is not changed by what is drawn around it.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace tivro {

class Za4Overlay : public QWidget {
  Q_OBJECT
 public:
  using Painter = std::function<void(QPainter&, const QRectF& targetRect)>;

  Za4Overlay(QWidget* target, double outset, Painter painter);
  void setOutset(double outset);
  // Shown only while wanted and while the target is visible.
  void setWanted(bool wanted);
  bool isWanted() const { return wanted_; }
  QWidget* target() const { return target_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void follow();
  void watchChain();
  QRect targetRectInHost() const;
  QPointer<QWidget> target_;
  QList<QPointer<QWidget>> watched_;
  double outset_;
  Painter painter_;
  bool wanted_ = false;
};

// A pointer-transparent layer inside its parent that paints through a callback.
class Za4PaintLayer : public QWidget {
  Q_OBJECT
 public:
  using Painter = std::function<void(QPainter&, const QRectF& rect)>;
  Za4PaintLayer(QWidget* parent, Painter painter);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Painter painter_;
};

}  // namespace tivro
