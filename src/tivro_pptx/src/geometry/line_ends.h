#pragma once
// Arrowheads, dots and diamonds at the open ends of a stroked outline, built as extra paths,
// with the outline shortened under filled arrowheads so the line does not poke out of the tip.
#include "tivro_pptx/src/model/pptx_drawing.h"

#include <pugixml.hpp>

namespace tivro {

class LineEnds {
 public:
  LineEnds(std::vector<ResolvedPath> paths, double strokeWidthEmu)
      : paths(std::move(paths)), strokeWidthEmu(strokeWidthEmu) {}

  // The mark a headEnd or tailEnd element asks for, or null. May trim one entry of `paths`
  // and raise `extent`.
  std::optional<PptxLineEnd> add(pugi::xml_node element, bool isHead);

  std::vector<ResolvedPath> paths;
  double strokeWidthEmu;
  double extent = 0;  // how far the largest mark reaches from its tip

  // "sm", "med" or "lg"; anything else counts as "med".
  static QString size(const QString& value);

 private:
  void trim(size_t pathIndex, bool isHead, double distance, std::pair<double, double> direction);
};

}  // namespace tivro
