/*
 * Writes slides and decks to JSON and reads them back, and expects equal objects. One fully filled
 * slide goes through JSON values, JSON text and the channel between windows, so a field forgotten
 * on either side shows up as a difference. Two further tests fix what equality cannot see: whether
 * a number is written as an integer or a float, and the exact text with its key order. A new field
 * belongs in fullSlide and, if it is written by default, in the golden text.
 */
#include <gtest/gtest.h>

#include "features/slides/models/slide.h"
#include "features/slides/models/slide_channel_value.h"

namespace tivro {
namespace {

using Json = nlohmann::ordered_json;

// One slide that sets every field away from its default, with every element kind.
Slide fullSlide() {
  // A field left at its default here would compare equal even if it were never written or read, so
  // the values are chosen to differ from the defaults.
  TextSlideElement text;
  text.id = "text_1";
  text.rect = {0.1, 0.2, 0.3, 0.4};
  text.rotation = 0.5;
  text.opacity = 0.75;
  text.locked = true;
  text.text = "Amazing grace\nhow sweet";
  text.fontFamily = "Inter";
  text.fontSize = 72.5;
  text.fontWeightValue = 800;
  text.colorValue = 0xFF112233;
  text.textAlign = SlideTextAlign::right;
  text.lineHeight = 1.5;
  text.letterSpacing = -2;
  text.backgroundColorValue = 0x80000000;
  text.backgroundPadding = 12;
  text.backgroundMediaPath = "/media/box.png";
  text.blurSigma = 4;
  text.shadowColorValue = 0xFF000000;
  text.shadowOffsetX = 3;
  text.shadowOffsetY = -3;
  text.italic = text.underline = true;
  text.autoFit = false;
  text.templateBoxId = "box_title";

  ImageSlideElement image;
  image.id = "image_1";
  image.visible = false;
  image.lockRatio = true;
  image.filePath = "/media/a.jpg";
  image.fit = SlideElementFit::scaleDown;
  image.cornerRadius = 16;
  // All four sides differ, so sides swapped in writing or reading would be noticed. They also stay
  // below the 0.95 limit, since a clamped value would not come back equal.
  image.crop = {0.1, 0.2, 0.3, 0.05};

  VideoSlideElement video;
  video.id = "video_1";
  video.filePath = "/media/loop.mp4";
  video.autoplay = false;
  video.loop = true;
  video.volume = 0.25;
  video.fit = SlideElementFit::fitHeight;
  video.thumbnailPath = "/media/loop.png";

  ShapeSlideElement shape;
  shape.id = "shape_1";
  shape.kind = SlideShapeKind::ellipse;
  shape.fillColorValue = 0x40FFFFFF;
  shape.strokeColorValue = 0xFFFF0000;
  shape.strokeWidth = 2;
  shape.cornerRadius = 8;

  Slide s;
  s.id = "slide_1";
  s.order = 3;
  s.name = "Verse 1";
  // 4/3 has no exact binary form, so the text needs enough digits to give back the same double.
  s.aspectRatio = 4.0 / 3.0;
  s.background = {.colorValue = 0xFF202020,
                  .imagePath = "/media/bg.jpg",
                  .imageMediaKey = "media_bg",
                  .imageFit = SlideBackgroundImageFit::stretch,
                  .imageMargin = 0.1,
                  .videoPath = "/media/bg.mp4",
                  .videoMediaKey = "media_video",
                  .videoLoop = false,
                  .videoVolume = 0.5,
                  .videoFit = SlideBackgroundImageFit::fitToScreen,
                  .videoAutoplay = false};
  s.elements = {SlideElement(text), SlideElement(image), SlideElement(video), SlideElement(shape)};
  s.group = SlideGroup::response;
  // This value does not fit in 32 bits, so it would be damaged by a narrower integer on the way.
  s.updatedAt = 1'700'000'000'123;
  s.templateId = "slide_template_1";
  s.notes = "Slow down here";
  return s;
}

TEST(SlideRoundTrip, WritingAndReadingBackGivesAnEqualSlide) {
  const Slide original = fullSlide();
  // Reads the JSON value directly, without text between, so a failure here lies in toJson or
  // fromJson and not in dumping or parsing.
  EXPECT_EQ(Slide::fromJson(original.toJson()), original);
  // Through text too, as the repository and the export files carry it.
  EXPECT_EQ(Slide::fromJson(Json::parse(original.toJson().dump())), original);

  // The slides have orders 3 and 4 and are listed that way. Reading a deck sorts by order, so a
  // list in another sequence would not come back equal.
  const SlideDeck deck{.id = "deck_1",
                       .name = "Sunday",
                       .slides = {original, Slide::create("x", 4)},
                       .updatedAt = 5,
                       .templateId = "slide_template_2"};
  EXPECT_EQ(SlideDeck::fromJson(Json::parse(deck.toJson().dump())), deck);

  // Covers the other extreme: a new slide with its optionals unset, which have to come back unset.
  Slide bare = Slide::create();
  EXPECT_EQ(Slide::fromJson(Json::parse(bare.toJson().dump())), bare);
}

TEST(SlideRoundTrip, ThroughTheChannelBetweenWindows) {
  const Slide original = fullSlide();
  // The channel value must be a map at the top. The bad values below include that same valid map
  // wrapped in a list, and a map whose "elements" is a number; the latter must give no value and
  // not let an error out.
  const EncodableValue sent = slideChannelValue(original);
  EXPECT_TRUE(sent.isMap());
  EXPECT_EQ(readChannelSlide(sent), original);
  // Anything that is not a slide map reads as none, never as a default slide.
  for (const EncodableValue& bad : {EncodableValue(), EncodableValue(QStringLiteral("slide")),
                                    EncodableValue(EncodableList{sent}), EncodableValue::fromJson(Json{{"elements", 7}})})
    EXPECT_FALSE(readChannelSlide(bad)) << bad.toDebugString().toStdString();
}

TEST(SlideRoundTrip, NumbersKeepTheirKindThroughText) {
  Slide s = fullSlide();
  // A whole number is used on purpose. The double 2 has to be written as 2.0, because a plain 2
  // would be parsed back as an integer and fail the check below.
  s.aspectRatio = 2;
  const Json json = Json::parse(s.toJson().dump());
  EXPECT_TRUE(json["aspectRatio"].is_number_float());
  EXPECT_TRUE(json["elements"][0]["rect"]["x"].is_number_float());
  EXPECT_TRUE(json["elements"][3]["strokeWidth"].is_number_float());
  // Weight, order and colours are the reverse case: they are integers and must not gain a decimal
  // point.
  EXPECT_TRUE(json["elements"][0]["fontWeight"].is_number_integer());
  EXPECT_TRUE(json["order"].is_number_integer());
  EXPECT_TRUE(json["background"]["colorValue"].is_number_integer());
}

// Fixes the key order and the form of every value.
TEST(SlideRoundTrip, GoldenJsonText) {
  // Only ids, one text, the time and the notes are set, so nearly everything in the expected
  // string is a default. Changing a default therefore changes this test too.
  TextSlideElement text;
  text.id = "text_1";
  text.text = "Hi";
  ShapeSlideElement shape;
  shape.id = "shape_1";
  VideoSlideElement video;
  video.id = "video_1";
  ImageSlideElement image;
  image.id = "image_1";
  Slide s;
  s.id = "slide_1";
  s.elements = {SlideElement(text), SlideElement(image), SlideElement(video), SlideElement(shape)};
  s.updatedAt = 10;
  s.notes = "n";

  // These keys come after id and type in every element kind, so they are written once and joined
  // in four times.
  const std::string common =
      R"("rect":{"x":0.0,"y":0.0,"w":0.2,"h":0.1},"rotation":0.0,"opacity":1.0,)"
      R"("visible":true,"locked":false,"lockRatio":false,)";
  // Colours appear as unsigned decimals: 4278190080 is 0xFF000000 and 4294967295 is 0xFFFFFFFF.
  // Unset optionals are not all treated alike: the media paths and thumbnailPath are written as
  // null, while the group and templateId of the slide are left out altogether.
  const std::string expected =
      R"({"id":"slide_1","order":0,"name":"Slide","aspectRatio":1.7777777777777777,)"
      R"("background":{"colorValue":4278190080,"imagePath":null,"imageMediaKey":null,)"
      R"("imageFit":"fill","imageMargin":0.0,"videoPath":null,"videoMediaKey":null,)"
      R"("videoLoop":true,"videoVolume":1.0,"videoFit":"fill","videoAutoplay":true},)"
      R"("elements":[)"
      R"({"id":"text_1","type":"text",)" +
      common +
      R"("text":"Hi","fontFamily":"VUV Ozor","fontSize":56.0,"fontWeight":600,)"
      R"("color":4294967295,"align":"center","lineHeight":1.2,"letterSpacing":0.0,)"
      R"("backgroundColor":0,"backgroundPadding":8.0,"backgroundMedia":"","blurSigma":0.0,)"
      R"("shadowColor":0,"shadowOffsetX":0.0,"shadowOffsetY":0.0,"italic":false,)"
      R"("underline":false,"autoFit":true},)"
      R"({"id":"image_1","type":"image",)" +
      common +
      R"("filePath":"","fit":"contain","cornerRadius":0.0,)"
      R"("crop":{"left":0.0,"top":0.0,"right":0.0,"bottom":0.0}},)"
      R"({"id":"video_1","type":"video",)" +
      common +
      R"("filePath":"","autoplay":true,"loop":false,"volume":1.0,"fit":"contain",)"
      R"("thumbnailPath":null},)"
      R"({"id":"shape_1","type":"shape",)" +
      common +
      R"("shape":"rectangle","fillColor":4294967295,"strokeColor":0,"strokeWidth":0.0,)"
      R"("cornerRadius":0.0}],)"
      R"("updatedAt":10,"notes":"n"})";
  // Compares text and not parsed JSON, because ordered_json keeps insertion order and a reordered
  // key or a 0 in place of 0.0 must fail.
  EXPECT_EQ(s.toJson().dump(), expected);
}

}  // namespace
}  // namespace tivro
