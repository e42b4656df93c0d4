/*
 * Tests the ZIP layer under the PPTX importer: opening, name clean-up, relationships, size limits,
 * damaged parts and extraction to a file. Well-formed decks come from the deck fixture, while
 * hostile or broken archives are assembled entry by entry, so that declared size and compression
 * method can disagree with the data. Refusals are compared by their exact message, which makes the
 * wording part of the contract. Each test works in its own temporary directory.
 */
#include "pptx/deck_fixture.h"
#include "tivro_pptx/src/package/pptx_package.h"

#include <QFile>
#include <gtest/gtest.h>
#include <zlib.h>

namespace tivro {
namespace {

using test::RawZipEntry;

const QString saveAs = QStringLiteral("Open it in PowerPoint or Keynote and save as .pptx, or export a PDF.");
const QString tooLarge = QStringLiteral("This PowerPoint is too large to import safely. Export a PDF instead.");
// A root element without children is enough for a package to open, which keeps the handmade
// archives small.
const QByteArray presentationXml = QByteArray("<p:presentation ") + test::pptxNamespaces + "/>";

// Returns the message of the exception `f` throws, derived types included, or a marker text when
// it throws none, so a missing refusal shows up as a plain string mismatch. Exceptions of other
// types pass through and fail the test.
template <typename F>
QString refusal(F&& f) {
  try {
    f();
  } catch (const PptxFormatException& e) {
    return e.message();
  }
  return QStringLiteral("(no exception)");
}

// Archives that must exist side by side in one test need different names, because the default name
// always gives the same path.
QString writeRaw(const QTemporaryDir& dir, const std::vector<RawZipEntry>& entries,
                 const QString& name = QStringLiteral("raw.pptx")) {
  const QString path = dir.filePath(name);
  test::writeFile(path, test::rawZip(entries));
  return path;
}

// A linear congruential generator with a fixed seed, so every run gets the same bytes. The top 8
// bits of each 32-bit state are used, since the low bits repeat after short cycles. Unsigned
// arithmetic makes the overflow well defined.
QByteArray noise(int size) {
  QByteArray out(size, Qt::Uninitialized);
  quint32 state = 12345;
  for (char& c : out) c = char((state = state * 1103515245u + 12345u) >> 24);
  return out;
}

// 60 MiB is 62,914,560 bytes, above the 52,428,800 a part may have. The static is built on first
// use and shared by the tests that need it; callers get a reference, not a copy.
const QByteArray& zeros60MB() {
  static const QByteArray bytes(60 * 1024 * 1024, '\0');
  return bytes;
}

TEST(PptxPackage, OpensADeckAndReadsItsParts) {
  QTemporaryDir dir;
  const test::TestDeck deck = test::makeDeck();
  PptxPackage package = PptxPackage::open(deck.write(dir));

  EXPECT_TRUE(package.has(QStringLiteral("ppt/presentation.xml")));
  // A leading slash is accepted, as part names in `[Content_Types].xml` carry one.
  EXPECT_TRUE(package.has(QStringLiteral("/ppt/presentation.xml")));
  EXPECT_FALSE(package.has(QStringLiteral("ppt/missing.xml")));
  EXPECT_FALSE(package.readBytes(QStringLiteral("ppt/missing.xml")).has_value());
  // An absent part is no error: it gives an empty result, while a damaged one throws.
  EXPECT_EQ(package.readXml(QStringLiteral("ppt/missing.xml")), nullptr);

  const QByteArray& slide = deck.parts().at(QStringLiteral("ppt/slides/slide1.xml")).bytes;
  // Computed here with zlib from the uncompressed bytes, so the package's value is checked against
  // an independent one.
  const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(slide.constData()), uInt(slide.size())));
  EXPECT_EQ(package.crc32Of(QStringLiteral("ppt/slides/slide1.xml")), crc);
  EXPECT_FALSE(package.crc32Of(QStringLiteral("nope")).has_value());
  // Reading the same part twice gives the same bytes.
  EXPECT_EQ(package.readBytes(QStringLiteral("ppt/slides/slide1.xml")), slide);
  EXPECT_EQ(package.readBytes(QStringLiteral("ppt/slides/slide1.xml")), slide);

  const auto types = package.readXml(QStringLiteral("[Content_Types].xml"));
  ASSERT_NE(types, nullptr);
  EXPECT_STREQ(types->document_element().name(), "Types");
  EXPECT_TRUE(types->document_element().find_child_by_attribute("Override", "PartName", "/ppt/presentation.xml"));
  EXPECT_TRUE(package.warnings().isEmpty());
  package.close();
}

