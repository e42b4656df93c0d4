/*
 * Builds the mark for one end of a stroked outline and shortens the outline where a filled
 * arrowhead covers it. add picks the subpath that carries the end, derives the tip and an outward
 * direction from its points, calls trim for triangle and stealth, and then draws the mark in axes
 * laid along that direction. The object carries state between calls: trim rewrites an entry of
 * paths, and extent keeps the largest reach so far. Read both after the calls to add, since they
 * change there.
 */
#include "tivro_pptx/src/geometry/line_ends.h"

#include "tivro_pptx/src/package/pptx_xml.h"

#include <cmath>
#include <numbers>

namespace tivro {

namespace {

using Vec = std::pair<double, double>;

// Control point distance, as a share of the radius, at which a cubic curve closely follows a
// quarter circle.
constexpr double kappa = 0.5522847498;

// Multiple of the stroke width: a "med" mark on a 12,700 EMU line is 38,100 EMU long. Unknown
// sizes count as medium.
double factorOf(const QString& size) {
  if (size == QStringLiteral("sm")) return 2;
  if (size == QStringLiteral("lg")) return 5;
  return 3;
}

double distance(Vec a, Vec b) { return std::hypot(a.first - b.first, a.second - b.second); }

// A CloseOp has no points and yields the origin. add turns away subpaths that contain one before
// it calls trim, so the distance test there does not see this fallback.
Vec endPointOf(const PathOp& op) {
  const auto points = pointsOf(op);
  return points.empty() ? Vec{0, 0} : points.back();
}

Vec minus(Vec p, Vec o) { return {p.first - o.first, p.second - o.second}; }

// Needs at least one point. A closed polygon is filled and not stroked; an open one is stroked and
// not filled.
ResolvedPath polygon(const std::vector<Vec>& points, bool closed) {
  ResolvedPath path{closed, !closed, closed ? QStringLiteral("norm") : QStringLiteral("none"), {}};
  path.ops.push_back(MoveOp{points[0].first, points[0].second});
  for (size_t i = 1; i < points.size(); ++i) path.ops.push_back(LineOp{points[i].first, points[i].second});
  if (closed) path.ops.push_back(CloseOp{});
  return path;
}

}  // namespace

QString LineEnds::size(const QString& value) {
  if (value == QStringLiteral("sm") || value == QStringLiteral("med") || value == QStringLiteral("lg")) return value;
  return QStringLiteral("med");
}

std::optional<PptxLineEnd> LineEnds::add(pugi::xml_node element, bool isHead) {
  if (!element) return std::nullopt;
  const QString type = pptx_xml::attrText(element, "type");
  static const QStringList kinds = {QStringLiteral("triangle"), QStringLiteral("stealth"), QStringLiteral("arrow"),
                                    QStringLiteral("oval"), QStringLiteral("diamond")};
  // Written as a negated comparison so that a NaN width is refused along with zero and negative
  // ones.
  if (!kinds.contains(type) || !(strokeWidthEmu > 0)) return std::nullopt;
  const QString width = size(pptx_xml::attrText(element, "w"));
  const QString length = size(pptx_xml::attrText(element, "len"));
  const double markWidth = factorOf(width) * strokeWidthEmu;
  const double markLength = factorOf(length) * strokeWidthEmu;

  std::optional<size_t> pathIndex;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!paths[i].stroke) continue;
    // The head takes the first stroked path and stops there; the tail keeps overwriting the index
    // and ends with the last one.
    if (!pathIndex || !isHead) pathIndex = i;
    if (isHead) break;
  }
  if (!pathIndex) return std::nullopt;
  const std::vector<PathOp>& ops = paths[*pathIndex].ops;

  std::vector<size_t> moves;
  for (size_t i = 0; i < ops.size(); ++i)
    if (std::holds_alternative<MoveOp>(ops[i])) moves.push_back(i);
  if (moves.empty()) return std::nullopt;
  // The head belongs to the first subpath, which runs up to the second MoveOp if there is one; the
  // tail belongs to the last subpath, which runs to the end of the list.
  const size_t begin = isHead ? moves.front() : moves.back();
  const size_t end = isHead && moves.size() > 1 ? moves[1] : ops.size();
  // A MoveOp alone has no direction, so at least one more operation must follow it.
  if (end - begin < 2) return std::nullopt;
  std::vector<Vec> points;
  for (size_t i = begin; i < end; ++i) {
    if (std::holds_alternative<CloseOp>(ops[i])) return std::nullopt;  // a closed outline has no ends
    for (const Vec& p : pointsOf(ops[i])) points.push_back(p);
  }
  // After the reversal the tip is the first point for both ends, and the rest of the method need
  // not tell them apart.
  if (!isHead) std::reverse(points.begin(), points.end());
  const Vec tip = points.front();
  // Control points take part, so on a curve the mark follows the tangent at its end. Points that
  // coincide with the tip are skipped, as they would make span zero; if nothing else is left there
  // is no mark.
  const auto reference = std::find_if(points.begin() + 1, points.end(), [&](Vec p) { return distance(p, tip) > 1e-9; });
  if (reference == points.end()) return std::nullopt;
  const double span = distance(tip, *reference);
  // Unit vector pointing out of the line: a tail at (100, 0) reached from (0, 0) gives (1, 0).
  const Vec u{(tip.first - reference->first) / span, (tip.second - reference->second) / span};

  // Distance from the tip to a back corner. With stroke width s and medium sizes that is hypot(3s,
  // 1.5s), about 3.35s; the arrow is itself stroked and gets one s more.
  const double reach = std::hypot(markLength, markWidth / 2) + (type == QStringLiteral("arrow") ? strokeWidthEmu : 0);
  extent = std::max(extent, reach);
  // Half the mark length takes the line exactly to the notch of a stealth mark and to the middle
  // of a triangle. tip was copied earlier, so the mark still sits at the untrimmed end.
  if (type == QStringLiteral("triangle") || type == QStringLiteral("stealth"))
    trim(*pathIndex, isHead, markLength / 2, u);

  const Vec v{-u.second, u.first};
  // Maps a along the outward direction and b across it, with the tip as origin; negative a lies
  // back over the line.
  auto at = [&](double a, double b) -> Vec {
    return {tip.first + a * u.first + b * v.first, tip.second + a * u.second + b * v.second};
  };
  const double L = markLength, W = markWidth;
  ResolvedPath mark;
  if (type == QStringLiteral("triangle")) {
    mark = polygon({at(0, 0), at(-L, W / 2), at(-L, -W / 2)}, true);
  } else if (type == QStringLiteral("stealth")) {
    mark = polygon({at(0, 0), at(-L, W / 2), at(-L / 2, 0), at(-L, -W / 2)}, true);
  } else if (type == QStringLiteral("arrow")) {
    mark = polygon({at(-L, W / 2), at(0, 0), at(-L, -W / 2)}, false);
  } else if (type == QStringLiteral("diamond")) {
    // Diamond and oval are centred on the tip, so half of the mark extends past the end of the
    // line.
    mark = polygon({at(L / 2, 0), at(0, W / 2), at(-L / 2, 0), at(0, -W / 2)}, true);
  } else {
    mark = ResolvedPath{true, false, QStringLiteral("norm"), {}};
    const Vec start = at(L / 2, 0);
    mark.ops.push_back(MoveOp{start.first, start.second});
    // Each round adds a quarter of the ellipse from alpha to beta. For k = 0 it runs from (L/2, 0)
    // to (0, W/2) with control points (L/2, kappa * W/2) and (kappa * L/2, W/2).
    for (int k = 0; k < 4; ++k) {
      const double alpha = k * std::numbers::pi / 2, beta = (k + 1) * std::numbers::pi / 2;
      const Vec c1 = at((std::cos(alpha) - kappa * std::sin(alpha)) * L / 2, (std::sin(alpha) + kappa * std::cos(alpha)) * W / 2);
      const Vec c2 = at((std::cos(beta) + kappa * std::sin(beta)) * L / 2, (std::sin(beta) - kappa * std::cos(beta)) * W / 2);
      const Vec e = at(std::cos(beta) * L / 2, std::sin(beta) * W / 2);
      mark.ops.push_back(CubicOp{c1.first, c1.second, c2.first, c2.second, e.first, e.second});
    }
    mark.ops.push_back(CloseOp{});
  }
  return PptxLineEnd{type, width, length, std::move(mark)};
}

