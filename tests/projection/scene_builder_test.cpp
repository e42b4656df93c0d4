/*
 * Builds slides in memory, runs them through the scene builder, encodes the result as the engine's
 * map and compares that map with expected values. Many checks go through debug strings, which
 * spell out number types and key order, so a change of either fails them too. The fixture's media
 * registry and builder share one presence object: what a test marks absent, downloading or arrived
 * shows in the next build, while a map already built stays as it was. The last two tests need no
 * registry and use the builder without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/channel/encodable_value.h"
#include "projection/projection_test_support.h"
#include "scene/builders/vovazovor_scene_builder.h"
#include "scene/drawn_scene_codec.h"

namespace tivro {
namespace {

// GoogleTest makes a new fixture for each test, so paths marked absent or downloading in one test
// don't reach the next.
struct SceneBuilderTest : ::testing::Test {
  test::TestMedia media;
  // Must stay below `media`: members are initialised in the order of declaration, and this one
  // reads `media.presence`.
  VovazovorSceneBuilder builder{media.presence};

  EncodableMap build(const Slide& slide) const { return encodeDrawnScene(builder.buildScene(slide)); }
  static QString debug(const EncodableValue& value) { return value.toDebugString(); }
  // The reference points into `scene`, so keep the built map in a named variable for as long as
  // the layer is used. The "layers" entry is dereferenced unchecked and has to exist.
  static const EncodableMap& layerAt(const EncodableMap& scene, int index) {
    return *scene.find(u"layers")->asList()->at(std::size_t(index)).asMap();
  }
};

// The rectangles use fractions that are exact in binary, so the pixel values come out whole: x
// 0.125 * 1920 = 240, y 0.625 * 1080 = 675. Keep to such fractions, as the expected text is
// compared character by character.
Slide everyKindSlide() {
  Slide slide = test::plainSlide(QStringLiteral("s1"), 1700);
  slide.background.colorValue = 0xFF1E90FF;
  // The spaces around the path are deliberate: the expected map has it trimmed.
  slide.background.imagePath = QStringLiteral(" /media/bg.png ");
  slide.background.imageFit = SlideBackgroundImageFit::fitToScreen;
  slide.background.imageMargin = 0.125;

  ImageSlideElement image;
  image.id = QStringLiteral("img");
  image.rect = {0.125, 0.125, 0.25, 0.5};
  image.opacity = 0.75;
  image.filePath = QStringLiteral("/media/a.png");
  image.fit = SlideElementFit::cover;
  image.cornerRadius = 12;
  image.crop = {0.125, 0, 0, 0.25};

  VideoSlideElement video;
  video.id = QStringLiteral("vid");
  video.rect = {0.5, 0, 0.5, 0.5};
  video.filePath = QStringLiteral("/media/v.mp4");
  video.fit = SlideElementFit::fill;
  video.loop = true;
  video.volume = 0.5;
  video.autoplay = false;

  ShapeSlideElement shape;
  shape.id = QStringLiteral("shp");
  shape.rect = {0, 0.5, 0.25, 0.25};
  shape.kind = SlideShapeKind::ellipse;
  shape.fillColorValue = 0x80FF0000;
  shape.strokeColorValue = 0xFF00FF00;
  shape.strokeWidth = 3;
  shape.cornerRadius = 4;

  TextSlideElement text = test::textElement(QStringLiteral("txt"), QStringLiteral("Hello"), {0.125, 0.625, 0.75, 0.25});
  text.fontSize = 50;
  text.fontWeightValue = 700;
  text.italic = true;
  text.textAlign = SlideTextAlign::justify;
  text.lineHeight = 1.25;
  text.letterSpacing = 2;
  text.backgroundColorValue = 0x80000000;
  text.backgroundPadding = 10;
  text.blurSigma = 4;
  text.shadowColorValue = 0x40000000;
  text.shadowOffsetX = 1;
  text.shadowOffsetY = 2;

  // Five elements go in and five layers come out, but not one for one: the hidden text gives none,
  // and the visible text gives two, its fill and itself.
  TextSlideElement hidden = test::textElement(QStringLiteral("hidden"), QStringLiteral("Not shown"));
  hidden.visible = false;

  slide.elements = {image, video, shape, text, hidden};
  return slide;
}

TEST_F(SceneBuilderTest, SlideBecomesTheEngineMapInKeyOrderWithItsKinds) {
  // The video keys are expected with their default values even though the background is a picture,
  // since the map carries the same keys whatever the type.
  const QString background =
      R"({"type": "image", "color": "#FF1E90FF", "imagePath": "/media/bg.png", "fit": "contain", )"
      R"("margin": double(0.125), "videoPath": "", "videoFit": "cover", "videoLoop": true, )"
      R"("videoVolume": double(1), "videoAutoplay": true})";
  const QString image =
      R"({"id": "img", "x": double(240), "y": double(135), "w": double(480), "h": double(540), )"
      R"("opacity": double(0.75), "visible": true, "type": "image", "path": "/media/a.png", "fit": "cover", )"
      R"("cornerRadius": double(12), "crop": {"left": double(0.125), "top": double(0), "right": double(0), )"
      R"("bottom": double(0.25)}})";
  const QString video =
      R"({"id": "vid", "x": double(960), "y": double(0), "w": double(960), "h": double(540), )"
      R"("opacity": double(1), "visible": true, "type": "video", "path": "/media/v.mp4", "fit": "stretch", )"
      R"("loop": true, "volume": double(0.5), "autoplay": false})";
  const QString shape =
      R"({"id": "shp", "x": double(0), "y": double(540), "w": double(480), "h": double(270), )"
      R"("opacity": double(1), "visible": true, "type": "shape", "shape": "ellipse", "color": "#80FF0000", )"
      R"("strokeColor": "#FF00FF00", "strokeWidth": double(3), "cornerRadius": double(4)})";
  // The backdrop takes the text's whole box, and its id is the text's id with ":fill" added. The
  // radius of 6 is not set on the slide; it comes from the builder.
  const QString fill =
      R"({"id": "txt:fill", "x": double(240), "y": double(675), "w": double(1440), "h": double(270), )"
      R"("opacity": double(1), "visible": true, "type": "shape", "shape": "rect", "color": "#80000000", )"
      R"("strokeColor": "#00000000", "strokeWidth": double(0), "cornerRadius": double(6)})";
  // The padding of 10 narrows the text at the sides only: x is 240 + 10 = 250 and w is 1440 - 2 *
  // 10 = 1420, while y and h stay those of the full box. Weight and line limit are int32, the
  // other numbers double.
  const QString text =
      R"({"id": "txt", "x": double(250), "y": double(675), "w": double(1420), "h": double(270), )"
      R"("opacity": double(1), "visible": true, "type": "text", "text": "Hello", "lines": ["Hello"], )"
      R"("fontFamily": "VUV Ozor", )"
      R"("fontSize": double(50), "fontWeight": int32(700), "italic": true, "underline": false, )"
      R"("color": "#FFFFFFFF", "align": "justify", "valign": "middle", "lineHeight": double(1.25), )"
      R"("letterSpacing": double(2), "maxLines": int32(0), "shadowColor": "#40000000", )"
      R"("shadowBlur": double(4), "shadowOffsetX": double(1), "shadowOffsetY": double(2)})";
  // The scene id joins the slide's id and its `updatedAt`, here s1 and 1700. The fill is listed
  // before the text, in the place the text element has among the slide's elements.
  const QString expected =
      R"({"version": int32(1), "sceneId": "slide:s1:1700", "canvas": {"width": double(1920), )"
      R"("height": double(1080)}, "background": )" +
      background + R"(, "layers": [)" + QStringList{image, video, shape, fill, text}.join(QStringLiteral(", ")) +
      "]}";

  const Slide slide = everyKindSlide();
  const EncodableMap scene = build(slide);
  EXPECT_EQ(debug(scene), expected);
  EXPECT_EQ(build(slide), scene) << "a second build of the unchanged slide is the same map";
}

// Goes through both states of one slide: first with its media missing, then after the files have
// arrived, with no change to the slide itself.
TEST_F(SceneBuilderTest, MediaNotOnDiskBecomeBlackPlaceholdersAndMarkTheScene) {
  Slide slide = test::plainSlide(QStringLiteral("s2"), 5);
  slide.background.colorValue = 0xFF336699;
  slide.background.videoPath = QStringLiteral("/m/bg.mp4 ");
  slide.background.imagePath = QStringLiteral("/m/bg.png");
  TextSlideElement text = test::textElement(QStringLiteral("t"), QStringLiteral("Hi"), {0, 0, 0.5, 0.5});
  text.backgroundMediaPath = QStringLiteral(" /m/t.png");
  text.backgroundPadding = 0;
  ImageSlideElement image;
  image.id = QStringLiteral("i");
  image.filePath = QStringLiteral("/m/a.png");
  image.cornerRadius = 9;
  VideoSlideElement video;
  video.id = QStringLiteral("v");
  video.filePath = QStringLiteral("/m/v.mp4");
  ImageSlideElement hidden;
  hidden.id = QStringLiteral("h");
  hidden.filePath = QStringLiteral("/m/h.png");
  hidden.visible = false;
  slide.elements = {text, image, video, hidden};

  // Two ways of being unavailable are mixed here. The background video is only pending, as the
  // faked disk still reports it as present; the paths below are absent from the disk. Either is
  // enough for a placeholder.
  media.markDownloading(QStringLiteral("/m/bg.mp4"));
  for (const char* path : {"/m/t.png", "/m/a.png", "/m/v.mp4", "/m/h.png", "/m/bg.png"}) {
    media.markAbsent(QString::fromLatin1(path));
  }

  // The background comes first, then the elements in slide order. "/m/h.png" is absent as well but
  // belongs to a hidden element, so it is not waited for.
  EXPECT_EQ(builder.awaitedPaths(slide),
            QStringList({"/m/bg.mp4", "/m/t.png", "/m/a.png", "/m/v.mp4"}))
      << "the video stands for the background; the picture behind it is not awaited";

  const EncodableMap scene = build(slide);
  // The suffix gives the waiting scene an id of its own. `updatedAt` stays 5 when the files
  // arrive, so without it both scenes would be called "slide:s2:5".
  EXPECT_EQ(debug(*scene.find(u"sceneId")), R"("slide:s2:5:awaiting")");
  // The placeholder is black rather than the slide's own 0xFF336699, and both paths are emptied,
  // including that of the picture behind the video.
  EXPECT_EQ(debug(*scene.find(u"background")),
            R"({"type": "color", "color": "#FF000000", "imagePath": "", "fit": "cover", "margin": double(0), )"
            R"("videoPath": "", "videoFit": "cover", "videoLoop": true, "videoVolume": double(1), )"
            R"("videoAutoplay": true})");
  // Comparing the end of the debug string works because the keys have a fixed order with the
  // radius last. `%1` takes the radius, the one value that differs between the three placeholders.
  const QString blackTail = R"("type": "shape", "shape": "rect", "color": "#FF000000", "strokeColor": "#00000000", )"
                            R"("strokeWidth": double(0), "cornerRadius": double(%1)})";
  // The text gives two layers, the picture and the video one each, the hidden picture none. A
  // wrong count has to stop the test here, before the layers are read by index.
  ASSERT_EQ(scene.find(u"layers")->asList()->size(), 4u);
  EXPECT_EQ(layerAt(scene, 0).find(u"id")->toDebugString(), R"("t:fill")");
  EXPECT_TRUE(debug(layerAt(scene, 0)).endsWith(blackTail.arg(6)));
  EXPECT_EQ(debug(*layerAt(scene, 1).find(u"type")), R"("text")");
  EXPECT_TRUE(debug(layerAt(scene, 2)).endsWith(blackTail.arg(9))) << "a picture keeps its rounding";
  EXPECT_TRUE(debug(layerAt(scene, 3)).endsWith(blackTail.arg(0))) << "a video gets square corners";

  // "/m/bg.png" is left out on purpose and stays absent, for the check of the picture path below.
  for (const char* path : {"/m/bg.mp4", "/m/t.png", "/m/a.png", "/m/v.mp4"}) media.arrive(QString::fromLatin1(path));
  const EncodableMap arrived = build(slide);
  EXPECT_EQ(debug(*arrived.find(u"sceneId")), R"("slide:s2:5")");
  EXPECT_EQ(debug(*arrived.find(u"background")->asMap()->find(u"type")), R"("video")");
  EXPECT_EQ(debug(*arrived.find(u"background")->asMap()->find(u"imagePath")), R"("/m/bg.png")")
      << "a missing picture behind a video background keeps its path";
  EXPECT_EQ(debug(*layerAt(arrived, 0).find(u"type")), R"("image")");
  EXPECT_EQ(debug(*layerAt(arrived, 0).find(u"path")), R"("/m/t.png")");
}

// The width is fixed at 1920 and the height is the width divided by the aspect, so 4:3 gives 1440.
// Zero, negative and NaN aspects give the 16:9 height. The smallest denormal is positive and
// finite, yet 1920 divided by it overflows to infinity, so testing the aspect for being above zero
// would not be enough to catch it.
TEST_F(SceneBuilderTest, CanvasHeightFollowsTheAspectWithSixteenNinthsAsFallback) {
  struct Case {
    double aspect;
    double height;
  };
  for (const Case& c : {Case{16.0 / 9.0, 1080}, Case{4.0 / 3.0, 1440}, Case{0, 1080}, Case{-2, 1080},
                        Case{std::nan(""), 1080}, Case{std::numeric_limits<double>::denorm_min(), 1080}}) {
    Slide slide = test::plainSlide(QStringLiteral("a"));
    slide.aspectRatio = c.aspect;
    const EncodableMap scene = build(slide);
    const EncodableValue& canvas = *scene.find(u"canvas");
    EXPECT_EQ(canvas.value(u"width").asDouble(), 1920.0) << c.aspect;
    EXPECT_EQ(canvas.value(u"height").asDouble(), c.height) << c.aspect;
    EXPECT_TRUE(scene.find(u"layers")->asList()->empty());
  }
}

TEST_F(SceneBuilderTest, OutOfRangeValuesAreClampedAndTravelAsDoubles) {
  struct Case {
    const char* what;
    std::function<void(Slide&)> change;
    int layer;  // -1: the background
    // A dot steps into a nested map: "crop.left" is the "left" entry of the layer's "crop".
    const char* key;
    double expected;
  };
  // Turns an edit of one element into a change of a whole slide. The returned lambda outlives this
  // call, so it captures `edit` by copy, and it runs the edit before the element is copied into
  // the slide.
  const auto imageWith = [](std::function<void(ImageSlideElement&)> edit) {
    return [edit](Slide& slide) {
      ImageSlideElement image;
      image.id = QStringLiteral("i");
      image.filePath = QStringLiteral("/p.png");
      edit(image);
      slide.elements = {image};
    };
  };
  const auto textWith = [](std::function<void(TextSlideElement&)> edit) {
    return [edit](Slide& slide) {
      // On the 1920 wide canvas this box starts at 480 and is 120 wide. Padding 100 is cut to 64,
      // so x is 544; padding 64 on both sides would leave 120 - 128 = -8, which is raised to 1.
      // With no backdrop set, layer 0 is the text itself.
      TextSlideElement text = test::textElement(QStringLiteral("t"), QStringLiteral("x"), {0.25, 0, 0.0625, 0.5});
      edit(text);
      slide.elements = {text};
    };
  };
  const std::vector<Case> cases = {
      {"opacity below 0", imageWith([](auto& e) { e.opacity = -0.5; }), 0, "opacity", 0.0},
      {"opacity above 1", imageWith([](auto& e) { e.opacity = 3; }), 0, "opacity", 1.0},
      {"crop above 0.95", imageWith([](auto& e) { e.crop.left = 0.99; }), 0, "crop.left", 0.95},
      {"padding above 64", textWith([](auto& e) { e.backgroundPadding = 100; }), 0, "x", 480 + 64},
      {"padding below 0", textWith([](auto& e) { e.backgroundPadding = -5; }), 0, "x", 480},
      {"text narrower than its padding", textWith([](auto& e) { e.backgroundPadding = 64; }), 0, "w", 1},
      {"margin above 0.45", [](Slide& s) { s.background.imageMargin = 0.9; }, -1, "margin", 0.45},
      {"background volume above 1", [](Slide& s) { s.background.videoVolume = 1.7; }, -1, "videoVolume", 1},
      {"video volume below 0",
       [](Slide& s) {
         // No path is marked absent in this test, so the video stays a video layer with a volume
         // instead of turning into a placeholder shape.
         VideoSlideElement video;
         video.filePath = QStringLiteral("/v.mp4");
         video.volume = -1;
         s.elements = {video};
       },
       0, "volume", 0},
      {"stroke without a visible colour",
       [](Slide& s) {
         ShapeSlideElement shape;
         shape.strokeWidth = 3;
         // The alpha byte is zero, so the stroke could not be seen, and its width of 3 is expected
         // to become 0.
         shape.strokeColorValue = 0x00FF0000;
         s.elements = {shape};
       },
       0, "strokeWidth", 0},
  };
  for (const Case& c : cases) {
    Slide slide = test::plainSlide(QStringLiteral("c"));
    c.change(slide);
    const EncodableMap scene = build(slide);
    const EncodableMap& holder = c.layer < 0 ? *scene.find(u"background")->asMap() : layerAt(scene, c.layer);
    const QStringList path = QString::fromLatin1(c.key).split(QLatin1Char('.'));
    const EncodableValue* value = holder.find(QStringView(path[0]));
    // A missing key leaves `value` null, which the assertion below reports under the name of the
    // case.
    if (value && path.size() > 1) value = value->asMap()->find(QStringView(path[1]));
    ASSERT_NE(value, nullptr) << c.what;
    // Limits such as 0 and 1 are whole numbers, so the type is checked apart from the value: an
    // integer entry would fail here.
    EXPECT_TRUE(value->isDouble()) << c.what << ": " << value->toDebugString().toStdString();
    EXPECT_EQ(value->asDouble(), c.expected) << c.what;
  }
}

TEST_F(SceneBuilderTest, TextBackdropIsDrawnOnlyWhenItHasAPictureOrAVisibleColour) {
  Slide slide = test::plainSlide(QStringLiteral("t"));
  TextSlideElement text = test::textElement(QStringLiteral("t"), QStringLiteral("x"));
  slide.elements = {text};
  EXPECT_EQ(build(slide).find(u"layers")->asList()->size(), 1u) << "no backdrop";
  text.backgroundColorValue = 0x00FFFFFF;
  // The slide holds a copy of the element, so each change to `text` has to be assigned again
  // before the next build.
  slide.elements = {text};
  EXPECT_EQ(build(slide).find(u"layers")->asList()->size(), 1u) << "a transparent colour";
  // The colour is still transparent here, so the second layer is owed to the picture alone.
  text.backgroundMediaPath = QStringLiteral("/pic.png");
  slide.elements = {text};
  EXPECT_EQ(build(slide).find(u"layers")->asList()->size(), 2u) << "a picture wins over the colour";
}

TEST_F(SceneBuilderTest, AutoFitShrinksTextAndItsScaledLengthsTogether) {
  Slide slide = test::plainSlide(QStringLiteral("fit"));
  // The box is 480 by 135 pixels. At size 80 and line height 1.2 a line takes 96 pixels, so one
  // line fits where 40 repeats need many, and the text has to shrink.
  TextSlideElement text = test::textElement(QStringLiteral("t"), QString(QStringLiteral("Overflowing words ")).repeated(40),
                                            {0, 0, 0.25, 0.125});
  text.autoFit = true;
  text.fontSize = 80;
  text.letterSpacing = 4;
  text.shadowOffsetX = 10;
  text.backgroundPadding = 0;
  slide.elements = {text};
  const EncodableMap scene = build(slide);
  const EncodableMap& layer = layerAt(scene, 0);
  const double fontSize = *layer.find(u"fontSize")->asDouble();
  // Without this the checks below would also pass at scale 1, with nothing shrunk.
  ASSERT_LT(fontSize, 80);
  // The scale is read back from the result, as the fitted size depends on the font's measurements.
  // At a font size of 40 it would be 0.5, giving a spacing of 2 and a shadow offset of 5.
  const double scale = fontSize / 80;
  EXPECT_DOUBLE_EQ(*layer.find(u"letterSpacing")->asDouble(), 4 * scale);
  EXPECT_DOUBLE_EQ(*layer.find(u"shadowOffsetX")->asDouble(), 10 * scale);
  EXPECT_EQ(layer.find(u"lineHeight")->asDouble(), 1.2) << "the line height is a multiplier, not scaled";
}

TEST(SceneBuilderColours, ArgbIsWrittenAsEightUpperCaseDigitsOfTheLow32Bits) {
  // The return type is deduced as a plain value, so the colour is copied out before the temporary
  // map it came from is destroyed.
  const auto colourOf = [](qint64 argb) {
    Slide slide = test::plainSlide(QStringLiteral("c"));
    slide.background.colorValue = argb;
    return encodeDrawnScene(VovazovorSceneBuilder().buildScene(slide)).find(u"background")->value(u"color");
  };
  // 0x1FF000000 has a 33rd bit that must be dropped, leaving FF000000; -1 has all bits set and
  // gives FFFFFFFF; 5 shows the padding with zeros.
  for (const auto& [argb, hex] : std::vector<std::pair<qint64, const char*>>{{0xFF1E90FF, "#FF1E90FF"},
                                                                             {0x00000005, "#00000005"},
                                                                             {0, "#00000000"},
                                                                             {0x1FF000000LL, "#FF000000"},
                                                                             {-1, "#FFFFFFFF"}}) {
    EXPECT_EQ(colourOf(argb), EncodableValue(QString::fromLatin1(hex))) << hex;
  }
}

TEST(SceneBuilderEmpty, EmptySceneIsBlackWithNothingOnIt) {
  // The decimal points matter: 1920.0 is parsed as floating point, "version": 1 as an integer.
  // `ordered_json` keeps the keys as written, where plain `json` would sort them.
  const EncodableValue expected = EncodableValue::fromJson(nlohmann::ordered_json::parse(R"({
      "version": 1, "sceneId": "empty", "canvas": {"width": 1920.0, "height": 1080.0},
      "background": {"type": "color", "color": "#FF000000", "imagePath": "", "fit": "cover", "margin": 0.0,
                     "videoPath": "", "videoFit": "cover", "videoLoop": true, "videoVolume": 1.0,
                     "videoAutoplay": true},
      "layers": []})"));
  EXPECT_EQ(EncodableValue(encodeDrawnScene(VovazovorSceneBuilder::buildEmptyScene())), expected);
}

}  // namespace
}  // namespace tivro
