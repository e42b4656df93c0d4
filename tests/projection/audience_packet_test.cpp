/*
 * Checks the values worked out for the audience output before anything is drawn. Slide, texts and
 * announcement become a scene descriptor with a key; two descriptors and a transition become a
 * render packet, which is then written as an ordered map for the engine. Separate tables check
 * whether a video is played natively or by the toolkit, and which preload limits a performance
 * profile gives. The functions are called directly with plain values, and just the test of the
 * expected background decision needs media state, which it changes between two calls.
 */
#include <gtest/gtest.h>

#include "features/projection/models/audience_scene_descriptor.h"
#include "features/projection/models/audience_video_render_decisions.h"
#include "features/projection/models/native_projection_performance.h"
#include "features/projection/models/vovazovor_audience_render_packet.h"
#include "projection/projection_test_support.h"

namespace tivro {
namespace {

// The given text becomes the slide's sole element, so its visibility alone decides whether the
// slide has text to show.
Slide slideWithText(const QString& text, bool visible) {
  Slide slide = test::plainSlide(QStringLiteral("slide-1"));
  TextSlideElement element = test::textElement(QStringLiteral("t"), text);
  element.visible = visible;
  slide.elements = {element};
  return slide;
}

// The key is the kind, a colon and a token. For a presentation the token is the activation token,
// else the slide's id, else the joined texts. An announcement takes its own token, or its
// presentation id and position.
TEST(AudienceSceneDescriptor, SceneKeyAndTextFollowTheInputs) {
  struct Case {
    const char* what;
    AudienceSceneDescriptorInputs inputs;
    std::optional<QString> sceneId;  // none: no descriptor
    bool hasSlide = false;
    bool hasText = false;
  };
  AudienceAnnouncementLayerContent announcement;
  announcement.presentationId = QStringLiteral("pres");
  // Deliberately past the end: index 5 of 3 slides has to come out as 3/3.
  announcement.slideIndex = 5;
  announcement.slideCount = 3;
  announcement.frame.body = QStringLiteral("Welcome");
  // Copied before the changes below, so the first announcement keeps its body and has neither
  // token nor slide.
  AudienceAnnouncementLayerContent tokened = announcement;
  tokened.frame.activationToken = QStringLiteral("ann:7");
  tokened.frame.slide = shareSlide(slideWithText(QStringLiteral("x"), true));
  // With the body gone the announcement counts as having no text, although its slide shows a
  // visible x: the element text of an announcement's slide isn't counted.
  tokened.frame.body.clear();

  // Text counts when something other than blanks is visible. The element " x " therefore counts,
  // while the hidden element and the title " " don't. In the texts-only key, Song||Line, the part
  // between the bars is empty but keeps its separators, so the remaining texts can't shift into
  // one another's place. In the last but one row the announcement also displaces the outer token,
  // tok.
  const std::vector<Case> cases = {
      {"nothing to show", {}, std::nullopt},
      {"texts only, no token",
       {.slidesLayerActive = true, .title = "Song", .body = "Line"},
       QStringLiteral("presentation:Song||Line"), false, true},
      {"the token wins",
       {.activationToken = "tok", .slide = slideWithText(" x ", true)},
       QStringLiteral("presentation:tok"), true, true},
      {"the slide id without a token",
       {.slide = slideWithText("words", false), .slidesLayerActive = true, .title = " "},
       QStringLiteral("presentation:slide-1"), true, false},
      {"an announcement replaces slide and texts",
       {.activationToken = "tok", .announcementLayer = announcement, .slide = slideWithText("x", true), .title = "T"},
       QStringLiteral("announcement:pres:3/3"), false, true},
      {"an announcement with its own token and slide",
       {.announcementLayer = tokened},
       QStringLiteral("announcement:ann:7"), true, false},
  };
  for (const Case& c : cases) {
    const auto descriptor = prepareAudienceSceneDescriptor(c.inputs);
    // Has to stop the test on a mismatch, because the expected id is dereferenced further down.
    ASSERT_EQ(descriptor.has_value(), c.sceneId.has_value()) << c.what;
    if (!descriptor) continue;
    EXPECT_EQ(descriptor->sceneId, *c.sceneId) << c.what;
    // Rebuilds the id from its kind and the separate token field. Just the first section is taken
    // as the kind, since a token may hold colons itself, as in announcement:ann:7.
    EXPECT_EQ(QStringLiteral("%1:%2").arg(descriptor->sceneId.section(':', 0, 0), descriptor->activationToken),
              *c.sceneId) << c.what;
    EXPECT_EQ(descriptor->hasSlide, c.hasSlide) << c.what;
    EXPECT_EQ(descriptor->hasTextContent, c.hasText) << c.what;
  }
}

TEST(AudienceSceneDescriptor, NewActivationTokensMakeAScenesChange) {
  const AudienceSceneDescriptorInputs inputs{.activationToken = "a1", .slide = slideWithText("x", true),
                                             .usesNativeBackgroundVideo = true};
  const auto first = prepareAudienceSceneDescriptor(inputs);
  // Equal inputs have to give equal descriptors, otherwise a mere refresh would look like a new
  // scene.
  EXPECT_EQ(first, prepareAudienceSceneDescriptor(inputs));
  EXPECT_TRUE(first->usesNativeBackgroundVideo);
  AudienceSceneDescriptorInputs renewed = inputs;
  // The slide is unchanged; the new token alone makes this another scene, so showing the same
  // slide again counts as a change.
  renewed.activationToken = QStringLiteral("a2");
  const auto second = prepareAudienceSceneDescriptor(renewed);
  ASSERT_NE(first, second);

  // The current scene comes first, then the previous one. The requested 3000 ms are cut to the
  // upper limit of 2000.
  const AudienceRenderPacket packet = prepareAudienceRenderPacket(
      second, first, AudienceRenderRealizationPath::nativeEngine, {PresentationTransitionType::fade, 3000});
  EXPECT_EQ(packet.currentScene, second);
  EXPECT_EQ(packet.previousScene, first);
  EXPECT_EQ(packet.transitionDurationMs, 2000);
  EXPECT_TRUE(packet.packetGenerationActive);
  AudienceRenderPacket inactive = packet;
  inactive.packetGenerationActive = false;
  EXPECT_EQ(inactive, packet) << "the generation flag is not compared";
  // Since equality ignores the flag, the hash has to ignore it as well: equal packets must hash
  // alike to work as keys.
  EXPECT_EQ(qHash(inactive), qHash(packet));
}

TEST(AudienceRenderPacket, EngineFormKeepsTheClampedDurationAndNamesTypeAndPath) {
  struct Case {
    PresentationTransition transition;
    const char* engineType;
    qint64 durationMs;
  };
  // Durations are held between 120 and 2000 ms, so 50 becomes 120 even for a cut, and 5000 becomes
  // 2000. Fade and dissolve share one engine name, which means the original type can't be told
  // from the payload.
  for (const Case& c : {Case{{PresentationTransitionType::cut, 50}, "cut", 120},
                        Case{{PresentationTransitionType::fade, 400}, "crossfade", 400},
                        Case{{PresentationTransitionType::dissolve, 5000}, "crossfade", 2000},
                        Case{{PresentationTransitionType::slideLeft, 320}, "pushleft", 320},
                        Case{{PresentationTransitionType::slideRight, 320}, "pushright", 320}}) {
    AudiencePreparedSceneDescriptor current{.sceneId = "announcement:k", .activationToken = "k",
                                            .kind = AudiencePreparedSceneKind::announcement};
    const AudienceRenderPacket packet =
        prepareAudienceRenderPacket(current, std::nullopt, AudienceRenderRealizationPath::toolkitFallback, c.transition);
    EXPECT_FALSE(packet.previousScene.has_value());
    const EncodableMap engine = packet.toPayload();
    // The debug form puts strings in quotes, so the expected name is quoted too.
    EXPECT_EQ(engine.find(u"transitionType")->toDebugString(), QStringLiteral("\"%1\"").arg(c.engineType));
    EXPECT_EQ(engine.find(u"transitionDurationMs")->asInteger(), c.durationMs);
    EXPECT_EQ(engine.find(u"realizationPath")->toDebugString(), R"("toolkitFallback")");
    EXPECT_TRUE(packet.isToolkitFallback());
    ASSERT_TRUE(packet.currentScene);
    EXPECT_EQ(engine.find(u"currentScene")->value(u"kind").toDebugString(), R"("announcement")");
  }
  EXPECT_EQ(audienceRenderRealizationPathText(AudienceRenderRealizationPath::nativeEngine),
            "AudienceRenderRealizationPath.nativeEngine");
}

// Compares the whole debug text, which shows key order and number width at once: int32(640) would
// read differently as a 64-bit value. An absent scene is written as null and its key isn't
// dropped.
TEST(AudienceRenderPacket, PayloadMapsKeepTheirKeyOrderAndKinds) {
  AudienceRenderPacket packet;
  // Filled by position, so the order of the fields matters. The flags alternate between true and
  // false, which makes two swapped neighbours visible in the text below.
  packet.currentScene = AudiencePreparedSceneDescriptor{"presentation:t", "t", AudiencePreparedSceneKind::presentation,
                                                        true, false, true, false};
  packet.transitionType = PresentationTransitionType::slideRight;
  packet.transitionDurationMs = 640;
  packet.realizationPath = AudienceRenderRealizationPath::nativeEngine;
  EXPECT_EQ(EncodableValue(packet.toPayload()).toDebugString(),
            R"({"currentScene": {"sceneId": "presentation:t", "activationToken": "t", "kind": "presentation", )"
            R"("hasSlide": true, "hasTextContent": false, "usesNativeBackgroundVideo": true, )"
            R"("usesNativeAudienceMediaLayerVideo": false}, "previousScene": null, "transitionType": "pushright", )"
            R"("transitionDurationMs": int32(640), "realizationPath": "nativeEngine", "packetGenerationActive": true})");
  // The payload order isn't the field order: packetDriven is the last field here but comes before
  // both scenes in the map.
  const VovazovorSceneRealizationInput input{"presentation:t", std::nullopt, std::nullopt, false};
  EXPECT_EQ(EncodableValue(input.toPayload()).toDebugString(),
            R"({"effectiveSceneId": "presentation:t", "packetDriven": false, "currentScene": null, "previousScene": null})");
}

// A video is requested when the role is audience and there is a video to play. It is eligible when
// platform and native player are there too, and native once it is also in use. Otherwise the
// toolkit draws it and a reason says why.
TEST(AudienceVideoDecisions, TheTableDecidesPerRolePlatformAvailabilityAndUse) {
  Slide withVideo = test::plainSlide(QStringLiteral("v"));
  // The blanks around the path don't keep it from counting as a video, whereas the path of blanks
  // below means none.
  withVideo.background.videoPath = QStringLiteral(" /m/bg.mp4 ");
  Slide blankVideo = test::plainSlide(QStringLiteral("b"));
  blankVideo.background.videoPath = QStringLiteral("  ");
  AudienceMediaLayerContent video;
  video.type = MediaItemType::video;
  video.path = QStringLiteral("/m/layer.mp4");
  // Keeps the video file's path and changes just the type, so the type has to decide, not the file
  // name.
  AudienceMediaLayerContent picture = video;
  picture.type = MediaItemType::image;

  struct Case {
    const char* what;
    bool exists, used, supported, available;
    ManagedOutputRole role;
    bool requested, eligible;
    const char* path;
    const char* backgroundReason;  // null: none
    const char* mediaReason;
  };
  const auto audience = ManagedOutputRole::audience;
  // The four flags are exists, used, supported and available. In the last row the video is
  // eligible yet still drawn by the toolkit, because the player hasn't taken it over. There alone
  // do background and media layer give different reasons.
  const std::vector<Case> cases = {
      {"stage role", true, true, true, true, ManagedOutputRole::stage, false, false, "none", nullptr, nullptr},
      {"no video", false, true, true, true, audience, false, false, "none", nullptr, nullptr},
      {"unsupported platform", true, true, false, true, audience, true, false, "toolkitFallback", "unsupportedPlatform",
       "unsupportedPlatform"},
      {"no native video", true, true, true, false, audience, true, false, "toolkitFallback", "nativeVideoUnavailable",
       "nativeVideoUnavailable"},
      {"used by the video client", true, true, true, true, audience, true, true, "native", nullptr, nullptr},
      {"not handed over yet", true, false, true, true, audience, true, true, "toolkitFallback",
       "nativeBackgroundVideoNotActivated", "nativeAudienceMediaLayerNotActivated"},
  };
  // A null pointer in the table stands for no reason, which differs from an empty text.
  const auto reason = [](const char* text) { return text ? std::optional(QString::fromLatin1(text)) : std::nullopt; };
  for (const Case& c : cases) {
    const auto background = resolveAudienceBackgroundVideoRenderDecision(
        c.used, c.supported, c.available, c.role, c.exists ? withVideo : blankVideo);
    EXPECT_EQ(background.requested, c.requested) << c.what;
    EXPECT_EQ(background.eligible, c.eligible) << c.what;
    EXPECT_EQ(audienceVideoRenderPathName(background.renderPath), c.path) << c.what;
    EXPECT_EQ(background.fallbackReason, reason(c.backgroundReason)) << c.what;

    const auto media = resolveAudienceMediaLayerVideoRenderDecision(c.exists ? video : picture, c.used, c.supported,
                                                                    c.available, c.role);
    EXPECT_EQ(media.requested, c.requested) << c.what;
    EXPECT_EQ(audienceVideoRenderPathName(media.renderPath), c.path) << c.what;
    EXPECT_EQ(media.fallbackReason, reason(c.mediaReason)) << c.what;
  }
  EXPECT_FALSE(shouldPreferNativeAudienceMediaLayerVideo(picture, true, true, audience));
  EXPECT_TRUE(shouldPreferNativeAudienceMediaLayerVideo(video, true, true, audience));
  // With no slide there is no background to prefer a native player for.
  EXPECT_FALSE(shouldPreferNativeAudienceBackgroundVideo(true, true, audience, std::nullopt));
}

TEST(AudienceVideoDecisions, ExpectedBackgroundDecisionWaitsForTheFile) {
  test::TestMedia media;
  MediaPresence& presence = *media.presence;
  Slide slide = test::plainSlide(QStringLiteral("v"));
  slide.background.videoPath = QStringLiteral("/m/bg.mp4");
  // While the file is still downloading, the expected decision is the one for a video not handed
  // over, although platform and player are ready.
  media.markDownloading(QStringLiteral("/m/bg.mp4"));
  const auto waiting = expectedAudienceBackgroundVideoDecision(true, true, ManagedOutputRole::audience, slide, presence);
  EXPECT_EQ(waiting.renderPath, AudienceBackgroundVideoRenderPath::toolkitFallback);
  EXPECT_EQ(waiting.fallbackReason, QStringLiteral("nativeBackgroundVideoNotActivated"));

  media.arrive(QStringLiteral("/m/bg.mp4"));
  EXPECT_EQ(expectedAudienceBackgroundVideoDecision(true, true, ManagedOutputRole::audience, slide, presence).renderPath,
            AudienceBackgroundVideoRenderPath::native);
  // For a stage the answer is the default decision, with the file present or not.
  EXPECT_EQ(expectedAudienceBackgroundVideoDecision(true, true, ManagedOutputRole::stage, slide, presence),
            AudienceBackgroundVideoRenderDecision{});
}

// A cut has no fade at all, whatever its duration, unlike the render packet, which keeps at least
// 120 ms for a cut. The other types use the packet's limits of 120 and 2000.
TEST(AudienceVideoDecisions, BackgroundFadeFollowsTheTransition) {
  EXPECT_EQ(backgroundVideoFadeMs({PresentationTransitionType::cut, 800}), 0);
  EXPECT_EQ(backgroundVideoFadeMs({PresentationTransitionType::fade, 50}), 120);
  EXPECT_EQ(backgroundVideoFadeMs({PresentationTransitionType::dissolve, 9000}), 2000);
}

TEST(NativeProjectionPerformance, ProfilesGiveModeBudgetAndPrewarmedPlayers) {
  struct Case {
    PerformanceProfile profile;
    bool video;
    const char* mode;
    int budget, players;
  };
  // A video lowers the scene preload budget and brings in prewarmed players: balanced goes from 18
  // ms and none to 12 ms and two. Without a video no profile prewarms a player.
  for (const Case& c : {Case{PerformanceProfile::quality, false, "quality", 24, 0},
                        Case{PerformanceProfile::quality, true, "quality", 18, 4},
                        Case{PerformanceProfile::balanced, false, "balanced", 18, 0},
                        Case{PerformanceProfile::balanced, true, "balanced", 12, 2},
                        Case{PerformanceProfile::lowSpec, false, "lowSpec", 10, 0},
                        Case{PerformanceProfile::lowSpec, true, "lowSpec", 6, 1}}) {
    const auto config = resolveNativeProjectionPerformance(c.video, c.profile);
    EXPECT_EQ(config.profile, c.profile);
    EXPECT_EQ(config.vovazovorPerformanceMode, c.mode);
    EXPECT_EQ(config.vovazovorPreloadBudgetMs, c.budget) << c.mode << c.video;
    EXPECT_EQ(config.nativeVideoMaxPreloadPlayers, c.players) << c.mode << c.video;
  }
  // Keys are matched exactly, including case. Another spelling, null or a number gives balanced;
  // the 2 isn't taken as an index into the profiles.
  EXPECT_EQ(nativeProjectionPerformanceProfileFromKey(EncodableValue("lowSpec")), PerformanceProfile::lowSpec);
  EXPECT_EQ(nativeProjectionPerformanceProfileFromKey(EncodableValue("LowSpec")), PerformanceProfile::balanced);
  EXPECT_EQ(nativeProjectionPerformanceProfileFromKey(EncodableValue()), PerformanceProfile::balanced);
  EXPECT_EQ(nativeProjectionPerformanceProfileFromKey(EncodableValue(std::int32_t(2))), PerformanceProfile::balanced);
}

}  // namespace
}  // namespace tivro
