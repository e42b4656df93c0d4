/*
 * Turns a DrawingML colour element into one ARGB value. resolveColorOrNull finds the element,
 * baseColor looks up its untransformed colour through the colour map, the theme and the default
 * tables, and a PptxWorkingColor then applies the child transforms one by one. The working
 * channels are floating point and may leave their range between transforms; only toArgb rounds and
 * clamps them. A colour element with an unknown name or a bad value still yields opaque black,
 * while null means that no supported colour element was found. The shared tables are built on
 * first use and are constant afterwards.
 */
#include "tivro_pptx/src/theme/pptx_color.h"

#include "tivro_pptx/src/package/pptx_xml.h"
#include "tivro_pptx/src/theme/pptx_theme.h"

#include <cmath>

namespace tivro {

namespace {

constexpr quint32 opaqueBlack = 0xFF000000u;

// Reads one to eight hex digits as a plain number, so at most 32 bits are filled. Alpha is then
// forced to FF: "4472C4" gives 0xFF4472C4, and in an eight-digit text the first two digits are
// lost. Short forms are not expanded: "F00" gives 0xFF000F00.
std::optional<quint32> parseHexRgb(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  quint32 value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * 16 + quint32(digit);
  }
  return value | 0xFF000000u;
}

// fmod keeps the sign of the dividend, which would give negative hues: here -1 modulo 6 is 5.
double positiveModulo(double value, double modulus) {
  const double r = std::fmod(value, modulus);
  return r < 0 ? r + modulus : r;
}

int channelByte(double value) {
  // clamp would let NaN through, and converting NaN to int is undefined, so it is caught first.
  if (std::isnan(value)) return 0;
  return int(std::clamp(std::round(value), 0.0, 255.0));
}

bool isColorElement(pugi::xml_node node) {
  return pptx_xml::is(node, "srgbClr") || pptx_xml::is(node, "schemeClr") ||
         pptx_xml::is(node, "sysClr") || pptx_xml::is(node, "prstClr");
}

// The element must satisfy isColorElement, because whatever is not one of the first three kinds is
// read as a schemeClr.
quint32 baseColor(pugi::xml_node element, const PptxTheme& theme, const PptxColorMap& colorMap,
                  std::optional<quint32> placeholderColor) {
  const std::string_view val = pptx_xml::attr(element, "val").value_or("");
  const std::string_view kind = pptx_xml::localName(element);
  if (kind == "srgbClr") return parseHexRgb(val).value_or(opaqueBlack);
  if (kind == "sysClr") {
    // The colour recorded in the file wins over the system name; the name is consulted only when
    // lastClr is absent or no hex number.
    if (const auto last = pptx_xml::attr(element, "lastClr"))
      if (const auto rgb = parseHexRgb(*last)) return *rgb;
    return val == "window" ? 0xFFFFFFFFu : opaqueBlack;
  }
  if (kind == "prstClr") return presetColor(pptx_xml::text(val)).value_or(opaqueBlack);
  // schemeClr
  if (val == "phClr") return placeholderColor.value_or(opaqueBlack);
  const QString alias = pptx_xml::text(val);
  // An alias the map does not hold is taken as a scheme name itself. With the default map "tx1"
  // becomes "dk1", while "dk1" has no entry and passes through unchanged.
  const QString name = colorMap.value(alias, alias);
  if (const auto it = theme.colors.constFind(name); it != theme.colors.constEnd()) return *it;
  return defaultColorScheme().value(name, opaqueBlack);
}

}  // namespace

const QHash<QString, quint32>& defaultColorScheme() {
  static const QHash<QString, quint32> scheme = {
      {QStringLiteral("dk1"), 0xFF000000u},     {QStringLiteral("lt1"), 0xFFFFFFFFu},
      {QStringLiteral("dk2"), 0xFF44546Au},     {QStringLiteral("lt2"), 0xFFE7E6E6u},
      {QStringLiteral("accent1"), 0xFF4472C4u}, {QStringLiteral("accent2"), 0xFFED7D31u},
      {QStringLiteral("accent3"), 0xFFA5A5A5u}, {QStringLiteral("accent4"), 0xFFFFC000u},
      {QStringLiteral("accent5"), 0xFF5B9BD5u}, {QStringLiteral("accent6"), 0xFF70AD47u},
      {QStringLiteral("hlink"), 0xFF0563C1u},   {QStringLiteral("folHlink"), 0xFF954F72u},
  };
  return scheme;
}

