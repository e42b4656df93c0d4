/*
 * Turns DrawingML geometry into move, line, curve and close operations scaled to one shape's box.
 * parseCustGeom reads a definition from XML and presetGeometries builds them from a compiled
 * table; both yield a GeomDef whose coordinates are still text. evaluateGeometry then sets the
 * adjust values, computes the guides in order, and lets a single PathWriter resolve and write
 * every path. The caller's PathOpBudget keeps counting across calls, and malformed content or a
 * passed limit ends the work with a GeometryException.
 */
#include "tivro_pptx/src/geometry/drawingml_geometry.h"

#include "tivro_pptx/src/geometry/preset_geometry_table.h"
#include "tivro_pptx/src/package/pptx_xml.h"

#include <numbers>

namespace tivro {

namespace {

constexpr double quarterTurn = std::numbers::pi / 2;
// Applies to all paths of one geometry together, since one PathWriter counts them.
constexpr qint64 maxOpsPerGeometry = 10'000;

// Throws instead of assuming a default, so a missing coordinate or formula rejects the geometry.
std::string requiredAttr(pugi::xml_node element, const char* name) {
  if (const auto value = pptx_xml::attr(element, name)) return std::string(*value);
  throw GeometryException(u'<' + pptx_xml::text(pptx_xml::localName(element)) + QStringLiteral("> has no ") +
                          QLatin1String(name));
}

// A null pointer means the attribute is absent. Without w or h the path isn't scaled on that axis;
// stroke stays on unless it is spelled "false" or "0".
GeomPathDef pathAttributes(const char* w, const char* h, const char* fill, const char* stroke) {
  GeomPathDef path;
  if (w) path.w = pptx_xml::parseNumber(w);
  if (h) path.h = pptx_xml::parseNumber(h);
  if (fill) path.fillMode = fill;
  path.stroke = !(stroke && (std::string_view(stroke) == "false" || std::string_view(stroke) == "0"));
  return path;
}

// A repeated name takes the new formula but keeps its first position, which matters because the
// formulas are evaluated in list order.
void addAdjustDefault(GeomDef& definition, std::string name, std::string formula) {
  for (auto& [existing, value] : definition.adjustDefaults) {
    if (existing == name) {
      value = std::move(formula);
      return;
    }
  }
  definition.adjustDefaults.emplace_back(std::move(name), std::move(formula));
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// Unlike adjust defaults, repeated names are kept, in document order, and each is evaluated in its
// turn.
std::vector<std::pair<std::string, std::string>> guideList(pugi::xml_node list) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const pugi::xml_node gd : pptx_xml::children(list, "gd"))
    out.emplace_back(requiredAttr(gd, "name"), trimmed(requiredAttr(gd, "fmla")));
  return out;
}

// The index counts from 0, so asking for index 2 needs three points; surplus points are ignored.
GeomPoint point(pugi::xml_node command, size_t index) {
  const std::vector<pugi::xml_node> points = pptx_xml::children(command, "pt");
  if (points.size() <= index)
    throw GeometryException(u'<' + pptx_xml::text(pptx_xml::localName(command)) + QStringLiteral("> needs ") +
                            QString::number(index + 1) + QStringLiteral(" points"));
  return {requiredAttr(points[index], "x"), requiredAttr(points[index], "y")};
}

GeomPathDef parsePath(pugi::xml_node element) {
  // Turns a missing attribute into null, which pathAttributes tells apart from one that is present
  // but empty.
  auto attribute = [&](const char* name) { return element.attribute(name) ? element.attribute(name).value() : nullptr; };
  GeomPathDef path = pathAttributes(attribute("w"), attribute("h"), attribute("fill"), attribute("stroke"));
  for (const pugi::xml_node c : pptx_xml::childElements(element)) {
    const std::string_view kind = pptx_xml::localName(c);
    if (kind == "moveTo") path.commands.push_back(GeomMoveTo{point(c, 0)});
    else if (kind == "lnTo") path.commands.push_back(GeomLnTo{point(c, 0)});
    else if (kind == "arcTo")
      path.commands.push_back(GeomArcTo{requiredAttr(c, "wR"), requiredAttr(c, "hR"), requiredAttr(c, "stAng"),
                                        requiredAttr(c, "swAng")});
    else if (kind == "quadBezTo") path.commands.push_back(GeomQuadBezTo{point(c, 0), point(c, 1)});
    else if (kind == "cubicBezTo") path.commands.push_back(GeomCubicBezTo{point(c, 0), point(c, 1), point(c, 2)});
    else if (kind == "close") path.commands.push_back(GeomClose{});
    else throw GeometryException(QStringLiteral("Unknown path command ") + pptx_xml::text(kind));
  }
  return path;
}

// Tells whether a fill could cover any area. One curve is enough; straight lines need two since
// the last move, because filling joins the ends. Move, line, close gives false, as does move,
// line, move, line; move, line, line gives true.
bool canEnclose(const std::vector<PathOp>& ops) {
  int linesSinceMove = 0;
  for (const PathOp& op : ops) {
    if (std::holds_alternative<QuadOp>(op) || std::holds_alternative<CubicOp>(op)) return true;
    if (std::holds_alternative<MoveOp>(op)) linesSinceMove = 0;
    else if (std::holds_alternative<LineOp>(op) && ++linesSinceMove >= 2) return true;
  }
  return false;
}

// Writes the paths of one geometry, counting every operation against both limits.
class PathWriter {
 public:
  PathWriter(const Guides& guides, PathOpBudget& budget, double width, double height)
      : guides_(guides), budget_(budget), width_(width), height_(height) {}

