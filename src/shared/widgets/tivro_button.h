#pragma once
// The flat hover button of the main window's own caption buttons: an icon centred in a box whose
// fill eases to the hover colour while the pointer is over it. No pressed or focused look and no
// keyboard activation: the caption buttons are pointer targets only.
#include "ui/za4/motion/za4_animated_value.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_widget.h"

#include <QColor>
#include <functional>

namespace tivro {

enum class TivroButtonVariant { rectangle };

struct TivroButtonSpec {
  TivroButtonVariant variant = TivroButtonVariant::rectangle;
  TivroGlyph icon = TivroIcons::close;
  std::function<void()> onTap;
  double width = 46;
  double height = 44;
  double radius = 0;
  QColor background = Qt::transparent;
  QColor hoverBackground;
  QColor foreground = Qt::white;
  // At rest the icon takes the theme's text colour instead, so it reads on a light bar too;
  // under the pointer it eases to `foreground` over the hover fill.
  bool restingForegroundFromTheme = false;
};

class TivroButton : public Za4Widget {
  Q_OBJECT
 public:
  static constexpr int hoverMs = 120;
  // The rectangle counts as a wide variant: 12 px either side of a 16 px icon.
  static constexpr double iconSize = 16;
  static constexpr double sideSpace = 12;

  explicit TivroButton(TivroButtonSpec params, QWidget* parent = nullptr);
  void setIcon(TivroGlyph icon);
  void setOnTap(std::function<void()> onTap) { spec_.onTap = std::move(onTap); }
  const TivroButtonSpec& params() const { return spec_; }
  bool hovered() const { return hovered_; }
  // The fill and the icon colour as drawn now.
  QColor currentFill() const;
  QColor currentForeground() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void setHovered(bool hovered);

  TivroButtonSpec spec_;
  bool hovered_ = false;
  bool pressed_ = false;
  Za4AnimatedValue hover_;
};

}  // namespace tivro
