/*
 * Turns a vector drawing into a fixed text form and hashes that text, and offers helpers to read
 * or transform path points. The constructor moves the data into const members and then hashes the
 * result of canonicalJson, which assembles the text through the append helpers. Those helpers
 * append to one shared string, and numbers go through canonicalNumber. Key order, number format
 * and escaping therefore all feed the hash, and a change to one of them gives existing drawings
 * new keys.
 */
#include "tivro_pptx/src/model/pptx_drawing.h"

#include <QCryptographicHash>
#include <cmath>

namespace tivro {

namespace {

// Writes a JSON string one UTF-16 unit at a time. Characters outside ASCII pass through unescaped;
// control characters without a short form become a four-digit escape, so U+0001 ends in 0001.
void appendString(QString& out, const QString& text) {
  out += u'"';
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"': out += QStringLiteral("\\\""); break;
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\b': out += QStringLiteral("\\b"); break;
      case '\f': out += QStringLiteral("\\f"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default:
        if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else out += c;
    }
  }
  out += u'"';
}

// The colour is written in decimal, so opaque black 0xFF000000 becomes 4278190080. A colour of 0
// is written as 0 and stays distinct from an absent one.
void appendColor(QString& out, const std::optional<quint32>& color) {
  out += color ? QString::number(*color) : QStringLiteral("null");
}

// Each operation becomes an array with its letter first, so a LineOp to (10, 0) reads
// ["L",10.0,0].
void appendOps(QString& out, const std::vector<PathOp>& ops) {
  out += u'[';
  bool first = true;
  for (const PathOp& op : ops) {
    if (!first) out += u',';
    first = false;
    std::visit(
        [&out](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          auto numbers = [&out](const char* letter, std::initializer_list<double> values) {
            out += QStringLiteral("[\"") + QLatin1String(letter) + u'"';
            for (const double v : values) out += u',' + canonicalNumber(v);
            out += u']';
          };
          if constexpr (std::is_same_v<T, MoveOp>) numbers("M", {o.x, o.y});
          else if constexpr (std::is_same_v<T, LineOp>) numbers("L", {o.x, o.y});
          else if constexpr (std::is_same_v<T, QuadOp>) numbers("Q", {o.x1, o.y1, o.x, o.y});
          else if constexpr (std::is_same_v<T, CubicOp>) numbers("C", {o.x1, o.y1, o.x2, o.y2, o.x, o.y});
          else numbers("Z", {});
        },
        op);
  }
  out += u']';
}

// The keys are written in a fixed order without blanks, because equal paths must give identical
// text.
void appendPath(QString& out, const ResolvedPath& path) {
  out += QStringLiteral("{\"fill\":") + (path.fill ? QStringLiteral("true") : QStringLiteral("false"));
  out += QStringLiteral(",\"stroke\":") + (path.stroke ? QStringLiteral("true") : QStringLiteral("false"));
  out += QStringLiteral(",\"fillMode\":");
  appendString(out, path.fillMode);
  out += QStringLiteral(",\"ops\":");
  appendOps(out, path.ops);
  out += u'}';
}

// An absent end is written as null rather than left out, so the head and tail keys are present in
// every drawing's text.
void appendLineEnd(QString& out, const std::optional<PptxLineEnd>& end) {
  if (!end) {
    out += QStringLiteral("null");
    return;
  }
  out += QStringLiteral("{\"type\":");
  appendString(out, end->type);
  out += QStringLiteral(",\"width\":");
  appendString(out, end->width);
  out += QStringLiteral(",\"length\":");
  appendString(out, end->length);
  out += QStringLiteral(",\"path\":");
  appendPath(out, end->path);
  out += u'}';
}

}  // namespace

QString canonicalNumber(double value) {
  // Rounding first lets tiny arithmetic differences vanish: 100.0001 and 100.0002 both become
  // 100.0.
  const double rounded = std::round(value * 1000.0) / 1000.0;
  // Negative zero also compares equal to 0, so -0.0002, which rounds to -0, gives the same text as
  // plain zero.
  if (rounded == 0) return QStringLiteral("0");
  return formatShortestDouble(rounded);
}

