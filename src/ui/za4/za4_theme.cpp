#include "ui/za4/za4_theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QVBoxLayout>
#include <QtDebug>
#include <cmath>

#include "ui/za4/za4_ambient.h"

namespace tivro {

namespace {
constexpr char kThemeKey[] = "_za4_theme";
constexpr char kScopeKey[] = "_za4_scope";
constexpr char kWarnedKey[] = "_za4_theme_warned";

const Za4AppearanceTokens kLightTokens{&za4LightColors, 3, Za4Glass::tinted};
const Za4AppearanceTokens kDarkTokens{&za4DarkColors, 3, Za4Glass::tinted};
const Za4AppearanceTokens kBoothTokens{&za4BoothColors, 4, Za4Glass::solid};
}  // namespace

const Za4AppearanceTokens& za4AppearanceTokens(Za4Appearance appearance) {
  switch (appearance) {
    case Za4Appearance::dark: return kDarkTokens;
    case Za4Appearance::booth: return kBoothTokens;
    case Za4Appearance::light: break;
  }
  return kLightTokens;
}

Za4Theme Za4Theme::forAppearance(Za4Appearance appearance, bool reduceTransparency) {
  const auto& tokens = za4AppearanceTokens(appearance);
  Za4Theme theme;
  theme.appearance = appearance;
  theme.colors = tokens.colors;
  theme.tallyWidth = tokens.tallyWidth;
  theme.solidChrome = reduceTransparency || tokens.glassKind == Za4Glass::solid;
  return theme;
}

std::optional<Za4Theme> Za4Theme::find(const QWidget* widget) {
  const QVariant v = Za4Ambient::find(widget, kThemeKey);
  if (!v.isValid()) return std::nullopt;
  return v.value<Za4Theme>();
}

Za4Theme Za4Theme::of(const QWidget* widget) {
  if (auto theme = find(widget)) return *theme;
  if (widget && !widget->property(kWarnedKey).toBool()) {
    const_cast<QWidget*>(widget)->setProperty(kWarnedKey, true);
    qWarning("Za4Theme::of: no theme above %s \"%s\"; drawing with the light theme",
             widget->metaObject()->className(), qPrintable(widget->objectName()));
  }
  return forAppearance(Za4Appearance::light);
}

QColor Za4Theme::glassColor() const {
  if (appearance == Za4Appearance::booth) return za4Color(colors->glass);
  return za4Color(solidChrome ? colors->surface : colors->glass);
}

Za4Theme Za4Theme::withScale(double s) const {
  Za4Theme t = *this;
  t.scale = (std::isfinite(s) && s > 0) ? s : 1.0;
  return t;
}

namespace {
// The kit's families at `px` pixels, hinted as all of its type is.
void setKitType(QFont& f, const QStringList& families, double px) {
  f.setFamilies(families);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  f.setHintingPreference(QFont::PreferVerticalHinting);
}
}  // namespace

QFont Za4Theme::font(const Za4TextStyle& style) const {
  return font(style, style.size, style.weight);
}

QFont Za4Theme::font(const Za4TextStyle& style, double size, int weight) const {
  QFont f;
  setKitType(f, style.mono ? za4MonoFamilies() : za4UiFamilies(), size * scale);
  if (style.mono) f.setStyleHint(QFont::Monospace);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  if (style.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * scale);
  return f;
}

size_t qHash(const Za4Theme& theme, size_t seed) {
  return qHashMulti(seed, static_cast<int>(theme.appearance),
                    reinterpret_cast<quintptr>(theme.colors), theme.tallyWidth, theme.solidChrome,
                    theme.scale);
}

Za4ThemeData buildZa4ThemeData(Za4Appearance appearance, bool reduceTransparency, double scale) {
  Za4ThemeData data;
  data.za4 = Za4Theme::forAppearance(appearance, reduceTransparency).withScale(scale);
  const Za4Colors& c = *data.za4.colors;
  QPalette& p = data.palette;
  auto set = [&p](QPalette::ColorRole role, quint32 argb) { p.setColor(role, za4Color(argb)); };
  set(QPalette::Window, c.canvas);
  set(QPalette::Base, c.surface);
  set(QPalette::AlternateBase, c.s2);
  set(QPalette::Button, c.surface);
  set(QPalette::WindowText, c.text);
  set(QPalette::Text, c.text);
  set(QPalette::ButtonText, c.text);
  set(QPalette::BrightText, c.onAccent);
  set(QPalette::PlaceholderText, c.text3);
  set(QPalette::Highlight, c.accentTint);
  set(QPalette::HighlightedText, c.text);
  set(QPalette::Link, c.accentText);
  set(QPalette::LinkVisited, c.accentText);
  set(QPalette::ToolTipBase, c.surface);
  set(QPalette::ToolTipText, c.text);
  set(QPalette::Mid, c.sep);
  set(QPalette::Dark, c.sepS);
  set(QPalette::Shadow, c.scrim);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, za4Color(c.dis));
  }
  return data;
}

