/*
 * Finds elements, attributes, text and numbers in a pugixml tree for the code that reads parts.
 * Element lookups compare names through localName, while attr wants the name exactly as written
 * and relationshipAttr follows a prefix to its namespace declaration. Missing things come back as
 * null nodes, empty lists or nullopt, so lookups can be chained without a test after each step.
 * Returned nodes and string views point into the document, which must outlive them; QString
 * results are copies.
 */
#include "tivro_pptx/src/package/pptx_xml.h"

#include <charconv>
#include <cstring>

namespace tivro::pptx_xml {

// "a:tbl" gives "tbl". A null node has an empty name and so gives an empty view.
std::string_view localName(pugi::xml_node node) {
  std::string_view name = node.name();
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (is(c, local)) return c;
  return {};
}

std::vector<pugi::xml_node> children(pugi::xml_node node, std::string_view local) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (is(c, local)) out.push_back(c);
  return out;
}

// Leaves out text, comments and processing instructions, which pugixml keeps as siblings of the
// elements.
std::vector<pugi::xml_node> childElements(pugi::xml_node node) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) out.push_back(c);
  return out;
}

// Matching elements are entered as well, so a match nested inside another match is also returned.
std::vector<pugi::xml_node> descendants(pugi::xml_node node, std::string_view local) {
  std::vector<pugi::xml_node> out;
  if (!node) return out;
  // Pre-order walk by sibling and parent links: no recursion, no stack.
  pugi::xml_node current = node.first_child();
  while (current) {
    if (is(current, local)) out.push_back(current);
    // For node <n><a><b/></a><c/></n> the walk visits a, then b, climbs back to a, steps to its
    // sibling c, climbs to n and stops.
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current && current != node && !current.next_sibling()) current = current.parent();
    // Reaching `node` again means its subtree is done; going on to its sibling would leave the
    // subtree.
    if (!current || current == node) break;
    current = current.next_sibling();
  }
  return out;
}

// `depth` follows each level of the tree, text nodes included, but `deepest` rises on elements
// alone. In <a><b>x</b></a> the text sits at 3 and the result is 2. A null node gives 0.
int elementDepth(pugi::xml_node node) {
  if (!node) return 0;
  int depth = 1;
  int deepest = 1;
  pugi::xml_node current = node;
  while (true) {
    if (pugi::xml_node first = current.first_child()) {
      current = first;
      ++depth;
    } else {
      // Each step up must lower `depth` again, or the next branch would be measured too deep. The
      // test against `node` comes first so that its own siblings are not visited.
      while (current != node && !current.next_sibling()) {
        current = current.parent();
        --depth;
      }
      if (current == node) break;
      current = current.next_sibling();
    }
    if (current.type() == pugi::node_element) deepest = std::max(deepest, depth);
  }
  return deepest;
}

// Keeps an absent attribute apart from an empty one, a difference that attrText drops.
std::optional<std::string_view> attr(pugi::xml_node node, const char* name) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) return std::nullopt;
  return std::string_view(a.value());
}

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

QString attrText(pugi::xml_node node, const char* name) {
  const auto value = attr(node, name);
  return value ? text(*value) : QString();
}

namespace {

// Searches from the node outwards, so the nearest declaration of a prefix wins, as XML scoping
// demands. The walk ends at the document node, which is not an element.
std::optional<std::string_view> namespaceUri(pugi::xml_node node, std::string_view prefix) {
  std::string declaration = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
    if (const pugi::xml_attribute a = n.attribute(declaration.c_str())) return std::string_view(a.value());
  return std::nullopt;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  // The size test guards the subtraction, which would wrap around for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// In r:embed="rId2" the prefix r is looked up rather than assumed, since a file may bind another
// prefix. Matching the end of the URI accepts both the transitional and the strict Office Open XML
// namespace.
std::optional<QString> relationshipAttr(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    const auto colon = name.find(':');
    // An attribute without a prefix is in no namespace at all.
    if (colon == std::string_view::npos || name.substr(colon + 1) != local) continue;
    const auto uri = namespaceUri(node, name.substr(0, colon));
    if (uri && endsWith(*uri, "/relationships")) return text(a.value());
  }
  return std::nullopt;
}

// Joins text and CDATA pieces in document order; text inside child elements is not included.
QString childText(pugi::xml_node node) {
  QString out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += text(c.value());
  return out;
}

// The grammar is checked by hand first because from_chars would accept "inf" and "nan". Digits are
// counted on both sides of the point together, so "5." and ".5" pass while "." and "-" do not.
std::optional<double> parseNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    // "1e" and "1e+" are refused here; from_chars alone would read the 1 and stop before the e.
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  std::string_view body = s;
  // from_chars does not accept a leading plus sign.
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  // Out-of-range literals come back as an error; they are no usable number either.
  if (result.ec != std::errc() || result.ptr != body.data() + body.size()) return std::nullopt;
  return value;
}

std::optional<long long> parseInteger(std::string_view s) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    // Once the plus is gone, "+-5" would otherwise be read as -5.
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  long long value = 0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end test refuses trailing characters, so "12.0" gives nullopt, as do empty input and
  // values that overflow long long.
  if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace tivro::pptx_xml