  ResolvedPath write(const GeomPathDef& path) {
    // Maps the path's own coordinate space onto the shape: with w = 100 and a shape 914400 wide
    // the factor is 9144, so x = 50 lands at 457200. A missing or zero w leaves the values as they
    // are.
    sx_ = path.w && *path.w != 0 ? width_ / *path.w : 1.0;
    sy_ = path.h && *path.h != 0 ? height_ / *path.h : 1.0;
    // Position and operations start afresh for each path, but count_ carries on, so splitting a
    // geometry into many paths doesn't raise its limit.
    current_.reset();
    start_ = {0, 0};
    ops_.clear();
    for (const GeomCmd& command : path.commands) std::visit([this](const auto& c) { apply(c); }, command);
    ResolvedPath out;
    // Has to look at ops_ before they are moved out below.
    out.fill = path.fillMode != "none" && canEnclose(ops_);
    out.stroke = path.stroke;
    out.fillMode = QString::fromStdString(path.fillMode);
    out.ops = std::move(ops_);
    return out;
  }

 private:
  using Point = std::pair<double, double>;

  Point resolve(const GeomPoint& p) const { return {guides_.resolve(p.x), guides_.resolve(p.y)}; }
  double x(double value) const { return value * sx_; }
  double y(double value) const { return value * sy_; }

  void requireCurrent(const char* kind) const {
    if (!current_) throw GeometryException(QLatin1String(kind) + QStringLiteral(" before any moveTo"));
  }

  // Tests whether n more operations fit without counting them; push does the counting. It takes a
  // double so that an arc's estimate can be tested before it is converted to an int. Once
  // exhausted is set, later geometries sharing the budget fail too, however small.
  void check(double n) {
    if (double(count_) + n > double(maxOpsPerGeometry))
      throw GeometryException(QStringLiteral("More than %1 path ops").arg(maxOpsPerGeometry));
    if (budget_.exhausted || double(budget_.used) + n > double(budget_.limit)) {
      budget_.exhausted = true;
      throw GeometryException(QStringLiteral("More than %1 path ops in the deck").arg(budget_.limit));
    }
  }

  void push(PathOp op) {
    check(1);
    ops_.push_back(op);
    ++count_;
    ++budget_.used;
  }

