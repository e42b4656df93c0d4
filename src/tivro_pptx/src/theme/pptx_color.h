#pragma once
// DrawingML colour elements (scheme, sRGB, system and preset colours with their transforms)
// resolved to one ARGB value.
#include <QHash>
#include <QString>
#include <optional>
#include <pugixml.hpp>

namespace tivro {

struct PptxTheme;

// Colour alias ("bg1", "tx1", ...) to scheme colour name ("lt1", "dk1", ...).
using PptxColorMap = QHash<QString, QString>;

const QHash<QString, quint32>& defaultColorScheme();
const PptxColorMap& defaultColorMap();
// Base RGB of a `prstClr` name, alpha FF; nullopt for a name the table does not know.
std::optional<quint32> presetColor(const QString& name);

// `element` is the colour element itself or holds one as a child (a solidFill, say). Null
// for other colour forms (HSL, scRGB) and when there is no colour element.
std::optional<quint32> resolveColorOrNull(pugi::xml_node element, const PptxTheme& theme,
                                          const PptxColorMap& colorMap,
                                          std::optional<quint32> placeholderColor = std::nullopt);

// The working colour while transforms apply: channels 0..255 and alpha 0..1, unclamped
// until the conversion back.
struct PptxWorkingColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static PptxWorkingColor fromArgb(quint32 argb);
  quint32 toArgb() const;
  // Applies the transform named `name` with `v` (the attribute value / 100000); unknown
  // names are ignored.
  void apply(std::string_view name, double v);
};

}  // namespace tivro
