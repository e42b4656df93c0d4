/*
 * Checks the plain functions that turn runtime and layer state into what the inspector displays:
 * layer labels, the on-air flag, key hints, captions, monitor tallies and the combined panel data.
 * No widget is built; each test passes values in and compares the result, mostly from tables of
 * cases.
 */
#include "features/outputs_panel/models/outputs_panel_data.h"
#include "support/shortcut_keys.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// An empty presentationId leaves the frame's id unset rather than set to an empty string, which
// gives a frame that belongs to no presentation. The slide id is "s" throughout.
PresentationFrame frame(const char* presentationId, const char* title, const char* subtitle,
                        SharedSlide slide = nullptr) {
  PresentationFrame f;
  if (*presentationId) f.presentationId = QString::fromUtf8(presentationId);
  f.title = title;
  f.subtitle = subtitle;
  f.slideId = "s";
  f.slide = std::move(slide);
  return f;
}

SharedSlide videoSlide() {
  Slide slide{.id = "s"};
  slide.background.videoPath = QStringLiteral("/v/loop.mp4");
  return shareSlide(slide);
}

// Index 3 is the slide row among the five layers. The open presentation is "p" with a padded
// title, so labels that begin with "Sunday" also show that the title gets trimmed.
std::optional<QString> slideLabel(const PresentationRuntimeState& runtime) {
  const PresentationRef sunday{.id = "p", .title = " Sunday ", .kind = PresentationKind::presentation};
  return inspectorLayers({}, runtime, sunday)[3].label;
}

// The presentation's title leads the label when the frame belongs to it, and a frame title equal
// to it isn't repeated: "Sunday" with "Slide 2" gives two parts, not three. A frame of "other"
// gets no such lead. With no usable text, a background video gives "video slide", and failing that
// the label is "Live slide".
TEST(InspectorLayers, SlideLabels) {
  const QString dot = QStringLiteral(" \u00B7 ");
  const struct {
    PresentationFrame live;
    std::optional<QString> label;
  } cases[] = {
      {frame("p", "Verse 1", "Slide 2"), "Sunday" + dot + "Verse 1" + dot + "Slide 2"},
      {frame("p", "Sunday", "Slide 2"), "Sunday" + dot + "Slide 2"},
      {frame("other", "Verse 1", "Slide 3"), "Verse 1" + dot + "Slide 3"},
      {frame("", "", "", videoSlide()), QStringLiteral("video slide")},
      {frame("", " ", " "), QStringLiteral("Live slide")},
      {frame("", "Slideless", ""), QStringLiteral("Slideless")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slideLabel({.liveContent = c.live}), c.label) << c.live.title.toStdString();
  }
  // The active audience scene wins over the live content.
  PresentationRuntimeState runtime{.liveContent = frame("p", "Old", "")};
  runtime.activeOutputSceneByChannel[PresentationOutputChannel::audience] = {frame("p", "New", "")};
  EXPECT_EQ(slideLabel(runtime), "Sunday" + dot + "New");
}

TEST(InspectorLayers, LayerLabelsAndOnAir) {
  AudienceLayerState layers;
  // The text is blank but the display name isn't, so the name becomes the label. Once the name is
  // emptied further down, the label falls back to "Message".
  layers.message = AudienceMessageLayerContent{.text = " ", .displayName = "Notice"};
  layers.props = AudiencePropsLayerContent{.text = std::nullopt, .displayName = " "};
  layers.media = AudienceMediaLayerContent{.key = "k", .type = MediaItemType::video, .displayName = "Intro"};
  layers.announcement = AudienceAnnouncementLayerContent{.presentationId = "a"};
  QList<InspectorLayer> rows = inspectorLayers(layers, {});
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0].label, "Notice");
  EXPECT_EQ(rows[1].label, "Prop");
  EXPECT_FALSE(rows[2].label);  // announcements never carry content
  EXPECT_FALSE(rows[3].label);
  EXPECT_EQ(rows[4].label, "Intro");
  EXPECT_TRUE(rows[4].isVideo);
  layers.message->displayName = "";
  EXPECT_EQ(inspectorLayers(layers, {})[0].label, "Message");

  AudienceLayerState hiddenMessage;
  hiddenMessage.message = AudienceMessageLayerContent{.text = "Hi"};
  hiddenMessage.messageVisible = false;
  // A message that has text but is switched invisible gives no label, and in the table below it
  // doesn't count as on air either.
  EXPECT_FALSE(inspectorLayers(hiddenMessage, {})[0].label);

  PresentationRuntimeState stageBlack;
  stageBlack.activeOutputSceneByChannel[PresentationOutputChannel::stage] = {frame("", "", "Black frame")};
  const struct {
    PresentationRuntimeState runtime;
    AudienceLayerState layers;
    bool onAir;
  } cases[] = {
      {{.selectedSlideId = "b", .previewSlideId = "a", .previewContent = frame("p", "A", "")}, {}, false},
      {{.liveSlideId = "a"}, {}, true},
      {stageBlack, {}, true},
      {{}, hiddenMessage, false},
      {{}, layers, true},
  };
  for (const auto& c : cases) EXPECT_EQ(anythingOnAir(c.runtime, c.layers), c.onAir);
}

