// libFuzzer entry: bytes as a .pptx package, then every part read as XML, its relationships,
// the slide context of the first slide with its run styles, the geometry of its shapes, and
// the whole deck read and mapped onto slides as an import would.
#include "features/document_import/services/pptx_slide_mapping.h"
#include "tivro_pptx/src/geometry/drawingml_geometry.h"
#include "tivro_pptx/src/reader/pptx_deck_reader.h"
#include "tivro_pptx/src/styles/pptx_text_styles.h"

#include <cstddef>
#include <cstdint>
#include <system_error>

using namespace tivro;

namespace {

// A custom geometry wins over a preset one, and a shape with neither does nothing. Both are
// evaluated without adjustments at one fixed extent, twice as wide as it is high.
void evaluateShape(pugi::xml_node shape, PathOpBudget& budget) {
  const pugi::xml_node properties = pptx_xml::child(shape, "spPr");
  // Caught per shape, so a geometry that cannot be evaluated does not keep the slide's remaining
  // shapes from being tried.
  try {
    if (const pugi::xml_node custom = pptx_xml::child(properties, "custGeom")) {
      if (const auto definition = parseCustGeom(custom)) evaluateGeometry(*definition, {}, budget, 914'400, 457'200);
    } else if (const pugi::xml_node preset = pptx_xml::child(properties, "prstGeom")) {
      // The preset name comes straight from the input, so a name missing from the table is an
      // ordinary case and is skipped.
      const auto it = presetGeometries().constFind(pptx_xml::attrText(preset, "prst"));
      if (it != presetGeometries().constEnd()) evaluateGeometry(*it, {}, budget, 914'400, 457'200);
    }
  } catch (const GeometryException&) {
  }
}

void readEverything(PptxPackage& package) {
  int budget = 200;  // parts read per input, so one input stays fast
  for (const QString& name : package.entries().keys()) {
    // The count drops once per part whether or not it parses: parts 1 to 200 are read, and part
    // 201 ends the loop.
    if (--budget < 0) break;
    // The handler sits inside the loop so that a malformed part costs only itself and the later
    // ones are still read.
    try {
      if (name.endsWith(QStringLiteral(".xml")) || name.endsWith(QStringLiteral(".rels"))) package.readXml(name);
      else package.readBytes(name);
      package.relationships(name);
    } catch (const PptxFormatException&) {
    }
  }
  try {
    const auto presentation = package.readXml(QStringLiteral("ppt/presentation.xml"));
    const auto slide = package.readXml(QStringLiteral("ppt/slides/slide1.xml"));
    if (!presentation || !slide) return;
    PptxContextLoader loader(package, pptx_xml::child(presentation->document_element(), "defaultTextStyle"));
    const PptxSlideContext context = loader.load(QStringLiteral("ppt/slides/slide1.xml"), slide->document_element());
    // One object is handed by reference to every shape, so what it holds carries over from shape
    // to shape instead of starting afresh.
    PathOpBudget budget;
    for (const pugi::xml_node shape : pptx_xml::descendants(context.slide, "sp")) {
      evaluateShape(shape, budget);
      // Empty for a shape that is no placeholder; the runs below are resolved with it either way,
      // which covers both cases.
      const pugi::xml_node ph = phOf(shape);
      if (ph) inheritedPlaceholderShapes(context, ph);
      for (const pugi::xml_node paragraph : pptx_xml::children(pptx_xml::child(shape, "txBody"), "p"))
        for (const pugi::xml_node run : pptx_xml::children(paragraph, "r"))
          resolveRunStyle(context, std::nullopt, 0, pptx_xml::child(paragraph, "pPr"), ph, pptx_xml::child(run, "rPr"),
                          listStyleOf(shape));
    }
  } catch (const PptxFormatException&) {
  }
}

}  // namespace

// Only format and system errors count as normal answers to bad input. Any other exception leaves
// this function, and libFuzzer reports it as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    PptxPackage package =
        PptxPackage::openFromBuffer(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // This pass swallows its own format errors, so the deck reader below runs even when single
    // parts were malformed.
    readEverything(package);
    const PptxDeck deck = readDeck(package);
    mapPptxDeck(deck, {QStringLiteral("Arial"), QStringLiteral("Montserrat")});
  } catch (const PptxFormatException&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
