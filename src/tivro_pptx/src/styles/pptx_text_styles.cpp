/*
 * Works out which layout and master shapes a slide placeholder inherits from, and folds the
 * character properties along that chain into one run style. A placeholder's type is normalised and
 * then reduced to one of six classes, and the master is searched by class alone.
 * levelPropertySources gathers paragraph-level elements from general to specific; resolveRunStyle
 * feeds their defaults, then the paragraph's and the run's own properties, into a RunAccumulator,
 * where a later value replaces an earlier one. The order of the steps therefore decides the
 * result. Returned nodes are handles into parsed XML, so the documents must outlive them.
 */
#include "tivro_pptx/src/styles/pptx_text_styles.h"

namespace tivro {

namespace {

QString rawPlaceholderType(pugi::xml_node ph) { return pptx_xml::attrText(ph, "type"); }

// Works on the raw type, so both title spellings are listed. Text outside a placeholder shares
// "otherStyle" with the footer kinds, and a type not named here, such as "subTitle", takes
// "bodyStyle".
const char* masterTextStyleName(pugi::xml_node placeholder) {
  if (!placeholder) return "otherStyle";
  const QString type = rawPlaceholderType(placeholder);
  if (type == QStringLiteral("title") || type == QStringLiteral("ctrTitle")) return "titleStyle";
  if (type == QStringLiteral("dt") || type == QStringLiteral("ftr") || type == QStringLiteral("sldNum") ||
      type == QStringLiteral("hdr"))
    return "otherStyle";
  return "bodyStyle";
}

// Levels count from 0 while element names count from 1, and there are nine of them: level 0 gives
// "lvl1pPr", and 12 is clamped to 8 and gives "lvl9pPr".
std::string levelElementName(int level) {
  return "lvl" + std::to_string(std::clamp(level, 0, 8) + 1) + "pPr";
}

// The run properties collected while walking the style chain; later levels override.
class RunAccumulator {
 public:
  explicit RunAccumulator(const PptxSlideContext& context) : context_(context) {}

  // Takes a defRPr or a run's own properties. Whatever the element leaves out, or gives in a form
  // that cannot be used, keeps the value of the earlier levels.
  void apply(pugi::xml_node element) {
    if (!element) return;
    if (const auto sz = pptx_xml::attr(element, "sz")) {
      const auto value = pptx_xml::parseInteger(*sz);
      // Sizes are in hundredths of a point, so 1800 becomes 18.0. Zero or a negative number does
      // not replace an inherited size.
      if (value && *value > 0) sizePt_ = double(*value) / 100.0;
    }
    applyFlag(element, "b", bold_);
    applyFlag(element, "i", italic_);
    // Unlike bold and italic this is no boolean: each underline kind except "none" counts as
    // underlined.
    if (const auto u = pptx_xml::attr(element, "u")) underline_ = *u != "none";
    if (const pugi::xml_node latin = pptx_xml::child(element, "latin")) {
      // The theme pointer is used unchecked, so the context must carry one;
      // PptxContextLoader::load falls back to the default theme for this. A reference the theme
      // cannot resolve keeps the inherited font.
      if (const auto font = context_.theme->resolveFont(pptx_xml::attrText(latin, "typeface"))) font_ = font;
    }
    if (const pugi::xml_node fill = pptx_xml::child(element, "solidFill")) {
      if (const auto color = resolveColorOrNull(fill, *context_.theme, context_.colorMap)) color_ = color;
    }
  }
  void setColor(quint32 color) { color_ = color; }

  PptxRunStyle style() const {
    // Flags that no level decided become false, while font, size and colour stay empty so that the
    // caller can tell they were never set.
    return {font_, sizePt_, bold_.value_or(false), italic_.value_or(false), underline_.value_or(false), color_};
  }

 private:
  // An explicit "0" has to be stored as false, not skipped, because it switches off a bold that a
  // master or layout switched on.
  static void applyFlag(pugi::xml_node element, const char* name, std::optional<bool>& flag) {
    const auto value = pptx_xml::attr(element, name);
    if (!value) return;
    if (*value == "1" || *value == "true") flag = true;
    else if (*value == "0" || *value == "false") flag = false;
  }

