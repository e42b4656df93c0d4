/*
 * Turns each colour's channels into linear light, weights them into one brightness and divides the
 * lighter by the darker, so argument order does not matter and alpha is ignored.
 */
#include "ui/za4/za4_colors.h"

#include <algorithm>
#include <cmath>

namespace tivro {

double za4ContrastRatio(QColor a, QColor b) {
  auto luminance = [](const QColor& c) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace tivro
