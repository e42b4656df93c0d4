/*
 * Turns an opened package into a PptxDeck by walking the slide list of ppt/presentation.xml in
 * order. Entries are matched to slide parts through the presentation's relationships; for a
 * visible slide, the shared context loader supplies layout, master and theme, and the slide reader
 * and background resolver fill in the rest. Loader, reader and the set of reported backgrounds
 * live for the whole deck, which lets slides share work and warnings. A presentation part that
 * cannot be read or lists too many slides throws, whereas a single slide that cannot be found or
 * read is skipped.
 */
#include "tivro_pptx/src/reader/pptx_deck_reader.h"

#include "tivro_pptx/src/reader/pptx_backgrounds.h"
#include "tivro_pptx/src/reader/pptx_slide_reader.h"

#include <QRegularExpression>

namespace tivro {
namespace {

const QString kDeckSaveAs = QStringLiteral("Open it in PowerPoint or Keynote and save as .pptx, or export a PDF.");

// Missing and unreadable attributes both give 0, which the caller treats as no size.
double sizeAttribute(pugi::xml_node node, const char* name) {
  const auto text = pptx_xml::attr(node, name);
  const auto value = text ? pptx_xml::parseNumber(*text) : std::nullopt;
  return value.value_or(0);
}

}  // namespace

std::optional<QString> pptxPlaceholderType(pugi::xml_node shape) {
  const pugi::xml_node ph = pptx_xml::child(pptx_xml::child(pptx_xml::child(shape, "nvSpPr"), "nvPr"), "ph");
  if (!ph) return std::nullopt;
  const auto type = pptx_xml::attr(ph, "type");
  return type ? pptx_xml::text(*type) : QStringLiteral("body");
}

QString pptxPlainText(pugi::xml_node shape) {
  const pugi::xml_node txBody = pptx_xml::child(shape, "txBody");
  if (!txBody) return {};
  QStringList lines;
  for (pugi::xml_node p : pptx_xml::children(txBody, "p")) {
    QString line;
    for (pugi::xml_node c = p.first_child(); c; c = c.next_sibling()) {
      if (pptx_xml::is(c, "r") || pptx_xml::is(c, "fld")) {
        for (pugi::xml_node t : pptx_xml::children(c, "t")) line += pptx_xml::childText(t);
      } else if (pptx_xml::is(c, "br")) {
        line += u'\n';
      }
    }
    lines << line;
  }
  return lines.join(u'\n');
}

std::optional<QString> pptxSlideTitle(pugi::xml_node slideRoot) {
  // Takes the blanks around a line break with it, so "Plan \n 2" becomes "Plan 2".
  static const QRegularExpression breaks(QStringLiteral("\\s*\\n\\s*"), QRegularExpression::UseUnicodePropertiesOption);
  for (pugi::xml_node shape : pptx_xml::descendants(slideRoot, "sp")) {
    const auto type = pptxPlaceholderType(shape);
    if (type != QStringLiteral("title") && type != QStringLiteral("ctrTitle")) continue;
    QString title = pptxPlainText(shape);
    title.replace(breaks, QStringLiteral(" "));
    title = title.trimmed();
    // An empty first title ends the search; a later title placeholder is not tried.
    if (title.isEmpty()) return std::nullopt;
    return title;
  }
  return std::nullopt;
}

QString pptxSlideNotes(PptxPackage& package, const QString& slidePartName) {
  for (const PptxRelationship& relationship : package.relationships(slidePartName)) {
    if (relationship.isExternal || !relationship.type.endsWith(QStringLiteral("/notesSlide"))) continue;
    const pptx_xml::Document notes = package.readXml(relationship.target);
    if (!notes) return {};
    for (pugi::xml_node shape : pptx_xml::descendants(notes->document_element(), "sp"))
      if (pptxPlaceholderType(shape) == QStringLiteral("body")) return pptxPlainText(shape);
  }
  return {};
}

PptxDeck readDeck(PptxPackage& package, const WorkerStop* stop) {
  const pptx_xml::Document presentation = package.readXml(QStringLiteral("ppt/presentation.xml"));
  if (!presentation) throw PptxFormatException(kDeckSaveAs);
  const pugi::xml_node root = presentation->document_element();

  PptxDeck deck;
  const pugi::xml_node sldSz = pptx_xml::child(root, "sldSz");
  const double cx = sizeAttribute(sldSz, "cx"), cy = sizeAttribute(sldSz, "cy");
  // Both sides must be positive, otherwise the deck keeps its default size for both.
  if (cx > 0 && cy > 0) {
    deck.widthEmu = cx;
    deck.heightEmu = cy;
  }

  std::vector<pugi::xml_node> entries;
  for (pugi::xml_node list : pptx_xml::children(root, "sldIdLst"))
    for (pugi::xml_node entry : pptx_xml::children(list, "sldId")) entries.push_back(entry);
  const int maxSlides = package.limits().maxSlides;
  // Checked on the bare list, before any slide part is read.
  if (qint64(entries.size()) > maxSlides)
    throw PptxFormatException(QStringLiteral("This PowerPoint has more than ") + QString::number(maxSlides) +
                              QStringLiteral(" slides, which is too many to import. Split it up or export a PDF."));

  QHash<QString, PptxRelationship> relationships;
  for (const PptxRelationship& relationship : package.relationships(QStringLiteral("ppt/presentation.xml")))
    if (!relationship.isExternal) relationships.insert(relationship.id, relationship);

  QList<PptxWarning> warnings;
  PptxContextLoader loader(package, pptx_xml::child(root, "defaultTextStyle"));
  PptxSlideReader reader(loader, deck.widthEmu, deck.heightEmu);
  reader.setPathOpLimit(package.limits().maxPathOps);
  QSet<QString> reportedBackgrounds;

  int number = 0;
  for (pugi::xml_node entry : entries) {
    if (stop) stop->throwIfStopped();
    // Counted before any skip, so numbers follow the presentation's own list: with slide 2 hidden,
    // the next one is still slide 3.
    ++number;
    const auto id = pptx_xml::relationshipAttr(entry, "id");
    if (!id) continue;
    const auto relationship = relationships.constFind(*id);
    if (relationship == relationships.constEnd() || !relationship->type.endsWith(QStringLiteral("/slide"))) continue;
    const pptx_xml::Document slidePart = package.readXml(relationship->target);
    if (!slidePart) continue;
    // A node is a handle into its document, so slidePart has to stay alive as long as slideRoot
    // and the context built from it are in use.
    const pugi::xml_node slideRoot = slidePart->document_element();
    const QString show = pptx_xml::attrText(slideRoot, "show").toLower();
    // Hidden slides are left out of the deck but named in the warnings.
    if (show == QStringLiteral("0") || show == QStringLiteral("false")) {
      warnings.append({PptxWarningKind::hiddenSlide, QStringLiteral("Slide ") + QString::number(number)});
      continue;
    }
    const PptxSlideContext context = loader.load(relationship->target, slideRoot);
    PptxSlide slide;
    slide.number = number;
    slide.title = pptxSlideTitle(slideRoot);
    slide.notes = pptxSlideNotes(package, relationship->target);
    slide.elements = reader.read(context, number, warnings);
    slide.background = resolveBackground(loader, context, reportedBackgrounds, number, warnings);
    deck.slides.append(std::move(slide));
  }
  // The package's warnings are fetched after the loop, so that they include what it recorded while
  // the slides were read.
  deck.warnings = warnings + package.warnings();
  return deck;
}

PptxDeck readPptx(const QString& path, const WorkerStop* stop) {
  PptxPackage package = PptxPackage::open(path, PptxLimits{});
  // The package is closed on both ways out, also when reading is cancelled; the bare throw passes
  // the exception on with its type unchanged.
  try {
    PptxDeck deck = readDeck(package, stop);
    package.close();
    return deck;
  } catch (...) {
    package.close();
    throw;
  }
}

}  // namespace tivro
