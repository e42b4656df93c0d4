/*
 * Reads the shapes, pictures, connectors and text of a slide into a flat list of elements placed
 * in fractions of the slide's size. PptxSlideReader::read puts the master's elements first, then
 * the layout's, then the slide's own, and caches the inherited ones. For each part walked, a
 * SlideWalker goes through the shape tree, carries the accumulated group transform down, and
 * appends elements in document order. Simple outlines become native shapes, other geometry is
 * evaluated into paths, and whatever is simplified or dropped leaves a warning. Placeholders take
 * position and text style from the layout and master through the slide's context.
 */
#include "tivro_pptx/src/reader/pptx_slide_reader.h"

#include "tivro_pptx/src/geometry/drawingml_geometry.h"
#include "tivro_pptx/src/geometry/line_ends.h"
#include "tivro_pptx/src/styles/pptx_text_styles.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace tivro {

using pptx_xml::attr;
using pptx_xml::attrText;
using pptx_xml::child;

// A missing attribute is neither true nor false, so this and pptxIsFalse are not opposites;
// callers pick the one whose "missing" answer fits their default.
bool pptxIsTrue(pugi::xml_node node, const char* name) {
  const auto value = attr(node, name);
  return value && (*value == "1" || *value == "true");
}

bool pptxIsFalse(pugi::xml_node node, const char* name) {
  const auto value = attr(node, name);
  return value && (*value == "0" || *value == "false");
}

// The stop with the smallest position, which need not be written first. A missing position counts
// as 0, and of equal positions the first in the document stays.
pugi::xml_node firstGradientStop(pugi::xml_node gradient) {
  pugi::xml_node best;
  long long bestPos = 0;
  for (pugi::xml_node stop : pptx_xml::descendants(gradient, "gs")) {
    const auto text = attr(stop, "pos");
    const long long pos = text ? pptx_xml::parseInteger(*text).value_or(0) : 0;
    if (!best || pos < bestPos) {
      best = stop;
      bestPos = pos;
    }
  }
  return best;
}

// Letters count without a zero digit, hence the decrement before each division: 26 gives "z", 27
// "aa" and 28 "ab" (27 % 26 is 1 for the b, then 27 / 26 leaves 1 for the a). Zero and negative
// numbers give an empty text.
QString pptxAlpha(long long n) {
  QString out;
  while (n > 0) {
    --n;
    out.prepend(QChar(u'a' + int(n % 26)));
    n /= 26;
  }
  return out;
}

QString pptxRoman(long long n) {
  if (n < 1) return {};
  // Past the largest numeral a list would repeat M thousands of times; decimal stays short.
  if (n > 3999) return QString::number(n);
  // Ordered from large to small with the subtractive pairs included, so taking the largest fitting
  // value each time is enough: 1994 becomes M, CM, XC, IV.
  static const std::pair<int, const char*> table[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                      {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                                      {5, "V"},    {4, "IV"},   {1, "I"}};
  QString out;
  for (const auto& [value, numeral] : table)
    while (n >= value) {
      out += QLatin1String(numeral);
      n -= value;
    }
  return out;
}

// The scheme's start picks the digits and its end the punctuation, so "romanUcParenR" with 4 gives
// "IV) ". Unknown starts fall back to decimal digits and unknown ends to a full stop. The trailing
// blank separates the number from the text.
QString pptxNumbered(const QString& scheme, long long n) {
  QString digits;
  if (scheme.startsWith(QStringLiteral("alphaUc"))) digits = pptxAlpha(n).toUpper();
  else if (scheme.startsWith(QStringLiteral("alphaLc"))) digits = pptxAlpha(n);
  else if (scheme.startsWith(QStringLiteral("romanUc"))) digits = pptxRoman(n);
  else if (scheme.startsWith(QStringLiteral("romanLc"))) digits = pptxRoman(n).toLower();
  else digits = QString::number(n);
  if (scheme.endsWith(QStringLiteral("ParenBoth"))) return u'(' + digits + QStringLiteral(") ");
  if (scheme.endsWith(QStringLiteral("ParenR"))) return digits + QStringLiteral(") ");
  if (scheme.endsWith(QStringLiteral("Plain"))) return digits + u' ';
  return digits + QStringLiteral(". ");
}

std::optional<PptxFrame> PptxFrame::parse(pugi::xml_node xfrm) {
  const pugi::xml_node off = child(xfrm, "off");
  const pugi::xml_node ext = child(xfrm, "ext");
  // A frame needs all four of its numbers; with one missing or unreadable there is none, and
  // callers may look for an inherited one.
  if (!off || !ext) return std::nullopt;
  const auto number = [](pugi::xml_node n, const char* name) -> std::optional<double> {
    const auto text = attr(n, name);
    return text ? pptx_xml::parseNumber(*text) : std::nullopt;
  };
  const auto x = number(off, "x"), y = number(off, "y"), cx = number(ext, "cx"), cy = number(ext, "cy");
  if (!x || !y || !cx || !cy) return std::nullopt;
  PptxFrame frame{.x = *x, .y = *y, .cx = *cx, .cy = *cy};
  const auto rot = number(xfrm, "rot");
  // Angles are stored in 60000ths of a degree and fmod keeps the sign: -5400000 is -90 degrees and
  // ends up as 270.
  double degrees = std::fmod(rot.value_or(0) / 60000.0, 360.0);
  if (degrees < 0) degrees += 360.0;
  // Adding 360 to a tiny negative angle can round to exactly 360, which would leave the range from
  // 0 up to but not including 360.
  if (degrees >= 360.0) degrees = 0;
  frame.rotation = degrees;
  frame.flipH = pptxIsTrue(xfrm, "flipH");
  frame.flipV = pptxIsTrue(xfrm, "flipV");
  return frame;
}

// Builds the transform for a group's children: it maps the child coordinate box (chOff, chExt)
// onto the group's frame, then applies this outer transform. With an identity outside, frame x 100
// and width 200, chOff 10 and chExt 100, the scale is 2 and the offset 80, so a child at 10 lands
// on 100.
PptxXform PptxXform::into(const PptxFrame& frame, pugi::xml_node xfrm) const {
  const auto value = [](pugi::xml_node n, const char* name) {
    const auto text = attr(n, name);
    return text ? pptx_xml::parseNumber(*text).value_or(0) : 0.0;
  };
  const pugi::xml_node chOff = child(xfrm, "chOff");
  const pugi::xml_node chExt = child(xfrm, "chExt");
  const double chOffX = value(chOff, "x"), chOffY = value(chOff, "y");
  const double chExtX = value(chExt, "cx"), chExtY = value(chExt, "cy");
  // A missing or zero child extent would divide by zero; the scale stays 1 instead.
  const double fx = chExtX == 0 ? 1.0 : frame.cx / chExtX;
  const double fy = chExtY == 0 ? 1.0 : frame.cy / chExtY;
  return {.scaleX = scaleX * fx,
          .scaleY = scaleY * fy,
          .offsetX = scaleX * (frame.x - chOffX * fx) + offsetX,
          .offsetY = scaleY * (frame.y - chOffY * fy) + offsetY};
}

namespace {

// The three outcomes for a geometry: a kind the deck model has itself, a definition to be
// evaluated into paths, or one that could not be understood and is kept by name for the warning.
struct NativeGeometry {
  PptxShapeKind kind;
};
struct DrawnGeometry {
  QString kind;
  GeomDef definition;
  QHash<QString, double> adjustments;
};
struct BrokenGeometry {
  QString kind;
};
using WalkGeometry = std::variant<NativeGeometry, DrawnGeometry, BrokenGeometry>;

// Follows the names downwards and gives a null node as soon as one is missing, so callers can test
// the end result alone.
pugi::xml_node pathOf(pugi::xml_node node, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (!node) return {};
    node = child(node, name);
  }
  return node;
}

// The order of the children decides, not the order of the names.
pugi::xml_node firstChildNamed(pugi::xml_node parent, std::initializer_list<std::string_view> names) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view local = pptx_xml::localName(c);
    for (std::string_view name : names)
      if (local == name) return c;
  }
  return {};
}