// A layer key is a function key pressed without a modifier. "mixed" lists Ctrl+F5 first, so the
// search must pass over it and go on to the plain F5. A letter or an unbound command gives no key.
TEST(InspectorKeys, FunctionKeysOnly) {
  const std::shared_ptr<const ShortcutsService> service =
      test::shortcutsWithKeys({{"ctrl", {{.keyId = "f5", .control = true}}},
                               {"mixed", {{.keyId = "f5", .control = true}, {.keyId = "f5"}}},
                               {"plain", {{.keyId = "f10"}}},
                               {"letter", {{.keyId = "b"}}}});
  const ShortcutsService& keys = *service;
  EXPECT_FALSE(inspectorLayerKey(keys, "ctrl"));
  EXPECT_EQ(inspectorLayerKey(keys, "mixed"), "F5");
  EXPECT_EQ(inspectorLayerKey(keys, "plain"), "F10");
  EXPECT_FALSE(inspectorLayerKey(keys, "letter"));
  EXPECT_FALSE(inspectorLayerKey(keys, "unbound"));
}

TEST(InspectorCaptions, Texts) {
  // Trailing zeros are dropped while hundredths are kept where needed: 1200 ms reads "1.2 s" and
  // 320 ms reads "0.32 s".
  EXPECT_EQ(transitionSecondsLabel(120), "0.12 s");
  EXPECT_EQ(transitionSecondsLabel(320), "0.32 s");
  EXPECT_EQ(transitionSecondsLabel(500), "0.5 s");
  EXPECT_EQ(transitionSecondsLabel(1000), "1 s");
  EXPECT_EQ(transitionSecondsLabel(1200), "1.2 s");
  EXPECT_EQ(transitionSecondsLabel(2000), "2 s");
  const PresentationTransition fade{.type = PresentationTransitionType::fade, .durationMs = 320};
  const PresentationTransition cut{.type = PresentationTransitionType::cut, .durationMs = 320};
  const PresentationTransition slow{.type = PresentationTransitionType::slideLeft, .durationMs = 9000};
  EXPECT_EQ(inspectorTransportCaption("B", fade), QStringLiteral("Black: hold 1 s \u00B7 B   Transition: Fade 0.32 s"));
  EXPECT_EQ(inspectorTransportCaption(std::nullopt, cut), "Black: hold 1 s   Transition: Cut");
  // A transition of 9000 ms appears as 2 s, so the caption holds the duration to that limit. A cut
  // is named without any duration, though one is set.
  EXPECT_EQ(inspectorTransportCaption(std::nullopt, slow), "Black: hold 1 s   Transition: Slide Left 2 s");
  EXPECT_EQ(inspectorTransportCaption(std::nullopt, std::nullopt), "Black: hold 1 s");
  EXPECT_EQ(clearAllCaption(std::nullopt), "Clear all: hold 1 s or press twice");
  EXPECT_EQ(clearAllCaption("F12"), QStringLiteral("Clear all: hold 1 s \u00B7 F12 \u00D72"));
  EXPECT_EQ(pressAgainHint("F12"), "Press F12 again");
  EXPECT_EQ(endShowHint(std::nullopt), "Hold 1 s");
}

TEST(InspectorCaptions, MonitorTally) {
  using M = InspectorMonitorState;
  using T = Za4Tally;
  const struct {
    M state;
    bool cause;
    InspectorMonitorTally tally;
  } cases[] = {
      {M::live, false, {T::live, T::live}},         {M::standby, false, {T::standby, T::standby}},
      {M::closed, true, {T::off, T::standby}},      {M::unassigned, false, {std::nullopt, T::noSignal}},
      {M::preview, true, {std::nullopt, T::standby}}, {M::empty, false, {std::nullopt, T::standby}},
  };
  for (const auto& c : cases) EXPECT_EQ(monitorTally(c.state, c.cause), c.tally);
  // The third argument replaces the chip, which for standby would otherwise be standby.
  EXPECT_EQ(monitorTally(M::standby, false, T::preview).chip, T::preview);
}

TEST(InspectorData, StageSelectionAndLogo) {
  OutputInspectorDataInputs in;
  // The 4:3 ratio and the video scrub belong to the selected output, here the stage. The audience
  // monitor must not take them over, so it gets 16:9 and no progress.
  in.panel = {.monitorAspectRatio = 4.0 / 3.0, .hasVideoScrub = true, .videoScrubProgress = 0.4,
              .canGoPrevious = true, .selectedRole = ManagedOutputRole::stage};
  in.recentMedia = {{.mediaKey = "v", .type = MediaItemType::video}, {.mediaKey = "logo", .type = MediaItemType::image}};
  in.layers.media = AudienceMediaLayerContent{.key = "logo"};
  in.runtime.previewContent = frame("p", "Next", "Slide 2");
  Za4OutputInspectorData stage = buildOutputInspectorData(in, {});
  EXPECT_DOUBLE_EQ(stage.audienceAspectRatio, 16.0 / 9.0);
  EXPECT_FALSE(stage.audienceVideoProgress);
  EXPECT_FALSE(stage.logoAvailable);
  // The logo is showing because the media layer carries its key, although it isn't available as an
  // action while the stage is selected.
  EXPECT_TRUE(stage.logoShowing);
  EXPECT_TRUE(stage.canStepNext);
  EXPECT_TRUE(stage.hasPreview);
  ASSERT_TRUE(stage.previewScene);
  EXPECT_EQ(stage.previewScene->title, "Next");

  // The role is the one input that changes, so the different ratio, progress and logo availability
  // all come from it.
  in.panel.selectedRole = ManagedOutputRole::audience;
  Za4OutputInspectorData audience = buildOutputInspectorData(in, {});
  EXPECT_DOUBLE_EQ(audience.audienceAspectRatio, 4.0 / 3.0);
  EXPECT_EQ(audience.audienceVideoProgress, 0.4);
  EXPECT_TRUE(audience.logoAvailable);
  EXPECT_FALSE(previewSceneFor(std::nullopt));
}

}  // namespace
}  // namespace tivro
