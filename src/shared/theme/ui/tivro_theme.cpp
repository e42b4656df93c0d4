/*
 * Builds the application theme in two layers: fixed dark base colours and type styles, and the kit
 * palette of the chosen appearance carried along as an extension. fromAppearance prepares a light
 * and a dark theme up front and picks a mode, and resolve later chooses between them using the
 * desktop's preference. Only the extension and the snack bar depend on the palette passed in.
 */
#include "shared/theme/ui/tivro_theme.h"

#include "ui/foundation/tivro_tokens.h"

namespace tivro {

// Setting a role without a colour group covers active, inactive and disabled alike, so disabled
// text keeps the normal colour.
QPalette TivroThemeData::palette() const {
  QPalette p;
  const auto set = [&p](QPalette::ColorRole role, quint32 argb) { p.setColor(role, za4Color(argb)); };
  set(QPalette::Window, scaffoldBackground);
  set(QPalette::Base, field.fill);
  set(QPalette::Button, field.fill);
  set(QPalette::WindowText, bodyText.color);
  set(QPalette::Text, bodyText.color);
  set(QPalette::ButtonText, bodyText.color);
  set(QPalette::PlaceholderText, fieldHint.color);
  set(QPalette::ToolTipBase, tooltip.background);
  set(QPalette::ToolTipText, tooltipText.color);
  set(QPalette::Mid, divider);
  return p;
}

TivroThemeData buildTivroTheme(const Za4Theme& palette) {
  TivroThemeData t;
  t.bodyText = {{13, 400, 17}, 0xFFF3F6FA};
  t.smallSecondaryText = {{12, 500, 16}, 0xFF9BA6B5};
  t.title = {{16, 600, 20, -0.1}, 0xFFF3F6FA};
  t.fieldHint = {{11, 400, 14}, 0xFF7C8695};
  // Keeps the 17 to 13 ratio of the body style at size 12, about 15.69.
  t.tooltipText = {{12, 400, 12 * 17.0 / 13}, 0xFFF3F6FA};
  // The fill is not copied from here, so fields keep the default of TivroFieldTheme.
  const TivroInputDecoration legacy = TivroTokens::inputDecoration();
  t.field.dense = legacy.dense;
  t.field.filled = legacy.filled;
  t.field.radius = legacy.radius;
  t.field.border = legacy.border;
  t.field.borderWidth = legacy.borderWidth;
  t.field.focusedBorder = legacy.focusedBorder;
  t.field.focusedBorderWidth = legacy.focusedBorderWidth;
  t.extension = palette;
  t.snackBar = za4SnackBarTheme(palette);
  return t;
}

TivroThemeConfig TivroThemeConfig::fromAppearance(const AppearanceSettings& appearance) {
  TivroThemeConfig config;
  config.theme = buildTivroTheme(Za4Theme::forAppearance(Za4Appearance::light));
  // Booth takes the dark slot, which is why the mode is forced to dark below whatever theme is
  // chosen.
  config.darkTheme = buildTivroTheme(Za4Theme::forAppearance(appearance.booth ? Za4Appearance::booth : Za4Appearance::dark));
  if (appearance.booth) {
    config.themeMode = TivroThemeMode::dark;
  } else {
    switch (appearance.theme) {
      case AppearanceTheme::light: config.themeMode = TivroThemeMode::light; break;
      case AppearanceTheme::dark: config.themeMode = TivroThemeMode::dark; break;
      case AppearanceTheme::system: config.themeMode = TivroThemeMode::system; break;
    }
  }
  return config;
}

// Returns a reference into this config, which must outlive its use.
const TivroThemeData& TivroThemeConfig::resolve(bool systemDark) const {
  switch (themeMode) {
    case TivroThemeMode::light: return theme;
    case TivroThemeMode::dark: return darkTheme;
    case TivroThemeMode::system: return systemDark ? darkTheme : theme;
  }
  return darkTheme;
}

}  // namespace tivro
