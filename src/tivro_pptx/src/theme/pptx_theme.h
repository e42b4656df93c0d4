#pragma once
// A slide master's theme: colour scheme, heading and body fonts, background fill styles;
// and the colour map that links a slide's aliases to the scheme.
#include "tivro_pptx/src/package/pptx_xml.h"
#include "tivro_pptx/src/theme/pptx_color.h"

#include <vector>

namespace tivro {

struct PptxTheme {
  QHash<QString, quint32> colors;  // always holds the twelve names of the default scheme
  QString majorFont = QStringLiteral("Calibri Light");
  QString minorFont = QStringLiteral("Calibri");
  std::vector<pugi::xml_node> backgroundFills;  // children of bgFillStyleLst, in order
  pptx_xml::Document source;  // keeps `backgroundFills` alive

  static const PptxTheme& defaultTheme();
  // `root` must belong to `document`, which the theme keeps alive.
  static PptxTheme parse(pugi::xml_node root, pptx_xml::Document document = nullptr);
  // "+mj-lt" and "+mn-lt" name the theme's fonts; other "+" references and empty names
  // decide nothing (null); any other name is itself.
  std::optional<QString> resolveFont(const std::optional<QString>& name) const;
};

PptxColorMap readColorMap(pugi::xml_node masterRoot);
PptxColorMap applyColorMapOverride(const PptxColorMap& map, pugi::xml_node root);

}  // namespace tivro
