#pragma once
// The kit's one slider: drag or click along a track to choose a value between a minimum and a
// maximum, optionally snapping to divisions, in one of four looks (settings, the media scrub
// bar, a larger media knob, the audio transport). The look sets colours, thumb, track and
// height; the behaviour is the same for all.
#include <optional>

#include "ui/za4/motion/za4_animated_value.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

enum class Za4SliderStyle { kit, mediaScrub, mediaSize, transport };

// An accent ring around a dot in `centerColor` (16 × 16).
struct Za4KitSliderThumbShape {
  QColor centerColor;
  QSizeF preferredSize() const { return {16, 16}; }
  void paint(QPainter& p, const QPointF& centre, double enable, const QColor& disabledThumb,
             const QColor& thumb, double scale) const;
};

// A 1 px outlined knob; nothing while the slider is disabled.
struct Za4MediaSliderThumbShape {
  double thumbRadius;
  QColor fillColor, borderColor;
  QSizeF preferredSize() const { return {(thumbRadius + 1) * 2, (thumbRadius + 1) * 2}; }
  void paint(QPainter& p, const QPointF& centre, double enable, double scale) const;
};

// A 12 px disc with a soft shadow and a hairline; nothing while the slider is disabled.
struct Za4SliderThumbShape {
  QSizeF preferredSize() const { return {12, 12}; }
  void paint(QPainter& p, const QPointF& centre, double enable, const QColor& thumb, double scale) const;
};

// A track over the slider's whole width, centred vertically (the scrub bar runs edge to edge).
struct Za4FullWidthTrackShape {
  QRectF rect(const QPointF& offset, const QSizeF& slider, std::optional<double> trackHeight) const;
};

struct Za4SliderLook {
  double height;
  QColor active, inactive, activeDisabled, inactiveDisabled, thumb, thumbDisabled, overlay;
  bool fullWidthTrack;
};

Za4SliderLook za4SliderLook(const Za4Colors& c, Za4SliderStyle style);

class Za4Slider : public Za4Widget {
  Q_OBJECT
 public:
  static constexpr double overlayRadius = 14;
  static constexpr double trackHeight = 4;

  Za4Slider(double value, double min, double max, Za4SliderStyle style = Za4SliderStyle::kit,
            QWidget* parent = nullptr);
  void setValue(double value);
  void setRange(double min, double max);
  // Number of discrete steps; continuous when absent.
  void setDivisions(std::optional<int> divisions);
  // Disabled without a handler.
  void setOnChanged(std::function<void(double)> onChanged);
  void setStyle(Za4SliderStyle style);

  double value() const { return value_; }
  bool isEnabledSlider() const { return static_cast<bool>(onChanged_); }
  Za4SliderLook look() const { return za4SliderLook(themeForLayout().c(), style_); }
  QRectF trackRect() const;
  QPointF thumbCentre() const;
  // The value a pointer at `x` picks (snapped to the divisions).
  double valueAt(double x) const;
  bool isDragging() const { return dragging_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  double fraction() const;
  double snap(double v) const;
  void report(double v);
  double value_, min_, max_;
  std::optional<int> divisions_;
  std::function<void(double)> onChanged_;
  Za4SliderStyle style_;
  bool dragging_ = false, hovered_ = false;
  Za4AnimatedValue enable_;
};

}  // namespace tivro