QFont za4BaseFont(double scale) {
  // Hinted as the kit's type is: plain widgets then draw with the kit's own faces.
  QFont f = QGuiApplication::font();
  setKitType(f, za4UiFamilies(), Za4Type::body.size * scale);
  return f;
}

void za4ApplyTheme(QWidget* root, const Za4ThemeData& data) {
  if (!root) return;
  root->setPalette(data.palette);
  root->setFont(za4BaseFont(data.za4.scale));
  Za4Ambient::set(root, kThemeKey, QVariant::fromValue(data.za4));
}

void za4ApplyTheme(QWidget* root, const Za4Theme& theme) {
  Za4ThemeData data = buildZa4ThemeData(theme.appearance, theme.solidChrome, theme.scale);
  data.za4 = theme;
  za4ApplyTheme(root, data);
}

Za4Scope::Za4Scope(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
  rederive();
}

bool Za4Scope::contains(const QWidget* widget) {
  return Za4Ambient::find(widget, kScopeKey).toBool();
}

void Za4Scope::install(QWidget* root) {
  if (!root) return;
  const Za4Theme above = Za4Theme::find(root->parentWidget())
                             .value_or(Za4Theme::forAppearance(Za4Appearance::light));
  Za4ThemeData data = buildZa4ThemeData(above.appearance, above.solidChrome, above.scale);
  Za4Ambient::attach(root, kScopeKey, true);
  za4ApplyTheme(root, data);
}

void Za4Scope::rederive() { install(this); }

namespace {
// Re-derives a scope only when the theme above differs from the one it carries.
void followAbove(Za4Scope* scope) {
  const Za4Theme above = Za4Theme::find(scope->parentWidget()).value_or(Za4Theme::forAppearance(Za4Appearance::light));
  const Za4Theme wanted = buildZa4ThemeData(above.appearance, above.solidChrome, above.scale).za4;
  if (Za4Theme::find(scope) != wanted) Za4Scope::install(scope);
}
}  // namespace

bool Za4Scope::event(QEvent* e) {
  // Follow the theme of wherever the scope is placed: also when it was built inside a subtree
  // that reached its window only later, or when the window's theme changes above it.
  const QEvent::Type type = e->type();
  if (type == QEvent::ParentChange) {
    rederive();
  } else if (type == QEvent::Polish || type == QEvent::Show || type == Za4Ambient::changeEventType()) {
    followAbove(this);
  }
  return QWidget::event(e);
}

double za4InnerRadius(double outer, double inset) {
  if (outer >= za4Pill) return za4Pill;
  return std::max(outer - inset, 4.0);
}

std::vector<Za4Shadow> za4Shadow(Za4Appearance appearance, Za4Elevation elevation) {
  const bool dialog = elevation == Za4Elevation::dialog;
  double opacity = 0;
  switch (appearance) {
    case Za4Appearance::light: opacity = dialog ? 0.2 : 0.14; break;
    case Za4Appearance::dark: opacity = dialog ? 0.55 : 0.45; break;
    case Za4Appearance::booth: opacity = dialog ? 0.7 : 0.6; break;
  }
  QColor color = appearance == Za4Appearance::light ? QColor(0x11, 0x12, 0x16) : QColor(0, 0, 0);
  color.setAlphaF(opacity);
  return {Za4Shadow{color, dialog ? QPointF(0, 16) : QPointF(0, 8), dialog ? 48.0 : 24.0, 0}};
}

Za4SnackBarTheme za4SnackBarTheme(const Za4Theme& theme) {
  Za4SnackBarTheme t;
  t.background = theme.glassColor();
  t.borderColor = theme.color(&Za4Colors::sep);
  t.contentColor = theme.color(&Za4Colors::text);
  t.actionColor = theme.color(&Za4Colors::accentText);
  t.closeIconColor = theme.color(&Za4Colors::text2);
  return t;
}

}  // namespace tivro

#include "moc_za4_theme.cpp"
