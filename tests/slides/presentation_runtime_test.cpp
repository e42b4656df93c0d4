#include <gtest/gtest.h>

#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "platform/async/fake_time.h"

namespace tivro {
namespace {

using Channel = PresentationOutputChannel;

PresentationFrame frameFor(const QString& slideId, const QString& token = {}) {
  PresentationFrame f;
  f.title = "Title " + slideId;
  f.subtitle = "Slide 1";
  f.slideId = slideId;
  f.slide = shareSlide(Slide{.id = slideId});
  f.activationToken = token;
  return f;
}

const PendingTransitionMetadata kFade{{PresentationTransitionType::fade, 400},
                                      kTransitionSourceServiceTransport};
const PendingTransitionMetadata kRelease{{PresentationTransitionType::dissolve, 300},
                                         kTransitionSourceToggleBlack};

// The runtime as the program reaches it: through the container, on fake time.
class PresentationRuntimeTest : public ::testing::Test {
 protected:
  PresentationRuntimeController& runtime() {
    return container.read(presentationRuntimeProvider.controller());
  }
  // Valid until the next operation.
  const PresentationRuntimeState& state() { return runtime().state(); }
  std::optional<PresentationFrame> sceneFrame(Channel channel) {
    const auto scenes = state().activeOutputSceneByChannel;
    const auto it = scenes.find(channel);
    return it == scenes.end() ? std::nullopt : std::optional(it->second);
  }
  QString nowToken() const { return QString::number(time->nowUs()); }
  void setContentGeneration(qint64 generation) {
    container.read(libraryContentGenerationProvider.controller()).setState(generation);
  }
  void stageAndGoLive(const QString& slideId, const std::optional<QString>& slotKey,
                      Channel channel = Channel::audience) {
    runtime().stagePreview(frameFor(slideId), slideId, slotKey);
    runtime().goLive(kFade, channel);
  }

  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  ProviderContainer container{fakeTimeOverrides(time)};
  int published = 0;
  ProviderSubscription counting = container.listen(
      presentationRuntimeProvider, [this](const PresentationRuntimeState&) { ++published; });
};

TEST_F(PresentationRuntimeTest, StartsWithAudienceSelectedAndNothingShown) {
  EXPECT_EQ(state(), PresentationRuntimeState{});
  EXPECT_EQ(state().selectedOutputChannel, Channel::audience);
  EXPECT_EQ(state().activeAudienceFrame(), nullptr);
}

TEST_F(PresentationRuntimeTest, GoLiveWithoutPreviewChangesNothing) {
  runtime().selectSlide("a");
  const PresentationRuntimeState before = state();
  const int count = published;
  runtime().goLive(kFade);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(published, count);
}

TEST_F(PresentationRuntimeTest, GoLiveStampsATokenFromTheClockAndKeepsThePreviewStaged) {
  runtime().stagePreview(frameFor("a"), "a", "a~1");
  time->advance(std::chrono::milliseconds(5));
  const int count = published;
  runtime().goLive(kFade);
  EXPECT_EQ(published, count + 1);

  const PresentationFrame expected = frameFor("a", nowToken());
  EXPECT_EQ(state().liveContent, expected);
  ASSERT_NE(state().activeAudienceFrame(), nullptr);
  EXPECT_EQ(*state().activeAudienceFrame(), expected);
  EXPECT_EQ(state().liveSlideId, "a");
  EXPECT_EQ(state().liveSlotKey, "a~1");
  EXPECT_EQ(state().pendingTransition, kFade);
  EXPECT_EQ(state().pendingTransition->transitionKey(), "fade");
  EXPECT_EQ(state().previewContent, frameFor("a"));
  EXPECT_EQ(state().previewSlideId, "a");
}

TEST_F(PresentationRuntimeTest, TokensDifferForTwoActivationsInOneClockTick) {
  runtime().stagePreview(frameFor("a"), "a");
  runtime().goLive(kFade);
  const QString first = state().liveContent->activationToken;
  runtime().goLive(kFade);
  EXPECT_NE(state().liveContent->activationToken, first);
}

TEST_F(PresentationRuntimeTest, StageLiveChangesKeepTheAudienceLiveFields) {
  stageAndGoLive("a", "a");
  const PresentationRuntimeState audience = state();
  const auto audienceFieldsKept = [&] {
    EXPECT_EQ(*state().activeAudienceFrame(), *audience.activeAudienceFrame());
    EXPECT_EQ(state().liveSlideId, audience.liveSlideId);
    EXPECT_EQ(state().liveSlotKey, audience.liveSlotKey);
    EXPECT_EQ(state().liveContent, audience.liveContent);
    EXPECT_EQ(state().pendingTransition, audience.pendingTransition);
  };
  stageAndGoLive("b", "b", Channel::stage);
  ASSERT_TRUE(sceneFrame(Channel::stage));
  EXPECT_EQ(sceneFrame(Channel::stage)->slideId, "b");
  audienceFieldsKept();
  runtime().setLiveFrame(frameFor("c"), "c", "c", kFade, Channel::stage);
  audienceFieldsKept();
  runtime().blackOut(Channel::stage, frameFor("black_s"), "black_s");
  audienceFieldsKept();
  runtime().releaseBlack(Channel::stage, kRelease);
  EXPECT_EQ(sceneFrame(Channel::stage)->slideId, "c");
  audienceFieldsKept();
}

TEST_F(PresentationRuntimeTest, ClearLiveOfStageKeepsAudienceFieldsAndOfAudienceClearsThem) {
  stageAndGoLive("a", "a");
  runtime().setLiveFrame(frameFor("s"), "s", std::nullopt, std::nullopt, Channel::stage);
  runtime().setLiveFrame(frameFor("a", "tok"), "a", "a", kFade);
  runtime().clearLive(Channel::stage);
  EXPECT_EQ(sceneFrame(Channel::stage), std::nullopt);
  EXPECT_EQ(state().liveSlideId, "a");
  EXPECT_EQ(state().liveSlotKey, "a");
  EXPECT_TRUE(state().liveContent && state().pendingTransition);

  runtime().clearLive(Channel::audience);
  EXPECT_EQ(state().activeAudienceFrame(), nullptr);
  EXPECT_FALSE(state().liveSlideId || state().liveSlotKey || state().liveContent ||
               state().pendingTransition);
  EXPECT_EQ(state().previewSlideId, "a");
}

TEST_F(PresentationRuntimeTest, SetLiveFrameKeepsAGivenTokenAndStampsAnEmptyOne) {
  runtime().setLiveFrame(frameFor("a", "given"), "a");
  EXPECT_EQ(state().liveContent->activationToken, "given");
  EXPECT_FALSE(state().pendingTransition);
  runtime().setLiveFrame(frameFor("b"), "b", std::nullopt, kFade);
  EXPECT_EQ(state().liveContent->activationToken, nowToken());
  EXPECT_EQ(state().activeAudienceFrame()->activationToken, nowToken());
}

TEST_F(PresentationRuntimeTest, BlackoutOfAnEmptyChannelReleasesToEmpty) {
  for (const Channel channel : {Channel::audience, Channel::stage}) {
    runtime().blackOut(channel, frameFor("black_1"), "black_1");
    EXPECT_TRUE(state().isBlackedOut(channel));
    EXPECT_TRUE(isBlackOn(state(), channel));
    runtime().releaseBlack(channel, kRelease);
    EXPECT_EQ(sceneFrame(channel), std::nullopt);
    EXPECT_FALSE(state().isBlackedOut(channel));
    EXPECT_FALSE(isBlackOn(state(), channel));
  }
  EXPECT_EQ(state(), PresentationRuntimeState{});
}

TEST_F(PresentationRuntimeTest, BlackoutTwiceThenReleaseRestoresWhatWasLiveBeforeTheFirst) {
  stageAndGoLive("a", "a~2");
  const PresentationFrame live = *state().liveContent;

  runtime().blackOut(Channel::audience, frameFor("black_1"), "black_1");
  EXPECT_EQ(state().liveSlideId, "black_1");
  EXPECT_FALSE(state().liveSlotKey || state().pendingTransition);
  time->advance(std::chrono::milliseconds(10));
  runtime().blackOut(Channel::audience, frameFor("black_2"), "black_2");
  EXPECT_EQ(sceneFrame(Channel::audience)->slideId, "black_2");
  const BlackoutStash& stash = state().blackoutByChannel.at(Channel::audience);
  EXPECT_EQ(stash.previousFrame, live);
  EXPECT_EQ(stash.liveSlotKey, "a~2");

  time->advance(std::chrono::milliseconds(10));
  runtime().releaseBlack(Channel::audience, kRelease);
  EXPECT_FALSE(state().isBlackedOut(Channel::audience));
  EXPECT_EQ(state().liveSlideId, "a");
  EXPECT_EQ(state().liveSlotKey, "a~2");
  EXPECT_EQ(state().pendingTransition, kRelease);
  EXPECT_EQ(state().liveContent, live.copyWith({.activationToken = nowToken()}));
  EXPECT_EQ(*state().activeAudienceFrame(), *state().liveContent);
}

TEST_F(PresentationRuntimeTest, StageBlackoutStashesNoAudienceIds) {
  stageAndGoLive("a", "a");
  runtime().setLiveFrame(frameFor("s", "t"), "s", std::nullopt, std::nullopt, Channel::stage);
  runtime().blackOut(Channel::stage, frameFor("black_s"), "black_s");
  const BlackoutStash& stash = state().blackoutByChannel.at(Channel::stage);
  EXPECT_EQ(stash.previousFrame->slideId, "s");
  EXPECT_FALSE(stash.liveSlideId || stash.liveSlotKey);
  EXPECT_FALSE(isBlackOn(state(), Channel::audience));

  runtime().releaseBlack(Channel::stage, kRelease);
  EXPECT_EQ(sceneFrame(Channel::stage)->slideId, "s");
  EXPECT_NE(sceneFrame(Channel::stage)->activationToken, "t");
}

TEST_F(PresentationRuntimeTest, GoingLiveWhileBlackDropsTheStash) {
  stageAndGoLive("a", std::nullopt);
  runtime().blackOut(Channel::audience, frameFor("black_1"), "black_1");
  stageAndGoLive("b", std::nullopt);
  EXPECT_FALSE(state().isBlackedOut(Channel::audience));
  const PresentationRuntimeState before = state();
  runtime().releaseBlack(Channel::audience, kRelease);
  EXPECT_EQ(state(), before);
}

TEST_F(PresentationRuntimeTest, BlackFrameIdsCountAsBlackWithoutAStash) {
  runtime().setLiveFrame(frameFor("black_17"), "black_17");
  EXPECT_FALSE(state().isBlackedOut(Channel::audience));
  EXPECT_TRUE(isBlackOn(state(), Channel::audience));
  runtime().setLiveFrame(frameFor("blackboard"), "blackboard");
  EXPECT_FALSE(isBlackOn(state(), Channel::audience));
}

TEST_F(PresentationRuntimeTest, SlotKeysAreClearedWhenNotGiven) {
  runtime().selectSlide("a", "a~1");
  runtime().selectSlide("b");
  EXPECT_EQ(state().selectedSlideId, "b");
  EXPECT_FALSE(state().selectedSlotKey);

  stageAndGoLive("c", "c~1");
  runtime().markLiveSlot(std::nullopt);
  EXPECT_FALSE(state().liveSlotKey);
  EXPECT_EQ(state().liveSlideId, "c");
  runtime().markLiveSlot("c~3");
  EXPECT_EQ(state().liveSlotKey, "c~3");

  runtime().stagePreview(frameFor("d"), "d");
  EXPECT_FALSE(state().previewSlotKey);
  runtime().clearPreview();
  EXPECT_FALSE(state().previewSlideId || state().previewContent || state().previewSlotKey);
  runtime().clearSelectedSlide();
  EXPECT_FALSE(state().selectedSlideId || state().selectedSlotKey);
  EXPECT_EQ(state().liveSlideId, "c");
}

TEST_F(PresentationRuntimeTest, SessionKeyChangeResetsSelectionAndPreviewOnly) {
  runtime().selectSlide("a", "a");
  stageAndGoLive("a", "a");
  runtime().selectOutputChannel(Channel::stage);
  EXPECT_EQ(container.read(librarySessionKeyProvider), "org.default#0");

  const PresentationRuntimeState before = state();
  const int count = published;
  setContentGeneration(1);
  EXPECT_EQ(published, count + 1);
  EXPECT_EQ(container.read(presentationRuntimeProvider),
            before.copyWith({.clearSelectedSlideId = true,
                             .clearPreviewSlideId = true,
                             .clearSelectedSlotKey = true,
                             .clearPreviewSlotKey = true,
                             .clearPreviewContent = true}));
  EXPECT_EQ(state().liveSlideId, "a");
  EXPECT_EQ(state().selectedOutputChannel, Channel::stage);
}

TEST(PresentationRuntimeState, CopyWithClearFlagsWinOverGivenValues) {
  const PresentationRuntimeState s = PresentationRuntimeState{}.copyWith({.liveSlideId = "a"});
  EXPECT_EQ(s.copyWith({}).liveSlideId, "a");
  EXPECT_EQ(s.copyWith({.liveSlideId = "b", .clearLiveSlideId = true}).liveSlideId, std::nullopt);
  EXPECT_EQ(s.copyWith({.liveSlideId = "b"}).liveSlideId, "b");
}

}  // namespace
}  // namespace tivro