// Text and comment nodes do not count, so an element holding just white space is treated as empty.
bool hasChildElement(pugi::xml_node node) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return true;
  return false;
}

QString innerTextOfRun(pugi::xml_node run) {
  QString out;
  for (pugi::xml_node t : pptx_xml::children(run, "t")) out += pptx_xml::childText(t);
  return out;
}

// Walks the shape tree of one part and is used for one walk. Slides are walked with placeholders
// allowed; layouts and masters without, because their placeholders serve as templates for the
// slide and are not content themselves.
class SlideWalker {
 public:
  SlideWalker(PptxSlideReader& reader, const PptxSlideContext& context, QString partName, QString label,
              QList<PptxWarning>& warnings, bool allowPlaceholders)
      : reader_(reader), context_(context), partName_(std::move(partName)), label_(std::move(label)),
        warnings_(warnings), allowPlaceholders_(allowPlaceholders) {}

  QList<PptxElementPtr> walkTree(pugi::xml_node root) {
    children(pathOf(root, {"cSld", "spTree"}), PptxXform{}, 0);
    return elements_;
  }

 private:
  QString detail(const QString& text) const { return text.isEmpty() ? label_ : label_ + u' ' + text; }
  void warn(PptxWarningKind kind, const QString& text = {}) { warnings_.append({kind, detail(text)}); }

