/*
 * Opens a .pptx from a path or from memory and serves its parts by name. Both entry points refuse
 * compound files and pass the archive to fromArchive, which checks entry count and total declared
 * size and fills entries_, the index that find searches for the other lookups. Reads then go from
 * the index to the archive's inflate, and readXml adds parsing and turns an oversized part into a
 * warning in warnings_. relationships builds on readXml and gives internal targets as names that
 * fit the same index. extractPptxEntry works apart from the class, straight on an archive.
 */
#include "tivro_pptx/src/package/pptx_package.h"

#include <QFile>
#include <QFileInfo>
#include <system_error>

namespace tivro {

namespace {

const QString saveAsMessage =
    QStringLiteral("Open it in PowerPoint or Keynote and save as .pptx, or export a PDF.");
const QString tooLargeMessage =
    QStringLiteral("This PowerPoint is too large to import safely. Export a PDF instead.");
// Equals 200 * 1024 * 1024 bytes and applies to one entry per call of extractPptxEntry; the
// package's own reads use maxPartBytes instead.
constexpr qint64 extractionBudget = 209'715'200;

// Takes the text from the last point of the file name, so "/a/Deck.PPT" gives ".ppt" and a point
// in a directory name has no effect.
QString lowerExtension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // A name that starts with its only point (".ppt") has no extension.
  if (dot <= 0) return {};
  return name.mid(dot).toLower();
}

bool hasCompoundFileSignature(const QString& path) {
  static const char signature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
  QFile file(path);
  // A file that can't be opened counts as having no signature, which leaves the failure to the
  // archive open that follows in open().
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(8);
  // The size test comes first because a file shorter than 8 bytes yields a shorter head.
  return head.size() == 8 && std::equal(head.begin(), head.end(), signature);
}

bool hasCompoundFileSignature(const QByteArray& bytes) {
  return bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

// Entry names are never paths on disk, but a name with ".." segments is no part name either;
// leaving such entries out keeps every lookup inside the package.
bool isSafePartName(const QString& normalised) {
  // A name made of slashes alone, such as "/", is empty once normalised.
  if (normalised.isEmpty()) return false;
  // Whole segments are compared, so "a..b/c.xml" passes while "a/../c.xml" does not.
  for (const auto segment : QStringView(normalised).split(u'/'))
    if (segment == u"..") return false;
  return true;
}

}  // namespace

// Gives the form used as key in entries_: forward slashes and no leading slash, so
// "\ppt\slides\a.xml" becomes "ppt/slides/a.xml". Letter case is kept, which makes lookups
// case-sensitive. Index and lookups must both go through here, or equal names would miss each
// other.
QString PptxPackage::normalisePartName(const QString& name) {
  QString out = name;
  out.replace(u'\\', u'/');
  qsizetype leading = 0;
  while (leading < out.size() && out[leading] == u'/') ++leading;
  return out.mid(leading);
}

QString PptxPackage::directoryOf(const QString& partName) {
  const qsizetype slash = partName.lastIndexOf(u'/');
  return slash < 0 ? QString() : partName.left(slash);
}

// Resolves a relationship target against the directory of the part that holds it: "ppt/slides"
// with "../media/a.png" gives "ppt/media/a.png". A target with a leading slash counts from the
// package root and is only normalised, without working through its segments.
QString PptxPackage::resolveTarget(const QString& baseDirectory, const QString& target) {
  if (target.startsWith(u'/')) return normalisePartName(target);
  const QString base = baseDirectory == QStringLiteral(".") ? QString() : baseDirectory;
  const QString joined = base.isEmpty() ? target : base + u'/' + target;
  QStringList segments;
  for (const QString& segment : joined.split(u'/')) {
    if (segment.isEmpty() || segment == QStringLiteral(".")) continue;
    // A ".." that has nothing left to cancel is kept as a segment. The result then matches no key,
    // since isSafePartName keeps such names out of entries_.
    if (segment == QStringLiteral("..") && !segments.isEmpty() && segments.last() != QStringLiteral("..")) {
      segments.removeLast();
      continue;
    }
    segments.push_back(segment);
  }
  return normalisePartName(segments.join(u'/'));
}

PptxPackage::PptxPackage(PptxZipArchive archive, const PptxLimits& limits)
    : archive_(std::move(archive)), limits_(limits) {}

PptxPackage PptxPackage::open(const QString& path, const PptxLimits& limits) {
  const QString extension = lowerExtension(path);
  // Tested before existence and signature. The old binary .ppt is itself a compound file, so the
  // signature test would otherwise report it as password-protected.
  if (extension == QStringLiteral(".ppt") || extension == QStringLiteral(".key"))
    throw PptxFormatException(saveAsMessage);
  if (!QFileInfo::exists(path)) throw PptxFormatException(QStringLiteral("The file was not found: ") + path);
  // A plain .pptx is a ZIP archive; PowerPoint wraps an encrypted one in a compound file, which is
  // why this signature is read as a password.
  if (hasCompoundFileSignature(path))
    throw PptxFormatException(QStringLiteral(
        "This PowerPoint is password-protected. Remove the password in PowerPoint, then import it."));
  return fromArchive(PptxZipArchive::openFile(path), limits);
}

PptxPackage PptxPackage::openFromBuffer(QByteArray bytes, const PptxLimits& limits) {
  if (hasCompoundFileSignature(bytes))
    throw PptxFormatException(QStringLiteral(
        "This PowerPoint is password-protected. Remove the password in PowerPoint, then import it."));
  return fromArchive(PptxZipArchive::openBuffer(std::move(bytes)), limits);
}

PptxPackage PptxPackage::fromArchive(std::optional<PptxZipArchive> archive, const PptxLimits& limits) {
  if (!archive) throw PptxFormatException(saveAsMessage);
  bool tooMany = false;
  const auto listed = archive->entries(limits.maxEntries, &tooMany);
  // entries() returns nullopt both for too many entries and for an unreadable list, so the flag
  // has to be looked at before `listed`.
  if (tooMany) throw PptxFormatException(tooLargeMessage);
  if (!listed) throw PptxFormatException(saveAsMessage);

  // The listed entries are values of their own, so moving the archive leaves them usable, and
  // their index still refers to the moved archive.
  PptxPackage package(std::move(*archive), limits);
  qint64 total = 0;
  // Sizes are added up before the name is judged, so entries left out of the index still use up
  // the total. With a limit of 100 and a total of 70, an entry of 40 exceeds the remaining 30 and
  // is refused. Because total stays at or below the limit, the difference is not negative and its
  // cast to unsigned is sound.
  for (const PptxZipEntry& entry : *listed) {
    if (entry.isDirectory) continue;
    // Declared sizes are at most 2^64 - 1; stop adding once past the limit.
    if (entry.declaredSize > quint64(limits.maxUncompressedBytes - total))
      throw PptxFormatException(tooLargeMessage);
    total += qint64(entry.declaredSize);
    const QString key = normalisePartName(entry.name);
    // When two entries normalise to the same name, the later one replaces the earlier one.
    if (isSafePartName(key)) package.entries_.insert(key, entry);
  }
  // Any ZIP archive gets this far; the main presentation part is what marks it as a PowerPoint
  // file.
  if (!package.entries_.contains(QStringLiteral("ppt/presentation.xml"))) throw PptxFormatException(saveAsMessage);
  return package;
}

// The pointer leads into entries_, which is filled in fromArchive and not changed by the lookups.
// It must not be used after the package is assigned to or destroyed.
const PptxZipEntry* PptxPackage::find(const QString& partName) const {
  const auto it = entries_.constFind(normalisePartName(partName));
  return it == entries_.constEnd() ? nullptr : &it.value();
}

bool PptxPackage::has(const QString& partName) const { return find(partName) != nullptr; }

// Nullopt means either that the part is missing or that its entry carries no checksum.
std::optional<quint32> PptxPackage::crc32Of(const QString& partName) const {
  const PptxZipEntry* entry = find(partName);
  return entry ? entry->crc32 : std::nullopt;
}

std::optional<QByteArray> PptxPackage::readBytes(const QString& partName) const {
  const PptxZipEntry* entry = find(partName);
  if (!entry) return std::nullopt;
  QByteArray out;
  // The declared size comes from the file, so the reservation is capped; the real limit is
  // enforced by inflate while the bytes arrive.
  out.reserve(qsizetype(std::min<quint64>(entry->declaredSize, quint64(limits_.maxPartBytes))));
  archive_.inflate(*entry, partName, limits_.maxPartBytes,
                   [&out](const char* data, qsizetype size) { out.append(data, size); });
  return out;
}

pptx_xml::Document PptxPackage::readXml(const QString& partName) {
  const PptxZipEntry* entry = find(partName);
  if (!entry) return nullptr;
  std::optional<QByteArray> bytes;
  try {
    // Checked up front so that a part declared too large is refused before memory is reserved or
    // anything is inflated. The catch below also covers a part that inflates past its declared
    // size. Other exceptions pass through to the caller.
    if (entry->declaredSize > quint64(limits_.maxPartBytes))
      throw PptxEntryTooLargeException(partName, limits_.maxPartBytes);
    bytes = readBytes(partName);
  } catch (const PptxEntryTooLargeException&) {
    warnings_.push_back({PptxWarningKind::oversizedPart, partName});
    return nullptr;
  }
  return parsePptxXml(*bytes, partName, limits_.maxXmlDepth);
}

// Decoding to QString and encoding again gives pugixml well-formed UTF-8 whatever the part held.
// load_buffer copies its input, so `utf8` may go out of scope while the document lives on.
pptx_xml::Document parsePptxXml(const QByteArray& bytes, const QString& name, int maxDepth) {
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  const QByteArray utf8 = text.toUtf8();
  auto document = std::make_shared<pugi::xml_document>();
  // Whitespace-only text is kept where it is an element's only content: a run of one blank.
  const auto result = document->load_buffer(utf8.constData(), size_t(utf8.size()),
                                            pugi::parse_default | pugi::parse_ws_pcdata_single,
                                            pugi::encoding_utf8);
  // elementDepth counts the document node as 1, hence the subtraction: <a><b/></a> measures 3 and
  // has a nesting of 2.
  if (!result || pptx_xml::elementDepth(*document) - 1 > maxDepth)
    throw PptxFormatException(name + QStringLiteral(" is not valid XML."));
  return document;
}

// Reads the companion .rels part: "ppt/slides/slide1.xml" leads to
// "ppt/slides/_rels/slide1.xml.rels", and an empty part name to "_rels/.rels". A missing or
// oversized companion gives an empty list, a malformed one throws.
QList<PptxRelationship> PptxPackage::relationships(const QString& partName) {
  const QString normalised = normalisePartName(partName);
  const QString directory = directoryOf(normalised);
  const QString fileName = normalised.mid(directory.isEmpty() ? 0 : directory.size() + 1);
  const QString relsName =
      (directory.isEmpty() ? QString() : directory + u'/') + QStringLiteral("_rels/") + fileName + QStringLiteral(".rels");
  QList<PptxRelationship> out;
  const pptx_xml::Document document = readXml(relsName);
  if (!document) return out;
  for (const pugi::xml_node node : pptx_xml::children(document->document_element(), "Relationship")) {
    const auto id = pptx_xml::attr(node, "Id");
    // Without an Id nothing could refer to the relationship, so it is skipped; other missing
    // attributes become empty strings.
    if (!id) continue;
    PptxRelationship relationship;
    relationship.id = pptx_xml::text(*id);
    relationship.type = pptx_xml::attrText(node, "Type");
    relationship.isExternal = pptx_xml::attrText(node, "TargetMode").toLower() == QStringLiteral("external");
    const QString target = pptx_xml::attrText(node, "Target");
    // An external target is no part name and stays as written, since resolving it would collapse
    // the double slash of a URL.
    relationship.target = relationship.isExternal ? target : resolveTarget(directory, target);
    out.push_back(std::move(relationship));
  }
  return out;
}

// Judges by the name alone; the content is not looked at.
bool isSupportedPicture(const QString& partName) {
  const qsizetype dot = partName.lastIndexOf(u'.');
  if (dot < 0) return false;
  static const QStringList kinds = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                    QStringLiteral(".gif"), QStringLiteral(".bmp"), QStringLiteral(".webp")};
  return kinds.contains(partName.mid(dot).toLower());
}