  void apply(const GeomMoveTo& c) {
    const Point p = resolve(c.pt);
    // start_ and current_ hold unscaled path coordinates; scaling happens only as an operation is
    // pushed, so arcs can work with their radii in the same units.
    start_ = p;
    current_ = p;
    push(MoveOp{x(p.first), y(p.second)});
  }
  void apply(const GeomLnTo& c) {
    requireCurrent("LnTo");
    const Point p = resolve(c.pt);
    push(LineOp{x(p.first), y(p.second)});
    current_ = p;
  }
  void apply(const GeomQuadBezTo& c) {
    requireCurrent("QuadBezTo");
    const Point p1 = resolve(c.pt1), p2 = resolve(c.pt2);
    push(QuadOp{x(p1.first), y(p1.second), x(p2.first), y(p2.second)});
    current_ = p2;
  }
  void apply(const GeomCubicBezTo& c) {
    requireCurrent("CubicBezTo");
    const Point p1 = resolve(c.pt1), p2 = resolve(c.pt2), p3 = resolve(c.pt3);
    push(CubicOp{x(p1.first), y(p1.second), x(p2.first), y(p2.second), x(p3.first), y(p3.second)});
    current_ = p3;
  }
  void apply(const GeomClose&) {
    // Closing before any moveTo is ignored, whereas drawing there throws.
    if (!current_) return;
    push(CloseOp{});
    // A command that follows without a moveTo continues from where the subpath began.
    current_ = start_;
  }
  // The arc begins at the current point, taken as the ellipse's point at the start angle; the
  // centre follows from that. Angles are in 60000ths of a degree, so 5400000 is 90 degrees, or pi
  // / 2. The arc is then written as cubic curves.
  void apply(const GeomArcTo& c) {
    requireCurrent("ArcTo");
    const double wR = guides_.resolve(c.wR);
    const double hR = guides_.resolve(c.hR);
    const double st = guides_.resolve(c.stAng) / 60000.0 * std::numbers::pi / 180.0;
    const double sw = guides_.resolve(c.swAng) / 60000.0 * std::numbers::pi / 180.0;
    // Visual angles of the ellipse become the parametric angles nearest to them.
    auto parametric = [wR, hR](double a) {
      // With both radii zero atan2 would give 0 for any angle; the angle is kept as it is.
      if (wR == 0 && hR == 0) return a;
      // On an ellipse with wR = 200 and hR = 100 the point seen at 45 degrees has the parameter
      // atan2(2, 1), about 63.4 degrees.
      const double t = std::atan2(wR * std::sin(a), hR * std::cos(a));
      // atan2 knows only one turn, so whole turns are added back to come nearest to the given
      // angle. A sweep from 0 to 360 degrees thus stays a full turn instead of collapsing to 0.
      return t + std::round((a - t) / (2 * std::numbers::pi)) * 2 * std::numbers::pi;
    };
    const double t0 = parametric(st);
    const double sweep = parametric(st + sw) - t0;
    if (sweep == 0) return;
    // Comes before the conversion to int and the loop, so a huge sweep is refused before any work
    // is done.
    check(std::fabs(sweep) / quarterTurn);
    // One curve per quarter turn at most: 100 degrees gives two pieces of 50. The small
    // subtraction keeps rounding noise from splitting an exact quarter in two.
    const int n = std::max(1, int(std::ceil(std::fabs(sweep) / quarterTurn - 1e-9)));
    const double cx = current_->first - wR * std::cos(t0);
    const double cy = current_->second - hR * std::sin(t0);
    Point end = *current_;
    for (int i = 0; i < n; ++i) {
      const double a = t0 + i * sweep / n;
      const double b = t0 + (i + 1) * sweep / n;
      // Distance of the control points along the tangent, relative to the radius: about 0.5523 for
      // a quarter turn. It turns negative with a negative sweep, which points the tangents the
      // other way.
      const double k = 4.0 / 3.0 * std::tan((b - a) / 4);
      end = {cx + wR * std::cos(b), cy + hR * std::sin(b)};
      push(CubicOp{x(cx + wR * (std::cos(a) - k * std::sin(a))), y(cy + hR * (std::sin(a) + k * std::cos(a))),
                   x(cx + wR * (std::cos(b) + k * std::sin(b))), y(cy + hR * (std::sin(b) - k * std::cos(b))),
                   x(end.first), y(end.second)});
    }
    current_ = end;
  }