  void children(pugi::xml_node parent, const PptxXform& xform, int depth) {
    // Groups and AlternateContent both add a level. The cut-off bounds the recursion, and the flag
    // keeps the warning to one per walk however many branches are cut.
    if (depth > PptxSlideReader::kMaxNesting) {
      if (!nestingWarned_) warn(PptxWarningKind::simplified, QStringLiteral("deeply nested group"));
      nestingWarned_ = true;
      return;
    }
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const std::string_view name = pptx_xml::localName(c);
      if (name == "sp") shape(c, xform);
      else if (name == "pic") picture(c, xform);
      else if (name == "grpSp") group(c, xform, depth);
      else if (name == "graphicFrame") graphicFrame(c);
      else if (name == "cxnSp") connector(c, xform);
      else if (name == "AlternateContent") {
        // The alternatives describe the same content, so one branch is walked: the first Choice,
        // or the Fallback when there is no Choice. Walking both would import it twice.
        pugi::xml_node branch = child(c, "Choice");
        if (!branch) branch = child(c, "Fallback");
        if (branch) children(branch, xform, depth + 1);
      }
    }
  }

  static bool hidden(pugi::xml_node element) {
    // The first child element is the wrapper of the non-visual properties, whose name differs
    // between shapes, pictures and groups; going by position serves them all.
    pugi::xml_node first = element.first_child();
    while (first && first.type() != pugi::node_element) first = first.next_sibling();
    return pptxIsTrue(child(first, "cNvPr"), "hidden");
  }

  // Applies the group transform in EMU, then divides by the slide's size: x 914400 on a slide
  // 9144000 wide becomes 0.1.
  PptxRect rect(const PptxFrame& frame, const PptxXform& xform) const {
    return {(frame.x * xform.scaleX + xform.offsetX) / reader_.slideWidthEmu(),
            (frame.y * xform.scaleY + xform.offsetY) / reader_.slideHeightEmu(),
            frame.cx * xform.scaleX / reader_.slideWidthEmu(), frame.cy * xform.scaleY / reader_.slideHeightEmu()};
  }

  std::optional<PptxFrame> frameOf(pugi::xml_node spPr, pugi::xml_node placeholder) const {
    // The element's own frame wins; a placeholder without one takes the first readable frame among
    // the shapes it inherits from.
    if (auto frame = PptxFrame::parse(child(spPr, "xfrm"))) return frame;
    if (!placeholder) return std::nullopt;
    for (pugi::xml_node inheritedShape : inheritedPlaceholderShapes(context_, placeholder))
      if (auto frame = PptxFrame::parse(pathOf(inheritedShape, {"spPr", "xfrm"}))) return frame;
    return std::nullopt;
  }

  void group(pugi::xml_node element, const PptxXform& xform, int depth) {
    if (hidden(element)) return;
    const pugi::xml_node xfrm = pathOf(element, {"grpSpPr", "xfrm"});
    const auto frame = PptxFrame::parse(xfrm);
    // The group's turn or flip is reported but not applied: the children get its offset and scale
    // alone.
    if (frame && (frame->rotation != 0 || frame->flipH || frame->flipV))
      warn(PptxWarningKind::simplified, QStringLiteral("rotated group"));
    // A group without a readable frame passes the outer transform on unchanged, so its children
    // are still imported.
    children(element, frame ? xform.into(*frame, xfrm) : xform, depth + 1);
  }

  void graphicFrame(pugi::xml_node element) {
    if (hidden(element)) return;
    // Nothing is imported from a graphic frame; its content type merely selects the warning.
    const QString uri = attrText(pathOf(element, {"graphic", "graphicData"}), "uri");
    if (uri.contains(QStringLiteral("diagram"))) warn(PptxWarningKind::smartArt);
    else if (uri.contains(QStringLiteral("chart"))) warn(PptxWarningKind::chart);
    else if (uri.endsWith(QStringLiteral("/table"))) warn(PptxWarningKind::table);
    else warn(PptxWarningKind::embeddedObject);
  }

  // ---- colours, fills and outlines

  std::optional<quint32> color(pugi::xml_node element) const {
    if (!element) return std::nullopt;
    return resolveColorOrNull(element, *context_.theme, context_.colorMap);
  }

  std::optional<quint32> fill(pugi::xml_node spPr, pugi::xml_node style) {
    // A fill written on the shape decides alone, even when its colour cannot be resolved. The
    // style's reference is considered when the shape names no fill at all.
    const pugi::xml_node decider = firstChildNamed(spPr, {"solidFill", "gradFill", "pattFill", "blipFill", "noFill"});
    if (decider) {
      const std::string_view name = pptx_xml::localName(decider);
      if (name == "solidFill") return color(decider);
      if (name == "gradFill") {
        const auto value = color(firstGradientStop(decider));
        if (value) warn(PptxWarningKind::simplified, QStringLiteral("shape gradient"));
        return value;
      }
      if (name == "pattFill") {
        const auto value = color(child(decider, "fgClr"));
        if (value) warn(PptxWarningKind::patternFill, QStringLiteral("shape pattern"));
        return value;
      }
      if (name == "blipFill") warn(PptxWarningKind::pictureFill, QStringLiteral("shape picture fill"));
      return std::nullopt;
    }
    const pugi::xml_node fillRef = child(style, "fillRef");
    if (!fillRef) return std::nullopt;
    const auto idx = attr(fillRef, "idx");
    // Index 0 stands for no fill. For other indexes the reference's own colour is taken, not the
    // theme's fill of that number.
    if (!idx || pptx_xml::parseInteger(*idx).value_or(0) == 0) return std::nullopt;
    return color(fillRef);
  }

  // Outline colour and width in points; no colour means no outline, whatever the width says.
  // Unlike fill, it reports nothing.
  std::pair<std::optional<quint32>, double> stroke(pugi::xml_node spPr, pugi::xml_node style) const {
    const pugi::xml_node ln = child(spPr, "ln");
    std::optional<double> width;
    // Widths are stored in EMU, 12700 to the point, so 19050 is 1.5 pt.
    if (const auto w = attr(ln, "w"))
      if (const auto value = pptx_xml::parseInteger(*w)) width = double(*value) / 12700.0;
    std::optional<quint32> outline;
    const pugi::xml_node decider = firstChildNamed(ln, {"solidFill", "gradFill", "pattFill", "blipFill", "noFill"});
    if (decider) {
      const std::string_view name = pptx_xml::localName(decider);
      if (name == "solidFill") outline = color(decider);
      else if (name == "gradFill") outline = color(firstGradientStop(decider));
    } else if (const pugi::xml_node lnRef = child(style, "lnRef")) {
      const auto idxText = attr(lnRef, "idx");
      const long long idx = idxText ? pptx_xml::parseInteger(*idxText).value_or(0) : 0;
      if (idx >= 1) {
        outline = color(lnRef);
        // A width written on the line wins; otherwise the index stands for 0.75, 1.5 or, from 3
        // upwards, 2.25 pt.
        if (!width) width = idx == 1 ? 0.75 : idx == 2 ? 1.5 : 2.25;
      }
    }
    return {outline, width.value_or(0.75)};
  }

  // The corner radius as a fraction, from the "adj" guide in 100000ths: "val 25000" gives 0.25.
  // Values are held between 0 and 0.5, and without a usable guide the default applies.
  static double corner(pugi::xml_node spPr) {
    static const QRegularExpression valPattern(QStringLiteral("val\\s+(-?\\d+)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    for (pugi::xml_node gd : pptx_xml::children(pathOf(spPr, {"prstGeom", "avLst"}), "gd")) {
      if (attrText(gd, "name") != QStringLiteral("adj")) continue;
      const QRegularExpressionMatch match = valPattern.match(attrText(gd, "fmla"));
      if (!match.hasMatch()) continue;
      bool ok = false;
      const double value = match.captured(1).toDouble(&ok);
      if (ok) return std::clamp(value / 100000.0, 0.0, 0.5);
    }
    return 0.16667;
  }

  // ---- geometry

  static QHash<QString, double> adjust(pugi::xml_node prstGeom) {
    // Accepts plain "val" formulas with a single token. Guides that hold anything else, or a
    // number that is not finite, are left out, so no adjustment is passed on for them.
    static const QRegularExpression whole(QStringLiteral("^\\s*val\\s+(\\S+)\\s*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QHash<QString, double> out;
    for (pugi::xml_node gd : pptx_xml::children(child(prstGeom, "avLst"), "gd")) {
      const auto name = attr(gd, "name");
      if (!name) continue;
      const QRegularExpressionMatch match = whole.match(attrText(gd, "fmla"));
      if (!match.hasMatch()) continue;
      const QByteArray token = match.captured(1).toUtf8();
      const auto value = pptx_xml::parseNumber(std::string_view(token.constData(), size_t(token.size())));
      if (value && std::isfinite(*value)) out.insert(pptx_xml::text(*name), *value);
    }
    return out;
  }

  // Nullopt means the element names no geometry. missingIsRectangle turns a missing preset into a
  // rectangle, and kindOverride both renames the result and switches off the native kinds, so a
  // caller passing it gets a drawn or a broken geometry.
  static std::optional<WalkGeometry> geometry(pugi::xml_node spPr, bool missingIsRectangle,
                                              const std::optional<QString>& kindOverride) {
    if (const pugi::xml_node custGeom = child(spPr, "custGeom")) {
      const QString kind = kindOverride.value_or(QStringLiteral("freeform"));
      try {
        auto definition = parseCustGeom(custGeom);
        if (!definition) return std::nullopt;
        return WalkGeometry(DrawnGeometry{kind, std::move(*definition), {}});
      } catch (const GeometryException&) {
        // A malformed path is turned into a value here, so one bad shape costs a warning and not
        // the whole slide.
        return WalkGeometry(BrokenGeometry{kind});
      }
    }
    const pugi::xml_node prstGeom = child(spPr, "prstGeom");
    const auto prst = attr(prstGeom, "prst");
    if (!prst) {
      if (missingIsRectangle) return WalkGeometry(NativeGeometry{PptxShapeKind::rectangle});
      return std::nullopt;
    }
    const QString name = pptx_xml::text(*prst);
    if (!kindOverride) {
      if (name == QStringLiteral("rect")) return WalkGeometry(NativeGeometry{PptxShapeKind::rectangle});
      if (name == QStringLiteral("roundRect")) return WalkGeometry(NativeGeometry{PptxShapeKind::roundedRectangle});
      if (name == QStringLiteral("ellipse")) return WalkGeometry(NativeGeometry{PptxShapeKind::ellipse});
    }
    const auto& presets = presetGeometries();
    const auto it = presets.constFind(name);
    const QString kind = kindOverride.value_or(name);
    // Presets without a known definition are reported by the caller under their own name.
    if (it == presets.constEnd()) return WalkGeometry(BrokenGeometry{kind});
    return WalkGeometry(DrawnGeometry{kind, *it, adjust(prstGeom)});
  }

  void drawing(const DrawnGeometry& geometry, pugi::xml_node spPr, pugi::xml_node style, const PptxFrame& frame,
               const PptxXform& xform) {
    // The size includes the scale of the surrounding groups, so guides and paths are worked out
    // for the size on the slide and are not stretched afterwards.
    const double w = frame.cx * xform.scaleX;
    const double h = frame.cy * xform.scaleY;
    std::vector<ResolvedPath> paths;
    try {
      paths = evaluateGeometry(geometry.definition, geometry.adjustments, reader_.budget(), w, h);
    } catch (const GeometryException&) {
      warn(PptxWarningKind::unsupportedShape, geometry.kind);
      return;
    }
    // fill and the dash check add warnings before it is certain that something will be drawn.
    // Cutting the list back to this length removes them when the shape turns out invisible;
    // nothing else appends to the list in between.
    const qsizetype warningsBefore = warnings_.size();
    const auto takeBack = [&] { warnings_.resize(warningsBefore); };
    const std::optional<quint32> fillColor = fill(spPr, style);
    auto [strokeColor, widthPt] = stroke(spPr, style);
    if (!(widthPt > 0)) widthPt = 0.75;
    // A colour alone is not enough: at least one path has to accept a fill, and likewise a stroke,
    // or there is nothing to show.
    const bool showsFill = fillColor && std::any_of(paths.begin(), paths.end(), [](const auto& p) { return p.fill; });
    const bool showsStroke =
        strokeColor && std::any_of(paths.begin(), paths.end(), [](const auto& p) { return p.stroke; });
    if (!showsFill && !showsStroke) return takeBack();

    const pugi::xml_node ln = child(spPr, "ln");
    if (strokeColor) {
      const pugi::xml_node prstDash = child(ln, "prstDash");
      const auto dash = attr(prstDash, "val");
      if ((prstDash && dash && *dash != "solid") || (!prstDash && child(ln, "custDash")))
        warn(PptxWarningKind::simplified, QStringLiteral("dashed outline"));
    }
    // Flips are worked into the points, as the resulting drawing has no flip of its own. This
    // comes before the line ends and the margin, because the mirror axis is that of the bare w by
    // h box.
    if (frame.flipH || frame.flipV) {
      const bool flipH = frame.flipH, flipV = frame.flipV;
      for (ResolvedPath& path : paths)
        path = mapPath(path, [=](double x, double y) { return std::pair{flipH ? w - x : x, flipV ? h - y : y}; });
    }
    const double strokeEmu = strokeColor ? 12700.0 * widthPt : 0.0;
    // Room on each side for the outline that reaches over the edge: a 1 pt line gets 25400 EMU.
    // Line ends may ask for more.
    double margin = 2 * strokeEmu;
    std::optional<PptxLineEnd> head, tail;
    if (strokeColor) {
      // The paths are handed to ends while both line ends are added and taken back afterwards;
      // extent is read after both, so the margin covers the larger one.
      LineEnds ends(std::move(paths), strokeEmu);
      head = ends.add(child(ln, "headEnd"), true);
      tail = ends.add(child(ln, "tailEnd"), false);
      margin = std::max(margin, ends.extent);
      paths = std::move(ends.paths);
    }
    // A level line has height 0 and gets its box from the margin alone: at 1 pt that is 50800 EMU.
    // Without a margin such a box would be empty, and the drawing is dropped.
    if (!(w + 2 * margin > 0) || !(h + 2 * margin > 0)) return takeBack();
    if (margin > 0) {
      // Moves everything inward by the margin. The rect below starts the same margin further out,
      // so the geometry keeps its place on the slide.
      const auto shift = [margin](double x, double y) { return std::pair{x + margin, y + margin}; };
      for (ResolvedPath& path : paths) path = mapPath(path, shift);
      if (head) head->path = mapPath(head->path, shift);
      if (tail) tail->path = mapPath(tail->path, shift);
    }
    const double sw = reader_.slideWidthEmu(), sh = reader_.slideHeightEmu();
    PptxDrawingData data{
        .kind = geometry.kind,
        .label = detail(geometry.kind),
        .paths = std::move(paths),
        .fill = fillColor,
        .stroke = strokeColor,
        .strokeWidthPt = strokeColor ? widthPt : 0.0,
        .head = std::move(head),
        .tail = std::move(tail),
        .boxWidthEmu = w + 2 * margin,
        .boxHeightEmu = h + 2 * margin,
        .rect = {(frame.x * xform.scaleX + xform.offsetX - margin) / sw,
                 (frame.y * xform.scaleY + xform.offsetY - margin) / sh, (w + 2 * margin) / sw, (h + 2 * margin) / sh},
        .rotation = frame.rotation,
    };
    elements_.append(std::make_shared<const PptxDrawing>(std::move(data)));
    warn(PptxWarningKind::drawnAsPicture, geometry.kind);
  }

  // ---- shapes, connectors, pictures

  void shape(pugi::xml_node element, const PptxXform& xform) {
    if (hidden(element)) return;
    const pugi::xml_node placeholder = pathOf(element, {"nvSpPr", "nvPr", "ph"});
    if (placeholder) {
      if (!allowPlaceholders_) return;
      // Date, footer, slide number and header placeholders are left out of the import, even when
      // they hold text.
      const QString type = attrText(placeholder, "type");
      if (type == QStringLiteral("dt") || type == QStringLiteral("ftr") || type == QStringLiteral("sldNum") ||
          type == QStringLiteral("hdr"))
        return;
    }
    const pugi::xml_node spPr = child(element, "spPr");
    // A placeholder often names no geometry; taking it as a rectangle lets its fill and outline
    // appear.
    const auto geom = geometry(spPr, bool(placeholder), std::nullopt);
    // The outline is lost but the walk goes on, so the text of such a shape is still imported.
    if (geom)
      if (const auto* broken = std::get_if<BrokenGeometry>(&*geom)) warn(PptxWarningKind::unsupportedShape, broken->kind);
    const auto frame = frameOf(spPr, placeholder);
    if (!frame) return;
    const bool drawn = geom && std::holds_alternative<DrawnGeometry>(*geom);
    // Drawn geometry carries the flip in its points; a native shape has no place for it, so it is
    // reported.
    if ((frame->flipH || frame->flipV) && !drawn) warn(PptxWarningKind::simplified, QStringLiteral("flipped shape"));
    const PptxRect box = rect(*frame, xform);
    const pugi::xml_node style = child(element, "style");
    if (drawn) {
      // The outline is appended before the text, which puts the text after its own shape in the
      // list.
      drawing(std::get<DrawnGeometry>(*geom), spPr, style, *frame, xform);
    } else if (geom && std::holds_alternative<NativeGeometry>(*geom)) {
      const std::optional<quint32> fillColor = fill(spPr, style);
      const auto [strokeColor, width] = stroke(spPr, style);
      if (fillColor || strokeColor)
        elements_.append(std::make_shared<const PptxShape>(box, frame->rotation, std::get<NativeGeometry>(*geom).kind,
                                                           fillColor, strokeColor, strokeColor ? width : 0.0,
                                                           corner(spPr)));
    }
    if (auto textBox = text(element, placeholder, box, color(child(style, "fontRef")), frame->rotation))
      elements_.append(std::move(textBox));
  }

  void connector(pugi::xml_node element, const PptxXform& xform) {
    if (hidden(element)) return;
    const pugi::xml_node spPr = child(element, "spPr");
    // The override keeps the geometry from becoming a native shape, so the std::get below meets a
    // drawn one. Without any geometry the connector is skipped silently.
    const auto geom = geometry(spPr, false, QStringLiteral("line"));
    if (!geom) return;
    if (std::holds_alternative<BrokenGeometry>(*geom)) {
      warn(PptxWarningKind::unsupportedShape, QStringLiteral("line"));
      return;
    }
    const auto frame = PptxFrame::parse(child(spPr, "xfrm"));
    if (frame && std::holds_alternative<DrawnGeometry>(*geom))
      drawing(std::get<DrawnGeometry>(*geom), spPr, child(element, "style"), *frame, xform);
  }

  std::optional<QString> embeddedEntry(pugi::xml_node blip) {
    if (!blip) return std::nullopt;
    const auto id = pptx_xml::relationshipAttr(blip, "embed");
    if (!id) return std::nullopt;
    // Ids are looked up in the part being walked: the same id in a layout and in a slide can name
    // different files.
    const auto& relationships = reader_.relationshipsOf(partName_);
    const auto it = relationships.constFind(*id);
    if (it == relationships.constEnd()) return std::nullopt;
    return it->target;
  }

  void picture(pugi::xml_node element, const PptxXform& xform) {
    if (hidden(element)) return;
    const pugi::xml_node nvPr = pathOf(element, {"nvPicPr", "nvPr"});
    // Looked for before the image, so the still picture that stands for a film or sound is not
    // imported as an ordinary picture.
    for (const char* media : {"videoFile", "audioFile", "wavAudioFile", "quickTimeFile", "media"}) {
      if (!pptx_xml::descendants(nvPr, media).empty()) {
        warn(PptxWarningKind::media);
        return;
      }
    }
    const pugi::xml_node placeholder = child(nvPr, "ph");
    if (placeholder && !allowPlaceholders_) return;
    const pugi::xml_node blipFill = child(element, "blipFill");
    const pugi::xml_node blip = child(blipFill, "blip");
    const auto entry = embeddedEntry(blip);
    PptxPackage& package = reader_.package();
    if (!entry || !package.has(*entry) || !isSupportedPicture(*entry)) {
      warn(PptxWarningKind::unreadablePicture);
      return;
    }
    const pugi::xml_node spPr = child(element, "spPr");
    const auto frame = frameOf(spPr, placeholder);
    if (!frame) return;
    if (frame->flipH || frame->flipV) warn(PptxWarningKind::simplified, QStringLiteral("flipped picture"));
    const pugi::xml_node srcRect = child(blipFill, "srcRect");
    const auto fraction = [](pugi::xml_node n, const char* name) {
      const auto text = attr(n, name);
      const auto value = text ? pptx_xml::parseInteger(*text) : std::nullopt;
      // Crop edges are in 100000ths, so 25000 cuts a quarter. Negative values, which would extend
      // the picture, become 0.
      return value ? std::clamp(double(*value) / 100000.0, 0.0, 1.0) : 0.0;
    };
    PptxCrop crop{fraction(srcRect, "l"), fraction(srcRect, "t"), fraction(srcRect, "r"), fraction(srcRect, "b")};
    // Keeps at least a twentieth of the picture in each direction while preserving the proportion
    // of the two cuts: 0.6 and 0.6 are scaled by 0.95 / 1.2 to 0.475 each.
    if (crop.left + crop.right > 0.95) {
      const double f = 0.95 / (crop.left + crop.right);
      crop.left *= f;
      crop.right *= f;
    }
    if (crop.top + crop.bottom > 0.95) {
      const double f = 0.95 / (crop.top + crop.bottom);
      crop.top *= f;
      crop.bottom *= f;
    }
    double opacity = 1;
    if (const auto amt = attr(child(blip, "alphaModFix"), "amt"))
      if (const auto value = pptx_xml::parseInteger(*amt)) opacity = std::clamp(double(*value) / 100000.0, 0.0, 1.0);
    const PptxRect box = rect(*frame, xform);
    elements_.append(std::make_shared<const PptxPicture>(box, frame->rotation, opacity, *entry,
                                                         package.crc32Of(*entry).value_or(0), crop));
    // A picture cut to another shape is shown whole; its outline follows the shape's edge.
    PptxShapeKind outlineKind = PptxShapeKind::rectangle;
    const QString prst = attrText(child(spPr, "prstGeom"), "prst");
    if (prst == QStringLiteral("ellipse")) outlineKind = PptxShapeKind::ellipse;
    else if (prst == QStringLiteral("roundRect")) outlineKind = PptxShapeKind::roundedRectangle;
    // A preset other than a plain rectangle, or a custom path, is reported because the cut itself
    // is not carried over.
    if (child(spPr, "custGeom") || (!prst.isEmpty() && prst != QStringLiteral("rect")))
      warn(PptxWarningKind::pictureShape, prst.isEmpty() ? QStringLiteral("custom") : prst);
    const auto [outline, width] = stroke(spPr, child(element, "style"));
    if (outline) {
      // A shape's outline is drawn inside its box; a picture's goes round it, its whole width
      // outside, so the picture stays whole (LibreOffice's pages show it so).
      const double dx = width * 12700.0 / reader_.slideWidthEmu(), dy = width * 12700.0 / reader_.slideHeightEmu();
      const PptxRect around{box.x - dx, box.y - dy, box.w + 2 * dx, box.h + 2 * dy};
      elements_.append(std::make_shared<const PptxShape>(around, frame->rotation, outlineKind, std::nullopt, outline, width,
                                                         corner(spPr)));
    }
  }

  // ---- text

  std::shared_ptr<const PptxText> text(pugi::xml_node shapeElement, pugi::xml_node placeholder, const PptxRect& box,
                                       std::optional<quint32> fontRefColor, double rotation) {
    // Joins the paragraphs into one text with a single style, alignment and line spacing for the
    // whole box. Returns null when there is no text body or no visible run.
    const pugi::xml_node txBody = child(shapeElement, "txBody");
    if (!txBody) return nullptr;
    const pugi::xml_node listStyle = child(txBody, "lstStyle");
    // Characters per style in order of first appearance, with countIndex giving a style's place in
    // the list. The fixed order makes the choice repeatable when two styles tie.
    QList<std::pair<PptxRunStyle, qint64>> counts;
    QHash<PptxRunStyle, qsizetype> countIndex;
    // The last number used per level, kept across the paragraphs of this text box.
    std::map<int, long long> numbering;
    QStringList lines;
    std::optional<PptxAlign> align;
    std::optional<double> lineSpacing;
    bool firstNonEmpty = true;
    for (pugi::xml_node p : pptx_xml::children(txBody, "p")) {
      const pugi::xml_node pPr = child(p, "pPr");
      int level = 0;
      if (const auto lvl = attr(pPr, "lvl")) level = int(std::clamp(pptx_xml::parseInteger(*lvl).value_or(0), 0LL, 8LL));
      QString buffer;
      for (pugi::xml_node c = p.first_child(); c; c = c.next_sibling()) {
        if (pptx_xml::is(c, "r") || pptx_xml::is(c, "fld")) {
          const QString runText = innerTextOfRun(c);
          buffer += runText;
          // Runs of blanks stay in the text but have no say in which style wins.
          if (!runText.trimmed().isEmpty()) {
            const PptxRunStyle style =
                resolveRunStyle(context_, fontRefColor, level, pPr, placeholder, child(c, "rPr"), listStyle);
            const auto it = countIndex.constFind(style);
            if (it == countIndex.constEnd()) {
              countIndex.insert(style, counts.size());
              counts.append({style, runText.size()});
            } else {
              counts[*it].second += runText.size();
            }
          }
        } else if (pptx_xml::is(c, "br")) {
          buffer += u'\n';
        }
      }
      // Ordered so that later sources are more specific. The helpers read from the back, so the
      // paragraph's own properties, added last, win.
      std::vector<pugi::xml_node> sources = levelPropertySources(context_, level, placeholder, listStyle);
      if (pPr) sources.push_back(pPr);
      // A blank paragraph keeps its line but gets no bullet and leaves the numbering alone, so a
      // list counts on after it.
      if (buffer.trimmed().isEmpty()) {
        lines.append(QString());
        continue;
      }
      // The first paragraph with visible text sets alignment and line spacing for the whole box.
      if (firstNonEmpty) {
        align = alignOf(sources);
        lineSpacing = lineSpacingOf(sources);
        firstNonEmpty = false;
      }
      lines.append(bullet(sources, level, numbering) + buffer);
    }
    if (counts.isEmpty()) return nullptr;
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (counts.size() > 1) warn(PptxWarningKind::mixedStyles, QStringLiteral("text box"));
    // The style with the most characters wins; max_element keeps the first of equals, so a tie
    // goes to the style seen first.
    const auto dominant = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    return std::make_shared<const PptxText>(box, rotation, lines.join(u'\n'), dominant->first,
                                            align.value_or(PptxAlign::left), lineSpacing, shrinks(txBody, placeholder));
  }

  // Returns the text to put before the paragraph and updates numbering, so it has to be called
  // once per visible paragraph, in document order.
  static QString bullet(const std::vector<pugi::xml_node>& sources, int level, std::map<int, long long>& numbering) {
    pugi::xml_node bulletElement;
    // The most specific source that names a bullet decides. buNone is in the list so that it can
    // switch off an inherited bullet.
    for (auto it = sources.rbegin(); it != sources.rend() && !bulletElement; ++it)
      bulletElement = firstChildNamed(*it, {"buNone", "buChar", "buAutoNum", "buBlip"});
    if (bulletElement && pptx_xml::is(bulletElement, "buAutoNum")) {
      // Forgets deeper levels, so a sublist starts afresh under each new item: after 1, 1, 2 at
      // levels 0, 1, 1, the next item at level 0 is 2, and a level 1 item below it begins again.
      numbering.erase(numbering.upper_bound(level), numbering.end());
      long long number = 1;
      if (const auto found = numbering.find(level); found != numbering.end()) {
        // A running count takes precedence, so startAt matters for the first item of a list and
        // not for those after it.
        number = found->second + 1;
      } else if (const auto startAt = attr(bulletElement, "startAt")) {
        // Clamped so counting on never overflows.
        number = std::clamp(pptx_xml::parseInteger(*startAt).value_or(1), -2147483648LL, 2147483647LL);
      }
      numbering[level] = number;
      return pptxNumbered(attrText(bulletElement, "type"), number);
    }
    // A paragraph without a number ends the count at its own level and below, while shallower
    // levels count on: a plain sub-item does not restart the list around it.
    numbering.erase(numbering.lower_bound(level), numbering.end());
    if (bulletElement && (pptx_xml::is(bulletElement, "buChar") || pptx_xml::is(bulletElement, "buBlip")))
      return QStringLiteral("\u2022 ");
    return {};
  }

  static PptxAlign alignOf(const std::vector<pugi::xml_node>& sources) {
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
      const auto algn = attr(*it, "algn");
      if (!algn) continue;
      if (*algn == "ctr") return PptxAlign::center;
      if (*algn == "r") return PptxAlign::right;
      if (*algn == "just" || *algn == "dist" || *algn == "justLow" || *algn == "thaiDist") return PptxAlign::justify;
      // An unknown value also ends the search, so it hides what a less specific source says.
      return PptxAlign::left;
    }
    return PptxAlign::left;
  }

  static std::optional<double> lineSpacingOf(const std::vector<pugi::xml_node>& sources) {
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
      const pugi::xml_node lnSpc = child(*it, "lnSpc");
      if (!lnSpc) continue;
      const auto val = attr(child(lnSpc, "spcPct"), "val");
      const auto value = val ? pptx_xml::parseInteger(*val) : std::nullopt;
      // The nearest lnSpc decides even when it holds no usable percentage, as with spacing given
      // in points; the inherited percentage must not take its place. 90000 becomes 0.9.
      if (!value) return std::nullopt;
      return double(*value) / 100000.0;
    }
    return std::nullopt;
  }

  bool shrinks(pugi::xml_node txBody, pugi::xml_node placeholder) const {
    // The shape's own bodyPr comes first, then the inherited ones; the first that states an
    // autofit mode decides, and without one the text does not shrink.
    std::vector<pugi::xml_node> candidates{child(txBody, "bodyPr")};
    if (placeholder)
      for (pugi::xml_node inheritedShape : inheritedPlaceholderShapes(context_, placeholder))
        candidates.push_back(pathOf(inheritedShape, {"txBody", "bodyPr"}));
    for (pugi::xml_node bodyPr : candidates) {
      if (!bodyPr) continue;
      if (child(bodyPr, "normAutofit")) return true;
      if (child(bodyPr, "noAutofit") || child(bodyPr, "spAutoFit")) return false;
    }
    return false;
  }

  PptxSlideReader& reader_;
  const PptxSlideContext& context_;
  QString partName_;
  QString label_;
  // The caller's list, which must outlive the walker; drawing may shorten it again, though not
  // below the length it found.
  QList<PptxWarning>& warnings_;
  bool allowPlaceholders_;
  bool nestingWarned_ = false;
  QList<PptxElementPtr> elements_;
};

}  // namespace

