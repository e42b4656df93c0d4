#pragma once
// The Tivro brand mark: two uprights joined by a half circle, and a dot, on an optional
// rounded square, drawn in a 1024-unit square scaled to the box.
#include <QColor>
#include <QWidget>
#include <optional>

class QPainter;

namespace tivro {

class TivroMarkPainter {
 public:
  explicit TivroMarkPainter(std::optional<QColor> color = std::nullopt) : color_(color) {}
  void paint(QPainter& p, const QRectF& box) const;
  bool shouldRepaint(const TivroMarkPainter& old) const { return old.color_ != color_; }

 private:
  std::optional<QColor> color_;
};

class TivroMark : public QWidget {
  Q_OBJECT
 public:
  TivroMark(double size, QColor color, QWidget* parent = nullptr);
  void setColor(QColor color);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double size_;
  QColor color_;
};

}  // namespace tivro
