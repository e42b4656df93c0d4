#pragma once
// The application theme: one fixed dark base look in the UI family (type styles, tooltips, text
// fields, canvas and divider colours) with the design-system palette of the chosen appearance
// riding on it as its extension, from which every kit control takes its colours.
#include "state/settings/appearance_settings.h"
#include "ui/za4/za4_theme.h"

#include <QColor>
#include <QPalette>

namespace tivro {

enum class TivroThemeMode { light, dark, system };

struct TivroTypeStyle {
  Za4TextStyle style;
  quint32 color;
  bool operator==(const TivroTypeStyle&) const = default;
};

struct TivroTooltipTheme {
  double horizontalPadding = 8;
  double verticalPadding = 6;
  quint32 background = 0xFF2B2B2B;
  quint32 border = 0x661D232B;
  double borderWidth = 1;
  double radius = 4;
  bool excludedFromAccessibility = true;
};

struct TivroFieldTheme {
  bool dense = true;
  bool filled = true;
  quint32 fill = 0xFF171C23;
  double radius = 6;
  QColor border;
  double borderWidth = 1;
  QColor focusedBorder;
  double focusedBorderWidth = 2;
};

struct TivroThemeData {
  QString fontFamily = QStringLiteral("IBMPlexSans");
  TivroTypeStyle bodyText;
  TivroTypeStyle smallSecondaryText;
  TivroTypeStyle title;
  TivroTypeStyle fieldHint;
  TivroTypeStyle tooltipText;
  TivroTooltipTheme tooltip;
  TivroFieldTheme field;
  quint32 scaffoldBackground = 0xFF101317;
  quint32 canvas = 0xFF101317;
  quint32 divider = 0x661D232B;
  double iconSize = 16;
  quint32 iconColor = 0xFFF3F6FA;
  Za4Theme extension;  // the only extension: the kit palette
  Za4SnackBarTheme snackBar;

  // The toolkit palette of plain widgets: the fixed base look.
  QPalette palette() const;
  // What a window installs: the base palette and the kit theme.
  Za4ThemeData toZa4ThemeData() const { return {palette(), extension}; }
};

TivroThemeData buildTivroTheme(const Za4Theme& palette);

struct TivroThemeConfig {
  TivroThemeData theme;      // for the light mode
  TivroThemeData darkTheme;  // for the dark mode
  TivroThemeMode themeMode = TivroThemeMode::dark;

  static TivroThemeConfig fromAppearance(const AppearanceSettings& appearance);
  // The theme in force; `systemDark` is what the desktop asks for, used by the system mode.
  const TivroThemeData& resolve(bool systemDark) const;
};

}  // namespace tivro
