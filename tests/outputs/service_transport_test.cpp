/*
 * Drives the transport controller in a provider container whose clock, deck reader, settings store
 * and live inputs are replaced by in-memory ones, then checks what lands in the presentation
 * runtime state. Stepping or selecting a slot stages a preview, a Take puts it live on a channel,
 * and the tests read back slot keys, slide ids, frames and activation tokens. The fixture opens a
 * three-slide deck whose song plays four slots, so a slot key and a slide id can differ. Calls
 * build on the state left by earlier ones, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "features/live_inputs/live_inputs.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "platform/async/fake_time.h"
#include "state/settings/app_settings_store.h"
#include "support/live_input_states.h"
#include "support/task_wait.h"

namespace tivro {
namespace {

// Counts calls in reads, so a test can tell a deck that was fetched from one the program already
// held. An unknown id gives an empty optional, but the call still counts.
class MemoryDeckReader final : public DeckReader {
 public:
  QHash<QString, SlideDeck> decks;
  int reads = 0;
  QCoro::Task<std::optional<SlideDeck>> getDeck(QString deckId) override {
    ++reads;
    std::optional<SlideDeck> deck;
    if (decks.contains(deckId)) deck = decks.value(deckId);
    co_return deck;
  }
};

Slide textSlide(const QString& id, qint64 order, const QString& text) {
  Slide slide;
  slide.id = id;
  slide.order = order;
  slide.name = id.toUpper();
  TextSlideElement element;
  element.id = id + QStringLiteral("-text");
  element.text = text;
  slide.elements = {element};
  return slide;
}

// Verse s1, s2 and chorus s3, played verse, chorus, chorus: slots s1, s2, s3, s3~1.
Song repeatedChorusSong() {
  Song song;
  song.details.copyrightYear = QStringLiteral("2019");
  song.details.publisher = QStringLiteral(" Hillside Music ");
  song.details.ccliNumber = QStringLiteral("1234567");
  song.sections = {{.id = "v1", .name = "Verse 1", .slideIds = {"s1", "s2"}},
                   {.id = "c", .name = "Chorus", .slideIds = {"s3"}}};
  song.arrangements = {{.id = "live", .name = "Live", .sectionIds = {"v1", "c", "c"}}};
  song.defaultArrangementId = QStringLiteral("live");
  return song;
}

// Members are built in declaration order, and overrides() reads time, decks and store while
// container is being built, so container must stay last. It is then also destroyed first, while
// the objects it was given still exist.
class TransportTest : public ::testing::Test {
 protected:
  TransportTest()
      : time(std::make_shared<FakeClock>()),
        decks(std::make_shared<MemoryDeckReader>()),
        store(std::make_shared<InMemorySettingsStore>()),
        container(overrides()) {
    // The deck id must equal the deckId of the open presentation set below, and the slide ids must
    // be those listed in the song's sections.
    SlideDeck deck = SlideDeck::create(QStringLiteral("deck1"), QStringLiteral("Song"));
    deck.slides = {textSlide("s1", 0, "Line one"), textSlide("s2", 1, "Line two"), textSlide("s3", 2, "Chorus")};
    decks->decks.insert(deck.id, deck);
    set(test::openPresentationState, OpenPresentation{.isOpen = true, .id = "p1", .deckId = "deck1", .title = "Song",
                                                   .transition = {PresentationTransitionType::fade, 500}});
    set(test::openSongSourceState, std::optional<Song>(repeatedChorusSong()));
    set(test::songCopyrightState, true);
  }

  // Returns a new list over the same shared clock, reader and store, so a second container made
  // from it sees the settings written through the first.
  std::vector<Override> overrides() {
    auto all = fakeTimeOverrides(time);
    for (Override& input : test::liveInputStateOverrides()) all.push_back(std::move(input));
    all.push_back(deckReaderProvider.overrideWithValue(decks));
    all.push_back(appSettingsStoreProvider.overrideWithValue(store));
    return all;
  }
  template <class P, class V>
  void set(const P& provider, V value) {
    container.read(provider.controller()).setState(std::move(value));
  }

  ServiceTransportController& transport() { return *container.read(serviceTransportControllerProvider); }
  // Hands out a copy taken at the time of the call: call it again after a step, or keep the old
  // one for a before-and-after comparison.
  PresentationRuntimeState runtime() { return container.read(presentationRuntimeProvider); }
  PresentationRuntimeController& runtime_() { return container.read(presentationRuntimeProvider.controller()); }
  void run(QCoro::Task<> task) { test::await(std::move(task)); }
  // Needs a frame live on the audience channel, because the result is dereferenced.
  QString liveToken() { return runtime().activeAudienceFrame()->activationToken; }

  std::shared_ptr<FakeClock> time;
  std::shared_ptr<MemoryDeckReader> decks;
  std::shared_ptr<InMemorySettingsStore> store;
  ProviderContainer container;
};

TEST_F(TransportTest, StepsThroughTheArrangementAndStopsAtTheEnds) {
  run(transport().previous());
  EXPECT_EQ(runtime().previewSlotKey, QStringLiteral("s1"));
  EXPECT_EQ(runtime().selectedSlotKey, QStringLiteral("s1"));

  // From s1, three steps reach the end and the fourth stays on s3~1 instead of wrapping round to
  // s1.
  const QString expected[] = {"s2", "s3", "s3~1", "s3~1"};
  for (const QString& key : expected) {
    run(transport().next());
    EXPECT_EQ(runtime().previewSlotKey, key);
  }
  EXPECT_EQ(runtime().previewSlideId, QStringLiteral("s3"));
  run(transport().previous());
  EXPECT_EQ(runtime().previewSlotKey, QStringLiteral("s3"));
  // The preload follows the arrangement, repeats included.
  ASSERT_EQ(runtime().previewContent->preloadSlides.size(), 1u);
  // At slot s3 the next slot is s3~1, which is the same slide, so the preload holds s3 itself.
  EXPECT_EQ(runtime().previewContent->preloadSlides[0]->id, "s3");

  EXPECT_EQ(test::await(transport().activeSlots()).size(), 4);
}

// Steps and Takes take the open deck as the program holds it, without reading it again; a held
// deck of another presentation is not taken, and an edit the held deck brings is what goes live.
TEST_F(TransportTest, StepsAndTakesTakeTheHeldOpenDeck) {
  const auto previewText = [&] {
    return runtime().previewContent->slide->elements[0].as<TextSlideElement>()->text;
  };
  const auto liveText = [&] {
    return runtime().activeAudienceFrame()->slide->elements[0].as<TextSlideElement>()->text;
  };
  // The copy differs from the reader's deck in the text of s2, so the wording on a frame shows
  // which deck it came from.
  SlideDeck held = decks->decks.value("deck1");
  held.slides[1] = textSlide("s2", 1, "Held line two");
  SlideDeck other = held;
  other.id = QStringLiteral("other");
  set(test::openDeckState, std::optional<SlideDeck>(other));
  // The held deck's id is "other" while deck1 is open, so this step goes to the reader: the one
  // read counted in the whole test. It stages s1.
  run(transport().next());
  EXPECT_EQ(decks->reads, 1) << "another presentation's deck is not the open one";

  set(test::openDeckState, std::optional<SlideDeck>(held));
  // With matching ids this step reaches s2. The slot built by hand then puts the preview back on
  // s1, and one more Next arrives at s2 again.
  run(transport().next());
  const QList<SongSlot> cue = {SongSlot{.slide = held.slides[0]}};
  run(transport().selectAndPreviewSlot(cue[0], false));
  run(transport().next());
  EXPECT_EQ(test::await(transport().activeSlots()).size(), 4);
  EXPECT_EQ(runtime().previewSlotKey, QStringLiteral("s2"));
  EXPECT_EQ(previewText(), QStringLiteral("Held line two"));

  run(transport().goLive());
  EXPECT_EQ(liveText(), QStringLiteral("Held line two"));

  // The previewed slide edited and brought by the held deck is staged again, and goes live so.
  run(transport().next());
  // The preview stands on s3 here. Setting the edited deck must change the staged text without a
  // transport call.
  held.slides[2] = textSlide("s3", 2, "Edited chorus");
  set(test::openDeckState, std::optional<SlideDeck>(held));
  EXPECT_EQ(previewText(), QStringLiteral("Edited chorus"));
  run(transport().goLive());
  EXPECT_EQ(liveText(), QStringLiteral("Edited chorus"));
  run(transport().retriggerCurrentLive());
  EXPECT_EQ(liveText(), QStringLiteral("Edited chorus"));
  EXPECT_EQ(decks->reads, 1) << "nothing read while the deck is held";
}

// Slots 2 and 3 of the cue show the same slide s3, so the position in the arrangement has to
// decide which one gets the extra element.
TEST_F(TransportTest, OnlyTheLastSlotCarriesTheCopyrightLine) {
  const QList<SongSlot> cue = test::await(transport().activeSlots());
  run(transport().selectAndPreviewSlot(cue[2], false));
  const PresentationFrame chorus = *runtime().previewContent;
  EXPECT_EQ(chorus.slide->elements.size(), 1u);

  run(transport().selectAndPreviewSlot(cue[3], false));
  const PresentationFrame last = *runtime().previewContent;
  ASSERT_EQ(last.slide->elements.size(), 2u);
  EXPECT_EQ(last.slide->elements[1].id(), "s3-copyright");
  EXPECT_EQ(last.slide->elements[1].as<TextSlideElement>()->text,
            QStringLiteral("\u00A9 2019 Hillside Music \u00B7 CCLI Song # 1234567"));
  // The tokens are made equal first, so what still differs is the content of the frames.
  EXPECT_NE(chorus, last.copyWith({.activationToken = chorus.activationToken}));

  set(test::songCopyrightState, false);
  run(transport().selectAndPreviewSlot(cue[3], false));
  EXPECT_EQ(runtime().previewContent->slide->elements.size(), 1u);
}

TEST_F(TransportTest, AnUnchangedGoLiveKeepsItsActivation) {
  for (int i = 0; i < 4; ++i) run(transport().next());
  run(transport().goLive());
  const QString token = liveToken();
  EXPECT_FALSE(token.isEmpty());
  EXPECT_EQ(runtime().liveSlotKey, QStringLiteral("s3~1"));
  EXPECT_EQ(runtime().pendingTransition->transition.type, PresentationTransitionType::fade);

  // With the clock moved on, equal tokens below can't come from two Takes falling at the same
  // instant.
  time->advance(std::chrono::milliseconds(5));
  run(transport().next());  // the last slot again
  run(transport().goLive());
  EXPECT_EQ(liveToken(), token);

  run(transport().previous());
  run(transport().goLive());
  EXPECT_NE(liveToken(), token);
  EXPECT_EQ(runtime().liveSlotKey, QStringLiteral("s3"));
}

TEST_F(TransportTest, GoLiveSwitchesOnAnAudienceOutputThatHasADisplay) {
  auto& outputs = container.read(outputManagementProvider.controller());
  run(transport().next());
  run(transport().goLive());
  EXPECT_FALSE(container.read(outputManagementProvider).audienceOutput().enabled);  // no display: untouched

  outputs.setDiscoveredDisplays({{.displayId = "a", .width = 1920, .height = 1080}}, std::nullopt);
  // Finding a display doesn't switch the output on by itself; the Take on the audience channel
  // does, and the one on the stage channel must not.
  ASSERT_FALSE(container.read(outputManagementProvider).audienceOutput().enabled);
  run(transport().next());
  run(transport().goLive(PresentationOutputChannel::stage));
  EXPECT_FALSE(container.read(outputManagementProvider).audienceOutput().enabled);
  run(transport().goLive(PresentationOutputChannel::audience));
  EXPECT_TRUE(container.read(outputManagementProvider).audienceOutput().enabled);
}

TEST_F(TransportTest, RetriggerGivesEachResendItsOwnToken) {
  run(transport().next());
  run(transport().goLive());
  const QString first = liveToken();
  run(transport().retriggerCurrentLive());
  const QString second = liveToken();
  run(transport().retriggerCurrentLive());
  const QString third = liveToken();
  EXPECT_TRUE(second.contains(QLatin1Char(':')));
  EXPECT_NE(second, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(runtime().liveSlotKey, QStringLiteral("s1"));

  // No live slide, or one no longer in the deck: nothing changes.
  decks->decks[QStringLiteral("deck1")].slides.removeFirst();
  // The live slide s1 has just left the reader's deck. Comparing the whole state also catches a
  // change to selection, preview or transition.
  const PresentationRuntimeState before = runtime();
  run(transport().retriggerCurrentLive());
  EXPECT_EQ(runtime(), before);
}

TEST_F(TransportTest, TheStageChannelLeavesTheAudienceLiveSlideAndNextsAnchor) {
  using Channel = PresentationOutputChannel;
  struct Step {
    const char* name;
    std::function<void()> act;
    std::optional<QString> liveSlot;  // the audience's live slot afterwards
    std::optional<QString> previewSlot;
  };
  // The rows run in order on one runtime, each starting from what the last one left. In the
  // fourth, Next gives s2 because it counts on from the live s1; from nothing at all it would give
  // s1, as in the first row.
  const Step steps[] = {
      {"audience live slide", [&] { run(transport().next()); run(transport().goLive()); }, "s1", "s1"},
      {"stage go-live", [&] { run(transport().next()); run(transport().goLive(Channel::stage)); }, "s1", "s2"},
      {"stage clear", [&] { runtime_().clearLive(Channel::stage); }, "s1", "s2"},
      // With selection and preview gone (a library switch), Next steps on from what the audience shows.
      {"audience Next", [&] { runtime_().resetSelectionAndPreview(); run(transport().next()); }, "s1", "s2"},
      {"audience clear", [&] { runtime_().clearLive(Channel::audience); }, std::nullopt, "s2"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(runtime().liveSlotKey, step.liveSlot);
    // One expected value serves for both slot key and slide id because the live slot is s1; for a
    // repeat such as s3~1 the two would differ.
    EXPECT_EQ(runtime().liveSlideId, step.liveSlot);
    EXPECT_EQ(runtime().liveContent.has_value(), step.liveSlot.has_value());
    EXPECT_EQ(runtime().pendingTransition.has_value(), step.liveSlot.has_value());
    EXPECT_EQ(runtime().previewSlotKey, step.previewSlot);
  }
  EXPECT_FALSE(runtime().activeOutputSceneByChannel.contains(Channel::stage));
}

TEST_F(TransportTest, LiveOnSelectTakesEachStepLiveOnTheSelectedChannel) {
  // The padded capitals must still count as true. They are read in a container made after the
  // write, over the same store.
  test::await(store->setRawAppSetting(QString::fromLatin1(kLiveOnSelectKey), QStringLiteral(" TRUE ")));
  ProviderContainer fresh(overrides());
  EXPECT_TRUE(fresh.read(liveOnSelectProvider));

  run(container.read(liveOnSelectProvider.controller()).setEnabled(true));
  container.read(presentationRuntimeProvider.controller()).selectOutputChannel(PresentationOutputChannel::stage);
  run(transport().next());
  EXPECT_TRUE(runtime().activeOutputSceneByChannel.contains(PresentationOutputChannel::stage));
  EXPECT_FALSE(runtime().activeAudienceFrame());
  // A selection taken live always goes to the audience.
  run(transport().selectAndPreviewSlide(textSlide("s2", 1, "Line two"), true));
  EXPECT_EQ(runtime().liveSlideId, QStringLiteral("s2"));
}

}  // namespace
}  // namespace tivro
