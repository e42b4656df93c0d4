#pragma once
// Bounded, lazy access to the parts of a .pptx file (a ZIP archive of XML parts and media).
// The file is outside input: sizes, entry counts and XML depth are capped, and part names
// only ever resolve to entries inside the package.
#include "tivro_pptx/src/model/pptx_model.h"
#include "tivro_pptx/src/package/pptx_xml.h"
#include "tivro_pptx/src/package/zip_archive.h"

#include <QHash>

namespace tivro {

// Used by one worker at a time; reads of one package must not overlap.
class PptxPackage {
 public:
  static PptxPackage open(const QString& path, const PptxLimits& limits = {});
  // The same checks on bytes in memory (no file-name or existence checks).
  static PptxPackage openFromBuffer(QByteArray bytes, const PptxLimits& limits = {});

  PptxPackage(PptxPackage&&) noexcept = default;
  PptxPackage& operator=(PptxPackage&&) noexcept = default;

  void close() { archive_.close(); }

  const PptxLimits& limits() const { return limits_; }
  const QList<PptxWarning>& warnings() const { return warnings_; }
  const QHash<QString, PptxZipEntry>& entries() const { return entries_; }

  bool has(const QString& partName) const;
  std::optional<quint32> crc32Of(const QString& partName) const;
  // Null when the entry does not exist. Throws PptxEntryTooLargeException past maxPartBytes.
  std::optional<QByteArray> readBytes(const QString& partName) const;
  // Null when the entry does not exist or is too large (then with an oversizedPart warning).
  pptx_xml::Document readXml(const QString& partName);
  QList<PptxRelationship> relationships(const QString& partName);

  static QString normalisePartName(const QString& name);
  static QString resolveTarget(const QString& baseDirectory, const QString& target);
  // The directory of a part name, "" for parts at the package root.
  static QString directoryOf(const QString& partName);

 private:
  PptxPackage(PptxZipArchive archive, const PptxLimits& limits);
  static PptxPackage fromArchive(std::optional<PptxZipArchive> archive, const PptxLimits& limits);
  const PptxZipEntry* find(const QString& partName) const;

  PptxZipArchive archive_;
  PptxLimits limits_;
  QHash<QString, PptxZipEntry> entries_;
  QList<PptxWarning> warnings_;
};

// The extension (point included) is ".png", ".jpg", ".jpeg", ".gif", ".bmp" or ".webp".
bool isSupportedPicture(const QString& partName);

// Parses UTF-8 text as a part: malformed bytes become U+FFFD, one leading BOM is dropped.
// Throws PptxFormatException "<name> is not valid XML." on a parse error or a part nested
// deeper than `maxDepth`.
pptx_xml::Document parsePptxXml(const QByteArray& bytes, const QString& name, int maxDepth);

// Copies one entry of a .pptx file to `outputPath` under a 200 MiB budget; the output file
// is removed again when anything fails.
void extractPptxEntry(const QString& pptxPath, const QString& entryName, const QString& outputPath);

}  // namespace tivro
