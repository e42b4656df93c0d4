#pragma once
// What one slide is read against: its layout, master, theme and effective colour map. Holds
// parsed XML, so it lives only while the file is being read.
#include "tivro_pptx/src/package/pptx_package.h"
#include "tivro_pptx/src/theme/pptx_theme.h"

#include <QHash>

namespace tivro {

struct PptxSlideContext {
  pugi::xml_node slide;
  QString slidePath;
  pugi::xml_node layout;  // null when there is none
  std::optional<QString> layoutPath;
  pugi::xml_node master;
  std::optional<QString> masterPath;
  std::shared_ptr<const PptxTheme> theme;  // the default theme when the master has none
  PptxColorMap colorMap;
  pugi::xml_node defaultTextStyle;
  // Keep the documents behind the nodes above alive as long as the context.
  std::vector<pptx_xml::Document> documents;
};

// Caches per deck: part roots (null results too), relationship lists and parsed themes.
class PptxContextLoader {
 public:
  PptxContextLoader(PptxPackage& package, pugi::xml_node defaultTextStyle)
      : package_(package), defaultTextStyle_(defaultTextStyle) {}

  PptxSlideContext load(const QString& slidePath, pugi::xml_node slideRoot);

  // Root element of a part through the cache: null for a missing, oversized or malformed
  // part. The document stays alive in the cache.
  pptx_xml::Document document(const QString& partName);
  const QList<PptxRelationship>& relationships(const QString& partName);
  PptxPackage& package() { return package_; }

 private:
  std::optional<QString> firstTarget(const QString& partName, const QString& typeSuffix);
  std::shared_ptr<const PptxTheme> theme(const QString& partName);

  PptxPackage& package_;
  pugi::xml_node defaultTextStyle_;
  QHash<QString, pptx_xml::Document> roots_;
  QHash<QString, QList<PptxRelationship>> relationships_;
  QHash<QString, std::shared_ptr<const PptxTheme>> themes_;
};

}  // namespace tivro
