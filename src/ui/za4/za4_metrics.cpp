/*
 * Looks up the fixed size table for controls and returns the font family lists that text is set
 * in; a theme's scale plays no part here.
 */
#include "ui/za4/za4_metrics.h"

#include <array>

#include "platform/look/font_families.h"

namespace tivro {

const Za4ControlSpec& za4ControlSpec(Za4ControlSize size) {
  // Rows stand in the order of Za4ControlSize: medium is 2 and gives height 28, radius 7.
  static constexpr std::array<Za4ControlSpec, 5> specs{{
      {20, 5, 11, 14},
      {24, 6, 12, 14},
      {28, 7, 13, 16},
      {32, za4Pill, 13, 20},
      {44, za4Pill, 15, 24},
  }};
  return specs[static_cast<size_t>(size)];
}

QStringList za4UiFamilies() { return uiFontFamilies(); }

QStringList za4MonoFamilies() {
  return {QStringLiteral("SF Mono"),        QStringLiteral("ui-monospace"),
          QStringLiteral("Cascadia Mono"),  QStringLiteral("JetBrains Mono"),
          QStringLiteral("Menlo"),          QStringLiteral("DejaVu Sans Mono"),
          QStringLiteral("monospace")};
}

}  // namespace tivro
