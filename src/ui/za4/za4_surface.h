#pragma once
// A floating card with one child: the glass panel of menus and popovers, the dialog card and
// the sheet. The widget reaches past the card by the card's shadow, so the shadow is drawn
// without changing where the card sits; presses on the shadow fall through to what is behind.
#include <QMargins>
#include <optional>

#include "ui/za4/za4_widget.h"

class QScrollArea;

namespace tivro {

struct Za4SurfaceStyle {
  double radius = 16;
  double padding = 6;
  bool glass = true;  // glass colour and frosted backdrop; otherwise `surface`
  bool border = true;  // 1 px `sep`
  Za4Elevation elevation = Za4Elevation::popover;
};

class Za4Surface : public Za4Widget {
  Q_OBJECT
 public:
  Za4Surface(QWidget* child, Za4SurfaceStyle style, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  // Puts `child` in the card in place of the one there, which is deleted.
  void setChild(QWidget* child);
  const Za4SurfaceStyle& surfaceStyle() const { return style_; }
  // Exact card width in unscaled px; as wide as the child otherwise.
  void setCardWidth(std::optional<double> width);
  std::optional<double> cardWidth() const { return width_; }

  QMargins shadowMargins() const;
  // The card inside the widget, and where a card of `size` puts the widget.
  QRect cardRect() const;
  QRect geometryForCard(const QRect& card) const { return card.marginsAdded(shadowMargins()); }
  // The card's size when it may take at most `max` (loose constraints).
  virtual QSize cardSizeFor(const QSize& max) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  double radiusPx() const;

 private:
  void paintFrosted(QPainter& p, const QRectF& card, double radius);
  QWidget* child_;
  Za4SurfaceStyle style_;
  std::optional<double> width_;
};

// A preferred-size policy whose height follows the width (wrapping text, stacked content).
QSizePolicy za4HeightForWidthPolicy();

// Gives a scroll area the kit's look: no frame, transparent, a thin rounded thumb.
void za4StyleScrollArea(QScrollArea* area, const Za4Theme& theme);

}  // namespace tivro
