/*
 * Finds the background of one slide by asking the slide, then its layout, then its master, and
 * stops at the first layer that gives an answer. The resolver turns a layer's bg element into one
 * colour or one picture part, going through the slide's theme and colour map for referenced fills.
 * Between the two functions an empty PptxBackground means "stop here, nothing to paint", while
 * nullopt means "undecided, ask the next layer". Warnings are collected per layer first, so that
 * those of shared layouts and masters can be held back once reported.
 */
#include "tivro_pptx/src/reader/pptx_backgrounds.h"

#include "tivro_pptx/src/reader/pptx_slide_reader.h"

namespace tivro {
namespace {

// partName is the part whose relationships give picture ids their meaning; label starts the text
// of the layer's warnings.
struct BackgroundLayer {
  pugi::xml_node root;
  std::optional<QString> partName;
  QString label;
};

class BackgroundResolver {
 public:
  BackgroundResolver(PptxContextLoader& loader, const PptxSlideContext& context)
      : loader_(loader), context_(context) {}

  std::optional<PptxBackground> fromBg(pugi::xml_node bg, const BackgroundLayer& layer, QList<PptxWarning>& warnings) {
    if (const pugi::xml_node bgPr = pptx_xml::child(bg, "bgPr")) {
      for (pugi::xml_node c = bgPr.first_child(); c; c = c.next_sibling()) {
        if (pptx_xml::is(c, "solidFill") || pptx_xml::is(c, "gradFill") || pptx_xml::is(c, "blipFill") ||
            pptx_xml::is(c, "pattFill") || pptx_xml::is(c, "noFill"))
          return fromFill(c, layer.partName, layer.label, warnings, std::nullopt);
      }
      // A bgPr without a recognised fill leaves the layer undecided, and a bgRef beside it is not
      // looked at.
      return std::nullopt;
    }
    if (const pugi::xml_node bgRef = pptx_xml::child(bg, "bgRef")) {
      const auto idxText = pptx_xml::attr(bgRef, "idx");
      const long long idx = idxText ? pptx_xml::parseInteger(*idxText).value_or(0) : 0;
      // Index 0, which also covers a missing or unreadable idx, ends the search with nothing to
      // paint.
      if (idx == 0) return PptxBackground{};
      const auto placeholderColor = resolveColorOrNull(bgRef, *context_.theme, context_.colorMap);
      const auto& fills = context_.theme->backgroundFills;
      // Theme background fills are numbered from 1001, so idx 1003 picks fills[2]. An index
      // outside the list falls through to the reference's own colour.
      if (idx >= 1001 && idx - 1001 < qint64(fills.size())) {
        // No part name goes along, so a picture fill of the theme yields nullopt here and the
        // reference's colour is used instead.
        if (auto fromTheme = fromFill(fills[size_t(idx - 1001)], std::nullopt, layer.label, warnings, placeholderColor))
          return fromTheme;
      }
      if (placeholderColor) return PptxBackground{.color = placeholderColor};
      return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  std::optional<quint32> color(pugi::xml_node element, std::optional<quint32> placeholderColor) const {
    if (!element) return std::nullopt;
    return resolveColorOrNull(element, *context_.theme, context_.colorMap, placeholderColor);
  }

  std::optional<PptxBackground> fromFill(pugi::xml_node fill, const std::optional<QString>& partName,
                                         const QString& label, QList<PptxWarning>& warnings,
                                         std::optional<quint32> placeholderColor) {
    const std::string_view name = pptx_xml::localName(fill);
    const auto simplified = [&](quint32 value, const char* what) {
      warnings.append({PptxWarningKind::simplified, label + QStringLiteral(" background ") + QLatin1String(what)});
      return PptxBackground{.color = value};
    };
    if (name == "noFill") return PptxBackground{};
    if (name == "solidFill") {
      if (const auto value = color(fill, placeholderColor)) return PptxBackground{.color = value};
      return std::nullopt;
    }
    if (name == "gradFill") {
      if (const auto value = color(firstGradientStop(fill), placeholderColor)) return simplified(*value, "gradient");
      return std::nullopt;
    }
    if (name == "pattFill") {
      if (const auto value = color(pptx_xml::child(fill, "fgClr"), placeholderColor)) return simplified(*value, "pattern");
      return std::nullopt;
    }
    if (name != "blipFill" || !partName) return std::nullopt;
    std::optional<QString> target;
    if (const auto id = pptx_xml::relationshipAttr(pptx_xml::child(fill, "blip"), "embed")) {
      // Relationship ids hold only within the part that contains the fill, hence the lookup by the
      // layer's part name.
      for (const PptxRelationship& relationship : loader_.relationships(*partName))
        if (!relationship.isExternal && relationship.id == *id) target = relationship.target;
    }
    PptxPackage& package = loader_.package();
    if (target && package.has(*target) && isSupportedPicture(*target))
      return PptxBackground{.picture = target, .pictureCrc32 = package.crc32Of(*target)};
    warnings.append({PptxWarningKind::unreadablePicture, label + QStringLiteral(" background")});
    // An unusable picture still ends the search, so a layout's background does not show up in
    // place of the slide's own.
    return PptxBackground{};
  }

  PptxContextLoader& loader_;
  const PptxSlideContext& context_;
};

}  // namespace

std::optional<PptxBackground> resolveBackground(PptxContextLoader& loader, const PptxSlideContext& context,
                                                QSet<QString>& reportedParts, int slideNumber,
                                                QList<PptxWarning>& warnings) {
  const BackgroundLayer layers[] = {
      {context.slide, context.slidePath, QStringLiteral("Slide ") + QString::number(slideNumber)},
      {context.layout, context.layoutPath, QStringLiteral("Slide layout")},
      {context.master, context.masterPath, QStringLiteral("Slide master")},
  };
  BackgroundResolver resolver(loader, context);
  for (int i = 0; i < 3; ++i) {
    const BackgroundLayer& layer = layers[i];
    if (!layer.root) continue;
    const pugi::xml_node bg = pptx_xml::child(pptx_xml::child(layer.root, "cSld"), "bg");
    if (!bg) continue;
    QList<PptxWarning> own;
    const std::optional<PptxBackground> result = resolver.fromBg(bg, layer, own);
    if (i == 0) {
      warnings.append(own);
    } else {
      // A layer without a part name is remembered by its label.
      const QString key = layer.partName.value_or(layer.label);
      if (!reportedParts.contains(key)) {
        reportedParts.insert(key);
        warnings.append(own);
      }
    }
    if (result) {
      // The inner "nothing to paint" becomes nullopt for the caller, who needs no separate case
      // for it.
      if (result->isEmpty()) return std::nullopt;
      return result;
    }
  }
  return std::nullopt;
}

}  // namespace tivro
