#pragma once
// SlideCanvas on screen: paints its inputs into its whole rectangle, repaints when media
// arrive or videos advance, and reports taps on elements outside the editor.
#include <QWidget>
#include <functional>

#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"

namespace tivro {

class SlideCanvasWidget : public QWidget {
  Q_OBJECT

 public:
  // `additive`: Meta, Control or Shift was held.
  using TapHandler = std::function<void(const QString& elementId, bool additive)>;

  explicit SlideCanvasWidget(SlideCanvasServices services, QWidget* parent = nullptr);
  ~SlideCanvasWidget() override;

  void setInputs(SlideCanvasInputs inputs);
  const SlideCanvasInputs& inputs() const { return inputs_; }
  // Taps reach elements only outside the editor, and only with a handler.
  void setOnElementTap(TapHandler handler) { onElementTap_ = std::move(handler); }

  SlideCanvasMedia& media() { return media_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::optional<QString> tappable(QPointF point) const;

  SlideCanvasInputs inputs_;
  SlideCanvasMedia media_;
  TapHandler onElementTap_;
  std::optional<QString> pressed_;
};

}  // namespace tivro
