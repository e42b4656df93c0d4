#pragma once
// Control sizes and the type ramp. All values are in unscaled pixels; a theme's scale turns them
// into device-independent pixels (Za4Theme::px, Za4Theme::font).
#include <QStringList>

namespace tivro {

enum class Za4ControlSize { mini, small, medium, large, xLarge };

// A corner radius at or above this stands for a pill (fully rounded ends).
inline constexpr double za4Pill = 9999;

struct Za4ControlSpec {
  double height;
  double radius;
  double fontSize;
  double iconSize;
  bool operator==(const Za4ControlSpec&) const = default;
};

const Za4ControlSpec& za4ControlSpec(Za4ControlSize size);

struct Za4TextStyle {
  double size;
  int weight;  // CSS-style 100..900
  double lineHeight;
  double letterSpacing = 0;
  bool mono = false;
  bool tabularFigures = false;
  bool operator==(const Za4TextStyle&) const = default;
};

// The fixed ramp; colours are applied per use.
namespace Za4Type {
inline constexpr Za4TextStyle title{22, 600, 28, -0.1};
inline constexpr Za4TextStyle heading{17, 600, 22};
inline constexpr Za4TextStyle subheading{15, 600, 20};
inline constexpr Za4TextStyle bodyStrong{13, 600, 16};
inline constexpr Za4TextStyle body{13, 400, 18};
inline constexpr Za4TextStyle callout{12, 400, 16};
inline constexpr Za4TextStyle label{11, 400, 14};
inline constexpr Za4TextStyle labelStrong{11, 600, 14};
inline constexpr Za4TextStyle micro{10, 500, 12};
inline constexpr Za4TextStyle badge{10, 700, 12, 0.6};
inline constexpr Za4TextStyle mono{12, 400, 16, 0, true};
inline constexpr Za4TextStyle monoStrong{13, 600, 16, 0, true, true};
}  // namespace Za4Type

// Other screens know the mono style by this name.
inline constexpr Za4TextStyle za4MonoTextStyle = Za4Type::mono;

// The style's height factor (line height over size).
inline double za4HeightFactor(const Za4TextStyle& s) { return s.lineHeight / s.size; }

// The UI family, then the system's sans serif when the bundled font is absent.
QStringList za4UiFamilies();
// "SF Mono" with its fallbacks, ending in families this system has.
QStringList za4MonoFamilies();

}  // namespace tivro
