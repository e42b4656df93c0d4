/*
 * Checks how audience and stage scenes are derived from the runtime state, the layers, the song's
 * order and the clock. Most tests call the derive functions directly on states built by hand, and
 * the last one runs the providers on a fake clock. The helpers make each slide's text from its id,
 * so an expected body tells which slide it came from. Tests that format times of day set the time
 * zone to UTC first.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "features/output_management/live/output_scene_providers.h"
#include "features/output_management/services/audience_output_scene.h"
#include "features/output_management/services/output_clock_labels.h"
#include "features/output_management/services/stage_output_scene.h"
#include "features/presentation_runtime/services/slide_projection.h"
#include "platform/async/fake_time.h"

namespace tivro {
namespace {

// The C library reads TZ again only when tzset runs, so both calls are needed. The setting applies
// to the whole process and is not put back afterwards.
void fixTimeZone() {
  qputenv("TZ", "UTC");
  tzset();
}

// Epoch ms of 2024-03-01 at the given UTC time.
qint64 at(int hour, int minute) { return 1709251200000LL + (hour * 60LL + minute) * 60000LL; }

// The id gives all the texts: s3 is named S3 and reads "Words of s3". The colour has its opacity
// in the top byte, so 0xFF000000 is opaque black and 0 is fully transparent.
Slide slideWithBackground(const QString& id, qint64 color, std::optional<QString> image = std::nullopt) {
  Slide slide;
  slide.id = id;
  slide.name = id.toUpper();
  slide.background.colorValue = color;
  slide.background.imagePath = image;
  TextSlideElement text;
  text.id = id + QStringLiteral("-t");
  text.text = QStringLiteral("Words of ") + id;
  slide.elements = {text};
  return slide;
}

// The same frame is set as the live content and as the audience channel's scene, so both ways of
// finding the live slide agree. The key names one place in a song where a slide occurs more than
// once; without it only the slide id is known. The fixed token 111 lets tests see where a scene's
// token came from.
PresentationRuntimeState liveOn(const Slide& slide, const QList<Slide>& deckSlides, std::optional<QString> key = {}) {
  PresentationRuntimeState state;
  PresentationFrame frame = buildPresentationFrame(QStringLiteral("deck"), deckSlides, QStringLiteral("p"), slide,
                                                   {.activationToken = QStringLiteral("111")});
  state.liveSlideId = slide.id;
  state.liveSlotKey = key;
  state.liveContent = frame;
  state.activeOutputSceneByChannel[PresentationOutputChannel::audience] = {frame};
  return state;
}

// The fixed key m3 shows up in the layer's activation token, which starts with audience_media:m3:
// in the test below.
AudienceMediaLayerContent media(MediaItemType type) {
  MediaItemRecord item{.id = 3, .mediaKey = "m3", .type = type, .filePath = "/media/m3", .displayName = "Sunrise"};
  return AudienceMediaLayerContent::fromMediaItem(item);
}

// A layer counts only if it would show something. A hidden message, a text of spaces and an image
// without a file each leave the scene empty, just as no layers do.
TEST(AudienceScene, NothingToShowGivesNoScene) {
  EXPECT_FALSE(deriveAudienceOutputScene({}, {}, {}, {}));
  AudienceLayerState hiddenMessage;
  hiddenMessage.message = AudienceMessageLayerContent::fromText(
      "Welcome", AudienceMessagePositionPreset::bottomCenter, AudienceMessageStylePreset::standard);
  hiddenMessage.messageVisible = false;
  EXPECT_FALSE(deriveAudienceOutputScene({}, {}, hiddenMessage, {}));
  AudienceLayerState blankProp;
  blankProp.props = AudiencePropsLayerContent::textProp("   ", AudiencePropPositionPreset::center);
  EXPECT_FALSE(deriveAudienceOutputScene({}, {}, blankProp, {}));
  AudienceLayerState pathlessImage;
  // The display name alone is not enough; without a path there is no image to show.
  pathlessImage.props = AudiencePropsLayerContent{.type = AudiencePropsLayerType::image, .displayName = "Logo"};
  EXPECT_FALSE(deriveAudienceOutputScene({}, {}, pathlessImage, {}));
}

TEST(AudienceScene, MediaAlone) {
  for (auto [type, status] : {std::pair{MediaItemType::video, "Media layer video"},
                              std::pair{MediaItemType::image, "Media layer image"}}) {
    AudienceLayerState layers;
    layers.media = media(type);
    const auto scene = deriveAudienceOutputScene({}, QStringLiteral("09:30 AM"), layers, QStringLiteral("05:00"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->title, QStringLiteral("Sunrise"));
    EXPECT_EQ(scene->statusLabel, QString::fromLatin1(status));
    EXPECT_FALSE(scene->slide);
    EXPECT_FALSE(scene->transition);
    // With no slide live, the token is the media layer's own.
    EXPECT_EQ(scene->activationToken, layers.media->activationToken);
    EXPECT_TRUE(scene->activationToken.startsWith(QStringLiteral("audience_media:m3:")));
    EXPECT_EQ(scene->clockLabel, QStringLiteral("09:30 AM"));
  }
  // The message comes first in the fallback texts.
  AudienceLayerState both;
  both.media = media(MediaItemType::image);
  both.message = AudienceMessageLayerContent::fromText("Doors", AudienceMessagePositionPreset::bottomCenter,
                                                       AudienceMessageStylePreset::warning);
  const auto scene = deriveAudienceOutputScene({}, {}, both, {});
  EXPECT_EQ(scene->title, QStringLiteral("Audience Message"));
  EXPECT_EQ(scene->statusLabel, QStringLiteral("Message overlay active"));
  // The texts come from the message but the token still comes from the media, so adding a message
  // over running media does not change the token.
  EXPECT_EQ(scene->activationToken, both.media->activationToken);
}

TEST(AudienceScene, PlainBlackBackgroundsGoTransparentOverMedia) {
  const Slide black = slideWithBackground("a", 0xFF000000);
  const Slide blue = slideWithBackground("b", 0xFF001040);
  const Slide picture = slideWithBackground("c", 0xFF000000, QStringLiteral("/pictures/c.png"));
  // One slide for each case: plain black, another colour, black behind a picture, and already
  // transparent. With the first one live, the other three are the preloaded slides, in this order.
  const QList<Slide> deck = {black, blue, picture, slideWithBackground("d", 0)};
  AudienceLayerState layers;
  layers.media = media(MediaItemType::video);

  const auto scene = deriveAudienceOutputScene(liveOn(black, deck), {}, layers, {});
  ASSERT_TRUE(scene && scene->slide);
  // Opaque black has become 0, so the media layer can be seen behind the slide's words.
  EXPECT_EQ(scene->slide->background.colorValue, 0);
  ASSERT_EQ(scene->preloadSlides.size(), 3u);
  EXPECT_EQ(scene->preloadSlides[0]->background.colorValue, 0xFF001040);
  EXPECT_EQ(scene->preloadSlides[1]->background.colorValue, 0xFF000000);  // has a picture
  EXPECT_EQ(scene->preloadSlides[2]->background.colorValue, 0);
  EXPECT_EQ(scene->activationToken, QStringLiteral("111"));
  // The label gives the slide's position counted from one, not its name, which is A here.
  EXPECT_EQ(scene->statusLabel, QStringLiteral("Slide 1"));

  // Without media the slide keeps its black, and the scene holds the runtime's own slides.
  const PresentationRuntimeState runtime = liveOn(black, deck);
  const auto plain = deriveAudienceOutputScene(runtime, {}, {}, {});
  EXPECT_EQ(plain->slide->background.colorValue, 0xFF000000);
  EXPECT_EQ(plain->slide, runtime.liveContent->slide);
  EXPECT_EQ(plain->preloadSlides, runtime.liveContent->preloadSlides);
}

// Scenes are compared by content, so one derived again from the same input equals the last one. A
// field left out of the comparison would let a real change pass as no change.
TEST(ManagedOutputScene, EqualByValueAndEveryFieldCounts) {
  ManagedOutputScene base;
  base.slide = shareSlide(slideWithBackground("a", 0xFF000000));
  base.preloadSlides = {shareSlide(slideWithBackground("b", 0xFF000000))};
  ManagedOutputScene copied = base;
  copied.slide = shareSlide(*base.slide);
  copied.preloadSlides = {shareSlide(*base.preloadSlides[0])};
  EXPECT_EQ(copied, base);  // equal slides held apart are the same scene

  using Change = std::function<void(ManagedOutputScene&)>;
  // Each entry changes the scene in one way. A field added to the scene needs an entry here too,
  // or this test cannot tell whether the comparison covers it.
  const std::vector<Change> changes = {
      [](auto& s) { s.role = ManagedOutputRole::stage; },
      [](auto& s) { s.kind = ManagedOutputSceneKind::stageConfidence; },
      [](auto& s) { s.title = "t"; },
      [](auto& s) { s.body = "b"; },
      [](auto& s) { s.nextBody = "n"; },
      [](auto& s) { s.statusLabel = "s"; },
      [](auto& s) { s.slideId = "id"; },
      [](auto& s) { s.presentationId = "p"; },
      [](auto& s) { s.deckId = "d"; },
      [](auto& s) { s.slide = shareSlide(slideWithBackground("a", 0xFF000001)); },
      [](auto& s) { s.slide.reset(); },
      [](auto& s) { s.preloadSlides.clear(); },
      [](auto& s) { s.preloadSlides = {shareSlide(slideWithBackground("c", 0xFF000000))}; },
      [](auto& s) { s.activationToken = "tok"; },
      [](auto& s) { s.clockLabel = "10:00"; },
      [](auto& s) { s.timerLabel = "01:00"; },
      [](auto& s) { s.overlayMessage = "m"; },
      [](auto& s) { s.overlayVariant = RuntimeMessageVariant::warning; },
      [](auto& s) { s.overlayVisible = true; },
      [](auto& s) { s.transition = PresentationTransition{}; },
      [](auto& s) { s.mediaLayer = media(MediaItemType::image); },
      [](auto& s) { s.propsLayer = AudiencePropsLayerContent::textProp("x", AudiencePropPositionPreset::bottomLeft); },
      [](auto& s) { s.messageLayer = AudienceMessageLayerContent{.text = "x"}; },
      [](auto& s) { s.announcementLayer = AudienceAnnouncementLayerContent{}; },
      [](auto& s) { s.stageLayoutPreset = StageLayoutPreset::currentOnly; },
      [](auto& s) { s.stageShowCurrentSlideText = false; },
      [](auto& s) { s.stageShowNextSlideText = false; },
      [](auto& s) { s.stageShowPresentationTitle = false; },
      [](auto& s) { s.stageShowClock = false; },
      [](auto& s) { s.stageShowTimer = false; },
      [](auto& s) { s.stageShowLabels = false; },
      [](auto& s) { s.stageSettings.showClock = false; },
      [](auto& s) { s.stageLook.currentColor = 0xFF00FF00; },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    // Starts from the base each time, so one change cannot hide behind an earlier one. The number
    // printed on failure counts from zero: change 10 is the slide being reset.
    ManagedOutputScene changed = base;
    changes[i](changed);
    EXPECT_NE(changed, base) << "change " << i;
  }
}

// Holds a song of three slides whose arrangement plays the chorus twice. That gives four places,
// s1, s2, s3 and s3 again, and the last has the key s3~1. Counts in the expected labels are of
// places, not of slides.
class StageSceneTest : public ::testing::Test {
 protected:
  StageSceneTest() {
    slides = {slideWithBackground("s1", 0xFF000000), slideWithBackground("s2", 0xFF000000),
              slideWithBackground("s3", 0xFF000000)};
    deck = SlideDeck::create(QStringLiteral("deck"), QStringLiteral("Song"));
    // The order is set to match the place in the list; without this the slides would all keep the
    // same default order.
    for (qsizetype i = 0; i < slides.size(); ++i) slides[i].order = i;
    deck.slides = slides;
    song.sections = {{.id = "v", .name = "Verse", .color = 0xFF112233, .slideIds = {"s1", "s2"}},
                     {.id = "c", .name = "Chorus", .color = 0xFF445566, .slideIds = {"s3"}}};
    // Listing section c twice is what makes the repeated place.
    song.arrangements = {{.id = "a", .sectionIds = {"v", "c", "c"}}};
    song.defaultArrangementId = QStringLiteral("a");
  }
  // Builds the inputs for an open song, whatever the runtime shows. The slots are worked out again
  // from the deck and the song on each call, so a test may change its own copy of the result.
  StageSceneInputs inputs(PresentationRuntimeState runtime) {
    StageSceneInputs in;
    in.deck = deck;
    in.runtime = std::move(runtime);
    in.slotList = songSlotsFor(deck, std::nullopt, song);
    in.song = song;
    in.presentation = {"p", "deck", "Amazing Grace"};
    return in;
  }

  QList<Slide> slides;
  SlideDeck deck;
  Song song;
};

TEST_F(StageSceneTest, FollowsTheRepeatedChorus) {
  // The first chorus is place 3 of 4, and what follows is the same slide again, so the next text
  // and the next section name repeat the current ones.
  const ManagedOutputScene first = deriveStageOutputScene(inputs(liveOn(slides[2], slides, QStringLiteral("s3"))));
  EXPECT_EQ(first.statusLabel, QStringLiteral("3/4 \u2022 S3"));
  EXPECT_EQ(first.nextBody, QStringLiteral("Words of s3"));
  EXPECT_EQ(first.stageLook.currentName, QStringLiteral("Chorus"));
  EXPECT_EQ(first.stageLook.nextName, QStringLiteral("Chorus"));
  EXPECT_EQ(first.stageLook.currentColor, 0xFF445566);
  EXPECT_EQ(first.stageLook.slideIndex, 3);
  EXPECT_EQ(first.activationToken, QStringLiteral("111"));

  // The slide is the same, and only the key tells that this is the repeat. It is the last place,
  // so there is no next text, section or colour and nothing to preload.
  const ManagedOutputScene repeat = deriveStageOutputScene(inputs(liveOn(slides[2], slides, QStringLiteral("s3~1"))));
  EXPECT_EQ(repeat.statusLabel, QStringLiteral("4/4 \u2022 S3"));
  EXPECT_EQ(repeat.nextBody, QString());
  EXPECT_TRUE(repeat.preloadSlides.empty());
  EXPECT_EQ(repeat.stageLook.nextName, QString());
  EXPECT_FALSE(repeat.stageLook.nextColor);
  EXPECT_EQ(repeat.title, QStringLiteral("Amazing Grace"));
}

// The stage reads what the audience shows, also when it is a slide of another presentation
// than the one open, or when no deck is open: never "Nothing live" while a slide is live.
TEST_F(StageSceneTest, ShowsTheLiveSlideOfAnotherPresentation) {
  Slide other = slideWithBackground("o1", 0xFF000000);
  Slide after = slideWithBackground("o2", 0xFF000000);
  other.order = 0;
  after.order = 1;
  PresentationRuntimeState runtime;
  // The frame is built from its own two slides, with other deck and presentation ids than the open
  // song. The next text can therefore come from the frame even when the open deck knows nothing of
  // it.
  const PresentationFrame frame = buildPresentationFrame(QStringLiteral("other-deck"), {other, after}, QStringLiteral("q"),
                                                         other, {.activationToken = QStringLiteral("222")});
  runtime.liveSlideId = other.id;
  runtime.liveContent = frame;
  runtime.activeOutputSceneByChannel[PresentationOutputChannel::audience] = {frame};
  for (const bool deckOpen : {true, false}) {
    SCOPED_TRACE(deckOpen ? "another deck open" : "no deck open");
    // The inputs still carry the song's slots in both rounds, so words taken from the open song
    // would show up as a wrong body.
    StageSceneInputs in = inputs(runtime);
    if (!deckOpen) in.deck.reset();
    const ManagedOutputScene stage = deriveStageOutputScene(in);
    EXPECT_EQ(stage.body, QStringLiteral("Words of o1"));
    EXPECT_EQ(stage.nextBody, QStringLiteral("Words of o2"));
    EXPECT_EQ(stage.slideId, other.id);
    EXPECT_EQ(stage.activationToken, QStringLiteral("222"));
  }
}

TEST_F(StageSceneTest, WaitingAndUnavailableTexts) {
  StageSceneInputs idle = inputs({});
  // A title of spaces counts as none, so the general title is used.
  idle.presentation.title = QStringLiteral("   ");
  const ManagedOutputScene waiting = deriveStageOutputScene(idle);
  EXPECT_EQ(waiting.title, QStringLiteral("Stage display"));
  EXPECT_EQ(waiting.body, QStringLiteral("Nothing live"));
  EXPECT_EQ(waiting.statusLabel, QStringLiteral("Waiting for audience live output"));
  EXPECT_FALSE(waiting.slideId);

  // An audience blackout: the black slide is not in the deck.
  PresentationRuntimeState runtime = liveOn(slides[0], slides);
  PresentationFrame blackFrame{.title = "Black", .subtitle = "Black frame", .slideId = "black_1"};
  PresentationRuntimeController controller(std::make_shared<FakeClock>());
  // The blackout goes over a slide that is already live, so the live frame has to be set first.
  controller.setLiveFrame(*runtime.liveContent, runtime.liveSlideId);
  controller.blackOut(PresentationOutputChannel::audience, blackFrame, blackFrame.slideId);
  const ManagedOutputScene stage = deriveStageOutputScene(inputs(controller.state()));
  EXPECT_EQ(stage.body, QStringLiteral("Current slide unavailable"));
  EXPECT_EQ(stage.statusLabel, QStringLiteral("Live slide unavailable"));
  // The count is still the song's four places, although the live slide is not one of them.
  EXPECT_EQ(stage.stageLook.slideCount, 4);
  const auto audience = deriveAudienceOutputScene(controller.state(), {}, {}, {});
  ASSERT_TRUE(audience);
  // The audience does have a scene during a blackout, and its status is the frame's subtitle.
  EXPECT_EQ(audience->statusLabel, QStringLiteral("Black frame"));
}

TEST(OutputClockTexts, LocalTimeLabelsAndCountdowns) {
  fixTimeZone();
  // Five past midnight is 12:05 AM and noon is 12:00 PM, so hour 0 is written as 12. The stage
  // clock below uses 24 hours.
  EXPECT_EQ(formatOutputClockLabel(at(0, 5)), QStringLiteral("12:05 AM"));
  EXPECT_EQ(formatOutputClockLabel(at(13, 15)), QStringLiteral("01:15 PM"));
  EXPECT_EQ(formatOutputClockLabel(at(12, 0)), QStringLiteral("12:00 PM"));
  EXPECT_EQ(formatStageClock(at(13, 15)), QStringLiteral("13:15"));

  // Part seconds round up: 1 ms left still reads 00:01, while -1999 ms becomes one second over and
  // gets a plus sign. Without hours the minutes run past 59, so 3725000 ms is 62:05, or 1:02:05
  // with hours. The last value, more than 277 hours, is held at 24:00:00.
  const struct {
    qint64 ms;
    bool hours;
    const char* text;
  } countdowns[] = {{300000, false, "05:00"}, {1, false, "00:01"},      {-1999, false, "+00:01"},
                    {3725000, false, "62:05"}, {3725000, true, "1:02:05"}, {999999999, true, "24:00:00"}};
  for (const auto& c : countdowns) EXPECT_EQ(formatCountdown(c.ms, c.hours), QString::fromLatin1(c.text)) << c.ms;

  CountdownTimerState reset;
  // A countdown that was never started gives empty texts, not a zero or the full time.
  EXPECT_EQ(stageTimerLabel(reset, StageTimerFormat::mmss), QString());
  EXPECT_EQ(stageTimerEndsLabel(reset), QString());
  // 65 seconds over gives +0:01:05, with the hour kept in this format. The end time is 10:30 here
  // and in the running case, so the sign of the remaining time decides between Ended and Ends.
  const CountdownTimerState past{.remainingMs = -65000, .endAtMs = at(10, 30), .isRunning = true};
  EXPECT_EQ(stageTimerLabel(past, StageTimerFormat::hmmss), QStringLiteral("+0:01:05"));
  EXPECT_EQ(stageTimerEndsLabel(past), QStringLiteral("Ended 10:30"));
  const CountdownTimerState running{.remainingMs = 60000, .endAtMs = at(10, 30), .isRunning = true};
  EXPECT_EQ(stageTimerEndsLabel(running), QStringLiteral("Ends 10:30"));
}

TEST(OutputSceneProviders, FollowTheRuntimeAndTheClock) {
  fixTimeZone();
  // The clock starts at 09:59:30, half a minute before the label has to change.
  auto time = std::make_shared<FakeClock>(at(9, 59) + 30000);
  ProviderContainer container(fakeTimeOverrides(time));
  // With nothing live the audience has no scene at all, while the stage still has one that says
  // so.
  EXPECT_FALSE(container.read(audienceOutputSceneProvider));
  const ManagedOutputScene idle = container.read(stageOutputSceneProvider);
  EXPECT_EQ(idle.body, QStringLiteral("Nothing live"));
  EXPECT_EQ(idle.clockLabel, QStringLiteral("09:59 AM"));
  EXPECT_EQ(idle.timerLabel, QString());  // a reset countdown shows nothing on stage

  const Slide slide = slideWithBackground("s1", 0xFF000000);
  // No deck, presentation or token is given; a slide alone is enough for an audience scene.
  container.read(presentationRuntimeProvider.controller())
      .setLiveFrame(buildPresentationFrame(std::nullopt, {slide}, std::nullopt, slide), slide.id);
  const auto audience = container.read(audienceOutputSceneProvider);
  ASSERT_TRUE(audience);
  EXPECT_EQ(audience->slideId, QStringLiteral("s1"));
  // The same reset countdown that is blank on the stage shows its full five minutes here.
  EXPECT_EQ(audience->timerLabel, QStringLiteral("05:00"));

  // This reaches 10:00:00 exactly. Nothing in the runtime changes, so the new label can only come
  // from the clock.
  time->advance(std::chrono::seconds(30));
  EXPECT_EQ(container.read(audienceOutputSceneProvider)->clockLabel, QStringLiteral("10:00 AM"));
}

}  // namespace
}  // namespace tivro
