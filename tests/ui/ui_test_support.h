#pragma once
// A themed window on a manual animation clock, for the kit's widget tests.
#include <QImage>
#include <QWidget>
#include <memory>

#include "ui/za4/motion/za4_clock.h"
#include "ui/za4/za4_theme.h"

namespace tivro::test {

struct KitWindow {
  explicit KitWindow(Za4Appearance appearance = Za4Appearance::light, double scale = 1.0);
  ~KitWindow();
  // Shows the window and places `w` at (x, y) with its size hint.
  void place(QWidget* w, int x = 20, int y = 20);
  QImage render();

  std::unique_ptr<QWidget> window;
  Za4ManualClock* clock;
};

inline QRgb pixel(const QImage& image, double x, double y) {
  return image.pixel(static_cast<int>(x), static_cast<int>(y));
}

// Whether two colours differ by at most `tolerance` per channel (antialiasing, compositing).
bool near(QRgb a, QRgb b, int tolerance = 6);

}  // namespace tivro::test