TEST(PptxPackage, ResolvesRelationshipTargetsInsideThePackage) {
  struct Case {
    const char* base;
    const char* target;
    const char* expected;
  };
  // Each row joins `target` to the directory `base`, unless the target starts with a slash and so
  // counts from the package root. `.` and empty segments vanish, and each `..` removes one
  // segment: from `ppt/slides`, three of them use up both and leave one over. A leading backslash
  // does not count as a slash, so that target is still joined to `ppt`.
  const Case cases[] = {
      {"ppt/slides", "../media/image1.png", "ppt/media/image1.png"},
      {"ppt/slides", "/ppt/media/image2.png", "ppt/media/image2.png"},
      {".", "ppt/presentation.xml", "ppt/presentation.xml"},
      {"", "ppt/presentation.xml", "ppt/presentation.xml"},
      {"ppt", "slides/./a//b.xml", "ppt/slides/a/b.xml"},
      {"ppt", "\\ppt\\x.xml", "ppt//ppt/x.xml"},  // backslashes turn into slashes last
      // Above the root the ".." stays, and no entry ever has such a name.
      {"ppt/slides", "../../../etc/passwd", "../etc/passwd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PptxPackage::resolveTarget(QString::fromUtf8(c.base), QString::fromUtf8(c.target)),
              QString::fromUtf8(c.expected))
        << c.base << " + " << c.target;
}

TEST(PptxPackage, ReadsRelationshipsOfAPart) {
  QTemporaryDir dir;
  test::TestDeck deck = test::makeDeck();
  // Covers the odd entries: `TargetMode` matches in any letter case and leaves an external target
  // unresolved, an entry without `Id` is dropped, and one without `Type` stays with an empty type.
  deck.set(QStringLiteral("ppt/slides/_rels/slide1.xml.rels"),
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="t/slideLayout" Target="../slideLayouts/slideLayout1.xml"/>)"
           R"(<Relationship Id="rId2" Type="t/hyperlink" Target="https://example.org/a" TargetMode="EXTERNAL"/>)"
           R"(<Relationship Type="t/image" Target="../media/skipped.png"/>)"
           R"(<Relationship Id="rId3" Target="/ppt/media/image2.png"/>)"
           R"(</Relationships>)");
  deck.set(QStringLiteral("root.xml"), "<root/>");
  deck.set(QStringLiteral("_rels/root.xml.rels"),
           R"(<Relationships><Relationship Id="a" Type="t" Target="ppt/presentation.xml"/></Relationships>)");
  PptxPackage package = PptxPackage::open(deck.write(dir));

  // The list comparison is ordered, so relationships must come back in the order of the XML.
  const QList<PptxRelationship> expected = {
      {QStringLiteral("rId1"), QStringLiteral("t/slideLayout"), QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), false},
      {QStringLiteral("rId2"), QStringLiteral("t/hyperlink"), QStringLiteral("https://example.org/a"), true},
      {QStringLiteral("rId3"), QString(), QStringLiteral("ppt/media/image2.png"), false},
  };
  EXPECT_EQ(package.relationships(QStringLiteral("ppt/slides/slide1.xml")), expected);
  ASSERT_EQ(package.relationships(QStringLiteral("root.xml")).size(), 1);
  EXPECT_EQ(package.relationships(QStringLiteral("root.xml"))[0].target, QStringLiteral("ppt/presentation.xml"));
  // An empty part name asks for the relationships of the package itself. `value(0)` yields a
  // default entry on an empty list, so a failure shows as a mismatch and not as an out-of-range
  // access.
  EXPECT_EQ(package.relationships(QStringLiteral("")).value(0).target, QStringLiteral("ppt/presentation.xml"));
  EXPECT_TRUE(package.relationships(QStringLiteral("ppt/theme/theme1.xml")).isEmpty());
}

