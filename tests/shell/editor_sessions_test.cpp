/*
 * Tests how the stage and slide editors open, replace one another and lead back to where the
 * operator was. The shell actions write a session and a return activity into the container; the
 * centre workspace follows the session and shows the matching screen. Closing an editor, by action
 * or by its Done button, clears the session and restores the activity. The last test covers the
 * transition controls, which depend on the open presentation's deck.
 */
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/output_management/stage_editor/stage_editor_window_screen.h"
#include "features/output_management/stage_editor/za4_stage_bars.h"
#include "features/shell/tivro_center_workspace_shell.h"
#include "features/slides/ui/editor/slide_editor_window_screen.h"
#include "features/outputs_panel/ui/za4_transition_controls.h"
#include "features/shell_actions/tivro_shell_actions.h"
#include "state/app_layout/app_navigation_actions.h"
#include "features/shell_state/view_data/editor_return_activity.h"
#include "shell_test_support.h"
#include "state/settings/settings_section.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tivro;

namespace {

// The texts all differ, so a value copied into the wrong session field fails the comparison. The
// overlay variant is an enum here and becomes the string "warning" in the session.
ManagedOutputScene stageScene() {
  ManagedOutputScene scene;
  scene.role = ManagedOutputRole::stage;
  scene.title = QStringLiteral("Sunday service");
  scene.body = QStringLiteral("Amazing grace");
  scene.nextBody = QStringLiteral("How sweet the sound");
  scene.statusLabel = QStringLiteral("1/4 \u2022 Verse 1");
  scene.clockLabel = QStringLiteral("10:42");
  scene.timerLabel = QStringLiteral("04:59");
  scene.overlayMessage = QStringLiteral("Wrap up");
  scene.overlayVariant = RuntimeMessageVariant::warning;
  scene.overlayVisible = true;
  return scene;
}

// The accessors read the container on each call, so a check after an action sees the new state. An
// empty optional means that editor is closed.
struct EditorRig : test::ShellRig {
  TivroShellActions& actions() { return *container->read(tivroShellActionsProvider); }
  ActivityId activity() { return state().selectedActivity; }
  std::optional<StageEditorSession> stage() { return container->read(stageEditorSessionProvider); }
  std::optional<SlideEditorSession> slide() { return container->read(slideEditorSessionProvider); }
  void openFrom(ActivityId from) { container->read(appNavigationProvider)->openActivity(from); }
  void openSlide(const char* id, const char* deck) {
    Slide s;
    // The id is the one slide field these tests rely on; the await makes sure the session is in
    // place before the next check.
    s.id = QString::fromLatin1(id);
    test::await(actions().openSlide(s, QString::fromLatin1(deck)));
  }
};

}  // namespace

TEST(StageEditorActions, OpensOnASnapshotOfTheSceneAndReturnsWhereItCameFrom) {
  EditorRig rig;
  rig.openFrom(ActivityId::media);
  rig.openSlide("s1", "deck");
  ASSERT_TRUE(rig.slide());
  // From here the activity is the show, though the operator came from media. Had each later
  // opening recorded the current activity as its origin, the close below would return to the show
  // instead.
  test::await(rig.actions().openStageEditor(stageScene()));
  EXPECT_EQ(rig.activity(), ActivityId::tivro);
  EXPECT_FALSE(rig.slide());  // at most one editor is open
  EXPECT_EQ(rig.stage(), (StageEditorSession{"Sunday service", "Amazing grace", "How sweet the sound",
                                             "1/4 \u2022 Verse 1", "10:42", "04:59", "Wrap up", "warning", true}));

  // Moving to the slide editor keeps the first origin and closes the stage editor.
  rig.openSlide("s2", "deck");
  EXPECT_FALSE(rig.stage());
  test::await(rig.actions().openStageEditor(stageScene()));
  rig.actions().closeStageEditor();
  EXPECT_FALSE(rig.stage());
  EXPECT_EQ(rig.activity(), ActivityId::media);
  // The origin is cleared on close; a leftover media value would send the next editor, opened from
  // the show, to the wrong place.
  EXPECT_EQ(rig.container->read(editorReturnActivityProvider), std::nullopt);

  // Opened from the show activity it stays there.
  rig.openFrom(ActivityId::tivro);
  test::await(rig.actions().openStageEditor(stageScene()));
  rig.actions().closeStageEditor();
  EXPECT_EQ(rig.activity(), ActivityId::tivro);
}