  const Guides& guides_;
  PathOpBudget& budget_;
  const double width_;
  const double height_;
  qint64 count_ = 0;
  double sx_ = 1;
  double sy_ = 1;
  // Empty until the path's first moveTo, which is how requireCurrent detects a drawing command
  // that comes too early.
  std::optional<Point> current_;
  Point start_{0, 0};
  std::vector<PathOp> ops_;
};

// Builds the same GeomDef that parsing would, with the formulas still as text, so presets and
// custom shapes share one evaluation.
GeomDef fromTable(const preset_table::Shape& shape) {
  GeomDef definition;
  for (int i = 0; i < shape.adjustCount; ++i)
    addAdjustDefault(definition, shape.adjustDefaults[i].name, shape.adjustDefaults[i].formula);
  for (int i = 0; i < shape.guideCount; ++i) definition.guides.emplace_back(shape.guides[i].name, shape.guides[i].formula);
  for (int p = 0; p < shape.pathCount; ++p) {
    const preset_table::Path& row = shape.paths[p];
    GeomPathDef path = pathAttributes(row.w, row.h, row.fill, row.stroke);
    for (int c = 0; c < row.commandCount; ++c) {
      const preset_table::Command& command = row.commands[c];
      const auto* a = command.args;
      // The arguments follow the field order of the command types: x, y for each point, and wR,
      // hR, stAng, swAng for an arc. A letter not listed becomes a close.
      switch (command.kind) {
        case 'M': path.commands.push_back(GeomMoveTo{{a[0], a[1]}}); break;
        case 'L': path.commands.push_back(GeomLnTo{{a[0], a[1]}}); break;
        case 'A': path.commands.push_back(GeomArcTo{a[0], a[1], a[2], a[3]}); break;
        case 'Q': path.commands.push_back(GeomQuadBezTo{{a[0], a[1]}, {a[2], a[3]}}); break;
        case 'C': path.commands.push_back(GeomCubicBezTo{{a[0], a[1]}, {a[2], a[3]}, {a[4], a[5]}}); break;
        default: path.commands.push_back(GeomClose{}); break;
      }
    }
    definition.paths.push_back(std::move(path));
  }
  return definition;
}

}  // namespace

std::optional<GeomDef> parseCustGeom(pugi::xml_node custGeom) {
  GeomDef definition;
  for (const pugi::xml_node path : pptx_xml::children(pptx_xml::child(custGeom, "pathLst"), "path"))
    definition.paths.push_back(parsePath(path));
  // Decided before the guides are read, so a geometry without paths gives null even if its guide
  // lists are malformed.
  if (definition.paths.empty()) return std::nullopt;
  for (auto& [name, formula] : guideList(pptx_xml::child(custGeom, "avLst")))
    addAdjustDefault(definition, std::move(name), std::move(formula));
  definition.guides = guideList(pptx_xml::child(custGeom, "gdLst"));
  return definition;
}

std::vector<ResolvedPath> evaluateGeometry(const GeomDef& definition, const QHash<QString, double>& adjustments,
                                           PathOpBudget& budget, double width, double height) {
  Guides guides(width, height);
  for (const auto& [name, formula] : definition.adjustDefaults) {
    const auto given = adjustments.constFind(QString::fromStdString(name));
    // A given adjustment replaces the default formula, which then isn't evaluated. Names in
    // adjustments that the definition doesn't declare have no effect.
    guides.set(name, given != adjustments.constEnd() ? *given : guides.evaluate(formula));
  }
  // Each result is stored before the next formula is evaluated, so a guide can refer to the adjust
  // values and to guides listed earlier.
  for (const auto& [name, formula] : definition.guides) guides.set(name, guides.evaluate(formula));
  PathWriter writer(guides, budget, width, height);
  std::vector<ResolvedPath> out;
  out.reserve(definition.paths.size());
  // If a path throws, the paths already written are lost with it, but their operations remain
  // counted in the budget.
  for (const GeomPathDef& path : definition.paths) out.push_back(writer.write(path));
  return out;
}

// The table is built on the first call and kept for the life of the process, so the references
// stay valid and later calls cost nothing more than the return.
const QHash<QString, GeomDef>& presetGeometries() {
  static const QHash<QString, GeomDef> presets = [] {
    QHash<QString, GeomDef> table;
    for (const preset_table::Part* part : {&preset_table::part1, &preset_table::part2})
      for (int i = 0; i < part->count; ++i)
        table.insert(QString::fromLatin1(part->shapes[i].name), fromTable(part->shapes[i]));
    return table;
  }();
  return presets;
}

}  // namespace tivro