// Only alias names are keys here. The scheme names "dk1", "lt1", "dk2" and "lt2" are left to the
// pass-through in baseColor.
const PptxColorMap& defaultColorMap() {
  static const PptxColorMap map = [] {
    PptxColorMap m = {{QStringLiteral("bg1"), QStringLiteral("lt1")},
                      {QStringLiteral("tx1"), QStringLiteral("dk1")},
                      {QStringLiteral("bg2"), QStringLiteral("lt2")},
                      {QStringLiteral("tx2"), QStringLiteral("dk2")}};
    for (const char* same : {"accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"})
      m.insert(QLatin1String(same), QLatin1String(same));
    return m;
  }();
  return map;
}

// Names are matched with their case, so "darkRed" is found and "darkred" is not. The rows hold
// plain RGB, and the opaque alpha is added when the table is filled.
std::optional<quint32> presetColor(const QString& name) {
  static const QHash<QString, quint32> table = [] {
    const std::pair<const char*, quint32> rows[] = {
        {"black", 0x000000},     {"white", 0xFFFFFF},       {"red", 0xFF0000},        {"green", 0x008000},
        {"blue", 0x0000FF},      {"yellow", 0xFFFF00},      {"cyan", 0x00FFFF},       {"aqua", 0x00FFFF},
        {"magenta", 0xFF00FF},   {"fuchsia", 0xFF00FF},     {"gray", 0x808080},       {"grey", 0x808080},
        {"silver", 0xC0C0C0},    {"orange", 0xFFA500},      {"purple", 0x800080},     {"brown", 0xA52A2A},
        {"pink", 0xFFC0CB},      {"maroon", 0x800000},      {"navy", 0x000080},       {"olive", 0x808000},
        {"teal", 0x008080},      {"lime", 0x00FF00},        {"darkRed", 0x8B0000},    {"dkRed", 0x8B0000},
        {"darkGreen", 0x006400}, {"dkGreen", 0x006400},     {"darkBlue", 0x00008B},   {"dkBlue", 0x00008B},
        {"darkCyan", 0x008B8B},  {"dkCyan", 0x008B8B},      {"darkMagenta", 0x8B008B}, {"dkMagenta", 0x8B008B},
        {"darkYellow", 0x808000}, {"dkYellow", 0x808000},   {"darkGray", 0xA9A9A9},   {"dkGray", 0xA9A9A9},
        {"darkGrey", 0xA9A9A9},  {"dkGrey", 0xA9A9A9},      {"lightGray", 0xD3D3D3},  {"ltGray", 0xD3D3D3},
        {"lightGrey", 0xD3D3D3}, {"ltGrey", 0xD3D3D3},      {"lightBlue", 0xADD8E6},  {"ltBlue", 0xADD8E6},
        {"lightGreen", 0x90EE90}, {"ltGreen", 0x90EE90},
    };
    QHash<QString, quint32> t;
    for (const auto& [n, rgb] : rows) t.insert(QLatin1String(n), rgb | 0xFF000000u);
    return t;
  }();
  const auto it = table.constFind(name);
  return it == table.constEnd() ? std::nullopt : std::optional<quint32>(*it);
}

PptxWorkingColor PptxWorkingColor::fromArgb(quint32 argb) {
  return {double((argb >> 16) & 0xFF), double((argb >> 8) & 0xFF), double(argb & 0xFF),
          double((argb >> 24) & 0xFF) / 255.0};
}

// The one place where values are brought back into range: alpha 0.5 becomes 127.5, rounds to 128
// and is stored as 0x80, and a channel of 300 is stored as 255.
quint32 PptxWorkingColor::toArgb() const {
  return quint32(channelByte(alpha * 255.0)) << 24 | quint32(channelByte(red)) << 16 |
         quint32(channelByte(green)) << 8 | quint32(channelByte(blue));
}

