/*
 * Checks what the diagnostics displays report and how an output decides between the native engine
 * and the toolkit. The card tests turn AudienceDiagnosticsInputs into data and derive rows, chips
 * and a footer from it, and one of them paints the card into an image. The overlay test compares
 * complete text lines, so their wording and number formats are fixed here. The projection tests
 * fill NativeProjectionInputs, call planNativeProjection and read the chosen path, the video
 * decisions and the descriptor from the plan. Apart from the painted card, no drawing is needed.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "features/output_window_app/output_window_native_projection.h"
#include "features/output_window_app/ui/za4_audience_diagnostics.h"
#include "output_window_app/payload_support.h"
#include "ui/za4/za4_colors.h"

namespace tivro {
namespace {

TEST(AudienceDiagnostics, CardDataFollowsTheOutputAndTheEngine) {
  AudienceDiagnosticsInputs toolkit{.screenName = QStringLiteral(" Display 2 "), .heightPx = 1080, .widthPx = 1920,
                                    .slideId = QStringLiteral("slide_1"), .slidesLayerActive = true};
  toolkit.engineStats = test::mapOf({{"fps", EncodableValue(59.94)}});
  const AudienceDiagnosticsData data = audienceDiagnosticsDataFor(toolkit);
  // The screen name is trimmed and the size is added in the order width, height.
  EXPECT_EQ(data.displayLabel, QStringLiteral("Display 2 \u00B7 1920\u00D71080"));
  EXPECT_EQ(data.renderLabel, QStringLiteral("Toolkit"));
  // The statistics hold a frame rate, but it is reported only while the native engine is active.
  EXPECT_FALSE(data.fps);
  EXPECT_TRUE(data.slideOn);
  EXPECT_FALSE(data.blackOn);
  std::vector<QString> labels;
  for (const auto& row : audienceDiagnosticsRows(data)) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<QString>{"Output", "Display", "Layers on screen", "Render"}));

  AudienceDiagnosticsInputs native = toolkit;
  native.nativeEngineActive = true;
  // One missing dimension is enough to drop the whole size from the display label.
  native.widthPx = 0;
  const AudienceDiagnosticsData engine = audienceDiagnosticsDataFor(native);
  EXPECT_EQ(engine.displayLabel, QStringLiteral("Display 2"));
  EXPECT_EQ(engine.renderLabel, QStringLiteral("Native engine"));
  const auto rows = audienceDiagnosticsRows(engine);
  // The number of rows is asserted first because the next check reads by index.
  ASSERT_EQ(rows.size(), 5u);
  // The frame rate sits between the display and the layers and is shown with one decimal, so 59.94
  // becomes 59.9.
  EXPECT_EQ(rows[2], (AudienceDiagnosticsRow{"FPS", "59.9"}));  // no dropped frames reported: no row

  EXPECT_EQ(audienceDiagnosticsDataFor({}).displayLabel, QString());
  // Row 1 is the display. Its label is empty in the data, and the dash is put in only when the
  // rows are made.
  EXPECT_EQ(audienceDiagnosticsRows(audienceDiagnosticsDataFor({}))[1].value, QStringLiteral("-"));
}

TEST(AudienceDiagnostics, ChipsShowWhatIsOnScreen) {
  const AudienceDiagnosticsData black =
      audienceDiagnosticsDataFor({.slideId = QStringLiteral("black_1"), .slidesLayerActive = true});
  using Chips = std::vector<std::pair<QString, bool>>;
  // With the slide id black_1 the Black chip is on and Slide is off, although the slides layer is
  // active.
  EXPECT_EQ(audienceDiagnosticsChips(black), (Chips{{"Black", true}, {"Messages", false}, {"Slide", false}, {"Media", false}}));
  const AudienceDiagnosticsData announcement = audienceDiagnosticsDataFor(
      {.announcementActive = true, .mediaLayerActive = true, .messageVisible = true, .slideId = QStringLiteral("s"),
       .slidesLayerActive = true});
  // The Black chip is left out when the screen is not black, while the other chips stay and show
  // as off. An active announcement also turns Slide off, even with a slide id and an active slides
  // layer.
  EXPECT_EQ(audienceDiagnosticsChips(announcement), (Chips{{"Messages", true}, {"Slide", false}, {"Media", true}}));
  // Without a shortcut the footer points to the setup page instead.
  EXPECT_EQ(audienceDiagnosticsFooter({}),
            QStringLiteral("Visible on this output until the operator hides it in Setup \u203A Displays"));
  EXPECT_EQ(audienceDiagnosticsFooter(QStringLiteral("Ctrl+Shift+D")),
            QStringLiteral("Visible on this output until the operator hides it with Ctrl+Shift+D"));
}

TEST(AudienceDiagnostics, TheCardDrawsItsSurfaceTopLeft) {
  QImage image(960, 540, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  Za4AudienceDiagnostics::paint(painter, QRectF(0, 0, 960, 540), audienceDiagnosticsDataFor({}), za4LightColors);
  // The painter is ended before the pixels are read, so that all drawing has reached the image.
  painter.end();
  EXPECT_EQ(image.pixelColor(40, 60), QColor::fromRgba(za4LightColors.surface));  // the card, 16 in at half size
  EXPECT_EQ(image.pixelColor(480, 500), QColor(Qt::black));  // no input is drawn over the output
}

TEST(DiagnosticsOverlay, NineLinesDescribeTheOutput) {
  Slide slide;
  slide.background.videoPath = QStringLiteral("C:\\media\\videos\\loop.mp4");
  const QStringList lines = diagnosticsOverlayLines({.screenName = {},
                                                     .width = 1280,
                                                     .height = 720,
                                                     .scale = 1.25,
                                                     .scenePath = AudienceRenderRealizationPath::toolkitFallback,
                                                     .engineStats = test::mapOf({{"fps", EncodableValue(std::int32_t(60))}}),
                                                     .backgroundPath = AudienceBackgroundVideoRenderPath::toolkitFallback,
                                                     .slide = slide});
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines[0], QStringLiteral("Tivro projector diagnostics"));
  // The pixel size is the logical size times the scale: 1280 * 1.25 = 1600 and 720 * 1.25 = 900.
  EXPECT_EQ(lines[1], QStringLiteral("Output: Audience  1280x720 logical  @ 1.25x -> 1600x900 px"));
  // A whole number sent as the frame rate still gets its decimal, and figures missing from the
  // statistics show as a dash.
  EXPECT_EQ(lines[2], QStringLiteral("Scene: toolkitFallback  nativeEngine=off  engineFps=60.0  avg=-ms  dropped=-"));
  EXPECT_EQ(lines[3], QStringLiteral("Background: toolkitFallback  nativeVideo=off  used=no"));
  // Only the file name is shown, and backslashes must count as separators whatever platform the
  // test runs on.
  EXPECT_EQ(lines[4], QStringLiteral("Source: loop.mp4"));
  EXPECT_EQ(lines[5], QStringLiteral("Source media: waiting for metadata"));
  // The slide sets only a video path, so these values are the defaults of its background.
  EXPECT_EQ(lines[6], QStringLiteral("Video settings: fit=fill  loop=yes  autoplay=yes  volume=1.00"));
  EXPECT_EQ(lines[7], QStringLiteral("Native video sync: active=0  prewarmed=0  bindings=0  sync=0ms"));
  EXPECT_EQ(lines[8], QStringLiteral("Native engine sync: scene=-  apply=0ms  resize=0ms  preload=0ms"));

  // A width of 0 makes both sizes unknown, although the height is usable, and a scale that was not
  // given is written as 1.00.
  const QStringList empty = diagnosticsOverlayLines({.width = 0, .height = 720});
  EXPECT_EQ(empty[1], QStringLiteral("Output: Audience  - logical  @ 1.00x -> - px"));
  // Only the first 14 characters, the length of the expected text, are compared; the rest of the
  // line is not checked here.
  EXPECT_EQ(empty[2].left(14), QStringLiteral("Scene: unknown"));
  EXPECT_EQ(empty[4], QStringLiteral("Source: -"));
  // Without a slide, fit and volume are dashes, while the two switches read as no.
  EXPECT_EQ(empty[6], QStringLiteral("Video settings: fit=-  loop=no  autoplay=no  volume=-"));
}

TEST(NativeProjection, VideoContentAndPixelScale) {
  EXPECT_FALSE(audienceProjectionHasVideoContent(std::nullopt, std::nullopt));
  // The path is trimmed before it is judged: spaces around a real path do no harm, but a path of
  // spaces alone is no video.
  AudienceMediaLayerContent video{.type = MediaItemType::video, .path = QStringLiteral(" /v.mp4 ")};
  EXPECT_TRUE(audienceProjectionHasVideoContent(video, std::nullopt));
  video.path = QStringLiteral("  ");
  EXPECT_FALSE(audienceProjectionHasVideoContent(video, std::nullopt));
  Slide slide;
  // A media key is enough to count as video, even with no path.
  slide.background.videoMediaKey = QStringLiteral("key");
  EXPECT_TRUE(audienceProjectionHasVideoContent(std::nullopt, slide));
  Slide withElement;
  VideoSlideElement element;
  element.filePath = QStringLiteral("/clip.mp4");
  // A hidden video element must not count, although its file path is set.
  element.visible = false;
  withElement.elements = {element};
  EXPECT_FALSE(audienceProjectionHasVideoContent(std::nullopt, withElement));

  // The first usable scale wins: 1.5 is taken over 2, a first scale of 0 gives way to 2, and with
  // neither usable the result is 1. This keeps a zero scale from reaching later size calculations.
  EXPECT_EQ(projectionPixelScale(1.5, 2), 1.5);
  EXPECT_EQ(projectionPixelScale(0, 2), 2);
  EXPECT_EQ(projectionPixelScale(std::nullopt, 0), 1);
}

TEST(NativeProjection, TheEngineRealisesOnlyPresentationScenesWithASlide) {
  Slide slide;
  slide.id = QStringLiteral("slide_1");
  NativeProjectionInputs inputs{.nativeEngineActive = true, .slide = slide, .activationToken = QStringLiteral("t1")};
  EXPECT_EQ(planNativeProjection(inputs).path, AudienceRenderRealizationPath::nativeEngine);

  NativeProjectionInputs nothing{.nativeEngineActive = true};
  // An active engine is not enough. With nothing to show there is no descriptor, so code that uses
  // the plan has to check for one before reading it.
  const NativeProjectionPlan none = planNativeProjection(nothing);
  EXPECT_FALSE(none.descriptor);
  EXPECT_EQ(none.path, AudienceRenderRealizationPath::toolkitFallback);

  NativeProjectionInputs announcement = inputs;
  AudienceAnnouncementLayerContent layer;
  layer.presentationId = QStringLiteral("p");
  layer.frame.title = QStringLiteral("Notices");
  announcement.announcementLayer = layer;
  // The inputs are those that chose the engine above, plus an announcement, so the announcement
  // alone moves the scene to the toolkit.
  EXPECT_EQ(planNativeProjection(announcement).path, AudienceRenderRealizationPath::toolkitFallback);

  // A cut still carries a playable duration.
  inputs.transition = {PresentationTransitionType::cut, 320};
  EXPECT_EQ(planNativeProjection(inputs).packet.transitionDurationMs, 320);
}

TEST(NativeProjection, VideoDecisionsFollowThePlatform) {
  Slide slide;
  slide.background.videoPath = QStringLiteral("/bg.mp4");
  const AudienceMediaLayerContent media{.type = MediaItemType::video, .path = QStringLiteral("/m.mp4")};
  struct Case {
    bool supported;
    bool available;
    bool used;
    AudienceBackgroundVideoRenderPath path;
    std::optional<QString> reason;
  };
  // The cases fix which reason is given first. The first has video available and in use but still
  // reports the platform, and the second is neither available nor in use but reports the missing
  // video. Only when support and availability both hold does activation decide.
  for (const Case& c : {Case{false, true, true, AudienceBackgroundVideoRenderPath::toolkitFallback, "unsupportedPlatform"},
                        Case{true, false, false, AudienceBackgroundVideoRenderPath::toolkitFallback, "nativeVideoUnavailable"},
                        Case{true, true, true, AudienceBackgroundVideoRenderPath::native, std::nullopt},
                        Case{true, true, false, AudienceBackgroundVideoRenderPath::toolkitFallback,
                             "nativeBackgroundVideoNotActivated"}}) {
    const NativeProjectionPlan plan = planNativeProjection({.platformSupportsNativeVideo = c.supported,
                                                            .nativeVideoAvailable = c.available,
                                                            .usedBackgroundVideo = c.used,
                                                            .usedAudienceMediaLayer = c.used,
                                                            .mediaLayer = media,
                                                            .slide = slide,
                                                            .slidesLayerActive = true});
    EXPECT_EQ(plan.backgroundDecision.renderPath, c.path);
    // The native path carries no reason; each fallback must name one.
    EXPECT_EQ(plan.backgroundDecision.fallbackReason, c.reason);
    ASSERT_TRUE(plan.descriptor);
    // The descriptor repeats both decisions as flags, and the two must agree, or its reader would
    // act on another path than the plan chose.
    EXPECT_EQ(plan.descriptor->usesNativeBackgroundVideo, c.path == AudienceBackgroundVideoRenderPath::native);
    EXPECT_EQ(plan.descriptor->usesNativeAudienceMediaLayerVideo,
              plan.mediaLayerDecision.renderPath == AudienceMediaLayerVideoRenderPath::native);
  }
}

}  // namespace
}  // namespace tivro
