#pragma once
// Placeholder inheritance (slide -> layout -> master) and the chain of list styles that
// decides a run's character style.
#include "tivro_pptx/src/model/pptx_model.h"
#include "tivro_pptx/src/theme/pptx_slide_context.h"

namespace tivro {

// Every descendant `sp` of `root` that is a placeholder shape, in document order.
std::vector<pugi::xml_node> placeholders(pugi::xml_node root);
// The shape's nvSpPr/nvPr/ph element; null when it is no placeholder.
pugi::xml_node phOf(pugi::xml_node shape);
// The shape's txBody/lstStyle element, or null.
pugi::xml_node listStyleOf(pugi::xml_node shape);

// Placeholder types compared: a missing type counts as "obj", "ctrTitle" as "title".
QString normalisedPlaceholderType(pugi::xml_node ph);
// The master placeholder a type inherits from: "title", "dt", "ftr", "sldNum", "hdr" or "body".
QString placeholderTypeClass(const QString& type);

pugi::xml_node layoutPlaceholder(pugi::xml_node layoutRoot, pugi::xml_node slidePlaceholder);
pugi::xml_node masterPlaceholder(pugi::xml_node masterRoot, const QString& type);

// The layout's matching placeholder shape, then the master's, each only when found.
std::vector<pugi::xml_node> inheritedPlaceholderShapes(const PptxSlideContext& context,
                                                       pugi::xml_node slidePlaceholder);

// Paragraph-level property elements (lvlNpPr) of one level, least specific first: deck
// default, master text style, master placeholder, layout placeholder, the shape's own.
std::vector<pugi::xml_node> levelPropertySources(const PptxSlideContext& context, int level,
                                                 pugi::xml_node placeholder,
                                                 pugi::xml_node shapeListStyle = {});

PptxRunStyle resolveRunStyle(const PptxSlideContext& context, std::optional<quint32> fontRefColor,
                             int level, pugi::xml_node paragraphProperties, pugi::xml_node placeholder,
                             pugi::xml_node runProperties, pugi::xml_node shapeListStyle);

}  // namespace tivro