// Each call works on the result of the one before. A tint of 0.4 moves a channel of 0 to 0.6 * 255
// = 153, and a shade of 0.5 takes 200 to 100.
void PptxWorkingColor::apply(std::string_view name, double v) {
  if (name == "tint") {
    for (double* c : {&red, &green, &blue}) *c = *c * v + (1 - v) * 255;
  } else if (name == "shade") {
    for (double* c : {&red, &green, &blue}) *c = *c * v;
  } else if (name == "alpha") {
    alpha = v;
  } else if (name == "alphaMod") {
    alpha *= v;
  } else if (name == "alphaOff") {
    alpha += v;
  } else if (name == "lumMod" || name == "lumOff" || name == "satMod" || name == "satOff") {
    // Luminance and saturation are changed in HSL. Pure red has h 0, s 1 and l 0.5; lumMod 0.5
    // makes l 0.25, so c is 0.5, x and m are 0, and red comes back as 127.5.
    const double r = red / 255, g = green / 255, b = blue / 255;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    double l = (max + min) / 2;
    const double d = max - min;
    double h = 0, s = 0;
    // A grey has no hue, and black or white would divide by zero below, so hue and saturation stay
    // 0.
    if (d != 0) {
      s = d / (1 - std::fabs(2 * l - 1));
      // The modulo keeps the hue within 0 to 360: magenta gives (0 - 1) / 1 = -1, which becomes 5
      // and so 300 degrees.
      if (max == r) h = 60 * positiveModulo((g - b) / d, 6);
      else if (max == g) h = 60 * ((b - r) / d + 2);
      else h = 60 * ((r - g) / d + 4);
    }
    if (name == "lumMod") l *= v;
    else if (name == "lumOff") l += v;
    else if (name == "satMod") s *= v;
    else s += v;
    // Earlier transforms can leave channels beyond 255, which may make the divisor of s zero or
    // negative. An infinite, negative or NaN result is brought back to 0..1 before the conversion
    // to RGB.
    s = std::isnan(s) ? 0 : std::clamp(s, 0.0, 1.0);
    l = std::isnan(l) ? 0 : std::clamp(l, 0.0, 1.0);
    const double c = (1 - std::fabs(2 * l - 1)) * s;
    const double x = c * (1 - std::fabs(positiveModulo(h / 60, 2) - 1));
    const double m = l - c / 2;
    double sr, sg, sb;
    // Picks the 60-degree sector of the hue; 300 degrees is sector 5 and takes the default case. A
    // hue that is not finite must not be cast to int, so it is replaced by -1.
    switch (std::isfinite(h) ? int(h / 60) : -1) {
      case 0: sr = c, sg = x, sb = 0; break;
      case 1: sr = x, sg = c, sb = 0; break;
      case 2: sr = 0, sg = c, sb = x; break;
      case 3: sr = 0, sg = x, sb = c; break;
      case 4: sr = x, sg = 0, sb = c; break;
      default: sr = c, sg = 0, sb = x; break;
    }
    red = (sr + m) * 255;
    green = (sg + m) * 255;
    blue = (sb + m) * 255;
  }
}

std::optional<quint32> resolveColorOrNull(pugi::xml_node element, const PptxTheme& theme,
                                          const PptxColorMap& colorMap,
                                          std::optional<quint32> placeholderColor) {
  if (!element) return std::nullopt;
  pugi::xml_node colorElement;
  if (isColorElement(element)) {
    colorElement = element;
  } else {
    // Only direct children are searched, and the first colour element ends the search.
    for (pugi::xml_node c = element.first_child(); c && !colorElement; c = c.next_sibling())
      if (isColorElement(c)) colorElement = c;
  }
  if (!colorElement) return std::nullopt;
  PptxWorkingColor color = PptxWorkingColor::fromArgb(baseColor(colorElement, theme, colorMap, placeholderColor));
  // Document order matters because the transforms do not commute: with l at 0.4, lumMod 75000 then
  // lumOff 25000 gives 0.55, the other way round 0.4875.
  for (pugi::xml_node transform = colorElement.first_child(); transform; transform = transform.next_sibling()) {
    if (transform.type() != pugi::node_element) continue;
    const auto val = pptx_xml::attr(transform, "val");
    const auto value = val ? pptx_xml::parseInteger(*val) : std::nullopt;
    // A transform whose val is missing or no integer is skipped, and the ones after it still
    // apply.
    if (!value) continue;
    color.apply(pptx_xml::localName(transform), double(*value) / 100000.0);
  }
  return color.toArgb();
}

}  // namespace tivro
