/*
 * Reads a theme part into colours, two fonts and background fills, and builds the alias map that
 * colour lookups go through. Both start from defaults and are then overwritten entry by entry, so
 * an incomplete theme or map still answers for the standard names.
 */
#include "tivro_pptx/src/theme/pptx_theme.h"

namespace tivro {

namespace {

// The first font element with a latin child decides. If its typeface is empty the fallback is
// returned and later elements are not tried.
QString themeFont(pugi::xml_node root, std::string_view fontElement, const QString& fallback) {
  for (const pugi::xml_node font : pptx_xml::descendants(root, fontElement)) {
    const pugi::xml_node latin = pptx_xml::child(font, "latin");
    if (!latin) continue;
    const QString typeface = pptx_xml::attrText(latin, "typeface");
    return typeface.isEmpty() ? fallback : typeface;
  }
  return fallback;
}

// Overwrites the aliases the element names and leaves the others as they were. Prefixes are cut,
// so "a:bg1" would set "bg1".
void setAliases(PptxColorMap& map, pugi::xml_node element) {
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    const auto colon = name.rfind(':');
    if (colon != std::string_view::npos) name = name.substr(colon + 1);
    // Namespace declarations on the element are no aliases.
    if (std::string_view(a.name()).starts_with("xmlns")) continue;
    map.insert(pptx_xml::text(name), pptx_xml::text(a.value()));
  }
}

}  // namespace

const PptxTheme& PptxTheme::defaultTheme() {
  static const PptxTheme theme = [] {
    PptxTheme t;
    t.colors = defaultColorScheme();
    return t;
  }();
  return theme;
}

PptxTheme PptxTheme::parse(pugi::xml_node root, pptx_xml::Document document) {
  PptxTheme theme;
  theme.source = std::move(document);
  theme.colors = defaultColorScheme();
  const PptxColorMap noMap;
  for (const pugi::xml_node scheme : pptx_xml::descendants(root, "clrScheme")) {
    for (const pugi::xml_node entry : pptx_xml::childElements(scheme)) {
      // Each entry, such as accent1, wraps the actual colour element. A reference to another
      // scheme colour is resolved against the default theme, not the half-filled one, and an
      // unreadable entry keeps its default.
      if (const auto color = resolveColorOrNull(entry, defaultTheme(), noMap))
        theme.colors.insert(pptx_xml::text(pptx_xml::localName(entry)), *color);
    }
  }
  theme.majorFont = themeFont(root, "majorFont", QStringLiteral("Calibri Light"));
  theme.minorFont = themeFont(root, "minorFont", QStringLiteral("Calibri"));
  for (const pugi::xml_node list : pptx_xml::descendants(root, "bgFillStyleLst"))
    for (const pugi::xml_node fill : pptx_xml::childElements(list)) theme.backgroundFills.push_back(fill);
  return theme;
}

std::optional<QString> PptxTheme::resolveFont(const std::optional<QString>& name) const {
  if (!name || name->isEmpty()) return std::nullopt;
  if (*name == QStringLiteral("+mj-lt")) return majorFont;
  if (*name == QStringLiteral("+mn-lt")) return minorFont;
  // A reference such as "+mj-ea" yields null, so a caller walking the style chain keeps the font
  // it already has.
  if (name->startsWith(u'+')) return std::nullopt;
  return name;
}

PptxColorMap readColorMap(pugi::xml_node masterRoot) {
  PptxColorMap map = defaultColorMap();
  const pugi::xml_node clrMap = pptx_xml::child(masterRoot, "clrMap");
  if (clrMap) setAliases(map, clrMap);
  return map;
}

PptxColorMap applyColorMapOverride(const PptxColorMap& map, pugi::xml_node root) {
  // Only an overrideClrMapping changes the map; with any other content of clrMapOvr it is returned
  // as it came.
  const pugi::xml_node override = pptx_xml::child(pptx_xml::child(root, "clrMapOvr"), "overrideClrMapping");
  if (!override) return map;
  PptxColorMap out = map;
  setAliases(out, override);
  return out;
}

}  // namespace tivro