// The end point comes last, which the line end code relies on when it takes the final point as
// where an operation stops. A CloseOp gives an empty list.
std::vector<std::pair<double, double>> pointsOf(const PathOp& op) {
  return std::visit(
      [](const auto& o) -> std::vector<std::pair<double, double>> {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, MoveOp> || std::is_same_v<T, LineOp>) return {{o.x, o.y}};
        else if constexpr (std::is_same_v<T, QuadOp>) return {{o.x1, o.y1}, {o.x, o.y}};
        else if constexpr (std::is_same_v<T, CubicOp>) return {{o.x1, o.y1}, {o.x2, o.y2}, {o.x, o.y}};
        else return {};
      },
      op);
}

// Control points are mapped like end points. That is exact for shifts, scalings and rotations;
// under a map that bends straight lines the curve is only approximated. Flags and fill mode are
// copied unchanged.
ResolvedPath mapPath(const ResolvedPath& path, const PointMap& map) {
  ResolvedPath out{path.fill, path.stroke, path.fillMode, {}};
  out.ops.reserve(path.ops.size());
  for (const PathOp& op : path.ops) {
    out.ops.push_back(std::visit(
        [&map](const auto& o) -> PathOp {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, MoveOp> || std::is_same_v<T, LineOp>) {
            const auto [x, y] = map(o.x, o.y);
            // Building T keeps a MoveOp a MoveOp and a LineOp a LineOp, although both share this
            // branch.
            return T{x, y};
          } else if constexpr (std::is_same_v<T, QuadOp>) {
            const auto [x1, y1] = map(o.x1, o.y1);
            const auto [x, y] = map(o.x, o.y);
            return QuadOp{x1, y1, x, y};
          } else if constexpr (std::is_same_v<T, CubicOp>) {
            const auto [x1, y1] = map(o.x1, o.y1);
            const auto [x2, y2] = map(o.x2, o.y2);
            const auto [x, y] = map(o.x, o.y);
            return CubicOp{x1, y1, x2, y2, x, y};
          } else {
            return o;
          }
        },
        op));
  }
  return out;
}

QString PptxLineEnd::toString() const { return QStringLiteral("PptxLineEnd(%1, %2, %3)").arg(type, width, length); }

// hash must remain the last member declared: members are initialised in declaration order, and
// canonicalJson reads the ones before it. Opacity is fixed at 1.0.
PptxDrawing::PptxDrawing(PptxDrawingData data)
    : PptxElement(data.rect, data.rotation, 1.0),
      kind(std::move(data.kind)),
      label(std::move(data.label)),
      paths(std::move(data.paths)),
      fill(data.fill),
      stroke(data.stroke),
      strokeWidthPt(data.strokeWidthPt),
      head(std::move(data.head)),
      tail(std::move(data.tail)),
      boxWidthEmu(data.boxWidthEmu),
      boxHeightEmu(data.boxHeightEmu),
      hash(QString::fromLatin1(
          QCryptographicHash::hash(canonicalJson().toUtf8(), QCryptographicHash::Sha1).toHex())) {}

// Member values enter the text in the order written here, and the order of paths counts too, so
// the same paths in another sequence hash differently.
QString PptxDrawing::canonicalJson() const {
  QString out;
  out += QStringLiteral("{\"kind\":");
  appendString(out, kind);
  // The box size is part of the content, so equal paths in boxes of different size get different
  // hashes.
  out += QStringLiteral(",\"box\":[") + canonicalNumber(boxWidthEmu) + u',' + canonicalNumber(boxHeightEmu) + u']';
  out += QStringLiteral(",\"fill\":");
  appendColor(out, fill);
  out += QStringLiteral(",\"stroke\":");
  appendColor(out, stroke);
  out += QStringLiteral(",\"strokeWidthPt\":") + canonicalNumber(strokeWidthPt);
  out += QStringLiteral(",\"head\":");
  appendLineEnd(out, head);
  out += QStringLiteral(",\"tail\":");
  appendLineEnd(out, tail);
  out += QStringLiteral(",\"paths\":[");
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i) out += u',';
    appendPath(out, paths[i]);
  }
  out += QStringLiteral("]}");
  return out;
}

// Meant for reading, not for hashing: colours appear in hexadecimal here, while the canonical text
// has them in decimal.
QString PptxDrawing::toString() const {
  return QStringLiteral("PptxDrawing(%1, %2 paths, fill: %3, stroke: %4)")
      .arg(kind)
      .arg(paths.size())
      .arg(formatColor(fill), formatColor(stroke));
}

}  // namespace tivro
