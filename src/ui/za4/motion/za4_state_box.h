#pragma once
// The body of nearly every control: a decoration that eases from what is shown to each new
// target over 120 ms (ease-out), so hover, press and selection changes fade.
#include <QColor>
#include <QRectF>

#include "ui/za4/motion/za4_animated_value.h"

class QPainter;
class QWidget;

namespace tivro {

struct Za4Decoration {
  QColor color = Qt::transparent;
  double radius = 0;  // px; a pill when at least za4Pill
  QColor borderColor = Qt::transparent;
  double borderWidth = 0;

  bool operator==(const Za4Decoration&) const = default;
  static Za4Decoration lerp(const Za4Decoration& a, const Za4Decoration& b, double t);
};

// Colours mixed in premultiplied form, so fading from transparent shows no dark fringe.
QColor za4LerpColor(const QColor& a, const QColor& b, double t);

// Fills and strokes `rect` (the border lies inside it).
void za4PaintDecoration(QPainter& painter, const QRectF& rect, const Za4Decoration& d);

class Za4StateBox {
 public:
  explicit Za4StateBox(QWidget* host);
  // The first target is shown at once.
  void setTarget(const Za4Decoration& target);
  Za4Decoration current() const;
  const Za4Decoration& target() const { return to_; }
  bool isAnimating() const { return progress_.isAnimating(); }

 private:
  QPointer<QWidget> host_;
  Za4Decoration from_, to_;
  bool hasTarget_ = false;
  size_t themeKey_ = 0;  // a new theme is shown at once, not eased
  Za4AnimatedValue progress_;
};

// Scales a control about its centre while pressed (layout unaffected); springs back on release.
class Za4PressScale {
 public:
  Za4PressScale(QWidget* host, double pressedScale);
  void setPressed(bool pressed);
  void setPressedScale(double s) { pressedScale_ = s; }
  double scale() const { return spring_.value(); }
  // Applies the current scale to `painter` about the centre of `rect`.
  void apply(QPainter& painter, const QRectF& rect) const;

 private:
  QWidget* host_;
  double pressedScale_;
  Za4Spring spring_;
};

// A driver running 0 → 1 over `periodMs`, again and again, while started.
class Za4Repeater : public Za4Ticker {
 public:
  Za4Repeater(QWidget* host, int periodMs, std::function<void()> onChange);
  ~Za4Repeater() override;
  void start();
  // Stops and sets the value back to 0.
  void reset();
  bool isRunning() const { return running_; }
  double value() const { return value_; }

 private:
  void tick(qint64 nowMs) override;
  QPointer<QWidget> host_;
  QPointer<Za4AnimationClock> clock_;
  int periodMs_;
  std::function<void()> onChange_;
  bool running_ = false;
  double value_ = 0;
  qint64 startMs_ = 0;
};

}  // namespace tivro