// Pulls one end back by d against the outward direction u. The work is done on a copy, so an early
// return leaves the path as it was.
void LineEnds::trim(size_t pathIndex, bool isHead, double d, Vec u) {
  std::vector<PathOp> ops = paths[pathIndex].ops;
  size_t moveIndex = 0;
  while (moveIndex < ops.size() && !std::holds_alternative<MoveOp>(ops[moveIndex])) ++moveIndex;
  const size_t segment = isHead ? moveIndex + 1 : ops.size() - 1;
  if (segment >= ops.size() || segment == 0 || std::holds_alternative<MoveOp>(ops[segment])) return;
  // A segment whose ends are no further apart than d stays whole; moving its end could otherwise
  // carry it past the other one.
  if (!(distance(endPointOf(ops[segment - 1]), endPointOf(ops[segment])) > d)) return;
  const Vec o{d * u.first, d * u.second};
  if (isHead) {
    auto& move = std::get<MoveOp>(ops[moveIndex]);
    std::tie(move.x, move.y) = minus({move.x, move.y}, o);
    // The neighbouring control point moves by the same offset as the end, which keeps the curve's
    // tangent there and so its alignment with the mark.
    if (auto* quad = std::get_if<QuadOp>(&ops[segment])) std::tie(quad->x1, quad->y1) = minus({quad->x1, quad->y1}, o);
    if (auto* cubic = std::get_if<CubicOp>(&ops[segment])) std::tie(cubic->x1, cubic->y1) = minus({cubic->x1, cubic->y1}, o);
  } else {
    if (auto* line = std::get_if<LineOp>(&ops[segment])) std::tie(line->x, line->y) = minus({line->x, line->y}, o);
    if (auto* quad = std::get_if<QuadOp>(&ops[segment])) {
      std::tie(quad->x1, quad->y1) = minus({quad->x1, quad->y1}, o);
      std::tie(quad->x, quad->y) = minus({quad->x, quad->y}, o);
    }
    if (auto* cubic = std::get_if<CubicOp>(&ops[segment])) {
      std::tie(cubic->x2, cubic->y2) = minus({cubic->x2, cubic->y2}, o);
      std::tie(cubic->x, cubic->y) = minus({cubic->x, cubic->y}, o);
    }
  }
  paths[pathIndex] = ResolvedPath{paths[pathIndex].fill, paths[pathIndex].stroke, paths[pathIndex].fillMode, std::move(ops)};
}

}  // namespace tivro
