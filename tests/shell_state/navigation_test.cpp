/*
 * Runs the navigation and opening actions against a provider container and reads back the layout,
 * workflow and presentation state they change. Navigation picks the activity; opening something
 * also sets the workflow's presentation or collection and clears the staged cue, but leaves the
 * live slide alone. Time is advanced by hand and the store counts its writes, so delayed saves are
 * checked without sleeping.
 */
#include "features/service_workflow/state/service_workflow_controller.h"
#include "state/app_layout/app_navigation_actions.h"
#include "features/service_workflow/state/app_workflow_opening_actions.h"
#include "features/shell_state/top_bar/top_bar_context.h"
#include "shell_fixture.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;

class Navigation : public test::ShellFixture {
 protected:
  AppNavigationActions& navigation() { return *container_->read(appNavigationProvider); }
  ActivityId activity() { return container_->read(appLayoutProvider).selectedActivity; }
  SettingsSection section() { return container_->read(settingsSectionProvider); }
};

TEST_F(Navigation, EachOpenShowsItsActivity) {
  // The cases share one container, each starting from the activity before it. Tivro is shown at
  // the start, so it comes last, where opening it is a real change.
  const struct {
    void (AppNavigationActions::*open)();
    ActivityId shown;
  } cases[] = {
      {&AppNavigationActions::openScripture, ActivityId::scripture},
      {&AppNavigationActions::openMedia, ActivityId::media},
      {&AppNavigationActions::openAudio, ActivityId::audio},
      {&AppNavigationActions::openAccount, ActivityId::account},
      {&AppNavigationActions::openTivro, ActivityId::tivro},
  };
  for (const auto& c : cases) {
    (navigation().*c.open)();
    EXPECT_EQ(activity(), c.shown);
  }
}

TEST_F(Navigation, OpeningTheShownActivityStillOpensTheRailAndSaves) {
  layout().toggleSideBar();
  // Lets the toggle's own delayed save finish before the writes are counted; otherwise it could be
  // taken for the one expected below.
  time_->advance(1s);
  const int writes = store_->writes();
  ASSERT_FALSE(container_->read(appLayoutProvider).isSideBarVisible);

  navigation().openActivity(ActivityId::tivro);
  EXPECT_TRUE(container_->read(appLayoutProvider).isSideBarVisible);
  // The save is delayed too, and 180 ms is enough for it to land. Exactly one write is expected
  // although the activity itself did not change.
  time_->advance(180ms);
  EXPECT_EQ(store_->writes(), writes + 1);
}

TEST_F(Navigation, SettingsKeepTheSectionShownLast) {
  EXPECT_EQ(section(), SettingsSection::displays);
  navigation().openSettings(SettingsSection::account);
  EXPECT_EQ(activity(), ActivityId::settings);
  EXPECT_EQ(section(), SettingsSection::account);

  // Leaves displays as the last section and goes elsewhere, so the call without an argument has to
  // bring back both the settings activity and that section.
  navigation().openSettings(SettingsSection::displays);
  navigation().openTivro();
  navigation().openSettings();
  EXPECT_EQ(activity(), ActivityId::settings);
  EXPECT_EQ(section(), SettingsSection::displays);
}

TEST_F(Navigation, TopBarFollowsTheActivityAndTheStagedPreview) {
  auto& runtime = container_->read(presentationRuntimeProvider.controller());
  EXPECT_EQ(read(tivroTopBarContextProvider), (TivroTopBarContextData{ActivityId::tivro, false}));
  // A staged preview is what turns canGoLive on; changing the activity keeps it, and clearing the
  // preview turns it off.
  runtime.stagePreview(PresentationFrame{.slideId = "s1"}, "s1");
  navigation().openAudio();
  EXPECT_EQ(read(tivroTopBarContextProvider), (TivroTopBarContextData{ActivityId::audio, true}));
  runtime.clearPreview();
  EXPECT_FALSE(read(tivroTopBarContextProvider).canGoLive);
}

TEST_F(Navigation, OpeningKeepsWhatIsLiveAndClearsTheStagedCue) {
  auto& runtime = container_->read(presentationRuntimeProvider.controller());
  AppWorkflowOpeningActions& opening = *container_->read(appWorkflowOpeningProvider);
  const WorkflowCollectionRef songs{.id = "songs", .name = "Songs", .kind = WorkflowCollectionKind::category};
  const PresentationRef amazing{.id = "p1", .deckId = "d1", .title = "Amazing", .kind = PresentationKind::song};
  // The order matters: s1 is staged and taken live, then s2 is staged, so live and preview hold
  // different slides and each can be checked alone.
  runtime.stagePreview(PresentationFrame{.slideId = "s1"}, "s1");
  runtime.goLive({});
  runtime.stagePreview(PresentationFrame{.slideId = "s2"}, "s2");

  navigation().openScripture();
  // Passing false keeps the scripture activity on screen while the workflow changes behind it. The
  // shorter call further down leaves that argument out and switches to Tivro.
  opening.openPresentation(songs, amazing, false, QStringLiteral("entry1"));
  EXPECT_EQ(activity(), ActivityId::scripture);
  ServiceWorkflowState workflow = read(serviceWorkflowProvider);
  EXPECT_EQ(workflow.activePresentation, amazing);
  EXPECT_EQ(workflow.activeCollection, songs);
  EXPECT_EQ(workflow.activePlaylistEntryId, QStringLiteral("entry1"));
  EXPECT_EQ(read(presentationRuntimeProvider).liveSlideId, QStringLiteral("s1"));
  EXPECT_FALSE(read(presentationRuntimeProvider).previewSlideId);

  // Leaving out the playlist entry clears the earlier "entry1" rather than keeping it.
  opening.openPresentation(std::nullopt, amazing);
  EXPECT_EQ(activity(), ActivityId::tivro);
  EXPECT_FALSE(read(serviceWorkflowProvider).activePlaylistEntryId);

  // Opening the collection already active still closes the presentation.
  navigation().openMedia();
  opening.openCollection(songs);
  EXPECT_EQ(activity(), ActivityId::tivro);
  EXPECT_EQ(read(serviceWorkflowProvider).activePresentation.kind, PresentationKind::none);
  EXPECT_EQ(read(serviceWorkflowProvider).activeCollection, songs);

  // No collection is given here, yet songs is still active after the close below: an absent
  // collection leaves the current one in place.
  opening.openPresentation(std::nullopt, amazing);
  runtime.stagePreview(PresentationFrame{.slideId = "s3"}, "s3");
  opening.closePresentation();
  EXPECT_EQ(read(serviceWorkflowProvider).activePresentation.kind, PresentationKind::none);
  EXPECT_EQ(read(serviceWorkflowProvider).activeCollection, songs);
  EXPECT_FALSE(read(presentationRuntimeProvider).previewSlideId);
  // The slide taken live at the start has outlasted every open and close.
  EXPECT_EQ(read(presentationRuntimeProvider).liveSlideId, QStringLiteral("s1"));
}

}  // namespace
}  // namespace tivro
