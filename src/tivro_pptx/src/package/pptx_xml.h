#pragma once
// Element lookups by local name: DrawingML files use whatever prefixes they like, so names are
// compared without them. Every walk here is iterative; parts can nest deeply.
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace tivro::pptx_xml {

using Document = std::shared_ptr<const pugi::xml_document>;

std::string_view localName(pugi::xml_node node);
inline bool is(pugi::xml_node node, std::string_view local) {
  return node.type() == pugi::node_element && localName(node) == local;
}

// First direct child element with that local name; a null node when there is none.
pugi::xml_node child(pugi::xml_node node, std::string_view local);
std::vector<pugi::xml_node> children(pugi::xml_node node, std::string_view local);
std::vector<pugi::xml_node> childElements(pugi::xml_node node);
// Descendants in document order, the node itself excluded.
std::vector<pugi::xml_node> descendants(pugi::xml_node node, std::string_view local);

// The attribute's value as written, or nullopt when absent.
std::optional<std::string_view> attr(pugi::xml_node node, const char* name);
QString attrText(pugi::xml_node node, const char* name);  // empty when absent
QString text(std::string_view utf8);

// The relationship reference `local` ("id", "embed") in a namespace whose URI, found through
// the xmlns declarations of the node and its ancestors, ends with "/relationships".
std::optional<QString> relationshipAttr(pugi::xml_node node, std::string_view local);

// Text of all `t`-like character data directly below the node.
QString childText(pugi::xml_node node);

// Depth of the deepest element below `node` (the node itself is depth 1).
int elementDepth(pugi::xml_node node);

// Strict decimal numbers: optional sign, digits with an optional fraction, optional exponent.
// "NaN", "inf", hexadecimal and surrounding blanks are refused.
std::optional<double> parseNumber(std::string_view text);
std::optional<long long> parseInteger(std::string_view text);

}  // namespace tivro::pptx_xml