TEST(StageEditorActions, WithoutASceneOpensTheDisplaysSettings) {
  EditorRig rig;
  // With no scene there is nothing to take a snapshot of, so no session may be left behind.
  test::await(rig.actions().openStageEditor(std::nullopt));
  EXPECT_EQ(rig.activity(), ActivityId::settings);
  EXPECT_EQ(rig.container->read(settingsSectionProvider), SettingsSection::displays);
  EXPECT_FALSE(rig.stage());
}

// The centre hosts whichever editor is open and its Done button comes back to the deck view.
TEST(CenterWorkspaceEditors, HostTheOpenEditorUntilItsDoneButton) {
  EditorRig rig;
  rig.openFrom(ActivityId::scripture);
  auto* shell = new TivroCenterWorkspaceShell(*rig.container, rig.host.get());
  shell->resize(900, 600);
  // Turned on by hand so that the Done button has something to turn off at the end.
  shell->setEditMode(true);
  rig.openSlide("s1", "deck");
  ASSERT_EQ(shell->shown(), TivroCenterWorkspaceShell::Shown::slideEditor);
  auto* slideScreen = shell->body()->findChild<SlideEditorWindowScreen*>();
  ASSERT_TRUE(slideScreen);
  EXPECT_EQ(slideScreen->args(), (SlideEditorWindowArgs{"shell", "deck", "s1"}));
  EXPECT_TRUE(qobject_cast<EditorTransitionControls*>(slideScreen->transitionControls()));

  // Another slide opened while editing is a new body on that slide.
  rig.openSlide("s2", "deck");
  // Looked up again because the body was replaced; the earlier pointer belongs to the screen of
  // slide s1.
  slideScreen = shell->body()->findChild<SlideEditorWindowScreen*>();
  ASSERT_TRUE(slideScreen);
  EXPECT_EQ(slideScreen->args().slideId, QStringLiteral("s2"));

  test::await(rig.actions().openStageEditor(stageScene()));
  ASSERT_EQ(shell->shown(), TivroCenterWorkspaceShell::Shown::stageEditor);
  auto* stageScreen = shell->body()->findChild<StageEditorWindowScreen*>();
  ASSERT_TRUE(stageScreen);
  // The screen must carry the very session the container holds, not one built separately.
  EXPECT_EQ(stageScreen->args(), (StageEditorWindowArgs{"shell", *rig.stage()}));

  // The host is shown and its events run first, so the Done button is visible and laid out when
  // the click is sent to it.
  rig.host->show();
  test::drainEvents();
  QTest::mouseClick(stageScreen->editor()->header()->doneButton(), Qt::LeftButton);
  test::drainEvents();
  EXPECT_FALSE(rig.stage());
  EXPECT_EQ(shell->shown(), TivroCenterWorkspaceShell::Shown::showWorkspace);
  EXPECT_FALSE(shell->editMode());
  EXPECT_EQ(rig.activity(), ActivityId::scripture);
}

TEST(CenterWorkspaceEditors, TransitionControlsOnlyForTheOpenPresentationsDeck) {
  EditorRig rig;
  const PresentationRef open{.id = QStringLiteral("p1"), .deckId = QStringLiteral("deck"),
                             .title = QStringLiteral("Welcome"), .kind = PresentationKind::presentation,
                             .transition = {PresentationTransitionType::fade, 500}};
  rig.container->read(serviceWorkflowProvider.controller()).openPresentation(std::nullopt, std::nullopt, open);
  // The deck id differs from the open presentation's "deck", so a caption stands in place of the
  // controls.
  EditorTransitionControls other(*rig.container, QStringLiteral("slide_template_x"));
  EXPECT_EQ(other.controls(), nullptr);
  EXPECT_EQ(other.caption(), QStringLiteral("Transitions are set on the open presentation."));

  EditorTransitionControls own(*rig.container, QStringLiteral("deck"));
  ASSERT_NE(own.controls(), nullptr);
  EXPECT_EQ(own.controls()->transition().type, PresentationTransitionType::fade);
  // The same object has to drop its controls when the presentation closes, without being rebuilt
  // and before any event runs.
  rig.container->read(serviceWorkflowProvider.controller()).closePresentation();
  EXPECT_EQ(own.controls(), nullptr);
  // A caption must take over, so the place of the controls is not left blank.
  EXPECT_FALSE(own.caption().isEmpty());
}
