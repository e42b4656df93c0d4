/*
 * Builds the whole output inspector on an off-screen-sized host widget and checks what it shows
 * and does as the application state changes. Tests change state through providers and controllers,
 * drain the event queue so the widgets catch up, then read monitors, tallies, messages, layer rows
 * and captions. Commands the panel asks for arrive in a callback that merely records their ids, so
 * clicking a transport button doesn't move the transport; tests that need the effect call the
 * controller themselves. Animations and holds run on a manual clock, which makes their timing
 * exact.
 */
#include "../shell_actions/shell_actions_fixture.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/output_management/state/stage_editor_session.h"
#include "features/outputs_panel/ui/output_panel_black.h"
#include "features/outputs_panel/ui/output_panel_monitors.h"
#include "features/outputs_panel/ui/output_panel_view.h"
#include "features/outputs_panel/ui/za4_transition_controls.h"
#include "features/output_management/widgets/managed_output_scene_canvas_widget.h"
#include "features/service_transport/state/service_transport_controller.h"
#include "state/settings/settings_section.h"
#include "support/pointer_click.h"
#include "ui/za4/motion/za4_clock.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_hold_button.h"
#include "ui/za4/za4_layer_stack.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_transport_bar.h"
#include "ui/za4/za4_views.h"
#include "support/audience_on_screen.h"

#include <QTest>

namespace tivro {
namespace {

using test::drainEvents;

const OutputDisplayInfo kMain{.displayId = "d1", .screenName = "Main", .resolutionLabel = "1920 x 1080"};
const OutputDisplayInfo kSide{.displayId = "d2", .screenName = "Side", .resolutionLabel = "1280 x 720"};

// The panel is a child of host_, which deletes it, so panel_ stays a plain pointer. As a member of
// the derived class, host_ is destroyed before the base fixture, and the panel goes before the
// base's state does.
class OutputsPanelView : public test::ShellActionsFixture {
 protected:
  OutputsPanelView() {
    za4ApplyTheme(&host_, Za4Theme::forAppearance(Za4Appearance::dark));
    // The clock is attached before the panel is built, so the panel's widgets are created under a
    // host that already has it.
    Za4AnimationClock::attach(&host_, &clock_);
    host_.resize(360, 1200);
    panel_ = new Za4OutputInspector(container_, [this](const QString& id) { ran_ << id; }, &host_);
    panel_->setGeometry(host_.rect());
    host_.show();
  }

  // Displays are made known first and assigned by id after that. The stage gets d2 on request;
  // otherwise it stays without a display, which several tests rely on. Draining at the end lets
  // the panel show the new assignment before the caller goes on.
  void assignDisplays(bool stage = false) {
    auto& outputs = container_.read(outputManagementProvider.controller());
    outputs.setDiscoveredDisplays({kMain, kSide}, QStringLiteral("d1"));
    outputs.assignDisplay(ManagedOutputRole::audience, QStringLiteral("d1"));
    if (stage) outputs.assignDisplay(ManagedOutputRole::stage, QStringLiteral("d2"));
    drainEvents();
  }
  ServiceTransportController& transport() { return *container_.read(serviceTransportControllerProvider); }
  // Gives one "name: content" string per row in stack order, so an index into the list is also an
  // index into rowViews().
  QStringList layerTexts() {
    QStringList out;
    for (Za4LayerRowView* row : panel_->layerStack()->rowViews()) out << row->row().name + ": " + row->shownContent();
    return out;
  }
  // Joins the message texts and puts the action's label last, as in "No display assigned | Assign
  // display". An absent or hidden message gives an empty string. isHidden() asks whether the
  // widget itself was hidden, so the message of a monitor on a screen not currently shown can
  // still be read.
  static QString messageText(OutputMonitorPicture* picture) {
    if (!picture->message() || picture->message()->isHidden()) return {};
    QStringList texts;
    for (Za4TextView* v : picture->message()->findChildren<Za4TextView*>()) texts << v->text();
    if (Za4Button* action = picture->message()->actionButton()) texts << action->label();
    return texts.join(QStringLiteral(" | "));
  }