  // Held by reference: the accumulator must not outlive the context it was built with.
  const PptxSlideContext& context_;
  std::optional<QString> font_;
  std::optional<double> sizePt_;
  std::optional<bool> bold_;
  std::optional<bool> italic_;
  std::optional<bool> underline_;
  std::optional<quint32> color_;
};

}  // namespace

pugi::xml_node phOf(pugi::xml_node shape) {
  return pptx_xml::child(pptx_xml::child(pptx_xml::child(shape, "nvSpPr"), "nvPr"), "ph");
}

pugi::xml_node listStyleOf(pugi::xml_node shape) {
  return pptx_xml::child(pptx_xml::child(shape, "txBody"), "lstStyle");
}

std::vector<pugi::xml_node> placeholders(pugi::xml_node root) {
  std::vector<pugi::xml_node> out;
  for (const pugi::xml_node shape : pptx_xml::descendants(root, "sp"))
    if (phOf(shape)) out.push_back(shape);
  return out;
}

// For comparing types only. masterTextStyleName needs the raw type instead.
QString normalisedPlaceholderType(pugi::xml_node ph) {
  if (!pptx_xml::attr(ph, "type")) return QStringLiteral("obj");
  const QString type = rawPlaceholderType(ph);
  return type == QStringLiteral("ctrTitle") ? QStringLiteral("title") : type;
}

// Kinds without a class of their own, such as "obj", "subTitle" or "pic", all count as "body". An
// already reduced class maps to itself.
QString placeholderTypeClass(const QString& type) {
  if (type == QStringLiteral("title") || type == QStringLiteral("ctrTitle")) return QStringLiteral("title");
  for (const char* own : {"dt", "ftr", "sldNum", "hdr"})
    if (type == QLatin1String(own)) return type;
  return QStringLiteral("body");
}

// Prefers the same number within the same class, then the first shape of the same type. The first
// shape of the class is used only after a number clash.
pugi::xml_node layoutPlaceholder(pugi::xml_node layoutRoot, pugi::xml_node slidePlaceholder) {
  if (!layoutRoot) return {};
  const auto idx = pptx_xml::attr(slidePlaceholder, "idx");
  const QString type = normalisedPlaceholderType(slidePlaceholder);
  pugi::xml_node firstTypeMatch, firstClassMatch;
  bool numberOfAnother = false;
  const QString typeClass = placeholderTypeClass(type);
  for (const pugi::xml_node shape : placeholders(layoutRoot)) {
    const pugi::xml_node ph = phOf(shape);
    const QString layoutType = normalisedPlaceholderType(ph);
    const bool sameClass = placeholderTypeClass(layoutType) == typeClass;
    // Numbers are the layout's own: LibreOffice numbers its footers 1 to 3, the number
    // PowerPoint gives the first body. A body never takes a footer's or the title's place.
    if (idx && pptx_xml::attr(ph, "idx") == idx) {
      if (sameClass) return shape;
      numberOfAnother = true;
    }
    if (!firstTypeMatch && layoutType == type) firstTypeMatch = shape;
    if (!firstClassMatch && sameClass) firstClassMatch = shape;
  }
  // A body whose number the layout gave to another kind takes the layout's first body.
  if (!firstTypeMatch && numberOfAnother) return firstClassMatch;
  return firstTypeMatch;
}

// Looks for the class name itself among the master's types, so "subTitle" finds the "body"
// placeholder and "ctrTitle" the "title" one. The first match in document order wins.
pugi::xml_node masterPlaceholder(pugi::xml_node masterRoot, const QString& type) {
  if (!masterRoot) return {};
  const QString typeClass = placeholderTypeClass(type);
  for (const pugi::xml_node shape : placeholders(masterRoot))
    if (normalisedPlaceholderType(phOf(shape)) == typeClass) return shape;
  return {};
}

std::vector<pugi::xml_node> inheritedPlaceholderShapes(const PptxSlideContext& context,
                                                       pugi::xml_node slidePlaceholder) {
  std::vector<pugi::xml_node> out;
  const pugi::xml_node layoutShape = layoutPlaceholder(context.layout, slidePlaceholder);
  const pugi::xml_node typeSource = layoutShape ? phOf(layoutShape) : slidePlaceholder;
  const pugi::xml_node masterShape = masterPlaceholder(context.master, rawPlaceholderType(typeSource));
  // Most specific first, the reverse of levelPropertySources: a caller here takes the first shape
  // that has what it needs.
  if (layoutShape) out.push_back(layoutShape);
  if (masterShape) out.push_back(masterShape);
  return out;
}

std::vector<pugi::xml_node> levelPropertySources(const PptxSlideContext& context, int level,
                                                 pugi::xml_node placeholder, pugi::xml_node shapeListStyle) {
  std::vector<pugi::xml_node> sources;
  sources.push_back(context.defaultTextStyle);
  sources.push_back(pptx_xml::child(pptx_xml::child(context.master, "txStyles"), masterTextStyleName(placeholder)));
  if (placeholder) {
    sources.push_back(listStyleOf(masterPlaceholder(context.master, rawPlaceholderType(placeholder))));
    sources.push_back(listStyleOf(layoutPlaceholder(context.layout, placeholder)));
  }
  // Must stay last, since consumers apply the list in order and the shape's own style has to win.
  sources.push_back(shapeListStyle);

  const std::string levelName = levelElementName(level);
  std::vector<pugi::xml_node> out;
  for (const pugi::xml_node source : sources)
    for (const pugi::xml_node element : pptx_xml::children(source, levelName)) out.push_back(element);
  return out;
}

PptxRunStyle resolveRunStyle(const PptxSlideContext& context, std::optional<quint32> fontRefColor, int level,
                             pugi::xml_node paragraphProperties, pugi::xml_node placeholder,
                             pugi::xml_node runProperties, pugi::xml_node shapeListStyle) {
  RunAccumulator accumulator(context);
  // The shape's list style is left out of this call on purpose: it is applied below, after the
  // font reference colour. That colour thus beats one from the master or layout but loses to one
  // the shape, paragraph or run sets.
  for (const pugi::xml_node element : levelPropertySources(context, level, placeholder))
    accumulator.apply(pptx_xml::child(element, "defRPr"));
  if (fontRefColor) accumulator.setColor(*fontRefColor);
  for (const pugi::xml_node element : pptx_xml::children(shapeListStyle, levelElementName(level))) {
    if (const pugi::xml_node defaults = pptx_xml::child(element, "defRPr")) {
      accumulator.apply(defaults);
      // Only the first level element that has a defRPr counts.
      break;
    }
  }
  accumulator.apply(pptx_xml::child(paragraphProperties, "defRPr"));
  accumulator.apply(runProperties);
  return accumulator.style();
}

}  // namespace tivro