void extractPptxEntry(const QString& pptxPath, const QString& entryName, const QString& outputPath) {
  auto archive = PptxZipArchive::openFile(pptxPath);
  if (!archive) throw PptxFormatException(saveAsMessage);
  // With no flag passed, an archive with too many entries ends in the same exception as an
  // unreadable one.
  const auto listed = archive->entries(PptxLimits{}.maxEntries, nullptr);
  if (!listed) throw PptxFormatException(saveAsMessage);

  // Both sides are resolved, so "ppt/./media/a.png" finds "ppt/media/a.png". The first match wins
  // here.
  const QString wanted = PptxPackage::resolveTarget(QString(), entryName);
  const PptxZipEntry* found = nullptr;
  for (const PptxZipEntry& entry : *listed) {
    if (entry.isDirectory || !isSafePartName(PptxPackage::normalisePartName(entry.name))) continue;
    if (PptxPackage::resolveTarget(QString(), entry.name) == wanted) {
      found = &entry;
      break;
    }
  }
  if (!found) throw PptxFormatException(entryName + QStringLiteral(" is not in the PowerPoint file."));

  QFile output(outputPath);
  // Reads errorString when called, so it has to be thrown right after the failing operation,
  // before another call on the file changes the text.
  auto writeFailure = [&output]() {
    return std::system_error(EIO, std::generic_category(),
                             (output.fileName() + QStringLiteral(": ") + output.errorString()).toStdString());
  };
  // Truncates an existing file before anything is inflated, so a later failure loses its former
  // content too.
  if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw writeFailure();
  try {
    archive->inflate(*found, entryName, extractionBudget, [&](const char* data, qsizetype size) {
      if (output.write(data, size) != size) throw writeFailure();
    });
    // Writes are buffered, and a full disk may show up only now; close() would not report it.
    if (!output.flush()) throw writeFailure();
    output.close();
  } catch (...) {
    // Closed first because some platforms refuse to delete an open file.
    output.close();
    QFile::remove(outputPath);
    throw;
  }
}

}  // namespace tivro
