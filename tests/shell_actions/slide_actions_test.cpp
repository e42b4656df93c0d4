/*
 * Drives slide selection, output, editor and transition actions through the shell actions object,
 * then checks the result in the runtime state, the navigation state and the stored rows. Most
 * tests open a small deck first, since the actions work on the open presentation. The
 * live-on-select switch decides whether selecting a slide just stages it or also sends it to the
 * audience, so tests set it before selecting when they need something live.
 */
#include "features/output_management/state/audience_layer_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "state/app_layout/app_navigation_actions.h"
#include "shell_actions_fixture.h"

namespace tivro {
namespace {

class SlideActions : public test::ShellActionsFixture {
 protected:
  PresentationRuntimeState runtime() { return container_.read(presentationRuntimeProvider); }
  ActivityId activity() { return container_.read(appLayoutProvider).selectedActivity; }
};

TEST_F(SlideActions, SelectingStagesAndLiveOnSelectTakesItToTheAudience) {
  const SlideDeck deck = openDeck(2);
  test::await(actions().selectSlide(deck.slides[0]));
  EXPECT_EQ(runtime().previewSlideId, QStringLiteral("s1"));
  EXPECT_FALSE(runtime().activeAudienceFrame());

  test::await(container_.read(liveOnSelectProvider.controller()).setEnabled(true));
  // The stage is made the selected output before the second selection, which shows that live on
  // select still sends the slide to the audience.
  actions().selectOutput(ManagedOutputRole::stage);
  test::await(actions().selectSlide(deck.slides[1]));
  ASSERT_TRUE(runtime().activeAudienceFrame());
  EXPECT_EQ(runtime().activeAudienceFrame()->slideId, QStringLiteral("s2"));
}

TEST_F(SlideActions, ClearAllEmptiesBothChannelsAndTheAudienceLayers) {
  const SlideDeck deck = openDeck(1);
  test::await(container_.read(liveOnSelectProvider.controller()).setEnabled(true));
  test::await(actions().selectSlide(deck.slides[0]));
  container_.read(audienceLayerProvider.controller()).showMessage(QStringLiteral("Doors"), AudienceMessageStylePreset::standard);
  actions().selectOutput(ManagedOutputRole::stage);
  // Goes to the selected output, here the stage. Together with the live slide and the message,
  // this leaves something on both channels and in the audience layers for `clearAll` to remove.
  actions().sendBlackFrame();
  ASSERT_TRUE(runtime().isBlackedOut(PresentationOutputChannel::stage));

  actions().clearAll();
  EXPECT_FALSE(runtime().isBlackedOut(PresentationOutputChannel::stage));
  EXPECT_TRUE(runtime().activeOutputSceneByChannel.empty());
  EXPECT_EQ(container_.read(audienceLayerProvider), AudienceLayerState{});
}

TEST_F(SlideActions, TheBlackFrameNamesTheOpenPresentationAndKeepsTheFirstStash) {
  // With an empty reference the frame falls back to the title "Black" and carries no presentation
  // or deck id.
  const PresentationRef none{};
  const BlackFrame loose = makeBlackFrame(none, 1'700'000'000'123'456);
  EXPECT_EQ(loose.frame.title, QStringLiteral("Black"));
  EXPECT_EQ(loose.frame.subtitle, QStringLiteral("Black frame"));
  EXPECT_FALSE(loose.frame.presentationId);
  EXPECT_FALSE(loose.frame.deckId);
  EXPECT_TRUE(loose.slide.id.startsWith(QStringLiteral("black_")));
  EXPECT_TRUE(loose.slide.elements.isEmpty());
  // The time argument divided by 1000, with the last 456 dropped; the activation token keeps the
  // full number.
  EXPECT_EQ(loose.slide.updatedAt, 1'700'000'000'123);
  EXPECT_EQ(loose.frame.activationToken, QStringLiteral("1700000000123456"));
  EXPECT_EQ(loose.frame.slideId, loose.slide.id);

  const SlideDeck deck = openDeck(1);
  test::await(container_.read(liveOnSelectProvider.controller()).setEnabled(true));
  test::await(actions().selectSlide(deck.slides[0]));
  actions().sendBlackFrame();
  // The second call finds the audience already black. If it stashed again, the black frame would
  // replace "s1" as the previous frame and there would be no way back to the slide.
  actions().sendBlackFrame();
  // Kept in a local because the frame is read through a pointer taken from it; calling `runtime()`
  // inline could leave that pointer on a destroyed temporary.
  const PresentationRuntimeState state = runtime();
  const PresentationFrame* black = state.activeAudienceFrame();
  ASSERT_TRUE(black);
  EXPECT_EQ(black->title, QStringLiteral("Welcome"));
  EXPECT_EQ(black->deckId, deck.id);
  const BlackoutStash stash = state.blackoutByChannel.at(PresentationOutputChannel::audience);
  ASSERT_TRUE(stash.previousFrame);
  EXPECT_EQ(stash.previousFrame->slideId, QStringLiteral("s1"));
}

TEST_F(SlideActions, EditorsReturnToTheActivityTheyWereOpenedFrom) {
  const SlideDeck deck = openDeck(1);
  container_.read(appNavigationProvider)->openScripture();
  // Without a template deck id, the session uses the slide's own deck and the slide becomes the
  // selected one.
  test::await(actions().openSlide(deck.slides[0], std::nullopt));
  EXPECT_EQ(activity(), ActivityId::tivro);
  EXPECT_EQ(container_.read(slideEditorSessionProvider), (SlideEditorSession{deck.id, "s1"}));
  EXPECT_EQ(runtime().selectedSlideId, QStringLiteral("s1"));
  actions().closeSlideEditor();
  EXPECT_FALSE(container_.read(slideEditorSessionProvider));
  EXPECT_EQ(activity(), ActivityId::scripture);

  // From the show activity it stays there; a template deck leaves the selection alone.
  container_.read(appNavigationProvider)->openTivro();
  // Cleared beforehand, so a selection found after `openSlide` could only have come from that
  // call.
  container_.read(presentationRuntimeProvider.controller()).clearSelectedSlide();
  test::await(actions().openSlide(deck.slides[0], QStringLiteral("slide_template_x")));
  EXPECT_FALSE(runtime().selectedSlideId);
  EXPECT_EQ(container_.read(slideEditorSessionProvider)->deckId, QStringLiteral("slide_template_x"));
  actions().closeSlideEditor();
  EXPECT_EQ(activity(), ActivityId::tivro);
}

TEST_F(SlideActions, DeletingTheSelectedSlideKeepsWhatIsLive) {
  const SlideDeck deck = openDeck(2);
  test::await(container_.read(liveOnSelectProvider.controller()).setEnabled(true));
  test::await(actions().selectSlide(deck.slides[0]));
  // Switched off between the two selections, so "s1" stays live while "s2" is merely selected and
  // previewed. The deletion then has a live slide it must not disturb.
  test::await(container_.read(liveOnSelectProvider.controller()).setEnabled(false));
  test::await(actions().selectSlide(deck.slides[1]));
  test::await(actions().openSlide(deck.slides[1], std::nullopt));

  // The deleted slide is selected, previewed and open in the editor at once, so one call has to
  // clear three places as well as shrink the deck from two slides to one.
  test::await(actions().deleteSlide(deck.slides[1], std::nullopt));
  EXPECT_FALSE(runtime().selectedSlideId);
  EXPECT_FALSE(runtime().previewSlideId);
  EXPECT_EQ(runtime().liveSlideId, QStringLiteral("s1"));
  EXPECT_FALSE(container_.read(slideEditorSessionProvider));
  EXPECT_EQ(test::await(container_.read(slidesRepositoryProvider)->getDeck(deck.id))->slides.size(), 1);
}

TEST_F(SlideActions, TransitionChangesAreClampedAndStoredOnlyWhenTheyChange) {
  openDeck(1);
  const QString id = container_.read(serviceWorkflowProvider).activePresentation.id;
  // Durations are held between 120 and 2000: 5000 comes down to 2000, 50 goes up to 120, and 700
  // passes unchanged. After each call the stored row and the open presentation must agree.
  const struct {
    qint64 asked;
    qint64 stored;
  } cases[] = {{5000, 2000}, {50, 120}, {700, 700}};
  for (const auto& c : cases) {
    test::await(actions().setActivePresentationTransitionDuration(c.asked));
    EXPECT_EQ(test::await(content()->getPresentation(id))->transition.durationMs, c.stored);
    EXPECT_EQ(container_.read(serviceWorkflowProvider).activePresentation.transition.durationMs, c.stored);
  }
  test::await(actions().setActivePresentationTransitionType(PresentationTransitionType::fade));
  // The time stamp stands in for a write: asking for the type already set must leave it as it was.
  const qint64 updated = test::await(content()->getPresentation(id))->updatedAt;
  test::await(actions().setActivePresentationTransitionType(PresentationTransitionType::fade));
  EXPECT_EQ(test::await(content()->getPresentation(id))->updatedAt, updated);
  // 700 is left from the last case above, so changing the type keeps the duration.
  EXPECT_EQ(container_.read(serviceWorkflowProvider).activePresentation.transition,
            (PresentationTransition{PresentationTransitionType::fade, 700}));
}

}  // namespace
}  // namespace tivro
