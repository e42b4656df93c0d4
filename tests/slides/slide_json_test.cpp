/*
 * Pins down how slides, elements, backgrounds and decks are read from JSON, mostly by parsing
 * short literals through the fromJson functions. Three outcomes are kept apart: a missing key
 * gives a default, some keys quietly replace a bad value, and others raise SlideFormatError.
 * Numbers out of range are clamped, not refused. A change that moves a key from one group to
 * another alters which stored decks can be opened.
 */
#include "features/slides/models/slide_json.h"

#include <gtest/gtest.h>

#include "features/slides/models/slide.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

SlideElement elementFrom(const char* text) { return SlideElement::fromJson(Json::parse(text)); }

// The type is matched after trimming and without regard to case, so "  IMAGE " is an image. An
// unknown name, a null and a missing type all fall back to a text box, and the prefix of the
// generated id follows the kind that was chosen.
TEST(SlideElementJson, TypeIsTrimmedAndCaseFoldedAndUnknownKindsAreTextBoxes) {
  EXPECT_TRUE(elementFrom(R"({"type": "  IMAGE "})").is<ImageSlideElement>());
  EXPECT_TRUE(elementFrom(R"({"type": "Video"})").is<VideoSlideElement>());
  EXPECT_TRUE(elementFrom(R"({"type": "shape"})").is<ShapeSlideElement>());
  for (const char* text : {R"({"type": "banner"})", R"({"type": null})", "{}"}) {
    const SlideElement e = elementFrom(text);
    ASSERT_TRUE(e.is<TextSlideElement>()) << text;
    EXPECT_EQ(e.as<TextSlideElement>()->text, QString());
    EXPECT_TRUE(e.id().startsWith("text_")) << e.id().toStdString();
  }
  EXPECT_TRUE(elementFrom(R"({"type": "image"})").id().startsWith("image_"));
}

// Width and height stay between 0.0005 and 1, so 0 and -1 both become 0.0005 and 3 becomes 1.
// Missing sizes are 0.2 and 0.1. Positions pass through as given, which lets an element lie partly
// or wholly off the slide.
TEST(SlideElementJson, RectSizesAreKeptInRangeButPositionsAreNot) {
  struct Case {
    const char* rect;
    SlideRect expected;
  };
  const Case cases[] = {
      {R"({"x": -0.5, "y": 2, "w": 0, "h": -1})", {-0.5, 2, 0.0005, 0.0005}},
      {R"({"w": 3, "h": 1})", {0, 0, 1, 1}},
      {R"({})", {0, 0, 0.2, 0.1}},
      {R"({"x": 1, "y": 0, "w": 0.5, "h": 0.25})", {1, 0, 0.5, 0.25}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SlideRect::fromJson(Json::parse(c.rect)), c.expected) << c.rect;
  }
  // A null rect counts as a missing one and gives the defaults, whereas a string in its place
  // raises.
  EXPECT_EQ(elementFrom(R"({"rect": null})").rect(), SlideRect{});
}

TEST(SlideElementJson, CropFractionsAreClampedAndNonObjectsAreNoCrop) {
  const auto cropOf = [](const char* text) {
    return elementFrom(text).as<ImageSlideElement>()->crop;
  };
  // Each side is clamped to 0 through 0.95: 1.2 becomes 0.95, -1 becomes 0, and the missing bottom
  // is 0.
  EXPECT_EQ(cropOf(R"({"type": "image", "crop": {"left": 1.2, "top": -1, "right": 0.1}})"),
            (SlideCrop{0.95, 0, 0.1, 0}));
  EXPECT_EQ(cropOf(R"({"type": "image", "crop": "0.5"})"), SlideCrop{});
  EXPECT_EQ(cropOf(R"({"type": "image", "crop": 0.5})"), SlideCrop{});
  // A side that is not a number reads as 0 here, unlike a rect coordinate, which raises when it is
  // a string.
  EXPECT_EQ(cropOf(R"({"type": "image", "crop": {"left": "wide"}})"), SlideCrop{});
  EXPECT_FALSE(SlideCrop{}.isPresent());
  EXPECT_TRUE((SlideCrop{0, 0, 0, 0.01}.isPresent()));
  EXPECT_EQ((SlideCrop{0.1, 0.2, 0, 0.5}).toString(), "SlideCrop(0.1, 0.2, 0, 0.5)");
}

