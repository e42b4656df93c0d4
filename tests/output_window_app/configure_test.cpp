/*
 * Checks how the map sent to an output window is turned into a placement and into content. The
 * placement tests go from raw values to physical window bounds and then to the comparison of two
 * bounds. The content tests feed readOutputWindowContent either hand-made maps or the payload that
 * buildVovazovorConfigurePayload makes, so sender and reader are held to the same format. Together
 * they fix which bad values are dropped, which fall back to a default and which make the read
 * throw.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "features/output_window_app/output_window_configure.h"
#include "features/output_windows/services/vovazovor_configure_payload.h"
#include "features/slides/models/slide_channel_value.h"
#include "output_window_app/payload_support.h"

namespace tivro {
namespace {

TEST(ConfigurePlacement, NumbersAndTheirTextFormsAreRead) {
  const OutputWindowPlacement placement = readOutputWindowPlacement(test::mapOf({
      {"x", EncodableValue(QStringLiteral("100"))},
      {"y", EncodableValue(QStringLiteral("left"))},
      {"width", EncodableValue(std::int32_t(1280))},
      {"height", EncodableValue(720.5)},
      {"applyDisplay", EncodableValue(QStringLiteral("true"))},
  }));
  EXPECT_EQ(placement.x, 100);
  // Text that is not a number leaves the field empty; it becomes neither 0 nor an error.
  EXPECT_FALSE(placement.y);
  EXPECT_EQ(placement.width, 1280);
  EXPECT_EQ(placement.height, 720.5);
  EXPECT_FALSE(placement.displayScaleFactor);
  EXPECT_FALSE(placement.applyDisplay);  // only the boolean true moves the window
}

// The logical size is multiplied by the display scale and the result grows by one pixel on each
// side: 1280x720 at 1.5 is 1920x1080, which becomes 1922x1082 starting at (-1, -1). A missing or
// zero scale counts as 1. A size that is not positive, or a coordinate that is missing or
// infinite, gives no bounds at all.
TEST(ConfigurePlacement, BoundsArePhysicalAndOnePixelLarger) {
  struct Case {
    OutputWindowPlacement placement;
    std::optional<QRectF> bounds;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : {
           Case{{0, 0, 1280, 720, 1.5}, QRectF(-1, -1, 1922, 1082)},
           Case{{1920, 0, 1280, 720, std::nullopt}, QRectF(1919, -1, 1282, 722)},
           Case{{0, 0, 1280, 720, 0}, QRectF(-1, -1, 1282, 722)},
           Case{{0, 0, 0, 720, 1}, std::nullopt},
           Case{{0, 0, 1280, -1, 1}, std::nullopt},
           Case{{0, inf, 1280, 720, 1}, std::nullopt},
           Case{{0, std::nullopt, 1280, 720, 1}, std::nullopt},
       }) {
    EXPECT_EQ(vovazovorWindowBounds(c.placement), c.bounds);
  }
}

TEST(ConfigurePlacement, BoundsWithinHalfAPixelAreTheSame) {
  const QRectF last(0, 0, 1920, 1080);
  // Without earlier bounds nothing counts as the same.
  EXPECT_FALSE(sameBounds(std::nullopt, last));
  // Position and size are compared one by one, and a difference of exactly 0.5 still passes. The
  // right edge here has moved from 1920 to 1921, yet the bounds are the same because x and width
  // each differ by only half a pixel.
  EXPECT_TRUE(sameBounds(last, QRectF(0.5, -0.5, 1920.5, 1079.5)));
  EXPECT_FALSE(sameBounds(last, QRectF(0.6, 0, 1920, 1080)));
  EXPECT_FALSE(sameBounds(last, QRectF(0, 0, 1920, 1080.6)));
}

TEST(ConfigureContent, TextsFlagsAndVariantsAsSent) {
  const OutputWindowContent content = readOutputWindowContent(test::mapOf({
      {"title", EncodableValue(QStringLiteral("Amazing Grace"))},
      {"body", EncodableValue(std::int32_t(7))},
      {"slidesLayerActive", EncodableValue(QStringLiteral("true"))},
      {"overlayVisible", EncodableValue(true)},
      {"overlayVariant", EncodableValue(QStringLiteral("Warning"))},
      {"transitionType", EncodableValue(QStringLiteral("slide_left"))},
      {"transitionDurationMs", EncodableValue(400.7)},
      {"vovazovorDiagnosticsOverlayEnabled", EncodableValue(true)},
      {"performanceProfile", EncodableValue(QStringLiteral("lowSpec"))},
  }));
  EXPECT_EQ(content.title, QStringLiteral("Amazing Grace"));
  // A number sent for a text field is kept as its text.
  EXPECT_EQ(content.body, QStringLiteral("7"));
  EXPECT_TRUE(content.subtitle.isEmpty());
  // Flags must be real booleans; the text "true" leaves the flag off.
  EXPECT_FALSE(content.slidesLayerActive);
  EXPECT_TRUE(content.overlayVisible);
  // "Warning" with a capital is not recognised, and an unrecognised variant becomes info instead
  // of failing the read.
  EXPECT_EQ(content.overlayVariant, RuntimeMessageVariant::info);
  // The fraction of the duration is cut off, not rounded: 400.7 gives 400.
  EXPECT_EQ(content.transition, (PresentationTransition{PresentationTransitionType::slideLeft, 400}));
  EXPECT_TRUE(content.diagnosticsEnabled);
  EXPECT_EQ(content.performanceProfile, PerformanceProfile::lowSpec);

  // An empty map is valid input, and each field then takes its default.
  const OutputWindowContent defaults = readOutputWindowContent({});
  EXPECT_EQ(defaults.transition, (PresentationTransition{PresentationTransitionType::cut, 320}));
  EXPECT_EQ(defaults.performanceProfile, PerformanceProfile::balanced);
  EXPECT_EQ(defaults.stageSettings, StageDisplaySettings{});
}

TEST(ConfigureContent, StageSwitchesWithoutSettingsComeFromTheOlderKeys) {
  const OutputWindowContent content = readOutputWindowContent(test::mapOf({{"stageShowClock", EncodableValue(false)}}));
  // Starting from the defaults and changing one switch shows that a lone older key leaves the
  // other settings alone.
  StageDisplaySettings expected;
  expected.showClock = false;
  EXPECT_EQ(content.stageSettings, expected);

  StageDisplaySettings sent;
  sent.layoutPreset = StageLayoutPreset::currentOnly;
  sent.showTimer = false;
  const OutputWindowContent withSettings = readOutputWindowContent(test::mapOf({
      {"stageSettings", EncodableValue::fromJson(sent.toJson())},
      {"stageShowClock", EncodableValue(false)},  // ignored beside the settings
      {"stageLayoutPreset", EncodableValue(QStringLiteral("currentNext"))},
  }));
  // Once stageSettings is present it wins as a whole. The clock stays on, as in the settings sent,
  // although the older key says false, and the older layout name is passed over too.
  EXPECT_EQ(withSettings.stageSettings.layoutPreset, StageLayoutPreset::currentOnly);
  EXPECT_TRUE(withSettings.stageSettings.showClock);
  EXPECT_FALSE(withSettings.stageSettings.showTimer);

  // Spaces around the older layout name are trimmed before it is matched.
  EXPECT_EQ(readOutputWindowContent(test::mapOf({{"stageLayoutPreset", EncodableValue(QStringLiteral(" currentNext "))}}))
                .stageSettings.layoutPreset,
            StageLayoutPreset::currentNext);
}

// A round trip: the payload is built by the sending side and read back, and whole slides are
// compared, so a field lost on either side breaks the equality.
TEST(ConfigureContent, TheScenesSlidesArriveAsTheMainWindowSentThem) {
  Slide live;
  live.id = QStringLiteral("slide_live");
  live.name = QStringLiteral("Verse 2");
  live.updatedAt = 42;
  live.background = {.colorValue = 0xFF102030, .videoPath = QStringLiteral("/media/loop.mp4"), .videoLoop = false};
  TextSlideElement words;
  words.id = QStringLiteral("text_1");
  words.text = QStringLiteral("Through many dangers, toils and snares");
  words.fontSize = 64;
  live.elements = {SlideElement(words)};
  // The copy gets another id and no elements, so the two slides differ and a swapped order in the
  // preload list would be noticed.
  Slide next = live;
  next.id = QStringLiteral("slide_next");
  next.elements.clear();

  ManagedOutputScene scene;
  scene.slideId = live.id;
  scene.slide = shareSlide(live);
  // The live slide is also in the preload list and must stay there: the reader neither removes
  // duplicates nor reorders.
  scene.preloadSlides = {shareSlide(next), shareSlide(live)};
  const OutputWindowContent content =
      readOutputWindowContent(buildVovazovorConfigurePayload({.role = ManagedOutputRole::audience, .scene = scene}, {}));
  EXPECT_EQ(content.slide, live);
  ASSERT_EQ(content.preloadSlides.size(), 2);
  EXPECT_EQ(content.preloadSlides[0], next);
  EXPECT_EQ(content.preloadSlides[1], live);

  // Only the slide is removed. The scene still carries its slideId, which alone must not produce a
  // slide.
  scene.slide.reset();
  EXPECT_FALSE(
      readOutputWindowContent(buildVovazovorConfigurePayload({.role = ManagedOutputRole::audience, .scene = scene}, {}))
          .slide);
}

TEST(ConfigureContent, SlidesThatCannotBeReadAreLeftOut) {
  Slide good;
  good.id = QStringLiteral("slide_1");
  // One readable slide, one value that is not a map, and one map whose elements are not a list.
  // Only the first may survive, and the other two must not stop it from being read.
  EncodableList preload{slideChannelValue(good), EncodableValue(QStringLiteral("nope")),
                        EncodableValue::fromJson(nlohmann::ordered_json{{"elements", 3}})};
  const OutputWindowContent content = readOutputWindowContent(test::mapOf({
      {"slide", EncodableValue::fromJson(nlohmann::ordered_json{{"elements", "x"}})},
      {"preloadSlides", EncodableValue(std::move(preload))},
  }));
  // An unreadable live slide is treated as no slide, without an exception.
  EXPECT_FALSE(content.slide);
  ASSERT_EQ(content.preloadSlides.size(), 1);
  EXPECT_EQ(content.preloadSlides[0].id, QStringLiteral("slide_1"));
  EXPECT_EQ(readOutputWindowContent(test::mapOf({{"slide", slideChannelValue(good)}})).slide, good);
}

// Stricter than the placement, where the text "100" is read as a number: here even "400" throws.
// Whoever reads content has to be ready for std::invalid_argument.
TEST(ConfigureContent, NumericFieldsOfAnotherKindFailTheRead) {
  EXPECT_THROW(readOutputWindowContent(test::mapOf({{"transitionDurationMs", EncodableValue(QStringLiteral("400"))}})),
               std::invalid_argument);
  // The layer gets a type and a path, which leaves the volume as the value that is refused.
  EXPECT_THROW(readOutputWindowContent(test::mapOf({{"mediaLayerType", EncodableValue(QStringLiteral("image"))},
                                                  {"mediaLayerPath", EncodableValue(QStringLiteral("/a.png"))},
                                                  {"mediaLayerVolume", EncodableValue(QStringLiteral("loud"))}})),
               std::invalid_argument);
  StageDisplaySettings sent;
  auto json = sent.toJson();
  json["backgroundStartColorValue"] = "black";
  EXPECT_THROW(readOutputWindowContent(test::mapOf({{"stageSettings", EncodableValue::fromJson(json)}})),
               std::invalid_argument);
}

TEST(ConfigureContent, LayersAndTheLookAreRead) {
  StageLook look;
  look.currentName = QStringLiteral("Verse 1");
  look.currentColor = 0xFF3366FF;
  look.slideIndex = 2;
  look.booth = true;
  const OutputWindowContent content = readOutputWindowContent(test::mapOf({
      {"stageLook", EncodableValue::fromJson(look.toJson())},
      {"messageLayerText", EncodableValue(QStringLiteral("  Welcome  "))},
      {"messageLayerStyle", EncodableValue(QStringLiteral("subtle"))},
      {"propsLayerType", EncodableValue(QStringLiteral("text"))},
      {"propsLayerText", EncodableValue(QStringLiteral("Offering"))},
  }));
  EXPECT_EQ(content.stageLook, look);
  ASSERT_TRUE(content.messageLayer);
  // The spaces around the message are trimmed, so "  Welcome  " arrives as "Welcome".
  EXPECT_EQ(content.messageLayer->text, QStringLiteral("Welcome"));
  EXPECT_EQ(content.messageLayer->style, AudienceMessageStylePreset::subtle);
  ASSERT_TRUE(content.propsLayer);
  EXPECT_EQ(content.propsLayer->text, QStringLiteral("Offering"));
  // Layers whose keys were not sent stay empty rather than becoming layers without content.
  EXPECT_FALSE(content.mediaLayer);
  EXPECT_FALSE(content.announcementLayer);
  // JSON that is not an object gives the default look instead of an exception.
  EXPECT_EQ(StageLook::fromJson(nlohmann::ordered_json(5)), StageLook{});
}

}  // namespace
}  // namespace tivro
