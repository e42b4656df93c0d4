#pragma once
// A shape the slide model cannot show natively, as absolute vector paths in EMU of its own
// box; painted into a picture later. Two drawings with the same canonical text are the same
// picture, so the content hash keys the painted result.
#include "tivro_pptx/src/model/pptx_model.h"

#include <functional>
#include <variant>
#include <vector>

namespace tivro {

struct MoveOp {
  double x = 0, y = 0;
  bool operator==(const MoveOp&) const = default;
};
struct LineOp {
  double x = 0, y = 0;
  bool operator==(const LineOp&) const = default;
};
struct QuadOp {
  double x1 = 0, y1 = 0, x = 0, y = 0;
  bool operator==(const QuadOp&) const = default;
};
struct CubicOp {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
  bool operator==(const CubicOp&) const = default;
};
struct CloseOp {
  bool operator==(const CloseOp&) const = default;
};
using PathOp = std::variant<MoveOp, LineOp, QuadOp, CubicOp, CloseOp>;

struct ResolvedPath {
  bool fill = false;
  bool stroke = false;
  QString fillMode = QStringLiteral("norm");
  std::vector<PathOp> ops;
  bool operator==(const ResolvedPath&) const = default;
};

struct PptxLineEnd {
  QString type;    // "triangle", "stealth", "arrow", "oval", "diamond"
  QString width;   // "sm", "med", "lg"
  QString length;  // "sm", "med", "lg"
  ResolvedPath path;
  bool operator==(const PptxLineEnd&) const = default;
  QString toString() const;
};

// Path operations emitted by geometry evaluation across one deck read.
struct PathOpBudget {
  qint64 limit = 2'000'000;
  qint64 used = 0;
  bool exhausted = false;
};

using PointMap = std::function<std::pair<double, double>(double x, double y)>;
// The same path with every point passed through `map`.
ResolvedPath mapPath(const ResolvedPath& path, const PointMap& map);
// Points of one operation in order: end point; control, end; control 1, control 2, end.
std::vector<std::pair<double, double>> pointsOf(const PathOp& op);

struct PptxDrawingData {
  QString kind;
  QString label;
  std::vector<ResolvedPath> paths;
  std::optional<quint32> fill;
  std::optional<quint32> stroke;
  double strokeWidthPt = 0;
  std::optional<PptxLineEnd> head;
  std::optional<PptxLineEnd> tail;
  double boxWidthEmu = 0;
  double boxHeightEmu = 0;
  PptxRect rect;
  double rotation = 0;
};

class PptxDrawing final : public PptxElement {
 public:
  explicit PptxDrawing(PptxDrawingData data);

  // One JSON object without white space; position, angle, opacity and label are left out,
  // so the same shape elsewhere hashes alike.
  QString canonicalJson() const;
  QString toString() const override;

  const QString kind;
  const QString label;
  const std::vector<ResolvedPath> paths;
  const std::optional<quint32> fill;
  const std::optional<quint32> stroke;
  const double strokeWidthPt;
  const std::optional<PptxLineEnd> head;
  const std::optional<PptxLineEnd> tail;
  const double boxWidthEmu;
  const double boxHeightEmu;
  const QString hash;  // SHA-1 of the canonical text, 40 lower-case hex digits
};

// A number of the canonical text: rounded to 1/1000 with halves away from zero; zero as 0,
// anything else in its shortest form with a fractional part.
QString canonicalNumber(double value);

}  // namespace tivro