TEST(SlideElementJson, KindFieldsFollowTheirReadingRules) {
  // Returns a copy because as() points into the temporary element, which is gone once the full
  // expression ends. The text lambda below copies for the same reason.
  const auto video = [](const char* text) { return *elementFrom(text).as<VideoSlideElement>(); };
  EXPECT_TRUE(video(R"({"type": "video"})").autoplay);
  // An explicit null is not the same as a missing key: without the key autoplay is true, but null
  // or any other value tested here that is not a boolean turns it off.
  EXPECT_FALSE(video(R"({"type": "video", "autoplay": null})").autoplay);
  EXPECT_FALSE(video(R"({"type": "video", "autoplay": "yes"})").autoplay);
  EXPECT_EQ(video(R"({"type": "video", "volume": 2})").volume, 1);
  EXPECT_EQ(video(R"({"type": "video", "fit": "cover"})").fit, SlideElementFit::cover);
  // Fit names are matched with their exact case, so "Cover" is unknown and falls back to contain,
  // although the element type ignores case.
  EXPECT_EQ(video(R"({"type": "video", "fit": "Cover"})").fit, SlideElementFit::contain);

  const auto text = [](const char* t) { return *elementFrom(t).as<TextSlideElement>(); };
  EXPECT_EQ(text(R"({"align": "middle"})").textAlign, SlideTextAlign::center);
  EXPECT_EQ(text(R"({"align": "justify"})").textAlign, SlideTextAlign::justify);
  // The fraction is cut off, not rounded: 650.7 gives 650.
  EXPECT_EQ(text(R"({"fontWeight": 650.7})").fontWeightValue, 650);
  // An empty family is kept as empty; only a missing key brings in the default font.
  EXPECT_EQ(text(R"({"fontFamily": ""})").fontFamily, QString());
  EXPECT_EQ(text("{}").fontFamily, "VUV Ozor");
  const TextSlideElement flags =
      text(R"({"visible": "no", "locked": 1, "autoFit": null, "italic": true})");
  EXPECT_TRUE(flags.visible);  // lenient: only false is false
  EXPECT_FALSE(flags.locked);  // strict: only true is true
  EXPECT_TRUE(flags.autoFit);
  EXPECT_TRUE(flags.italic);
  EXPECT_FALSE(text(R"({"visible": false})").visible);

  const auto shape = [](const char* t) { return elementFrom(t).as<ShapeSlideElement>()->kind; };
  // Shape names are case sensitive too, and an unknown name or a number falls back to a rectangle
  // without raising.
  EXPECT_EQ(shape(R"({"type": "shape", "shape": "ellipse"})"), SlideShapeKind::ellipse);
  EXPECT_EQ(shape(R"({"type": "shape", "shape": "Ellipse"})"), SlideShapeKind::rectangle);
  EXPECT_EQ(shape(R"({"type": "shape", "shape": 7})"), SlideShapeKind::rectangle);
}

TEST(SlideBackgroundJson, FitsAcceptOlderNamesAndValuesAreClamped) {
  // The names "contain" and "fit_to_screen" both read as fitToScreen, and writing gives the one
  // current name, so a deck that is loaded and saved no longer holds the older ones. The margin is
  // capped at 0.45 and the volume at 1.
  const SlideBackground b = SlideBackground::fromJson(Json::parse(
      R"({"imageFit": "contain", "videoFit": "fit_to_screen", "imageMargin": 0.9, "videoVolume": 2})"));
  EXPECT_EQ(b.imageFit, SlideBackgroundImageFit::fitToScreen);
  EXPECT_EQ(b.videoFit, SlideBackgroundImageFit::fitToScreen);
  EXPECT_EQ(b.imageMargin, 0.45);
  EXPECT_EQ(b.videoVolume, 1);
  EXPECT_EQ(b.toJson()["imageFit"], "fitToScreen");
  EXPECT_EQ(b.toJson()["videoFit"], "fitToScreen");

  // "cover" is a fit for elements but not for backgrounds, so it falls back to the default just as
  // the number 3 does.
  EXPECT_EQ(SlideBackground::fromJson(Json::parse(R"({"imageFit": 3, "videoFit": "cover"})")),
            SlideBackground{});
  EXPECT_EQ(SlideBackground::fromJson(Json::object()), SlideBackground{});
}

