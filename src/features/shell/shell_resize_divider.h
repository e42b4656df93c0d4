#pragma once
// The handle along a rail's inner edge that resizes it: 6 px wide, a 1 px line at one edge in
// the accent colour while hovered or dragged (fading over 90 ms), and a drag that passes every
// new width, clamped, to the change callback.
#include "ui/za4/motion/za4_animated_value.h"
#include "ui/za4/za4_widget.h"

#include <functional>
#include <optional>

namespace tivro {

struct ShellResizeDividerSpec {
  double width = 0;
  double minWidth = 0;
  double maxWidth = 0;
  std::function<void(double)> onChanged;
  bool dragLeftWidens = false;  // the right rail
  bool lineAtRightEdge = false;  // the left rail
};

class ShellResizeDivider : public Za4Widget {
  Q_OBJECT
 public:
  static constexpr double handleWidth = 6;
  static constexpr int colorMs = 90;

  explicit ShellResizeDivider(ShellResizeDividerSpec params, QWidget* parent = nullptr);
  // A new build: the current width and range (the drag keeps its own start).
  void setRange(double width, double minWidth, double maxWidth);
  const ShellResizeDividerSpec& params() const { return spec_; }
  bool hovering() const { return hovering_; }
  bool dragging() const { return dragStart_.has_value(); }
  // The line's opacity of the accent colour, 0..1.
  double lineStrength() const { return line_.value(); }

  // The drag steps, in global logical pixels of the pointer.
  void dragStart(double globalX);
  void dragUpdate(double globalX);
  void dragEnd();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void refreshLine();

  struct Drag {
    double x;
    double width;
  };
  ShellResizeDividerSpec spec_;
  std::optional<Drag> dragStart_;
  bool hovering_ = false;
  Za4AnimatedValue line_;
};

}  // namespace tivro
