/*
 * Follows a slide's relationships to its layout, from there to the master and on to the theme, and
 * collects them with the effective colour map in one context. Each step needs the one before, so a
 * layout that cannot be read also leaves the master empty and selects the default theme. Slides of
 * a deck share the loader's caches, so a part they have in common is parsed once.
 */
#include "tivro_pptx/src/theme/pptx_slide_context.h"

namespace tivro {

pptx_xml::Document PptxContextLoader::document(const QString& partName) {
  // A hit may be a stored null: a part that failed before is not read again.
  if (const auto it = roots_.constFind(partName); it != roots_.constEnd()) return *it;
  pptx_xml::Document document;
  try {
    document = package_.readXml(partName);
  } catch (const PptxFormatException&) {
    // A layout, master or theme that cannot be parsed leaves its context fields empty.
    document = nullptr;
  }
  roots_.insert(partName, document);
  return document;
}

// The reference points into the hash, and a later insert may move its entries, so finish with one
// list before asking for another part's.
const QList<PptxRelationship>& PptxContextLoader::relationships(const QString& partName) {
  auto it = relationships_.find(partName);
  if (it == relationships_.end()) it = relationships_.insert(partName, package_.relationships(partName));
  return *it;
}

// Comparing only the end of the type accepts different namespace prefixes before it. External
// targets are passed over because they name no part of the package.
std::optional<QString> PptxContextLoader::firstTarget(const QString& partName, const QString& typeSuffix) {
  for (const PptxRelationship& relationship : relationships(partName))
    if (!relationship.isExternal && relationship.type.endsWith(typeSuffix)) return relationship.target;
  return std::nullopt;
}

std::shared_ptr<const PptxTheme> PptxContextLoader::theme(const QString& partName) {
  if (const auto it = themes_.constFind(partName); it != themes_.constEnd()) return *it;
  const pptx_xml::Document root = document(partName);
  // Nothing is stored in themes_ here; document() already remembers the failure.
  if (!root) return nullptr;
  auto parsed = std::make_shared<const PptxTheme>(PptxTheme::parse(root->document_element(), root));
  themes_.insert(partName, parsed);
  return parsed;
}

PptxSlideContext PptxContextLoader::load(const QString& slidePath, pugi::xml_node slideRoot) {
  PptxSlideContext context;
  context.slide = slideRoot;
  context.slidePath = slidePath;
  context.defaultTextStyle = defaultTextStyle_;

  if (const auto layoutPath = firstTarget(slidePath, QStringLiteral("/slideLayout"))) {
    if (const pptx_xml::Document layout = document(*layoutPath)) {
      context.layout = layout->document_element();
      context.layoutPath = layoutPath;
      context.documents.push_back(layout);
    }
  }
  if (context.layout) {
    if (const auto masterPath = firstTarget(*context.layoutPath, QStringLiteral("/slideMaster"))) {
      if (const pptx_xml::Document master = document(*masterPath)) {
        context.master = master->document_element();
        context.masterPath = masterPath;
        context.documents.push_back(master);
      }
    }
  }
  if (context.master) {
    if (const auto themePath = firstTarget(*context.masterPath, QStringLiteral("/theme")))
      context.theme = theme(*themePath);
  }
  // The default theme is a static object, so the pointer gets a deleter that does nothing.
  if (!context.theme) context.theme = std::shared_ptr<const PptxTheme>(&PptxTheme::defaultTheme(), [](const PptxTheme*) {});

  // Applied from the inside out: the master's map, then the layout's override, then the slide's,
  // so the slide has the last word on an alias.
  context.colorMap = applyColorMapOverride(applyColorMapOverride(readColorMap(context.master), context.layout),
                                           context.slide);
  return context;
}

}  // namespace tivro