// Builds the id table of a part on first use, without external targets. The reference points into
// the cache and may go stale when another part is added, so callers should copy what they need, as
// embeddedEntry does.
const QHash<QString, PptxRelationship>& PptxSlideReader::relationshipsOf(const QString& partName) {
  auto it = relationshipCache_.find(partName);
  if (it == relationshipCache_.end()) {
    QHash<QString, PptxRelationship> byId;
    for (const PptxRelationship& relationship : loader_.relationships(partName))
      if (!relationship.isExternal) byId.insert(relationship.id, relationship);
    it = relationshipCache_.insert(partName, std::move(byId));
  }
  return *it;
}

QList<PptxElementPtr> PptxSlideReader::inherited(const PptxSlideContext& context, pugi::xml_node root,
                                                 const std::optional<QString>& partName,
                                                 QList<PptxWarning>& warnings) {
  if (!root || !partName) return {};
  // The same layout can look different under another colour map, so the key holds the part name
  // and all the mappings. Sorting makes equal maps give equal keys in whatever order keys() lists
  // them.
  QStringList aliases = context.colorMap.keys();
  std::sort(aliases.begin(), aliases.end());
  QStringList entries;
  for (const QString& alias : aliases) entries << alias + u'=' + context.colorMap.value(alias);
  const QString key = *partName + u'|' + entries.join(u',');
  if (const auto it = inheritedElements_.constFind(key); it != inheritedElements_.constEnd()) return *it;
  QList<PptxWarning> own;
  const QString label = root == context.master ? QStringLiteral("Slide master") : QStringLiteral("Slide layout");
  SlideWalker walker(*this, context, *partName, label, own, false);
  QList<PptxElementPtr> elements = walker.walkTree(root);
  // Warnings go by part, not by key: walking the part again for another colour map does not repeat
  // them.
  if (!warnedParts_.contains(*partName)) {
    warnedParts_.insert(*partName);
    warnings.append(own);
  }
  inheritedElements_.insert(key, elements);
  return elements;
}

