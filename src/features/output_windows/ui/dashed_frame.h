#pragma once
// Two small drawing pieces of the audience diagnostics view: a dashed outline of a box, and a
// box that shows a full-size view at a reduced scale.
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace tivro {

// Dashes 6 px long every 10 px, round each side in turn (top left to right, right top to
// bottom, bottom right to left, left bottom to top), in white at 140 of 255.
class DashedFrame {
 public:
  static constexpr quint32 kColor = 0x8CFFFFFF;

  explicit DashedFrame(double strokeWidth) : strokeWidth_(strokeWidth) {}

  // Clamped to 1..4.
  double strokeWidth() const;
  QList<QLineF> segments(QSizeF size) const;
  void paint(QPainter& painter, QSizeF size) const;
  // Only a new width changes the picture.
  bool shouldRepaint(const DashedFrame& old) const { return old.strokeWidth_ != strokeWidth_; }

 private:
  double strokeWidth_;
};

// Lays its child out at the child's own preferred size, takes that size times the factor as its
// own, and paints the child through that scale; positions map through the same transform.
class ScaleBox : public QWidget {
  Q_OBJECT

 public:
  // Takes ownership of `child`.
  ScaleBox(double scale, QWidget* child, QWidget* parent = nullptr);
  ~ScaleBox() override;

  double scale() const { return scale_; }
  QWidget* child() const { return child_; }
  QSize sizeHint() const override;
  QPointF mapToChild(QPointF point) const { return point / scale_; }
  QPointF mapFromChild(QPointF point) const { return point * scale_; }
  // The child's deepest widget under a point of this box, or null.
  QWidget* childWidgetAt(QPointF point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void layoutChild();

  double scale_;
  QPointer<QWidget> child_;
};

}  // namespace tivro
