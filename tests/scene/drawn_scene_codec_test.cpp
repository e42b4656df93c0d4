// The engine channel's scene codec: a scene of every kind goes through it unchanged; reading
// maps keeps defaults, kinds, clamps, colours, fit words, and random trees in bounds.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>
#include <limits>

#include "scene/channel_reads.h"
#include "scene/drawn_scene_codec.h"

namespace tivro {
namespace {

using Scene = DrawnScene;
using SceneLayer = DrawnLayer;
using Color = DrawnColor;
using LayerKind = DrawnLayerKind;
using FitMode = DrawnFit;

// Non-finite numbers are valid doubles on the channel, so the cases below feed them to the reader
// on purpose.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Scene parse(const EncodableMap& map) {
  return decodeDrawnScene(map);
}

// Reads one layer through a whole scene, so the rules for leaving layers out apply too. EXPECT
// does not stop the test, so a dropped layer yields a default one instead of calling front() on an
// empty vector.
SceneLayer layerOf(const EncodableMap& layer) {
  const Scene scene = parse({{"layers", EncodableList{layer}}});
  EXPECT_EQ(scene.layers.size(), 1u);
  return scene.layers.empty() ? SceneLayer{} : scene.layers.front();
}

// Splits 0xAARRGGBB into floats from 0 to 1 with alpha last: 0x8000FF00 becomes {0, 1, 0,
// 128/255}. Results are compared exactly, so the division must stay the same as the reader's.
Color hex(quint32 argb) {
  return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
          float(argb >> 24) / 255.0f};
}

// Values must lie inside the reader's clamps, or the round trip would alter them: margin 0.125 is
// below 0.45 and line height 1.25 is between 0.5 and 4. They should also differ from the defaults,
// as version 3 and canvas height 1200 do, because a lost key would otherwise read back as equal.
Scene everyKindScene() {
  Scene scene;
  scene.version = 3;
  scene.sceneId = QStringLiteral("slide:s1:17");
  scene.canvasWidth = 1920;
  scene.canvasHeight = 1200;
  scene.background = {.color = Color::fromArgb(0xFF1E90FF), .imagePath = QStringLiteral("/m/bg.png"),
                      .videoPath = QStringLiteral("/m/bg.mp4"), .fit = FitMode::Contain,
                      .videoFit = FitMode::Stretch, .margin = 0.125, .videoLoop = false, .videoVolume = 0.5,
                      .videoAutoplay = false};
  scene.externalNativeBackgroundVideo = true;
  scene.diagnosticsOverlayLines = {QStringLiteral("fps 60"), QStringLiteral("dropped 0")};

  // Designated initialisers must follow the order in which the fields are declared. A field left
  // out, such as y in the video layer, keeps its default.
  SceneLayer image{.id = QStringLiteral("img"), .kind = LayerKind::Image, .x = 240, .y = 135, .w = 480, .h = 540};
  image.opacity = 0.75;
  image.rotation = 90;
  image.path = QStringLiteral("/m/a.png");
  image.fit = FitMode::Contain;
  image.cornerRadius = 12;
  image.crop = {0.125, 0, 0.5, 0.25};
  SceneLayer video{.id = QStringLiteral("vid"), .kind = LayerKind::Video, .x = 960, .w = 960, .h = 540};
  video.path = QStringLiteral("/m/v.mp4");
  video.fit = FitMode::Stretch;
  video.loop = false;
  video.volume = 0.25;
  video.autoplay = false;
  SceneLayer shape{.id = QStringLiteral("shp"), .kind = LayerKind::Shape, .y = 540, .w = 480, .h = 270};
  shape.setColor(Color::fromArgb(0x80FF0000));
  shape.ellipse = 1;
  shape.strokeColor = Color::fromArgb(0xFF00FF00);
  shape.strokeWidth = 3;
  shape.cornerRadius = 4;
  SceneLayer text{.id = QStringLiteral("txt"), .kind = LayerKind::Text, .x = 250, .y = 675, .w = 1420, .h = 270};
  text.text = QStringLiteral("Amazing grace\nhow sweet");
  text.lines = {QStringLiteral("Amazing"), QStringLiteral("grace"), QStringLiteral("how sweet")};
  text.fontFamily = QStringLiteral("VUV Ozor");
  text.fontSize = 50;
  text.fontWeight = 700;
  text.lineHeight = 1.25;
  text.letterSpacing = 2;
  text.maxLines = 3;
  text.setColor(Color::fromArgb(0xFFFFFF00));
  text.align = QStringLiteral("justify");
  text.valign = QStringLiteral("middle");
  text.shadowColor = Color::fromArgb(0x40000000);
  text.shadowBlur = 4;
  text.shadowOffsetX = 1;
  text.shadowOffsetY = -2;
  text.italic = text.underline = true;
  scene.layers = {image, video, shape, text};
  return scene;
}

