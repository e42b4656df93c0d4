// libFuzzer entry: bytes as the slide part of a small fixed deck (layout, master, theme and a
// picture beside it), read by the deck reader and mapped onto slides as an import would.
#include "features/document_import/services/pptx_slide_mapping.h"
#include "tivro_pptx/src/reader/pptx_deck_reader.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <system_error>
#include <vector>

using namespace tivro;

namespace {

// Namespace declarations for the root element of each fixed XML part, kept in one place so that
// the prefixes a, r and p mean the same in all of them.
const QByteArray kNs = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                       "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray rels(const QByteArray& body) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body +
         "</Relationships>";
}
// The type is given by its last word and completed with kRel. A target is relative to the folder
// of the part that owns the relationships: "../media/image1.png" on slide1.xml leads to
// ppt/media/image1.png.
QByteArray rel(const char* id, const char* type, const char* target) {
  return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + kRel + type + "\" Target=\"" + target + "\"/>";
}

// ZIP numbers are little-endian whatever the host is, hence the bytes are written one at a time,
// low byte first.
void put16(QByteArray& out, quint32 v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
// The low half goes first: 0x04034b50 becomes the bytes 50 4B 03 04, the "PK" mark that opens a
// local file header.
void put32(QByteArray& out, quint32 v) { put16(out, v & 0xFFFF), put16(out, v >> 16); }

// A ZIP archive of stored entries: enough for the reader, and cheap per input.
QByteArray storedZip(const std::vector<std::pair<QByteArray, QByteArray>>& parts) {
  // Two buffers grow side by side: `out` takes each entry's local header, name and data, while
  // `directory` collects the matching central records, which must follow the last entry.
  QByteArray out, directory;
  for (const auto& [name, data] : parts) {
    // The checksum is taken over the actual bytes on each call, so it matches whatever slide the
    // fuzzer supplies.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    // Must be taken before the header is appended, because the central record points at the
    // header's first byte. The first entry is at 0; the second is at 30 header bytes plus the
    // first entry's name and data lengths.
    const quint32 offset = quint32(out.size());
    // Signature, version needed, flags, method 0 for stored, time and date as one zero field, then
    // the checksum. The order and widths are fixed by the ZIP format.
    put32(out, 0x04034b50), put16(out, 20), put16(out, 0), put16(out, 0), put32(out, 0), put32(out, crc);
    // Compressed and plain sizes are equal because nothing is compressed; the name length and an
    // empty extra field end the header.
    put32(out, quint32(data.size())), put32(out, quint32(data.size())), put16(out, quint32(name.size())), put16(out, 0);
    out += name + data;
    // The central record repeats the local header's values with a "made by" version in front. A
    // reader may compare the two, so a change to one header has to be made in the other.
    put32(directory, 0x02014b50), put16(directory, 20), put16(directory, 20), put16(directory, 0), put16(directory, 0);
    put32(directory, 0), put32(directory, crc), put32(directory, quint32(data.size())), put32(directory, quint32(data.size()));
    // Name length, then zero for the extra field, the comment and the disk number.
    put16(directory, quint32(name.size())), put16(directory, 0), put16(directory, 0), put16(directory, 0);
    // Internal and external attributes are zero; the last field leads back to the local header.
    put16(directory, 0), put32(directory, 0), put32(directory, offset);
    directory += name;
  }
  // Read before the directory is appended, since the end record needs the position where the
  // directory starts.
  const quint32 start = quint32(out.size());
  out += directory;
  // The end record closes the archive: disk numbers of zero, the entry count twice (this disk and
  // in total), the directory's size and start, and no comment.
  put32(out, 0x06054b50), put16(out, 0), put16(out, 0), put16(out, quint32(parts.size())), put16(out, quint32(parts.size()));
  put32(out, quint32(directory.size())), put32(out, start), put16(out, 0);
  return out;
}

// Everything but slide1.xml itself, which the caller adds. The relationships form one chain from
// presentation to slide, layout, master and theme, so renaming a part means changing the target
// that leads to it too.
const std::vector<std::pair<QByteArray, QByteArray>>& fixedParts() {
  // Built on the first call and kept for the process, so later inputs do not assemble the strings
  // again.
  static const std::vector<std::pair<QByteArray, QByteArray>> parts = {
      {"ppt/presentation.xml",
       "<p:presentation " + kNs + "><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/></p:sldIdLst>"
       "<p:sldSz cx=\"12192000\" cy=\"6858000\"/><p:defaultTextStyle><a:lvl1pPr><a:defRPr sz=\"1800\"/></a:lvl1pPr>"
       "</p:defaultTextStyle></p:presentation>"},
      {"ppt/_rels/presentation.xml.rels", rels(rel("rId1", "slide", "slides/slide1.xml"))},
      {"ppt/slides/_rels/slide1.xml.rels",
       rels(rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") + rel("rId2", "image", "../media/image1.png") +
            rel("rId3", "notesSlide", "../notesSlides/notesSlide1.xml"))},
      {"ppt/slideLayouts/slideLayout1.xml",
       "<p:sldLayout " + kNs + "><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>"
       "<p:spTree><p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"t\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr>"
       "</p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"100\" cy=\"100\"/></a:xfrm></p:spPr></p:sp>"
       "</p:spTree></p:cSld></p:sldLayout>"},
      {"ppt/slideLayouts/_rels/slideLayout1.xml.rels", rels(rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml"))},
      {"ppt/slideMasters/slideMaster1.xml",
       "<p:sldMaster " + kNs + "><p:cSld><p:spTree/></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" "
       "accent1=\"accent1\"/><p:txStyles><p:titleStyle><a:lvl1pPr algn=\"ctr\"><a:defRPr sz=\"4400\"/></a:lvl1pPr>"
       "</p:titleStyle><p:bodyStyle/><p:otherStyle/></p:txStyles></p:sldMaster>"},
      {"ppt/slideMasters/_rels/slideMaster1.xml.rels", rels(rel("rId1", "theme", "../theme/theme1.xml"))},
      {"ppt/theme/theme1.xml",
       "<a:theme " + kNs + "><a:themeElements><a:clrScheme name=\"x\"><a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1>"
       "</a:clrScheme><a:fontScheme name=\"x\"><a:majorFont><a:latin typeface=\"Aptos\"/></a:majorFont><a:minorFont>"
       "<a:latin typeface=\"Aptos\"/></a:minorFont></a:fontScheme><a:fmtScheme><a:bgFillStyleLst><a:solidFill>"
       "<a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>"},
      {"ppt/notesSlides/notesSlide1.xml",
       "<p:notes " + kNs + "><p:cSld><p:spTree><p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"n\"/><p:cNvSpPr/><p:nvPr>"
       "<p:ph type=\"body\"/></p:nvPr></p:nvSpPr><p:txBody><a:p><a:r><a:t>notes</a:t></a:r></a:p></p:txBody></p:sp>"
       "</p:spTree></p:cSld></p:notes>"},
      {"ppt/media/image1.png", QByteArray("\x89PNG\r\n\x1a\n", 8)},
  };
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy, because each run appends its own slide and the shared list must stay as it was for the
  // next one.
  std::vector<std::pair<QByteArray, QByteArray>> parts = fixedParts();
  // The slide's relationships are already in the fixed parts, so an input can reach the layout
  // through rId1, the picture through rId2 and the notes through rId3.
  parts.emplace_back("ppt/slides/slide1.xml", QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  try {
    // The archive around the input is well formed, which lets the fuzzer's changes reach the slide
    // reading instead of ending at the ZIP structure.
    PptxPackage package = PptxPackage::openFromBuffer(storedZip(parts));
    const PptxDeck deck = readDeck(package);
    mapPptxDeck(deck, {QStringLiteral("Arial"), QStringLiteral("Montserrat")});
  } catch (const PptxFormatException&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