QList<PptxElementPtr> PptxSlideReader::read(const PptxSlideContext& context, int number,
                                            QList<PptxWarning>& warnings) {
  QList<PptxElementPtr> elements;
  // The slide's showMasterSp switches off both the layout's and the master's shapes, the layout's
  // own switches off the master's alone. A missing attribute means they are shown.
  if (!pptxIsFalse(context.slide, "showMasterSp")) {
    if (!pptxIsFalse(context.layout, "showMasterSp"))
      elements.append(inherited(context, context.master, context.masterPath, warnings));
    elements.append(inherited(context, context.layout, context.layoutPath, warnings));
  }
  const QString label = QStringLiteral("Slide ") + QString::number(number);
  SlideWalker walker(*this, context, context.slidePath, label, warnings, true);
  elements.append(walker.walkTree(context.slide));
  // An empty transition or timing element says nothing about motion, so one with a child element
  // is required before warning.
  const auto withChildren = [&](const char* name) {
    for (pugi::xml_node n : pptx_xml::descendants(context.slide, name))
      if (hasChildElement(n)) return true;
    return false;
  };
  if (withChildren("transition")) warnings.append({PptxWarningKind::transition, label});
  if (withChildren("timing")) warnings.append({PptxWarningKind::animation, label});
  return elements;
}

}  // namespace tivro