TEST(DrawnSceneCodec, EveryKindGoesThroughUnchangedAndEncodesTheSameMapTwice) {
  const Scene scene = everyKindScene();
  const EncodableMap encoded = encodeDrawnScene(scene);
  EXPECT_EQ(decodeDrawnScene(encoded), scene);
  // Comparing maps catches what comparing scenes cannot, such as a key whose value changes kind
  // but still reads back the same.
  EXPECT_EQ(encodeDrawnScene(decodeDrawnScene(encoded)), encoded);
  EXPECT_EQ(decodeDrawnScene(encodeDrawnScene(Scene{})), Scene{});

  // The channel's kinds: the engine reads each key as one kind only.
  const EncodableMap& text = *encoded.find(u"layers")->asList()->at(3).asMap();
  // Kind matters as much as value: a font weight sent as 700.0 or a font size sent as an int32 is
  // ignored by the reader, which then keeps 600 or 48.
  EXPECT_EQ(encoded.find(u"version")->kind(), EncodableKind::int32);
  EXPECT_EQ(text.find(u"fontWeight")->kind(), EncodableKind::int32);
  EXPECT_EQ(text.find(u"maxLines")->kind(), EncodableKind::int32);
  EXPECT_EQ(text.find(u"fontSize")->kind(), EncodableKind::float64);
  EXPECT_EQ(text.find(u"lines")->kind(), EncodableKind::list);
  // Colours travel as text with alpha first, so opaque yellow is #FFFFFF00. The inner quotes come
  // from toDebugString.
  EXPECT_EQ(text.find(u"color")->toDebugString(), R"("#FFFFFF00")");
  // The background has both an image and a video path, and the type word names the video.
  EXPECT_EQ(encoded.find(u"background")->value(u"type").toDebugString(), R"("video")");
}

TEST(DecodeDrawnScene, AnEmptyMapGivesTheDefaultsWhateverTheSceneHeld) {
  const Scene scene = parse({});
  EXPECT_EQ(scene, Scene{});
  // The comparison with Scene{} would still pass if a default changed, so the literal values pin
  // the defaults themselves.
  EXPECT_EQ(scene.version, 1);
  EXPECT_EQ(scene.canvasWidth, 1920.0);
  EXPECT_EQ(scene.canvasHeight, 1080.0);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(scene.background.color, (Color{0, 0, 0, 1}));
  EXPECT_TRUE(scene.layers.empty());
}

TEST(DecodeDrawnScene, CanvasSidesFallBackOnTheirOwnAndTakeAnyNumberKind) {
  struct Case {
    EncodableMap canvas;
    double width, height;
  };
  // A side that is missing, zero, negative, non-finite or not a number takes its default without
  // touching the other: width 1280 alone gives 1280 by 1080. Here int32 and int64 count as
  // numbers, while some layer keys below accept doubles only.
  const std::vector<Case> cases{
      {{{"width", 0.0}, {"height", -5.0}}, 1920, 1080},
      {{{"width", 1280.0}}, 1280, 1080},
      {{{"width", std::int32_t(1024)}, {"height", std::int64_t(768)}}, 1024, 768},
      {{{"width", kNaN}, {"height", kInf}}, 1920, 1080},
      {{{"width", "wide"}, {"height", true}}, 1920, 1080},
  };
  for (const Case& c : cases) {
    const Scene scene = parse({{"canvas", c.canvas}});
    EXPECT_EQ(scene.canvasWidth, c.width) << EncodableValue(c.canvas).toDebugString().toStdString();
    EXPECT_EQ(scene.canvasHeight, c.height) << EncodableValue(c.canvas).toDebugString().toStdString();
  }
}

TEST(DecodeDrawnScene, VersionOverlayLinesAndLayerElementsKeepOnlyTheirKinds) {
  // Only the low 32 bits of a 64-bit version are kept, so 0x100000002 reads as 2.
  EXPECT_EQ(parse({{"version", std::int64_t(0x100000002LL)}}).version, 2);
  // A double is not taken as a version even when it is whole, so the default 1 stays.
  EXPECT_EQ(parse({{"version", 3.0}}).version, 1);
  EncodableList twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(EncodableValue(QString::number(i)));
  // Lines beyond the sixteenth are dropped, which bounds the overlay whatever the sender puts in.
  EXPECT_EQ(parse({{"diagnosticsOverlayLines", twenty}}).diagnosticsOverlayLines.size(), 16);
  EXPECT_EQ(parse({{"diagnosticsOverlayLines", EncodableList{std::int32_t(1), "a", EncodableValue(), "b"}}})
                .diagnosticsOverlayLines,
            (QStringList{"a", "b"}));
  // Elements that are not maps are skipped, but an empty map still counts as a layer with default
  // values.
  EXPECT_EQ(parse({{"layers", EncodableList{std::int32_t(1), EncodableMap{}, "x"}}}).layers.size(), 1u);
}

TEST(DecodeDrawnScene, LayerTypesAndSizes) {
  // A missing type and an unknown one, such as "rect" below, both give a text layer. Known words
  // match in any letter case.
  EXPECT_EQ(layerOf({}).kind, LayerKind::Text);
  EXPECT_EQ(layerOf({{"type", "Image"}}).kind, LayerKind::Image);
  EXPECT_EQ(layerOf({{"type", "IMAGE"}}).kind, LayerKind::Image);
  EXPECT_EQ(layerOf({{"type", "video"}}).kind, LayerKind::Video);
  EXPECT_EQ(layerOf({{"type", "shape"}}).kind, LayerKind::Shape);
  EXPECT_EQ(layerOf({{"type", "rect"}}).kind, LayerKind::Text);
  // A size has to be positive, so 0 becomes 1, as does the missing height. A position may be
  // negative, which puts part of a layer off the canvas.
  const SceneLayer sized = layerOf({{"w", 0.0}, {"x", -50.0}, {"y", std::int32_t(7)}});
  EXPECT_EQ(sized.w, 1.0);
  EXPECT_EQ(sized.h, 1.0);
  EXPECT_EQ(sized.x, -50.0);
  EXPECT_EQ(sized.y, 7.0);
  EXPECT_EQ(layerOf({{"w", kInf}, {"h", kNaN}}).w, 1.0);
}

TEST(DecodeDrawnScene, NumberKeysTakeOnlyTheirKindsAndAreClamped) {
  struct Case {
    const char* key;
    EncodableValue value;
    // A pointer to member lets one table cover many fields; the loop reads the field with .* on
    // the decoded layer.
    double SceneLayer::*field;
    double expected;
  };
  // Opacity, font size and shadow offset ignore integers, so opacity 0 sent as an int32 stays 1.0.
  // Line height and stroke width accept them. A finite value out of range goes to the nearest
  // limit, as line height 10 becomes 4, but a non-finite one gives the default: NaN line height
  // reads as 1.2.
  const std::vector<Case> cases{
      {"opacity", std::int32_t(1), &SceneLayer::opacity, 1.0},
      {"opacity", std::int32_t(0), &SceneLayer::opacity, 1.0},
      {"opacity", 1.7, &SceneLayer::opacity, 1.0},
      {"opacity", -0.2, &SceneLayer::opacity, 0.0},
      {"opacity", kNaN, &SceneLayer::opacity, 1.0},
      {"fontSize", std::int32_t(60), &SceneLayer::fontSize, 48.0},
      {"fontSize", 61.5, &SceneLayer::fontSize, 61.5},
      {"fontSize", kInf, &SceneLayer::fontSize, 48.0},
      {"lineHeight", std::int32_t(10), &SceneLayer::lineHeight, 4.0},
      {"lineHeight", 0.1, &SceneLayer::lineHeight, 0.5},
      {"lineHeight", kNaN, &SceneLayer::lineHeight, 1.2},
      {"shadowBlur", -3.0, &SceneLayer::shadowBlur, 0.0},
      {"shadowBlur", kNaN, &SceneLayer::shadowBlur, 0.0},
      {"shadowBlur", kInf, &SceneLayer::shadowBlur, 0.0},
      {"shadowOffsetX", std::int32_t(4), &SceneLayer::shadowOffsetX, 0.0},
      {"strokeWidth", std::int32_t(4), &SceneLayer::strokeWidth, 4.0},
      {"cornerRadius", -kInf, &SceneLayer::cornerRadius, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layerOf({{c.key, c.value}}).*c.field, c.expected) << c.key << " " << c.value.toDebugString().toStdString();
  }
  // The reverse of font size: only an integer counts, so 700.0 leaves the default 600.
  EXPECT_EQ(layerOf({{"fontWeight", 700.0}}).fontWeight, 600);
  EXPECT_EQ(layerOf({{"fontWeight", std::int32_t(1000)}}).fontWeight, 1000);
  // The margin is held between 0 and 0.45, which leaves at least a tenth of the span when it is
  // taken from both sides. Integers are accepted here, as the -1 below shows.
  EXPECT_EQ(parse({{"background", EncodableMap{{"margin", 0.6}}}}).background.margin, 0.45);
  EXPECT_EQ(parse({{"background", EncodableMap{{"margin", std::int32_t(-1)}}}}).background.margin, 0.0);
  EXPECT_EQ(parse({{"background", EncodableMap{{"margin", kNaN}}}}).background.margin, 0.0);
}

TEST(DecodeDrawnScene, ALayerThatCannotBePlacedIsLeftOut) {
  // A bad size can fall back to 1, but a non-finite position drops the layer. A coordinate that is
  // merely missing is fine: the third layer has no y and stays.
  const Scene scene = parse({{"layers", EncodableList{EncodableMap{{"x", kNaN}}, EncodableMap{{"y", -kInf}},
                                                      EncodableMap{{"x", 5.0}}}}});
  // ASSERT rather than EXPECT, because the next line indexes the vector.
  ASSERT_EQ(scene.layers.size(), 1u);
  EXPECT_EQ(scene.layers[0].x, 5.0);
}

TEST(DecodeDrawnScene, CropEdgesAreFractionsUpTo95Percent) {
  // Each edge is read alone: 0.99 is cut to 0.95, -1 rises to 0, and both the NaN and the missing
  // bottom edge give 0.
  const SceneLayer layer = layerOf({{"crop", EncodableMap{{"left", 0.99}, {"top", -1.0}, {"right", kNaN}}}});
  EXPECT_EQ(layer.crop, (DrawnCrop{0.95, 0, 0, 0}));
  EXPECT_EQ(layerOf({{"crop", "all"}}).crop, DrawnCrop{});
}

TEST(DecodeDrawnScene, StringsAndIntegers) {
  struct Case {
    EncodableValue value;
    std::optional<quint32> argb;  // none: unchanged
  };
  // Six digits get full alpha, eight are read as ARGB, and other lengths are refused. Reading
  // stops at the first character that is not a hex digit: #FFGG0000 yields 0xFF, blue with zero
  // alpha, while #ZZ000000 has no leading digit and is refused. Integers give their low 32 bits
  // with no alpha filled in, so 0xFF0000 is red with zero alpha.
  const std::vector<Case> cases{
      {"#00FF00", 0xFF00FF00},
      {"00FF00", 0xFF00FF00},
      {"#8000FF00", 0x8000FF00},
      {"#0F0", std::nullopt},
      {"#12345", std::nullopt},
      {"", std::nullopt},
      {"#FFGG0000", 0x000000FF},
      {"#ZZ000000", std::nullopt},
      {"#ff0000ff", 0xFF0000FF},
      {std::int64_t(0x80FF0000LL), 0x80FF0000},
      {std::int32_t(0xFF0000), 0x00FF0000},
      {std::int64_t(0x1234567890LL), 0x34567890},
      {1.0, std::nullopt},
      {true, std::nullopt},
  };
  for (const Case& c : cases) {
    // Half grey matches none of the expected colours, so a refused value that still wrote to the
    // output would be noticed.
    Color color{0.5f, 0.5f, 0.5f, 0.5f};
    const bool set = parseDrawnColor(c.value, color);
    EXPECT_EQ(set, c.argb.has_value()) << c.value.toDebugString().toStdString();
    EXPECT_EQ(color, (c.argb ? hex(*c.argb) : Color{0.5f, 0.5f, 0.5f, 0.5f})) << c.value.toDebugString().toStdString();
  }
}

TEST(DecodeDrawnScene, ShapeFillTakesColourThenFillColour) {
  EXPECT_EQ(layerOf({{"type", "shape"}, {"color", "#FF0000FF"}}).fillColor, hex(0xFF0000FF));
  // When both keys are present fillColor wins; color alone fills the shape as well.
  EXPECT_EQ(layerOf({{"type", "shape"}, {"color", "#FF0000FF"}, {"fillColor", "#FFFF0000"}}).fillColor, hex(0xFFFF0000));
  // With no type this is a text layer, and fillColor must leave its white text colour alone.
  const SceneLayer text = layerOf({{"fillColor", "#FFFF0000"}});
  EXPECT_EQ(text.color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(layerOf({{"shape", "ELLIPSE"}}).ellipse, 1);
  EXPECT_EQ(layerOf({{"shape", "circle"}}).ellipse, 0);
}

TEST(DecodeDrawnScene, FitWords) {
  // Letter case and underscores make no difference. A word such as "none", which names no fit of
  // its own, falls to Cover.
  EXPECT_EQ(parseDrawnFit("Fit_To_Screen"), FitMode::Contain);
  EXPECT_EQ(parseDrawnFit("fitToScreen"), FitMode::Contain);
  EXPECT_EQ(parseDrawnFit("contain"), FitMode::Contain);
  EXPECT_EQ(parseDrawnFit("FILL"), FitMode::Stretch);
  EXPECT_EQ(parseDrawnFit("stretch"), FitMode::Stretch);
  EXPECT_EQ(parseDrawnFit("none"), FitMode::Cover);
  EXPECT_EQ(parseDrawnFit("cover"), FitMode::Cover);
}

// Any tree of values reads into a scene that keeps the invariants the drawing relies on.
EncodableValue randomValue(QRandomGenerator& random, int depth) {
  // Using the reader's own key names makes random maps reach its real branches. The same words
  // also serve as string values, so a type or fit may be known or nonsense.
  static const char* const keys[] = {"version", "sceneId", "canvas", "width", "height", "background", "layers",
                                     "type", "x", "y", "w", "h", "opacity", "lineHeight", "margin", "crop", "left",
                                     "top", "right", "bottom", "color", "fillColor", "fontSize", "text",
                                     "diagnosticsOverlayLines", "image", "shape", "fit", "strokeWidth"};
  // Kinds 7 and 8 are the containers. Beyond depth 3 only 0 to 6 can be drawn, which ends the
  // recursion.
  const int kind = int(random.bounded(depth > 3 ? 7 : 9));
  switch (kind) {
    case 0: return EncodableValue();
    case 1: return random.bounded(2) == 1;
    case 2: return std::int32_t(random.generate());
    case 3: return std::int64_t(random.generate64());
    case 4: {
      // One double in three is a special value; the others lie between -2000 and 2000.
      const double specials[] = {kNaN, kInf, -kInf, 0.0, -0.0, 1e308, -1e-308};
      return random.bounded(3) == 0 ? specials[random.bounded(7)] : (random.generateDouble() - 0.5) * 4000;
    }
    case 5: return EncodableValue(keys[random.bounded(int(std::size(keys)))]);
    // The number is not padded, so the digit count varies and some strings have a length the
    // colour reader refuses.
    case 6: return EncodableValue(QStringLiteral("#") + QString::number(random.generate(), 16));
    case 7: {
      EncodableList list;
      for (int i = int(random.bounded(5)); i > 0; --i) list.push_back(randomValue(random, depth + 1));
      return list;
    }
    default: {
      EncodableMap map;
      for (int i = int(random.bounded(8)); i > 0; --i) {
        map.set(EncodableValue(keys[random.bounded(int(std::size(keys)))]), randomValue(random, depth + 1));
      }
      return map;
    }
  }
}

TEST(DecodeDrawnScene, RandomTreesKeepTheInvariants) {
  // A fixed seed gives the same trees on each run, so a failing round can be reproduced.
  QRandomGenerator random(20261215);
  for (int round = 0; round < 3000; ++round) {
    EncodableMap map;
    for (const char* key : {"canvas", "background", "layers", "diagnosticsOverlayLines", "version"}) {
      if (random.bounded(2)) map.set(EncodableValue(key), randomValue(random, 0));
    }
    // A random value is seldom a list, so half the rounds build the layers list directly;
    // otherwise few rounds would reach the layer checks below.
    if (random.bounded(2)) {
      EncodableList layers;
      for (int i = int(random.bounded(4)); i > 0; --i) layers.push_back(randomValue(random, 1));
      map.set(EncodableValue("layers"), layers);
    }
    const Scene scene = decodeDrawnScene(map);
    // ASSERT ends the test at the first broken scene instead of repeating the failure over
    // thousands of rounds.
    ASSERT_TRUE(std::isfinite(scene.canvasWidth) && scene.canvasWidth > 0);
    ASSERT_TRUE(std::isfinite(scene.canvasHeight) && scene.canvasHeight > 0);
    ASSERT_LE(scene.diagnosticsOverlayLines.size(), 16);
    ASSERT_TRUE(scene.background.margin >= 0 && scene.background.margin <= 0.45);
    for (const SceneLayer& layer : scene.layers) {
      ASSERT_TRUE(std::isfinite(layer.x) && std::isfinite(layer.y));
      ASSERT_TRUE(std::isfinite(layer.w) && layer.w > 0 && std::isfinite(layer.h) && layer.h > 0);
      // NaN fails every comparison, so these range checks reject it without a separate isfinite.
      ASSERT_TRUE(layer.opacity >= 0 && layer.opacity <= 1);
      ASSERT_TRUE(layer.lineHeight >= 0.5 && layer.lineHeight <= 4);
      for (double edge : {layer.crop.left, layer.crop.top, layer.crop.right, layer.crop.bottom}) {
        ASSERT_TRUE(edge >= 0 && edge <= 0.95);
      }
      ASSERT_TRUE(std::isfinite(layer.fontSize) && std::isfinite(layer.strokeWidth) &&
                  std::isfinite(layer.cornerRadius) && layer.shadowBlur >= 0);
    }
  }
}

}  // namespace
}  // namespace tivro
