/*
 * Pins down what the host and its output windows tell each other: the configure payload, the ready
 * reply, the close request and the launch arguments. The payload tests go through payloadFor(),
 * which fixes role, display and inputs so that the scene alone makes the difference, and
 * defaultPayload() is the reference for its keys, order and defaults. The message tests hand
 * well-formed and malformed values to the parsers, which have to turn the bad ones down with false
 * or an empty result.
 */
#include <gtest/gtest.h>

#include "features/output_windows/services/output_window_messages.h"
#include "features/output_windows/services/vovazovor_configure_payload.h"
#include "output_window_test_support.h"

namespace tivro {
namespace {

using test::liveScene;
using test::outputDisplay;

// Every key in order, with the value sent without a scene.
const std::vector<std::pair<const char*, EncodableValue>>& defaultPayload() {
  // Static, so the returned reference stays valid. The order counts as much as the values: a new
  // key goes in at its place in the payload, and both counts of 72 change with it. Absent objects
  // such as slide and stageLook are sent as null, absent lists as empty lists, absent texts as "".
  static const std::vector<std::pair<const char*, EncodableValue>> keys = {
      {"applyDisplay", true}, {"x", 1920.0}, {"y", 0.0}, {"width", 1280.0}, {"height", 720.0},
      {"displayScaleFactor", EncodableValue()}, {"screenName", "Display b"}, {"displayId", "b"},
      {"activateWindow", false},
      {"role", "stage"}, {"hostWindowId", "0"}, {"title", ""}, {"subtitle", ""}, {"body", ""},
      {"slidesLayerActive", false}, {"nextBody", ""}, {"statusLabel", ""}, {"activationToken", ""},
      {"clockLabel", ""}, {"timerLabel", ""}, {"overlayMessage", ""}, {"overlayVariant", "info"},
      {"overlayVisible", false}, {"transitionType", "cut"}, {"transitionDurationMs", std::int32_t(0)},
      {"stageLayoutPreset", "presenter"}, {"stageShowCurrentSlideText", true}, {"stageShowNextSlideText", true},
      {"stageShowPresentationTitle", true}, {"stageShowClock", true}, {"stageShowTimer", true},
      {"stageShowLabels", true}, {"stageLook", EncodableValue()}, {"stageSettings", EncodableValue()},
      {"mediaLayerType", ""}, {"mediaLayerKey", ""}, {"mediaLayerPath", ""}, {"mediaLayerDisplayName", ""},
      {"mediaLayerFit", ""}, {"mediaLayerLoop", true}, {"mediaLayerAutoplay", true}, {"mediaLayerMuted", true},
      {"mediaLayerVolume", 0.0}, {"mediaLayerActivationToken", ""}, {"propsLayerType", ""}, {"propsLayerKey", ""},
      {"propsLayerPath", ""}, {"propsLayerDisplayName", ""}, {"propsLayerText", ""}, {"propsLayerPosition", ""},
      {"propsLayerActivationToken", ""}, {"messageLayerText", ""}, {"messageLayerDisplayName", ""},
      {"messageLayerPosition", ""}, {"messageLayerStyle", ""}, {"messageLayerActivationToken", ""},
      {"announcementLayerPresentationId", ""}, {"announcementLayerDeckId", ""},
      {"announcementLayerDisplayName", ""}, {"announcementLayerSlideIndex", std::int32_t(0)},
      {"announcementLayerSlideCount", std::int32_t(0)}, {"announcementLayerActivationToken", ""},
      {"announcementLayerTitle", ""}, {"announcementLayerSubtitle", ""}, {"announcementLayerBody", ""},
      {"announcementLayerSlide", EncodableValue()}, {"announcementLayerPreloadSlides", EncodableList()},
      {"slide", EncodableValue()}, {"preloadSlides", EncodableList()}, {"performanceProfile", "lowSpec"},
      {"vovazovorDiagnosticsOverlayEnabled", true}, {"diagnosticsShortcut", "F9"},
  };
  return keys;
}

// Each of these values reappears in defaultPayload(), so the two have to be changed together.
VovazovorConfigureInputs inputs() {
  return {.applyDisplay = true,
          .hostWindowId = QStringLiteral("0"),
          .performanceProfile = PerformanceProfile::lowSpec,
          .diagnosticsOverlayEnabled = true,
          .diagnosticsShortcut = QStringLiteral("F9")};
}

EncodableMap payloadFor(std::optional<ManagedOutputScene> scene) {
  // Display b starts at x 1920 and measures 1280 by 720, which gives the x, width and height of
  // the reference; its y is 0 and its name "Display b".
  return buildVovazovorConfigurePayload(
      {.role = ManagedOutputRole::stage, .display = outputDisplay("b", 1920, 1280, 720), .scene = std::move(scene)},
      inputs());
}

TEST(ConfigurePayload, WithoutASceneEveryKeyHasItsDefaultInOrder) {
  const EncodableMap payload = payloadFor(std::nullopt);
  // Both sizes are asserted before the loop, because the loop moves entry along without comparing
  // it to end(); a shorter payload would be read past its end.
  ASSERT_EQ(payload.size(), 72);
  ASSERT_EQ(defaultPayload().size(), 72u);
  auto entry = payload.begin();
  for (const auto& [key, value] : defaultPayload()) {
    // Walking both in step checks the order too: two swapped keys fail here even if their values
    // are right.
    EXPECT_EQ(entry->first, EncodableValue(key));
    EXPECT_EQ(entry->second, value) << key << ": " << entry->second.toDebugString().toStdString();
    ++entry;
  }
}

TEST(ConfigurePayload, SceneValuesKeepTheirKinds) {
  ManagedOutputScene scene = liveScene("tok");
  scene.nextBody = QStringLiteral("Next");
  // 5000 ms is longer than the payload allows and comes out as 2000.
  scene.transition = PresentationTransition{PresentationTransitionType::slideLeft, 5000};
  scene.preloadSlides = {test::verseSlide("slide_2")};
  // The style is left unset on purpose: with a message layer present it is sent as "standard",
  // without one as "".
  scene.messageLayer = AudienceMessageLayerContent{.text = QStringLiteral("Parking"), .activationToken = QStringLiteral("m")};
  EncodableMap payload = payloadFor(scene);
  ASSERT_EQ(payload.size(), 72);
  // The text of the next slide is sent under two keys, subtitle and nextBody.
  EXPECT_EQ(*payload.find(u"subtitle"), *payload.find(u"nextBody"));
  EXPECT_EQ(*payload.find(u"subtitle")->asString(), "Next");
  EXPECT_EQ(*payload.find(u"transitionType"), EncodableValue("slide_left"));
  EXPECT_EQ(payload.find(u"transitionDurationMs")->asInteger(), 2000);
  // The scene was passed by value, so payload keeps its 2000 and a new one is built for this
  // check. 50 ms is too short and is raised to 120.
  scene.transition->durationMs = 50;
  EXPECT_EQ(payloadFor(scene).find(u"transitionDurationMs")->asInteger(), 120);
  EXPECT_TRUE(payload.find(u"slide")->isMap());
  EXPECT_EQ(payload.find(u"slide")->value(u"id"), EncodableValue("slide_1"));
  ASSERT_EQ(payload.find(u"preloadSlides")->asList()->size(), 1u);
  // Null without a scene, a map with this one.
  EXPECT_TRUE(payload.find(u"stageLook")->isMap());
  EXPECT_TRUE(payload.find(u"stageSettings")->isMap());
  EXPECT_EQ(*payload.find(u"messageLayerText"), EncodableValue("Parking"));
  EXPECT_EQ(*payload.find(u"messageLayerStyle"), EncodableValue("standard"));
  // Only a message layer: the media and props keys stay at their defaults.
  EXPECT_EQ(*payload.find(u"mediaLayerPath"), EncodableValue(""));
  EXPECT_EQ(*payload.find(u"mediaLayerLoop"), EncodableValue(true));
  EXPECT_EQ(*payload.find(u"mediaLayerVolume"), EncodableValue(0.0));
  EXPECT_EQ(*payload.find(u"propsLayerType"), EncodableValue(""));
}

TEST(ConfigurePayload, SlidesLayerActive) {
  ManagedOutputScene scene;
  // A body of spaces alone counts as empty. The three variants below keep that or replace it, and
  // show that a slide id, a visible body or a slide is enough on its own.
  scene.body = QStringLiteral("   ");
  EXPECT_FALSE(sceneSlidesLayerActive(scene));
  EXPECT_FALSE(sceneSlidesLayerActive(std::nullopt));
  ManagedOutputScene withId = scene;
  withId.slideId = QStringLiteral("s");
  ManagedOutputScene withBody = scene;
  withBody.body = QStringLiteral("x");
  ManagedOutputScene withSlide = scene;
  withSlide.slide = test::verseSlide("s");
  for (const auto& active : {withId, withBody, withSlide}) EXPECT_TRUE(sceneSlidesLayerActive(active));
}

TEST(WindowMessages, ReadyReplies) {
  // One row for each kind of reply, judged as the answer of a stage window.
  struct Case {
    const char* name;
    MethodResult reply;
    bool ready;
  };
  const std::vector<Case> cases = {
      {"ready with its role", MethodResult::success(outputWindowReadyReply(ManagedOutputRole::stage)), true},
      {"ready without a role", MethodResult::success(EncodableMap{{"ready", true}}), true},
      {"the other role", MethodResult::success(outputWindowReadyReply(ManagedOutputRole::audience)), false},
      {"not ready", MethodResult::success(EncodableMap{{"ready", false}, {"role", "stage"}}), false},
      {"ready as text", MethodResult::success(EncodableMap{{"ready", "true"}}), false},
      {"not a map", MethodResult::success(true), false},
      {"failed call", MethodResult::failure(QStringLiteral("window_not_found")), false},
      {"no handler yet", MethodResult::notImplemented(), false},
  };
  // A reply without a role is accepted, one naming the other role is not. ready has to be a real
  // boolean, so the text "true" does not count, and a failed or unhandled call simply reads as not
  // ready.
  for (const Case& c : cases) EXPECT_EQ(isOutputWindowReadyReply(c.reply, ManagedOutputRole::stage), c.ready) << c.name;
}

TEST(WindowMessages, CloseRequests) {
  // Wraps the arguments in a call with the close method, unless a case names another one.
  const auto request = [](EncodableValue arguments, QString method = kOutputRequestCloseMethod) {
    return outputCloseRequest({std::move(method), std::move(arguments)});
  };
  EXPECT_EQ(request(outputCloseRequestArguments(ManagedOutputRole::stage, QStringLiteral("3"))),
            (OutputCloseRequest{ManagedOutputRole::stage, QStringLiteral("3")}));
  EXPECT_EQ(request(EncodableMap{{"role", "audience"}}), (OutputCloseRequest{ManagedOutputRole::audience, std::nullopt}));
  // A window id that is not text is dropped, not converted: the request still parses, but with no
  // id, just like the one above.
  EXPECT_EQ(request(EncodableMap{{"role", "audience"}, {"windowId", 3}}),
            (OutputCloseRequest{ManagedOutputRole::audience, std::nullopt}));
  // Role names are matched with their case, so "Stage" is as unknown as "monitor".
  EXPECT_FALSE(request(EncodableMap{{"role", "Stage"}}));
  EXPECT_FALSE(request(EncodableMap{{"role", "monitor"}}));
  EXPECT_FALSE(request(EncodableValue()));
  // These arguments would be valid; the method name alone makes this something other than a close
  // request.
  EXPECT_FALSE(request(EncodableMap{{"role", "stage"}}, kVovazovorCloseMethod));

  EXPECT_TRUE(outputCloseRequestIsFor(QStringLiteral("3"), QStringLiteral("3")));
  EXPECT_FALSE(outputCloseRequestIsFor(QStringLiteral("3"), QStringLiteral("4")));
  EXPECT_FALSE(outputCloseRequestIsFor(QStringLiteral("3"), std::nullopt));
  // Two missing ids do not match, although comparing the empty optionals directly would give true.
  // A request without an id therefore fits no window, not even when no current id is known.
  EXPECT_FALSE(outputCloseRequestIsFor(std::nullopt, std::nullopt));
}

TEST(WindowMessages, OutputWindowArguments) {
  const WindowConfiguration configuration = outputWindowConfiguration(ManagedOutputRole::stage);
  // The window starts hidden, so it is not seen before it has been placed.
  EXPECT_TRUE(configuration.hiddenAtLaunch);
  // The text is compared character by character: compact JSON with type before role.
  EXPECT_EQ(configuration.argumentsText(), R"({"type":"external-output","role":"stage"})");
}

}  // namespace
}  // namespace tivro