TEST(SlideJson, MissingKeysGiveDefaults) {
  const Slide s = Slide::fromJson(Json::object());
  EXPECT_TRUE(s.id.startsWith("slide_"));
  EXPECT_EQ(s.name, "Slide");
  EXPECT_EQ(s.order, 0);
  EXPECT_EQ(s.aspectRatio, 16.0 / 9.0);
  EXPECT_EQ(s.background, SlideBackground{});
  EXPECT_EQ(s.background.colorValue, 0xFF000000);
  EXPECT_TRUE(s.elements.isEmpty());
  // Covers three optionals at once: the sum is false only if none of them holds a value, which
  // keeps "not set" distinct from an empty string.
  EXPECT_FALSE(s.group || s.templateId || s.notes);
  // The bound is in milliseconds since 1970 and falls in 2020, so a fallback of 0 or a time in
  // seconds would fail.
  EXPECT_GT(s.updatedAt, 1'600'000'000'000);

  const SlideDeck d = SlideDeck::fromJson(Json::object());
  EXPECT_EQ(d.id, "deck");
  EXPECT_EQ(d.name, "Deck");
}

TEST(SlideJson, GroupIsReadByExactNameAndWrittenOnlyWhenSet) {
  // Blanks around the group name are trimmed but its case counts, so " music " is found and
  // "Music" gives no group.
  EXPECT_EQ(Slide::fromJson(Json::parse(R"({"group": " music "})")).group, SlideGroup::music);
  EXPECT_EQ(Slide::fromJson(Json::parse(R"({"group": "Music"})")).group, std::nullopt);
  EXPECT_EQ(Slide::fromJson(Json::parse(R"({"group": ""})")).group, std::nullopt);
  Slide s = Slide::fromJson(Json::object());
  EXPECT_FALSE(s.toJson().contains("group"));
  s.group = SlideGroup::preShow;
  EXPECT_EQ(s.toJson()["group"], "preShow");
}

TEST(SlideDeckJson, SlidesAreSortedByOrderWithTheirOrdersUnchanged) {
  // The list is sorted by order when read, so callers may index d.slides in cue order. The order
  // values are kept as stored and not renumbered.
  const SlideDeck d = SlideDeck::fromJson(Json::parse(
      R"({"slides": [{"id": "c", "order": 2}, {"id": "a", "order": 0}, {"id": "b", "order": 1}]})"));
  ASSERT_EQ(d.slides.size(), 3);
  EXPECT_EQ(d.slides[0].id, "a");
  EXPECT_EQ(d.slides[1].id, "b");
  EXPECT_EQ(d.slides[2].id, "c");
  EXPECT_EQ(d.slides[2].order, 2);
}

TEST(SlideJson, KeysOfTheWrongTypeRaiseAndTolerantKeysDoNot) {
  // Each text has one value of the wrong type, at the slide, background, element or rect level. An
  // error deep inside, such as the string "0" for x, has to reach the caller of Slide::fromJson
  // and must not be swallowed on the way.
  const char* raising[] = {
      R"({"id": 42})",
      R"({"name": true})",
      R"({"order": "1"})",
      R"({"aspectRatio": "16:9"})",
      R"({"background": []})",
      R"({"background": {"imagePath": 3}})",
      R"({"elements": {}})",
      R"({"elements": ["text"]})",
      R"({"elements": [{"rect": "full"}]})",
      R"({"elements": [{"rect": {"x": "0"}}]})",
      R"({"elements": [{"type": 1}]})",
      R"({"elements": [{"text": 5}]})",
      R"({"elements": [{"type": "image", "fit": 1}]})",
      R"({"elements": [{"type": "video", "thumbnailPath": false}]})",
      R"({"group": 1})",
      R"({"notes": {}})",
  };
  for (const char* text : raising) {
    EXPECT_THROW(Slide::fromJson(Json::parse(text)), SlideFormatError) << text;
  }
  EXPECT_THROW(SlideDeck::fromJson(Json::parse(R"({"slides": [1]})")), SlideFormatError);
  EXPECT_THROW(SlideDeck::fromJson(Json::parse(R"({"id": 7})")), SlideFormatError);
  EXPECT_THROW(Slide::fromJson(Json::array()), SlideFormatError);

  // These keys take wrong types without raising: fits of a background, boolean flags, the shape
  // name and the crop. One stray value there does not cost the user the whole slide.
  EXPECT_NO_THROW(Slide::fromJson(Json::parse(
      R"({"background": {"imageFit": [], "videoLoop": "x"},
          "elements": [{"type": "shape", "shape": {}, "visible": 0},
                       {"type": "image", "crop": [1, 2]}]})")));
}

}  // namespace
}  // namespace tivro
