#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "features/slides/models/slide.h"
#include "features/slides/models/slide_id.h"

namespace tivro {
namespace {

void expectRectNear(const SlideRect& actual, const SlideRect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
  EXPECT_NEAR(actual.w, expected.w, 1e-12);
  EXPECT_NEAR(actual.h, expected.h, 1e-12);
}

TEST(SlideId, HasThePrefixMicrosecondsAndHexAndNeverRepeatsInATightLoop) {
  const QRegularExpression form("^slide_\\d{16}[0-9a-f]{1,8}$");
  QSet<QString> seen;
  for (int i = 0; i < 20000; ++i) {
    const QString id = generateSlideId("slide");
    ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 20000);
  EXPECT_TRUE(generateSlideId().startsWith("id_"));
}

TEST(ElementDuplication, MovesTheCopyAndKeepsItOnTheSlide) {
  TextSlideElement text;
  text.id = "text_a";
  text.rect = {0.9, 0.1, 0.2, 0.3};
  text.templateBoxId = "box";
  const SlideElement copy = duplicateElementWithOffset(text);
  expectRectNear(copy.rect(), {0.8, 0.12, 0.2, 0.3});
  EXPECT_TRUE(copy.id().startsWith("element_"));
  EXPECT_EQ(copy.as<TextSlideElement>()->templateBoxId, "box");
  EXPECT_EQ(copy.withId("text_a").withRect(text.rect), SlideElement(text));

  ShapeSlideElement wide;
  wide.rect = {0.3, 0.5, 1.5, 0.2};
  expectRectNear(duplicateElementWithOffset(wide).rect(), {0, 0.52, 1.5, 0.2});
}

TEST(SlideRectClamping, ClampNormalizedAppliesMinimumsAndKeepsTheBoxInside) {
  expectRectNear(SlideRect{0.5, 0.995, 0.1, 0.01}.clampNormalized(0, 0.04), {0.5, 0.96, 0.1, 0.04});
  expectRectNear(SlideRect{0.3, 0.2, 1.4, 0.2}.clampNormalized(0, 0.04), {0, 0.2, 1, 0.2});
  expectRectNear(SlideRect{-0.2, -1, 0.5, 0.5}.clampPosition(), {0, 0, 0.5, 0.5});
}

TEST(ImageCropping, CropAndUncropKeepTheWholePictureBox) {
  ImageSlideElement image;
  image.rect = {0.25, 0.2, 0.5, 0.6};
  image.crop = {.left = 0.25, .top = 0, .right = 0.25, .bottom = 0};
  const ImageSlideElement whole = image.withoutCrop();
  expectRectNear(whole.rect, {0, 0.2, 1, 0.6});
  EXPECT_EQ(whole.crop, SlideCrop{});

  // Beyond the picture: stops at its edges.
  const ImageSlideElement full = image.croppedTo({-0.5, 0.1, 3, 0.4});
  expectRectNear(full.rect, {0, 0.2, 1, 0.3});
  EXPECT_NEAR(full.crop.left, 0, 1e-12);
  EXPECT_NEAR(full.crop.right, 0, 1e-12);
  EXPECT_NEAR(full.crop.bottom, 0.5, 1e-12);
  expectRectNear(full.uncroppedRect(), image.uncroppedRect());

  // 1 % wide: widened to 5 % around the requested middle.
  const ImageSlideElement thin = whole.croppedTo({0.5, 0.2, 0.01, 0.6});
  expectRectNear(thin.rect, {0.48, 0.2, 0.05, 0.6});
  EXPECT_NEAR(thin.crop.left, 0.48, 1e-12);
  EXPECT_NEAR(thin.crop.right, 0.47, 1e-12);

  // ... and moved inside when the middle is near an edge.
  const ImageSlideElement edge = whole.croppedTo({0.995, 0.2, 0.01, 0.6});
  expectRectNear(edge.rect, {0.95, 0.2, 0.05, 0.6});
  EXPECT_NEAR(edge.crop.right, 0, 1e-12);
}

TEST(ImageCropping, CropsWhoseSidesMeetStayFinite) {
  ImageSlideElement image;
  image.rect = {0.2, 0.2, 0.1, 0.1};
  image.crop = {.left = 0.6, .top = 0.5, .right = 0.6, .bottom = 0.5};
  const SlideRect u = image.uncroppedRect();
  EXPECT_TRUE(std::isfinite(u.x) && std::isfinite(u.w) && u.w > 0);
  EXPECT_TRUE(std::isfinite(u.y) && std::isfinite(u.h) && u.h > 0);
}

TEST(SlideEditing, ElementListOperationsStampTheSlide) {
  Slide s = Slide::create("A", 0).copyWith({.updatedAt = 1});
  const QString first = s.elements[0].id();
  ShapeSlideElement shape;
  shape.id = "shape_x";

  const Slide added = s.addElement(shape);
  ASSERT_EQ(added.elements.size(), 2);
  EXPECT_EQ(added.elements.back().id(), "shape_x");
  EXPECT_GT(added.updatedAt, 1);

  const Slide untouched = s.removeElement("missing");
  EXPECT_EQ(untouched.elements, s.elements);
  EXPECT_GT(untouched.updatedAt, 1);
  EXPECT_TRUE(added.removeElement(first).elements == QList<SlideElement>{SlideElement(shape)});

  const Slide moved = added.updateElement("shape_x", [](const SlideElement& e) {
    return e.withRect({0.5, 0.5, 0.1, 0.1});
  });
  EXPECT_EQ(moved.elements[1].rect(), (SlideRect{0.5, 0.5, 0.1, 0.1}));
  EXPECT_EQ(moved.elements[0], added.elements[0]);
}

TEST(SlideEditing, CreateGivesOneCentredTextBox) {
  const Slide s = Slide::create(std::nullopt, 0);
  EXPECT_EQ(s.name, "Item 1");
  EXPECT_EQ(Slide::create(std::nullopt, 4).name, "Item 5");
  EXPECT_EQ(Slide::create("Welcome", 4).name, "Welcome");
  EXPECT_TRUE(s.id.startsWith("slide_"));
  EXPECT_EQ(s.aspectRatio, 16.0 / 9.0);
  EXPECT_EQ(s.background, SlideBackground{});
  EXPECT_FALSE(s.group || s.templateId || s.notes);
  ASSERT_EQ(s.elements.size(), 1);
  const TextSlideElement* box = s.elements[0].as<TextSlideElement>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->id.startsWith("text_"));
  EXPECT_EQ(box->text, "New Slide");
  EXPECT_EQ(box->fontFamily, "VUV Ozor");
  EXPECT_EQ(box->fontSize, 64);
  EXPECT_EQ(box->fontWeightValue, 700);
  EXPECT_EQ(box->textAlign, SlideTextAlign::center);
  EXPECT_EQ(box->rect, (SlideRect{0.28, 0.42, 0.44, 0.12}));
  EXPECT_TRUE(box->autoFit);
  EXPECT_FALSE(box->lockRatio || box->locked || box->templateBoxId);
}

TEST(SlideEditing, CopyWithClearFlagsWinAndAbsentValuesKeep) {
  const Slide s = Slide::create().copyWith({.notes = "n", .templateId = "t"});
  EXPECT_EQ(s.copyWith({.templateId = "u", .clearTemplate = true}).templateId, std::nullopt);
  EXPECT_EQ(s.copyWith({}).templateId, "t");
  EXPECT_EQ(s.copyWith({.clearNotes = true}).notes, std::nullopt);
  EXPECT_EQ(s.copyWith({.updatedAt = 7, .touch = true}).updatedAt, 7);

  const SlideBackground b{.imageMediaKey = "key", .videoVolume = 0.5};
  EXPECT_EQ(b.copyWith({.imageMediaKey = std::optional<QString>()}).imageMediaKey, std::nullopt);
  EXPECT_EQ(b.copyWith({}).imageMediaKey, "key");
  EXPECT_EQ(b.copyWith({.videoVolume = 3}).videoVolume, 1);

  VideoSlideElement video;
  video.thumbnailPath = "t.png";
  EXPECT_EQ(video.copyWith({.volume = -1}).volume, 0);
  EXPECT_EQ(video.copyWith({.filePath = "b.mp4"}).thumbnailPath, "t.png");
}

TEST(SlideEditing, NormalizedOrderNumbersSlidesByPosition) {
  Slide a = Slide::create("a", 5).copyWith({.updatedAt = 3});
  Slide b = Slide::create("b", 9).copyWith({.updatedAt = 3});
  const SlideDeck deck =
      SlideDeck::create("deck", "Deck").copyWith({.slides = QList{b, a}, .updatedAt = 1});
  const SlideDeck normal = deck.normalizedOrder();
  EXPECT_EQ(normal.slides[0].order, 0);
  EXPECT_EQ(normal.slides[0].name, "b");
  EXPECT_EQ(normal.slides[1].order, 1);
  EXPECT_EQ(normal.slides[1].updatedAt, 3);
  EXPECT_GT(normal.updatedAt, 1);
  EXPECT_EQ(normal.id, "deck");
}

}  // namespace
}  // namespace tivro
