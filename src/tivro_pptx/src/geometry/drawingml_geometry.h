#pragma once
// DrawingML geometry: adjust values and guides (formulas over the shape's size) and paths
// whose points refer to them, evaluated for one size into paths in EMU of the shape's box.
#include "tivro_pptx/src/model/pptx_drawing.h"

#include <QHash>
#include <cmath>
#include <unordered_map>
#include <exception>
#include <pugixml.hpp>
#include <string>
#include <variant>

namespace tivro {

// A coordinate or angle as written: a guide name or a number literal, resolved at evaluation.
struct GeomPoint {
  std::string x, y;
  bool operator==(const GeomPoint&) const = default;
};
struct GeomMoveTo {
  GeomPoint pt;
  bool operator==(const GeomMoveTo&) const = default;
};
struct GeomLnTo {
  GeomPoint pt;
  bool operator==(const GeomLnTo&) const = default;
};
struct GeomArcTo {
  std::string wR, hR, stAng, swAng;
  bool operator==(const GeomArcTo&) const = default;
};
struct GeomQuadBezTo {
  GeomPoint pt1, pt2;
  bool operator==(const GeomQuadBezTo&) const = default;
};
struct GeomCubicBezTo {
  GeomPoint pt1, pt2, pt3;
  bool operator==(const GeomCubicBezTo&) const = default;
};
struct GeomClose {
  bool operator==(const GeomClose&) const = default;
};
using GeomCmd = std::variant<GeomMoveTo, GeomLnTo, GeomArcTo, GeomQuadBezTo, GeomCubicBezTo, GeomClose>;

struct GeomPathDef {
  std::optional<double> w, h;
  std::string fillMode = "norm";
  bool stroke = true;
  std::vector<GeomCmd> commands;
  bool operator==(const GeomPathDef&) const = default;
};

struct GeomDef {
  std::vector<std::pair<std::string, std::string>> adjustDefaults;  // in order, names unique
  std::vector<std::pair<std::string, std::string>> guides;
  std::vector<GeomPathDef> paths;
  bool operator==(const GeomDef&) const = default;
};

class GeometryException : public std::exception {
 public:
  explicit GeometryException(QString message) : message_(std::move(message)), what_(textForm().toUtf8()) {}
  const QString& message() const { return message_; }
  QString textForm() const { return QStringLiteral("GeometryException: ") + message_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  QString message_;
  QByteArray what_;
};

// Guide values for one shape size: the built-in names first, then adjust values and guides.
class Guides {
 public:
  Guides(double width, double height);
  void set(const std::string& name, double value);
  std::optional<double> get(const std::string& name) const;
  // A formula of the guide language ("*/ w adj1 100000"); non-finite results are 0.
  double evaluate(std::string_view formula) const;
  // A guide name or a number literal.
  double resolve(const std::string& token) const;

 private:
  std::unordered_map<std::string, double> values_;
};

// Null when the path list holds no path. Throws GeometryException on malformed content.
std::optional<GeomDef> parseCustGeom(pugi::xml_node custGeom);

// One ResolvedPath per path of the definition, in order.
std::vector<ResolvedPath> evaluateGeometry(const GeomDef& definition,
                                           const QHash<QString, double>& adjustments,
                                           PathOpBudget& budget, double width, double height);

// The 187 preset shapes of the standard, by name.
const QHash<QString, GeomDef>& presetGeometries();

inline double finite(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace tivro
