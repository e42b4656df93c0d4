#pragma once
// Element boxes as fractions of the slide (origin top-left), and picture crops.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tivro {

struct SlideRectChanges {
  std::optional<double> x{}, y{}, w{}, h{};
};

struct SlideRect {
  double x = 0;
  double y = 0;
  double w = 0.2;
  double h = 0.1;

  bool operator==(const SlideRect&) const = default;

  // The stored (or default) size, kept within 0.0005..1; NaN and non-positive give 0.0005.
  static double storedSize(std::optional<double> stored, double fallback);

  SlideRect copyWith(const SlideRectChanges& changes) const;
  // Moves the box inside the slide; the size stays (a box wider than the slide gets x = 0).
  SlideRect clampPosition() const;
  // Sizes into [minimum, 1], then the position inside the slide.
  SlideRect clampNormalized(double minWidth, double minHeight) const;

  nlohmann::ordered_json toJson() const;
  static SlideRect fromJson(const nlohmann::ordered_json& json);
};

// Fractions of the uncropped picture cut away at each side.
struct SlideCrop {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  bool operator==(const SlideCrop&) const = default;

  bool isPresent() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
  QString toString() const;

  nlohmann::ordered_json toJson() const;
  // Any JSON value: a non-object is the zero crop; each fraction clamped to 0..0.95.
  static SlideCrop fromJson(const nlohmann::ordered_json& json);
};

// Clamp that tolerates lo > hi (the result is then hi) instead of being undefined.
inline double clampDouble(double value, double lo, double hi) {
  return value < lo ? (lo < hi ? lo : hi) : (value > hi ? hi : value);
}

}  // namespace tivro
