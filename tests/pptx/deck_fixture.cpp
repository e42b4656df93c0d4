#include "pptx/deck_fixture.h"

#include <QFile>
#include <stdexcept>
#include <zip.h>
#include <zlib.h>

namespace tivro::test {

namespace {

const QByteArray relNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + relNs + type + "\" Target=\"" + target + "\"/>";
}

QByteArray relationships(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         body + "</Relationships>";
}

QByteArray xmlHead() { return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"; }

QByteArray shapeTree(const QByteArray& body) {
  return "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
         "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
         "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>" +
         body + "</p:spTree>";
}

const QByteArray defaultThemeColors =
    R"(<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>)"
    R"(<a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2>)"
    R"(<a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>)"
    R"(<a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4>)"
    R"(<a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6>)"
    R"(<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink>)";

const QByteArray defaultThemeFonts =
    R"(<a:majorFont><a:latin typeface="Heading Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont>)"
    R"(<a:minorFont><a:latin typeface="Body Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont>)";

QByteArray themeXml(const DeckOptions& o) {
  const QByteArray solid = R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)";
  const QByteArray line = R"(<a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)";
  const QByteArray effect = "<a:effectStyle><a:effectLst/></a:effectStyle>";
  return xmlHead() + R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Test">)" +
         "<a:themeElements><a:clrScheme name=\"Test\">" + (o.themeColors.isEmpty() ? defaultThemeColors : o.themeColors) +
         "</a:clrScheme><a:fontScheme name=\"Test\">" + (o.themeFonts.isEmpty() ? defaultThemeFonts : o.themeFonts) +
         "</a:fontScheme><a:fmtScheme name=\"Test\"><a:fillStyleLst>" + solid + solid + solid +
         "</a:fillStyleLst><a:lnStyleLst>" + line + line + line + "</a:lnStyleLst><a:effectStyleLst>" + effect +
         effect + effect + "</a:effectStyleLst><a:bgFillStyleLst>" + solid + solid + solid +
         "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
}

}  // namespace

TestDeck makeDeck(const DeckOptions& o) {
  TestDeck deck;
  const int slideCount = int(o.slideBodies.size());
  QByteArray overrides;
  QByteArray slideIds;
  QByteArray presentationRels = relationship("rId1", "slideMaster", "slideMasters/slideMaster1.xml") +
                                relationship("rIdTheme", "theme", "theme/theme1.xml");
  for (int i = 1; i <= slideCount; ++i) {
    const QByteArray n = QByteArray::number(i);
    overrides += "<Override PartName=\"/ppt/slides/slide" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
    slideIds += "<p:sldId id=\"" + QByteArray::number(255 + i) + "\" r:id=\"rIdSlide" + n + "\"/>";
    presentationRels += relationship("rIdSlide" + n, "slide", "slides/slide" + n + ".xml");
    const QByteArray extra = o.slideExtra.isEmpty() ? "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>" : o.slideExtra;
    deck.set("ppt/slides/slide" + n + ".xml", xmlHead() + "<p:sld " + pptxNamespaces + "><p:cSld>" +
                                                shapeTree(o.slideBodies[size_t(i - 1)]) + "</p:cSld>" + extra +
                                                "</p:sld>");
    deck.set("ppt/slides/_rels/slide" + n + ".xml.rels",
             relationships(relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")));
  }
  deck.set("[Content_Types].xml",
           xmlHead() + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                       "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>"
                       "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>"
                       "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>"
                       "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>" +
                       overrides + "</Types>");
  deck.set("_rels/.rels", relationships(relationship("rId1", "officeDocument", "ppt/presentation.xml")));
  deck.set("ppt/presentation.xml",
           xmlHead() + "<p:presentation " + pptxNamespaces +
               "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
               "<p:sldIdLst>" + slideIds + "</p:sldIdLst>" + o.slideSize +
               "<p:notesSz cx=\"6858000\" cy=\"9144000\"/>" + o.defaultTextStyle + "</p:presentation>");
  deck.set("ppt/_rels/presentation.xml.rels", relationships(presentationRels));
  deck.set("ppt/slideLayouts/slideLayout1.xml",
           xmlHead() + "<p:sldLayout " + pptxNamespaces + " preserve=\"1\"><p:cSld name=\"Test\">" +
               shapeTree(o.layoutBody) + "</p:cSld>" + o.layoutExtra + "</p:sldLayout>");
  deck.set("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
           relationships(relationship("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")));
  const QByteArray txStyles = o.masterTxStyles.isEmpty()
                                  ? QByteArray("<p:titleStyle/><p:bodyStyle/><p:otherStyle/>")
                                  : o.masterTxStyles;
  deck.set("ppt/slideMasters/slideMaster1.xml",
           xmlHead() + "<p:sldMaster " + pptxNamespaces + "><p:cSld>" + shapeTree(o.masterBody) + "</p:cSld>" +
               o.masterClrMap +
               "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
               "<p:txStyles>" + txStyles + "</p:txStyles></p:sldMaster>");
  deck.set("ppt/slideMasters/_rels/slideMaster1.xml.rels",
           relationships(relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                         relationship("rId2", "theme", "../theme/theme1.xml")));
  deck.set("ppt/theme/theme1.xml", themeXml(o));
  return deck;
}

QString TestDeck::write(const QTemporaryDir& dir, const QString& fileName) const {
  const QString path = dir.filePath(fileName);
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create the test archive");
  for (const auto& [name, part] : parts_) {
    // libzip copies nothing until zip_close, so the part bytes stay owned by the deck.
    zip_source_t* source = zip_source_buffer(archive, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("cannot add a test entry");
    }
    zip_set_file_compression(archive, zip_uint64_t(index), part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write the test archive");
  return path;
}

QByteArray TestDeck::bytes() const {
  QTemporaryDir dir;
  QFile file(write(dir));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

QByteArray deflateRaw(const QByteArray& data) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(qsizetype(stream.total_out));
  deflateEnd(&stream);
  return out;
}

namespace {

void put16(QByteArray& out, quint32 v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& out, quint32 v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

QByteArray rawZip(const std::vector<RawZipEntry>& entries) {
  QByteArray out;
  QByteArray directory;
  for (const RawZipEntry& e : entries) {
    const QByteArray data = e.stored ? e.payload : deflateRaw(e.payload);
    const quint32 method = e.method >= 0 ? quint32(e.method) : (e.stored ? 0u : 8u);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.payload.constData()), uInt(e.payload.size())));
    const quint32 size = quint32(e.declaredSize.value_or(quint64(e.payload.size())));
    const quint32 offset = quint32(out.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);
    put16(out, method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crc);
    put32(out, quint32(data.size()));
    put32(out, size);
    put16(out, quint32(e.name.size()));
    put16(out, 0);
    out += e.name;
    out += data;

    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0);
    put16(directory, method);
    put16(directory, 0);
    put16(directory, 0x21);
    put32(directory, crc);
    put32(directory, quint32(data.size()));
    put32(directory, size);
    put16(directory, quint32(e.name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory += e.name;
  }
  const quint32 directoryOffset = quint32(out.size());
  out += directory;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, quint32(entries.size()));
  put16(out, quint32(entries.size()));
  put32(out, quint32(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write a test file");
}

}  // namespace tivro::test