  QWidget host_;
  Za4ManualClock clock_;
  Za4OutputInspector* panel_;
  QStringList ran_;
};

// Follows one slide from selection to live. Before it, the open output is on standby and showing
// black; selecting fills the preview picture alone, and the Take then fills the audience picture
// and turns its tally to live.
TEST_F(OutputsPanelView, MonitorsFollowTheLiveAndPreviewScenes) {
  const SlideDeck deck = openDeck(3);
  assignDisplays();
  panel_->setParams({.audienceOutputActive = true});
  drainEvents();
  EXPECT_EQ(panel_->audienceMonitor()->tallyFrame()->tally(), Za4Tally::standby);
  EXPECT_TRUE(messageText(panel_->audiencePicture()).contains("Output open \u00B7 showing black"));
  EXPECT_TRUE(messageText(panel_->previewPicture()).contains("Select a slide to preview"));
  EXPECT_FALSE(panel_->screenDot(InspectorScreen::preview));

  test::await(transport().selectAndPreviewSlide(deck.slides[1], false));
  drainEvents();
  ASSERT_TRUE(panel_->previewPicture()->showsScene());
  EXPECT_EQ(panel_->previewPicture()->canvas()->inputs().scene->slideId, deck.slides[1].id);
  // The preview canvas must be told to keep video still.
  EXPECT_TRUE(panel_->previewPicture()->canvas()->inputs().stillVideo);
  EXPECT_TRUE(panel_->screenDot(InspectorScreen::preview));
  EXPECT_FALSE(panel_->audiencePicture()->showsScene());

  test::await(transport().goLive());
  drainEvents();
  ASSERT_TRUE(panel_->audiencePicture()->showsScene());
  EXPECT_EQ(panel_->audiencePicture()->canvas()->inputs().scene->slideId, deck.slides[1].id);
  EXPECT_TRUE(panel_->screenDot(InspectorScreen::audience));
  EXPECT_EQ(panel_->audienceMonitor()->tallyFrame()->tally(), Za4Tally::live);

  // The audience monitor stays built while the preview screen shows.
  QTest::mouseClick(panel_->screenTabs()->segments().at(1), Qt::LeftButton);
  drainEvents();
  EXPECT_EQ(container_.read(inspectorScreenProvider), InspectorScreen::preview);
  EXPECT_FALSE(panel_->audienceMonitor()->isVisible());
  EXPECT_TRUE(panel_->previewMonitor()->isVisible());
  EXPECT_TRUE(panel_->audiencePicture()->showsScene());
}

TEST_F(OutputsPanelView, OffAirMonitorsSayWhyAndOfferTheFix) {
  std::vector<ManagedOutputRole> toggled;
  int refreshed = 0;
  // Both callbacks write into the locals above, so the test can count which button led to which
  // request. The detection error is the one part that varies between the stages of the test.
  const auto params = [&](std::optional<QString> detection) {
    return Za4OutputInspectorParams{.onToggleOutput = [&](ManagedOutputRole r) { toggled.push_back(r); },
                                    .displayDetectionError = detection,
                                    .onRefreshDisplays = [&] { ++refreshed; }};
  };
  panel_->setParams(params(std::nullopt));
  EXPECT_EQ(messageText(panel_->audiencePicture()), "No display assigned | Assign display");
  EXPECT_FALSE(panel_->screenDot(InspectorScreen::audience));
  // With no display assigned there is nothing to open, so the toggle is hidden.
  EXPECT_FALSE(panel_->outputToggle(ManagedOutputRole::audience)->isVisibleTo(panel_));
  // The actions are clicked where the pointer clicks, through the window.
  container_.read(settingsSectionProvider.controller()).setState(SettingsSection::general);
  drainEvents();
  // Makes sure the button really is what lies under the pointer at its centre. The settings
  // section was set to general beforehand, so finding it at displays afterwards proves the click
  // did the switching.
  ASSERT_TRUE(test::hitsAtCentre(panel_->audiencePicture()->message()->actionButton()));
  test::clickThroughWindow(panel_->audiencePicture()->message()->actionButton());
  drainEvents();
  EXPECT_EQ(container_.read(appLayoutProvider).selectedActivity, ActivityId::settings);
  EXPECT_EQ(container_.read(settingsSectionProvider), SettingsSection::displays);

  // Display detection failed: the error with Retry, which detects again; amber dots.
  panel_->setParams(params(QStringLiteral(" No screens found ")));
  // The error is shown trimmed and takes the place of the "No display assigned" text, although
  // there is still no display.
  EXPECT_EQ(messageText(panel_->audiencePicture()), "No screens found | Retry");
  drainEvents();
  test::clickThroughWindow(panel_->audiencePicture()->message()->actionButton());
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(panel_->screenDot(InspectorScreen::audience));
  EXPECT_TRUE(panel_->screenDot(InspectorScreen::stage));

  // Assigned but closed: no input, and the button opens the output.
  assignDisplays();
  panel_->setParams(params(std::nullopt));
  EXPECT_EQ(messageText(panel_->audiencePicture()), "Audience \u00B7 Main \u00B7 no input | Open output");
  // The click goes by position in the window, so pending events are handled first.
  drainEvents();
  test::clickThroughWindow(panel_->audiencePicture()->message()->actionButton());
  ASSERT_EQ(toggled.size(), 1u);
  EXPECT_EQ(toggled[0], ManagedOutputRole::audience);
  EXPECT_EQ(panel_->outputToggle(ManagedOutputRole::audience)->toolTip(), "Open audience output");
  EXPECT_FALSE(panel_->screenDot(InspectorScreen::audience));

  // An output reported as active still counts as unassigned while it has no display. Given a
  // display, the same flag decides between standby and closed.
  EXPECT_EQ(audienceMonitorState({}, true), InspectorMonitorState::unassigned);
  EXPECT_EQ(stageMonitorState({.stageDisplay = kSide}, true), InspectorMonitorState::standby);
  EXPECT_EQ(stageMonitorState({.stageDisplay = kSide}, false), InspectorMonitorState::closed);
  // Neither a missing nor a blank first argument yields a cause here, even with "lost" passed as
  // the third.
  EXPECT_EQ(offAirCause(std::nullopt, kMain, QStringLiteral("lost")), std::nullopt);
  EXPECT_EQ(offAirCause(QStringLiteral("  "), std::nullopt, QStringLiteral("lost")), std::nullopt);
  EXPECT_EQ(outputToggleTooltip(ManagedOutputRole::stage, true), "Close stage output");
}

TEST_F(OutputsPanelView, TheStageSelectedSendsControlsThere) {
  assignDisplays(true);
  panel_->setParams({.audienceOutputActive = true, .stageOutputActive = true});
  EXPECT_FALSE(panel_->stageRow()->isVisibleTo(panel_));
  // Selecting the stage as output and showing the stage screen are two separate states, so the
  // test sets both.
  actions().selectOutput(ManagedOutputRole::stage);
  container_.read(inspectorScreenProvider.controller()).setState(InspectorScreen::stage);
  drainEvents();
  EXPECT_TRUE(panel_->stageRow()->isVisibleTo(panel_));
  EXPECT_TRUE(panel_->stageMonitor()->isVisibleTo(panel_));
  EXPECT_EQ(panel_->stageMonitor()->tallyFrame()->tally(), Za4Tally::standby);
  EXPECT_TRUE(panel_->stagePicture()->showsScene());
  EXPECT_TRUE(panel_->screenDot(InspectorScreen::stage));
  // With the stage selected, the audience monitor keeps 16:9 and shows no video progress.
  EXPECT_EQ(panel_->audienceMonitor()->aspectRatio(), 16.0 / 9.0);
  EXPECT_FALSE(panel_->audiencePicture()->progress());
  EXPECT_EQ(panel_->outputToggle(ManagedOutputRole::stage)->toolTip(), "Close stage output");

  // The stage monitor's edit button opens the layout editor on what the stage shows.
  EXPECT_FALSE(container_.read(stageEditorSessionProvider).has_value());
  QTest::mouseClick(panel_->findChild<QWidget*>(QStringLiteral("za4-inspector-edit-stage")), Qt::LeftButton);
  drainEvents();
  EXPECT_TRUE(container_.read(stageEditorSessionProvider).has_value());

  // The button must hand the controls back as well as hide the row, so the selected channel is
  // checked too.
  QTest::mouseClick(panel_->stageRow()->findChild<Za4Button*>(QStringLiteral("za4-inspector-back-to-audience")),
                    Qt::LeftButton);
  drainEvents();
  EXPECT_EQ(container_.read(presentationRuntimeProvider).selectedOutputChannel, PresentationOutputChannel::audience);
  EXPECT_FALSE(panel_->stageRow()->isVisibleTo(panel_));
}

TEST_F(OutputsPanelView, TransportRunsItsCommands) {
  const SlideDeck deck = openDeck(2);
  Za4TransportBar* bar = panel_->transport();
  // The deck arrives from the database thread; next is offered once it has.
  EXPECT_TRUE(test::waitUntil([&] { return bar->nextButton()->hasOnTap(); }));
  // GO needs a staged preview and retrigger needs something live. Next needs neither, so it can
  // already be offered at this point.
  EXPECT_FALSE(bar->goButton()->hasOnTap());
  EXPECT_FALSE(panel_->retriggerButton()->hasOnTap());

  test::await(transport().selectAndPreviewSlide(deck.slides[0], false));
  drainEvents();
  QTest::mouseClick(bar->goButton(), Qt::LeftButton);
  QTest::mouseClick(bar->nextButton(), Qt::LeftButton);
  QTest::mouseClick(bar->previousButton(), Qt::LeftButton);
  // The ids must come in click order. The slide isn't live after these clicks, since the callback
  // records the command without running it; the Take below goes through the controller.
  EXPECT_EQ(ran_, (QStringList{"presentation.goLive", "presentation.nextSlide", "presentation.previousSlide"}));

  test::await(transport().goLive());
  test::await(container_.read(liveOnSelectProvider.controller()).setEnabled(true));
  drainEvents();
  EXPECT_TRUE(panel_->retriggerButton()->hasOnTap());
  // Live on select with a staged preview: the GO button reads so and stays enabled.
  EXPECT_TRUE(bar->goButton()->hasOnTap());
  EXPECT_EQ(bar->goButton()->accessibleName(), "Live on select, Ctrl+L");
  test::await(container_.read(liveOnSelectProvider.controller()).setEnabled(false));
  drainEvents();
  EXPECT_EQ(bar->goButton()->accessibleName(), "Take, Ctrl+L");
}

TEST_F(OutputsPanelView, BlackShowsItsLayerAndHintsAShortPress) {
  actions().sendBlackFrame();
  drainEvents();
  EXPECT_EQ(layerTexts().value(0), "Black: Screen is black");
  // The Black row has no clear button at all: black ends by holding the Black control instead.
  EXPECT_EQ(panel_->layerStack()->rowViews().at(0)->clearButton(), nullptr);
  InspectorBlackControl* black = panel_->blackControl();
  EXPECT_EQ(black->button()->currentLabel(), "Black is on");
  EXPECT_EQ(black->hintText(), "Hold to bring it back");

  black->showHint();
  EXPECT_EQ(black->hintText(), "Hold Black for 1 second.");
  clock_.advance(2000);
  black->showHint();  // a second short press restarts the 3 s
  // Four seconds have passed since the first press but two since the second, so the hint still
  // stands. Without the restart it would have gone at three seconds. The next 1100 ms bring the
  // second press to 3.1 s, and the hint reverts.
  clock_.advance(2000);
  EXPECT_EQ(black->hintText(), "Hold Black for 1 second.");
  clock_.advance(1100);
  EXPECT_EQ(black->hintText(), "Hold to bring it back");

  // A hold confirms through the black command.
  QTest::mousePress(black->button(), Qt::LeftButton);
  // Just over the one second the hold takes. The manual clock makes it pass without waiting.
  clock_.advance(1100);
  QTest::mouseRelease(black->button(), Qt::LeftButton);
  EXPECT_EQ(ran_, QStringList{"presentation.toggleBlack"});
}

TEST_F(OutputsPanelView, LayerClearsActDirectly) {
  test::putAudienceOnScreen(container_);
  auto& layers = container_.read(audienceLayerProvider.controller());
  layers.sendMediaItem({.mediaKey = "m1", .type = MediaItemType::image, .displayName = "Logo"});
  drainEvents();
  // With no black there are five rows, so the slide row sits at index 3 and media at 4; the
  // indexes below depend on this.
  EXPECT_EQ(layerTexts(), (QStringList{"Messages: Empty", "Props: Empty", "Announcements: Empty", "Slide: Empty",
                                       "Media: Logo"}));
  Za4LayerStack* stack = panel_->layerStack();
  // The two buttons are picked by their order among the stack's children, clear text before clear
  // media. With no text layer filled, the first has nothing to act on.
  auto* clearText = stack->findChildren<Za4Button*>().at(0);
  auto* clearMedia = stack->findChildren<Za4Button*>().at(1);
  EXPECT_FALSE(clearText->hasOnTap());
  EXPECT_TRUE(clearMedia->hasOnTap());
  EXPECT_EQ(stack->rowViews().at(0)->clearButton()->isEnabled() && stack->rowViews().at(0)->clearButton()->hasOnTap(),
            false);

  QTest::mouseClick(stack->rowViews().at(4)->clearButton(), Qt::LeftButton);
  drainEvents();
  EXPECT_FALSE(container_.read(audienceLayerProvider).media);
  // The media layer is empty although no command id was recorded: the row clears the layer state
  // itself instead of asking for a command.
  EXPECT_TRUE(ran_.isEmpty());

  // The slide row clears the audience channel.
  const SlideDeck deck = openDeck(1);
  test::await(transport().selectAndPreviewSlide(deck.slides[0], true));
  drainEvents();
  EXPECT_TRUE(layerTexts().value(3).startsWith("Slide: Welcome"));
  panel_->clearLayer(InspectorLayerKind::slide);
  EXPECT_FALSE(container_.read(presentationRuntimeProvider).liveContent);
}

TEST_F(OutputsPanelView, TransitionControlsChangeTheInspectedTransition) {
  drainEvents();
  EXPECT_FALSE(panel_->transitionControls());
  EXPECT_EQ(panel_->transportCaption(), QStringLiteral("Black: hold 1 s \u00B7 B"));

  openDeck(1);
  drainEvents();
  Za4TransitionControls* controls = panel_->transitionControls();
  ASSERT_TRUE(controls);
  // The kind says which field of the choice applies, so type and duration are changed in two
  // calls. The second must leave the fade alone, as the caption below confirms. The workflow may
  // take the change a little later, hence the waits.
  test::await(controls->apply(TransitionMenuChoice{.kind = TransitionMenuChoice::Kind::type,
                                                   .type = PresentationTransitionType::fade}));
  ASSERT_TRUE(test::waitUntil([&] {
    return workflow().activePresentation.transition.type == PresentationTransitionType::fade;
  }));
  test::await(controls->apply(TransitionMenuChoice{.kind = TransitionMenuChoice::Kind::duration, .durationMs = 800}));
  ASSERT_TRUE(test::waitUntil([&] { return workflow().activePresentation.transition.durationMs == 800; }));
  drainEvents();
  EXPECT_EQ(controls->durationButton()->label(), "0.8 s");
  EXPECT_EQ(panel_->transportCaption(), QStringLiteral("Black: hold 1 s \u00B7 B   Transition: Fade 0.8 s"));

  // In scripture the controls edit scripture's own transition.
  container_.read(appLayoutProvider.controller()).selectActivity(ActivityId::scripture);
  drainEvents();
  panel_->setTransition({.type = PresentationTransitionType::dissolve, .durationMs = 500});
  EXPECT_EQ(container_.read(scriptureTransitionProvider).type, PresentationTransitionType::dissolve);
  // The presentation keeps its fade, which shows that the dissolve went to scripture's transition
  // alone.
  EXPECT_EQ(workflow().activePresentation.transition.type, PresentationTransitionType::fade);
}

}  // namespace
}  // namespace tivro