TEST(PptxPackage, RefusesFilesItCannotImport) {
  QTemporaryDir dir;
  const QString cfb = dir.filePath(QStringLiteral("locked.pptx"));
  // These 8 bytes are the signature of a compound file, the container Office wraps around an
  // encrypted deck. The zeros fill it up to 512 bytes.
  test::writeFile(cfb, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
  // The same signature under a `.PPT` name must give the save-as message: the extension is judged
  // before the content, and in any letter case.
  const QString cfbAsPpt = dir.filePath(QStringLiteral("old.PPT"));
  test::writeFile(cfbAsPpt, QByteArray::fromHex("D0CF11E0A1B11AE1"));
  const QString tiny = dir.filePath(QStringLiteral("tiny.pptx"));
  test::writeFile(tiny, QByteArray::fromHex("D0CF11E0A1"));
  const QString garbage = dir.filePath(QStringLiteral("garbage.pptx"));
  test::writeFile(garbage, QByteArray(4096, 'x'));
  // A valid ZIP, refused only because it lacks `ppt/presentation.xml`.
  const QString noPresentation = writeRaw(dir, {{"ppt/slides/slide1.xml", "<p:sld/>"}}, QStringLiteral("nopres.pptx"));
  const QString missing = dir.filePath(QStringLiteral("missing.pptx"));

  struct Case {
    QString path;
    QString message;
  };
  const Case cases[] = {
      {dir.filePath(QStringLiteral("never-there.PPT")), saveAs},  // refused before it is looked for
      {dir.filePath(QStringLiteral("talk.key")), saveAs},
      {cfbAsPpt, saveAs},
      {missing, QStringLiteral("The file was not found: ") + missing},
      {cfb, QStringLiteral("This PowerPoint is password-protected. Remove the password in PowerPoint, then import it.")},
      {tiny, saveAs},  // fewer than 8 bytes is no encrypted deck, and no ZIP either
      {garbage, saveAs},
      {noPresentation, saveAs},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refusal([&] { PptxPackage::open(c.path); }), c.message) << c.path.toStdString();
}

// The presentation part decides, not the `.pptx` suffix.
TEST(PptxPackage, OpensATemplateThatHoldsAPresentation) {
  QTemporaryDir dir;
  PptxPackage package = PptxPackage::open(test::makeDeck().write(dir, QStringLiteral("template.potx")));
  EXPECT_TRUE(package.has(QStringLiteral("ppt/presentation.xml")));
}

TEST(PptxPackage, CapsTheDeclaredSizeOfAllEntries) {
  QTemporaryDir dir;
  // Chosen so that both declared sizes add up to exactly 2 GiB, 2,147,483,648 bytes. The entry's
  // real content is one byte, so only the declared number can trigger the cap.
  const quint64 rest = 2'147'483'648ULL - quint64(presentationXml.size());
  const QString exact = writeRaw(dir, {{"ppt/presentation.xml", presentationXml},
                                       {"ppt/media/big.bin", "x", false, rest},
                                       {"ppt/media/", "", true, 1'000'000'000ULL}},
                                 QStringLiteral("exact.pptx"));
  // The limit itself is still allowed. The directory entry claims another 1,000,000,000 bytes and
  // must not count, or this archive would be refused as well.
  EXPECT_NO_THROW(PptxPackage::open(exact));
  const QString over = writeRaw(dir, {{"ppt/presentation.xml", presentationXml}, {"ppt/media/big.bin", "x", false, rest + 1}},
                                QStringLiteral("over.pptx"));
  EXPECT_EQ(refusal([&] { PptxPackage::open(over); }), tooLarge);

  PptxLimits fewEntries;
  // Three entries against a limit of two: too many entries give the same message as too many
  // bytes.
  fewEntries.maxEntries = 2;
  const QString three = writeRaw(dir, {{"ppt/presentation.xml", presentationXml}, {"a", "a"}, {"b", "b"}},
                                 QStringLiteral("three.pptx"));
  EXPECT_EQ(refusal([&] { PptxPackage::open(three, fewEntries); }), tooLarge);
}

TEST(PptxPackage, NormalisesEntryNamesAndKeepsTraversalOut) {
  QTemporaryDir dir;
  // Backslashes become slashes and the leading one is dropped, so the first two entries land at
  // their usual names. The two that climb above the root must not be listed at all.
  const QString path = writeRaw(dir, {{"\\ppt\\presentation.xml", presentationXml},
                                      {"\\ppt\\slides\\slide1.xml", "<p:sld/>"},
                                      {"../evil.xml", "<evil/>"},
                                      {"ppt/../../evil2.xml", "<evil/>"},
                                      {"ppt/_rels/presentation.xml.rels",
                                       R"(<Relationships><Relationship Id="r" Target="../../evil.xml"/></Relationships>)"}});
  PptxPackage package = PptxPackage::open(path);
  EXPECT_TRUE(package.has(QStringLiteral("ppt/slides/slide1.xml")));
  EXPECT_FALSE(package.has(QStringLiteral("../evil.xml")));
  // The presentation, the slide and the `.rels` part remain out of five.
  EXPECT_EQ(package.entries().size(), 3);
  const auto rels = package.relationships(QStringLiteral("ppt/presentation.xml"));
  ASSERT_EQ(rels.size(), 1);
  // From `ppt`, `../../evil.xml` resolves to the very name an archive entry carries. The lookup
  // below still finds nothing, because that entry was never taken in.
  EXPECT_EQ(rels[0].target, QStringLiteral("../evil.xml"));
  EXPECT_EQ(package.readXml(rels[0].target), nullptr);
}

TEST(PptxPackage, SkipsOversizedPartsWithAWarning) {
  QTemporaryDir dir;
  // Three ways to be too big: slide1 is over the part budget, slide2 holds 60 MiB but declares
  // 1024 bytes, and slide3 holds 100 bytes but declares 10.
  const QString path = writeRaw(dir, {{"ppt/presentation.xml", presentationXml},
                                      {"ppt/slides/slide1.xml", zeros60MB()},
                                      {"ppt/slides/slide2.xml", zeros60MB(), false, 1024},
                                      {"ppt/slides/slide3.xml", QByteArray(100, ' '), false, 10}});
  PptxPackage package = PptxPackage::open(path);
  EXPECT_EQ(package.readXml(QStringLiteral("ppt/slides/slide1.xml")), nullptr);
  EXPECT_EQ(package.readXml(QStringLiteral("ppt/slides/slide2.xml")), nullptr);
  const QList<PptxWarning> expected = {{PptxWarningKind::oversizedPart, QStringLiteral("ppt/slides/slide1.xml")},
                                       {PptxWarningKind::oversizedPart, QStringLiteral("ppt/slides/slide2.xml")}};
  // `readXml` turns an oversized part into a null document plus one warning, in reading order, so
  // one bad slide need not end the import. `readBytes` below throws for the same parts.
  EXPECT_EQ(package.warnings(), expected);

  // A part never inflates past its budget, nor past the size it declared.
  EXPECT_EQ(refusal([&] { package.readBytes(QStringLiteral("ppt/slides/slide1.xml")); }),
            QStringLiteral("ppt/slides/slide1.xml is larger than 52428800 bytes."));
  // The lower bound applies and is the one named: 10 declared bytes, not the budget of 52,428,800.
  EXPECT_EQ(refusal([&] { package.readBytes(QStringLiteral("ppt/slides/slide3.xml")); }),
            QStringLiteral("ppt/slides/slide3.xml is larger than 10 bytes."));
  EXPECT_THROW(package.readBytes(QStringLiteral("ppt/slides/slide2.xml")), PptxEntryTooLargeException);
}

TEST(PptxPackage, ReportsDamagedEntries) {
  QTemporaryDir dir;
  const QByteArray valid = "<a>text</a>";
  // Deflate reads bits from the low end, so the first 0xFF announces a final block of the reserved
  // type 3, which is invalid at once. The noise hardly compresses, so 100 bytes are a real cut in
  // its stream. Method 12 is bzip2 in the ZIP format.
  const QString path = writeRaw(dir, {{"ppt/presentation.xml", presentationXml},
                                      {"corrupt.xml", QByteArray("\xff\xff\xff\xff garbage", 13), true, 13, 8},
                                      {"truncated.xml", test::deflateRaw(noise(5000)).left(100), true, 5000, 8},
                                      {"bzip2.xml", valid, true, std::nullopt, 12},
                                      {"broken.xml", "<a><b></a>"},
                                      {"deep.xml", QByteArray("<g>").repeated(100'000) + QByteArray("</g>").repeated(100'000)},
                                      {"bom.xml", "\xEF\xBB\xBF<a>ok</a>"},
                                      {"latin1.xml", "<a>caf\xE9</a>"}});
  // Opening succeeds despite the damage; each entry fails only when it is read.
  PptxPackage package = PptxPackage::open(path);
  EXPECT_EQ(refusal([&] { package.readBytes(QStringLiteral("corrupt.xml")); }), QStringLiteral("corrupt.xml could not be read."));
  EXPECT_EQ(refusal([&] { package.readBytes(QStringLiteral("truncated.xml")); }), QStringLiteral("truncated.xml could not be read."));
  EXPECT_EQ(refusal([&] { package.readBytes(QStringLiteral("bzip2.xml")); }),
            QStringLiteral("bzip2.xml uses an unsupported compression."));
  EXPECT_EQ(refusal([&] { package.readXml(QStringLiteral("broken.xml")); }), QStringLiteral("broken.xml is not valid XML."));
  // Nesting deeper than the bound is refused instead of walked.
  EXPECT_EQ(refusal([&] { package.readXml(QStringLiteral("deep.xml")); }), QStringLiteral("deep.xml is not valid XML."));

  // A UTF-8 byte order mark in front of the root element must not make the XML invalid.
  const auto bom = package.readXml(QStringLiteral("bom.xml"));
  ASSERT_NE(bom, nullptr);
  EXPECT_STREQ(bom->document_element().child_value(), "ok");
  const auto latin1 = package.readXml(QStringLiteral("latin1.xml"));
  ASSERT_NE(latin1, nullptr);
  // The lone byte 0xE9 is not valid UTF-8. It becomes the replacement character, and the part is
  // still read.
  EXPECT_EQ(QString::fromUtf8(latin1->document_element().child_value()), QStringLiteral("caf\uFFFD"));
}

TEST(PptxPackage, ExtractsOneEntryToAFile) {
  QTemporaryDir dir;
  const QByteArray picture = QByteArray(3000, 'p') + "end";
  // The picture is stored under a backslash name and asked for by its normalised one, so
  // extraction must clean names just as opening does.
  const QString path = writeRaw(dir, {{"ppt/presentation.xml", presentationXml},
                                      {"\\ppt\\media\\image1.png", picture},
                                      {"ppt/media/liar.png", zeros60MB(), false, 1024},
                                      {"../outside.png", picture}});
  const QString out = dir.filePath(QStringLiteral("out.png"));
  extractPptxEntry(path, QStringLiteral("ppt/media/image1.png"), out);
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), picture);

  const QString missing = dir.filePath(QStringLiteral("missing.png"));
  EXPECT_EQ(refusal([&] { extractPptxEntry(path, QStringLiteral("ppt/media/nope.png"), missing); }),
            QStringLiteral("ppt/media/nope.png is not in the PowerPoint file."));
  // A refused extraction must not leave an empty file behind.
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_EQ(refusal([&] { extractPptxEntry(path, QStringLiteral("../outside.png"), missing); }),
            QStringLiteral("../outside.png is not in the PowerPoint file."));

  // The entry declares 1024 bytes but holds 60 MiB, so the limit is hit while data is being
  // produced; whatever was written by then has to be gone.
  const QString partial = dir.filePath(QStringLiteral("partial.png"));
  EXPECT_THROW(extractPptxEntry(path, QStringLiteral("ppt/media/liar.png"), partial), PptxEntryTooLargeException);
  EXPECT_FALSE(QFile::exists(partial));
  // An absent archive gives the save-as message here, unlike `PptxPackage::open`, which reports
  // the file as not found.
  EXPECT_EQ(refusal([&] { extractPptxEntry(dir.filePath(QStringLiteral("none.pptx")), QStringLiteral("a"), partial); }), saveAs);
}

TEST(PptxPackage, ExtractionStopsAtTwoHundredMebibytes) {
  QTemporaryDir dir;
  // One byte more than the 209,715,200 allowed. Extraction has this larger bound of its own; parts
  // read into memory stop at 52,428,800.
  const QByteArray huge(200 * 1024 * 1024 + 1, '\0');
  const QString path = writeRaw(dir, {{"ppt/presentation.xml", presentationXml}, {"ppt/media/huge.bmp", huge}});
  const QString out = dir.filePath(QStringLiteral("huge.bmp"));
  EXPECT_EQ(refusal([&] { extractPptxEntry(path, QStringLiteral("ppt/media/huge.bmp"), out); }),
            QStringLiteral("ppt/media/huge.bmp is larger than 209715200 bytes."));
  EXPECT_FALSE(QFile::exists(out));
}

TEST(PptxPackage, KnowsSupportedPictureKinds) {
  // The suffix after the last dot decides, in any letter case, and dots in directory names do not
  // matter.
  for (const char* yes : {"a.png", "b.JPG", "c.jpeg", "d.gif", "e.Bmp", "f.webp", "dir.x/g.png"})
    EXPECT_TRUE(isSupportedPicture(QString::fromUtf8(yes))) << yes;
  // `png` has no dot and so no suffix, and `d.png.svg` counts as SVG.
  for (const char* no : {"a.emf", "b.wmf", "c.tiff", "png", "d.png.svg"})
    EXPECT_FALSE(isSupportedPicture(QString::fromUtf8(no))) << no;
}

TEST(PptxPackage, OpensFromMemoryWithTheSameChecks) {
  // Starts with the signature of a ZIP entry but has no archive behind it, so the first four bytes
  // alone must not be enough.
  EXPECT_EQ(refusal([] { PptxPackage::openFromBuffer(QByteArray("PK\3\4 broken")); }), saveAs);
  EXPECT_EQ(refusal([] { PptxPackage::openFromBuffer(QByteArray()); }), saveAs);
  PptxPackage package = PptxPackage::openFromBuffer(test::makeDeck().bytes());
  EXPECT_NE(package.readXml(QStringLiteral("ppt/slides/slide1.xml")), nullptr);
}

}  // namespace
}  // namespace tivro
