// PowerPoint decks mapped onto slides, and the report of what did not come over.
#include <gtest/gtest.h>

#include <numbers>

#include "features/document_import/services/document_slide_import_service.h"
#include "features/document_import/services/pptx_slide_mapping.h"

namespace tivro {
namespace {

// A deck with a single slide. The size is passed on as it is, so tests can give 0 for a width or
// height that is not known.
PptxDeck deckOf(double widthEmu, double heightEmu, QList<PptxElementPtr> elements) {
  PptxDeck deck;
  deck.widthEmu = widthEmu;
  deck.heightEmu = heightEmu;
  deck.slides << PptxSlide{.number = 1, .elements = std::move(elements)};
  return deck;
}

// The rectangle is in fractions of the slide, so 0.5 is half its width or height. Text is centred,
// which the font test checks at its end.
std::shared_ptr<const PptxText> textIn(PptxRunStyle style, PptxRect rect = {0, 0, 0.5, 0.5}) {
  return std::make_shared<const PptxText>(rect, 0, QStringLiteral("Hello"), std::move(style), PptxAlign::center,
                                          std::nullopt, false);
}

// A triangle in a box of 100 x 100 units. The expected pixel sizes follow from `rect`, the
// fraction of the slide it covers, and not from this box.
std::shared_ptr<const PptxDrawing> drawingIn(PptxRect rect, QString kind = QStringLiteral("rightArrow")) {
  ResolvedPath path{.fill = true, .stroke = true, .ops = {MoveOp{0, 0}, LineOp{100, 0}, LineOp{100, 100}, CloseOp{}}};
  return std::make_shared<const PptxDrawing>(PptxDrawingData{.kind = kind,
                                                             .label = "Slide 1 " + kind,
                                                             .paths = {path},
                                                             .fill = 0xFFFF0000,
                                                             .boxWidthEmu = 100,
                                                             .boxHeightEmu = 100,
                                                             .rect = rect});
}

// A copy: callers pass decks that are gone at the end of their statement.
TextSlideElement onlyText(const MappedPptx& mapped) {
  const TextSlideElement* text = mapped.slides.at(0).elements.at(0).as<TextSlideElement>();
  // Does not stop the test, so the function still has to return something: an empty element, whose
  // values then fail the caller's checks.
  EXPECT_TRUE(text);
  return text ? *text : TextSlideElement{};
}

// Slides are mapped to 1920 units across, so k, the units per point, is 1920 divided by the deck's
// width in points. Font sizes and line widths are multiplied by k, and drawings are requested at
// twice their size on the slide.
TEST(PptxMapping, ScaleAspectAndSizesFollowTheDeck) {
  // 16:9 at 960 x 540 points: k = 2.
  MappedPptx mapped = mapPptxDeck(
      deckOf(12192000, 6858000,
             {textIn({.sizePt = 24}), textIn({}),
              std::make_shared<const PptxShape>(PptxRect{0, 0, 0.5, 0.25}, 90, PptxShapeKind::roundedRectangle,
                                                0xFF00FF00, 0xFF0000FF, 1.5, 0.16667),
              std::make_shared<const PptxShape>(PptxRect{0, 0, 0.5, 0.25}, 0, PptxShapeKind::ellipse, 0xFF00FF00,
                                                std::nullopt, 0, 0.16667),
              drawingIn({0, 0, 1.5, 0.5})}),
      {});
  const Slide& slide = mapped.slides[0];
  EXPECT_DOUBLE_EQ(slide.aspectRatio, 16.0 / 9.0);
  EXPECT_EQ(slide.elements[0].as<TextSlideElement>()->fontSize, 48);
  // A run without a size counts as 18 points, doubled here.
  EXPECT_EQ(slide.elements[1].as<TextSlideElement>()->fontSize, 36);
  const ShapeSlideElement* rounded = slide.elements[2].as<ShapeSlideElement>();
  EXPECT_EQ(rounded->strokeWidth, 3);
  // The radius is a share of the shorter side. The box is 960 x 270 on the slide, so the height of
  // 270 decides.
  EXPECT_NEAR(rounded->cornerRadius, 0.16667 * 270, 1e-9);
  EXPECT_NEAR(rounded->rotation, std::numbers::pi / 2, 1e-12);
  // A rounded rectangle has no kind of its own: it is a rectangle with a corner radius.
  EXPECT_EQ(rounded->kind, SlideShapeKind::rectangle);
  // The ellipse was given the same corner value as the rounded rectangle, and it must be ignored.
  EXPECT_EQ(slide.elements[3].as<ShapeSlideElement>()->cornerRadius, 0);
  // No outline is stored as a fully transparent colour.
  EXPECT_EQ(slide.elements[3].as<ShapeSlideElement>()->strokeColorValue, 0);
  ASSERT_EQ(mapped.drawings.size(), 1);
  EXPECT_EQ(mapped.drawings[0].widthPx, 4096);  // 5760 x 1080 capped
  // Both sides shrink by the same factor to keep the proportions: 1080 x 4096 / 5760 = 768.
  EXPECT_EQ(mapped.drawings[0].heightPx, 768);
  // The drawing is painted later, and this id tells which image element it belongs to.
  EXPECT_EQ(mapped.drawings[0].elementId, slide.elements[4].id());
  EXPECT_EQ(slide.elements[4].as<ImageSlideElement>()->fit, SlideElementFit::fill);

  // 4:3 at 720 x 540 points: a whole-slide drawing at 3840 x 2880, under the cap.
  mapped = mapPptxDeck(deckOf(9144000, 6858000, {textIn({.sizePt = 27}), drawingIn({0, 0, 1, 1})}), {});
  EXPECT_DOUBLE_EQ(mapped.slides[0].aspectRatio, 4.0 / 3.0);
  // The width decides k, so the narrower deck is scaled up more: 1920 / 720 is 2.67 and 27 points
  // become 72.
  EXPECT_DOUBLE_EQ(onlyText(mapped).fontSize, 27 * 1920.0 / 720);
  EXPECT_EQ(mapped.drawings[0].widthPx, 3840);
  // A 4:3 slide is 1920 x 1440, so the doubled height is 2880.
  EXPECT_EQ(mapped.drawings[0].heightPx, 2880);

  // No height: 16:9; no width: k = 1.
  EXPECT_DOUBLE_EQ(mapPptxDeck(deckOf(9144000, 0, {}), {}).slides[0].aspectRatio, 16.0 / 9.0);
  EXPECT_EQ(onlyText(mapPptxDeck(deckOf(0, 6858000, {textIn({.sizePt = 20})}), {})).fontSize, 20);
}

// A font name is first looked up whole. If it is not installed, a weight word at its end is split
// off and the rest looked up; only when that fails too does the font count as missing.
TEST(PptxMapping, FontsResolveByWeightWordOrAreReportedMissing) {
  const QStringList installed{"Montserrat", "Open Sans", "Arial"};
  struct Case {
    const char* font;  // null: none
    bool bold;
    QString family;
    int weight;
    // Expected only where the font is missing, since a substitute may run wider than the box was
    // made for.
    bool autoFit;
  };
  // Space, hyphen and underscore all separate the weight word, and case does not matter. Bold
  // raises Light to 700. A whole match keeps the deck's spelling, "arial", while a split one takes
  // the installed spelling. "Foo Bold" stays whole at 400 because no "Foo" is installed. Text that
  // names no font gets the default family and is not treated as missing, though the list lacks it.
  const Case cases[] = {
      {"Montserrat ExtraBold", false, "Montserrat", 800, false},
      {"Montserrat-Light", false, "Montserrat", 300, false},
      {"montserrat_semi bold", false, "Montserrat", 600, false},
      {"Montserrat Black", false, "Montserrat", 900, false},
      {"Montserrat Light", true, "Montserrat", 700, false},
      {"Open Sans Light", false, "Open Sans", 300, false},
      {"arial", false, "arial", 400, false},
      {" Foo Sans ", true, "Foo Sans", 700, true},
      {"Foo Bold", false, "Foo Bold", 400, true},
      {nullptr, false, "VUV Ozor", 400, false},
  };
  for (const Case& c : cases) {
    PptxRunStyle style;
    if (c.font) style.font = QString::fromUtf8(c.font);
    style.bold = c.bold;
    const TextSlideElement text = onlyText(mapPptxDeck(deckOf(12192000, 6858000, {textIn(style)}), installed));
    // A std::string must not be built from a null pointer, so the case without a font gets a
    // label.
    const std::string name = c.font ? c.font : "(none)";
    EXPECT_EQ(text.fontFamily, c.family) << name;
    EXPECT_EQ(text.fontWeightValue, c.weight) << name;
    EXPECT_EQ(text.autoFit, c.autoFit) << name;
  }
  const MappedPptx mapped = mapPptxDeck(
      deckOf(12192000, 6858000,
             {textIn({.font = "Foo Sans"}), textIn({.font = "Foo Sans"}), textIn({.font = "arial"}), textIn({.font = "Bar"})}),
      installed);
  // Each missing font is listed once, in the order of first use; "arial" is found despite its
  // case.
  EXPECT_EQ(mapped.missingFonts, (QStringList{"Foo Sans", "Bar"}));

  const TextSlideElement plain = onlyText(mapPptxDeck(deckOf(12192000, 6858000, {textIn({})}), installed));
  // A run without a colour comes out as opaque black.
  EXPECT_EQ(plain.colorValue, 0xFF000000);
  EXPECT_DOUBLE_EQ(plain.lineHeight, 1.2);
  EXPECT_EQ(plain.textAlign, SlideTextAlign::center);
}

// The slides are numbered 1 and 4, as after hidden slides were left out, to tell the number in the
// file from the position in the deck.
TEST(PptxMapping, SlideNamesNotesBackgroundsAndPendingPictures) {
  PptxDeck deck;
  deck.slides << PptxSlide{.number = 1, .title = QStringLiteral("  Welcome  "), .notes = QStringLiteral("  \n ")}
              << PptxSlide{.number = 4,
                           .title = QStringLiteral("   "),
                           .notes = QStringLiteral(" Pray "),
                           .background = PptxBackground{.picture = QStringLiteral("ppt/media/bg.png"), .pictureCrc32 = 7},
                           .elements = {std::make_shared<const PptxPicture>(PptxRect{0.1, 0.2, 0.3, 0.4}, 0, 0.5,
                                                                            QStringLiteral("ppt/media/logo.png"), 42,
                                                                            PptxCrop{0.1, 0, 0.2, 0})}};
  const MappedPptx mapped = mapPptxDeck(deck, {});
  ASSERT_EQ(mapped.slides.size(), 2);
  EXPECT_EQ(mapped.slides[0].name, QStringLiteral("Welcome"));
  // Notes of nothing but white space count as no notes.
  EXPECT_EQ(mapped.slides[0].notes, std::nullopt);
  // A blank title falls back to the slide's number in the PowerPoint file, 4, while the order
  // below is its position, counted from 0.
  EXPECT_EQ(mapped.slides[1].name, QStringLiteral("Slide 4"));
  EXPECT_EQ(mapped.slides[1].order, 1);
  EXPECT_EQ(mapped.slides[1].notes, QStringLiteral("Pray"));
  EXPECT_EQ(mapped.slides[0].background.colorValue, 0xFFFFFFFF);
  // White even though a background picture is on its way, so the slide has a usable background if
  // that picture cannot be read.
  EXPECT_EQ(mapped.slides[1].background.colorValue, 0xFFFFFFFF);
  // All slides of one mapping share a single time stamp.
  EXPECT_EQ(mapped.slides[0].updatedAt, mapped.slides[1].updatedAt);
  const ImageSlideElement* image = mapped.slides[1].elements[0].as<ImageSlideElement>();
  EXPECT_EQ(image->crop, (SlideCrop{0.1, 0, 0.2, 0}));
  EXPECT_EQ(image->opacity, 0.5);
  ASSERT_EQ(mapped.pictures.size(), 2);
  // Pictures are listed for later import with the id of the element waiting for them.
  EXPECT_EQ(mapped.pictures[0].elementId, image->id);
  // The checksum is part of the key, so a part with the same name but other contents is a
  // different picture.
  EXPECT_EQ(DocumentSlideImportService::pictureKey(mapped.pictures[0]), QStringLiteral("ppt/media/logo.png@42"));
  EXPECT_EQ(mapped.pictures[1].elementId, std::nullopt);  // the background comes last
  EXPECT_EQ(mapped.pictures[1].crc32, 7u);
}

// The report counts warnings by kind. The lines follow a fixed order, not the order in which the
// warnings came, and fonts come last.
TEST(PptxReport, OneLinePerKindThenTheMissingFonts) {
  const auto w = [](PptxWarningKind kind) { return PptxWarning{kind, QStringLiteral("Slide 1")}; };
  EXPECT_TRUE(pptxReportLines({}, {}).isEmpty());
  // The table was reported first, yet the charts lead.
  EXPECT_EQ(pptxReportLines({w(PptxWarningKind::table), w(PptxWarningKind::chart), w(PptxWarningKind::chart)}, {}),
            (QStringList{"2 charts aren't imported", "1 table isn't imported"}));
  EXPECT_EQ(pptxReportLines({w(PptxWarningKind::unsupportedShape), w(PptxWarningKind::hiddenSlide),
                             w(PptxWarningKind::hiddenSlide), w(PptxWarningKind::mixedStyles)},
                            {}),
            (QStringList{"1 shape couldn't be drawn", "1 box mixed styles; Tivro shows one per box",
                         "2 slides were hidden and were skipped"}));
  // Each kind has its own wording for one and for several, so both forms have to be kept in step
  // when a text changes.
  EXPECT_EQ(pptxReportLines({w(PptxWarningKind::pictureShape), w(PptxWarningKind::patternFill), w(PptxWarningKind::pictureFill),
                             w(PptxWarningKind::pictureFill), w(PptxWarningKind::simplified)},
                            {}),
            (QStringList{"1 gradient or effect was simplified", "2 shapes filled with a picture came in without it",
                         "1 pattern fill came in as one colour", "1 picture cut to a shape came in as a rectangle"}));
  EXPECT_EQ(pptxReportLines({}, {"Foo"}), QStringList{"1 font isn't on this computer: Foo. Text may wrap differently"});
  // Three is the most that are named in full.
  EXPECT_EQ(pptxReportLines({}, {"A", "B", "C"}),
            QStringList{"3 fonts aren't on this computer: A, B, C. Text may wrap differently"});
  // From the fourth on, the names give way to an ellipsis, but the count still covers all five.
  EXPECT_EQ(pptxReportLines({}, {"A", "B", "C", "D", "E"}),
            QStringList{"5 fonts aren't on this computer: A, B, C…. Text may wrap differently"});
}

}  // namespace
}  // namespace tivro
