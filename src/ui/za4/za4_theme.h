#pragma once
// The theme every kit control paints from. A window installs one theme (za4ApplyTheme); each
// control finds it through its parent chain (Za4Theme::of), so two windows, or two subtrees of
// one window, can show different appearances and zoom levels at the same time.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QWidget>
#include <vector>

#include "ui/za4/za4_colors.h"
#include "ui/za4/za4_metrics.h"

namespace tivro {

enum class Za4Appearance { light, dark, booth };

// The chrome material: translucent glass over a backdrop blur, or opaque.
enum class Za4Glass { tinted, solid };

struct Za4AppearanceTokens {
  const Za4Colors* colors;
  double tallyWidth;  // px
  Za4Glass glassKind;
};

// The constant record of an appearance (three instances only). The start-up screen takes its
// palette from here directly, before any theme exists.
const Za4AppearanceTokens& za4AppearanceTokens(Za4Appearance appearance);

struct Za4Theme {
  Za4Appearance appearance = Za4Appearance::light;
  const Za4Colors* colors = &za4LightColors;  // one of the three constants, never owned
  double tallyWidth = 3;
  bool solidChrome = false;
  // Shell zoom: every control multiplies its metrics and font sizes by it.
  double scale = 1.0;

  static Za4Theme forAppearance(Za4Appearance appearance, bool reduceTransparency = false);
  // The theme installed above `widget`. A widget outside any themed tree is a programming
  // error: it is logged once per widget and the light theme is returned so nothing aborts.
  static Za4Theme of(const QWidget* widget);
  static std::optional<Za4Theme> find(const QWidget* widget);

  // Glass chrome colour: booth draws its own glass token although it is solid.
  QColor glassColor() const;
  const Za4Colors& c() const { return *colors; }
  QColor color(quint32 Za4Colors::*token) const { return za4Color(colors->*token); }

  Za4Theme withScale(double s) const;
  // A length in unscaled px, scaled. Pill radii stay pills.
  double px(double v) const { return v >= za4Pill ? v : v * scale; }
  QFont font(const Za4TextStyle& style) const;
  QFont font(const Za4TextStyle& style, double size, int weight) const;

  bool operator==(const Za4Theme& o) const {
    return appearance == o.appearance && colors == o.colors && tallyWidth == o.tallyWidth &&
           solidChrome == o.solidChrome && scale == o.scale;
  }
};

size_t qHash(const Za4Theme& theme, size_t seed = 0);

// The toolkit side of a theme: the palette that plain Qt widgets and tooltips inside the tree
// use, and the kit theme as its extension.
struct Za4ThemeData {
  QPalette palette;
  Za4Theme za4;
};

Za4ThemeData buildZa4ThemeData(Za4Appearance appearance, bool reduceTransparency = false,
                               double scale = 1.0);

// Installs a theme on `root` (normally a window) and repaints and re-lays out the subtree.
void za4ApplyTheme(QWidget* root, const Za4ThemeData& data);
void za4ApplyTheme(QWidget* root, const Za4Theme& theme);
// The body type at `scale`: a themed window's own font, from which plain widgets in it take theirs.
QFont za4BaseFont(double scale);

// A container that re-themes its child with the kit's look wherever it is placed (dialogs,
// popovers, menus, editor windows are built inside one) and marks the subtree as kit.
class Za4Scope : public QWidget {
  Q_OBJECT
 public:
  explicit Za4Scope(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // True when `widget` lies inside a Za4Scope (or a window themed as one).
  static bool contains(const QWidget* widget);
  // Marks `root` as kit scope with the theme re-derived from what is above it (light if none).
  static void install(QWidget* root);

 protected:
  bool event(QEvent* e) override;

 private:
  void rederive();
  QWidget* child_;
};

// Radius of a shape inset by `inset` inside a shape of radius `outer`: a pill stays a pill.
double za4InnerRadius(double outer, double inset);

enum class Za4Elevation { popover, dialog };

struct Za4Shadow {
  QColor color;
  QPointF offset;
  double blur = 0;
  double spread = 0;
  bool operator==(const Za4Shadow&) const = default;
};

std::vector<Za4Shadow> za4Shadow(Za4Appearance appearance, Za4Elevation elevation);

// The look of toasts for a theme.
struct Za4SnackBarTheme {
  QColor background;
  double radius = 12;
  QColor borderColor;
  double borderWidth = 1;
  double elevation = 0;
  bool floating = true;
  double width = 420;
  Za4TextStyle contentStyle = Za4Type::body;
  QColor contentColor;
  QColor actionColor;
  QColor closeIconColor;
};

Za4SnackBarTheme za4SnackBarTheme(const Za4Theme& theme);

}  // namespace tivro

Q_DECLARE_METATYPE(tivro::Za4Theme)
