#pragma once
// A thin pill that shows how much is done, or, without a value, a segment sweeping across it
// once every 1.2 s (resting at the left edge under reduce motion).
#include <optional>

#include "ui/za4/motion/za4_state_box.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4ProgressBar : public Za4Widget {
  Q_OBJECT
 public:
  static constexpr int sweepMs = 1200;

  explicit Za4ProgressBar(std::optional<double> value = std::nullopt, double barHeight = 4,
                          QWidget* parent = nullptr);
  // The fraction done (clamped to 0..1 when drawn); nullopt sweeps.
  void setValue(std::optional<double> value);
  void setBarHeight(double height);
  // `accent` and `fillP` when absent.
  void setColor(std::optional<QColor> color);
  void setTrackColor(std::optional<QColor> color);

  std::optional<double> value() const { return value_; }
  bool isSweeping() const { return sweep_.isRunning(); }
  // The track ("za4-progress-track") and the fill or sweeping segment ("za4-progress-fill").
  QRectF trackRect() const;
  QRectF fillRect() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void ambientChanged() override;

 private:
  void sync();
  std::optional<double> value_;
  double barHeight_;
  std::optional<QColor> color_, trackColor_;
  Za4Repeater sweep_;
};

}  // namespace tivro
