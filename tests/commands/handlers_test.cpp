/*
 * Runs commands by id through the commands service and checks both the result each returns and the
 * state it leaves behind. The fixture swaps in fixed recent media, a file picker that is always
 * cancelled and a fake audio engine that records its calls. State lives in one container per test,
 * and the command context is read afresh for each run, so a command sees what earlier steps did.
 * The order of steps within a test therefore matters.
 */
#include "features/commands/commands_providers.h"
#include "features/media_library/state/audio_playback_controller.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/shell_state/sidebar/shell_media.h"
#include "shared/services/focus/modal_actions.h"
#include "shell_actions/shell_actions_fixture.h"
#include "support/fake_audio_engine.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

// The single entry in the recent media list, and an image, which gives the logo hold something to
// show.
const MediaItemRecord kLogo{.id = 7, .mediaKey = "logo-key", .type = MediaItemType::image, .displayName = "Logo"};

// The operator cancels every file dialog (a real one would wait for a person).
QCoro::Task<QStringList> cancelledPick(MediaPickKind) { co_return QStringList(); }

// Wraps the shared shell fixture with short helpers for running a command and for reading or
// setting the presentation state.
class CommandHandlers : public test::ShellActionsFixture {
 protected:
  CommandHandlers()
      : ShellActionsFixture({tivroRecentMediaProvider.overrideWithValue({kLogo}),
                             mediaFilePickerProvider.overrideWithValue(MediaFilePicker(cancelledPick)),
                             audioEngineFactoryProvider.overrideWithValue([this]() -> std::shared_ptr<AudioEngine> {
                               return audio_;  // read when the engine is made, after construction
                             })}) {}

  // Whatever context the caller put in the invocation is replaced by the active one, so tests pass
  // arguments only. The call waits for the asynchronous result before it returns.
  CommandExecutionResult run(const char* id, CommandInvocation invocation = {}) {
    invocation.context = container_.read(activeCommandContextProvider);
    // Holding the shared pointer keeps the service alive until the awaited command has finished,
    // even if its provider is rebuilt meanwhile.
    const std::shared_ptr<const CommandsService> service = container_.read(commandsServiceProvider);
    return test::await(service->execute(QString::fromLatin1(id), container_, std::move(invocation)));
  }
  // Shared with the engine factory, so a test can read the calls the controller made on it.
  std::shared_ptr<test::FakeAudioEngine> audio_ = std::make_shared<test::FakeAudioEngine>();
  PresentationRuntimeController& runtimeController() { return container_.read(presentationRuntimeProvider.controller()); }
  PresentationRuntimeState runtime() { return container_.read(presentationRuntimeProvider); }
  // A copy: the state read is a value that goes at the end of the call.
  std::optional<PresentationFrame> scene(PresentationOutputChannel channel) {
    const PresentationRuntimeState state = container_.read(presentationRuntimeProvider);
    // A channel with nothing on it has no entry in the map, which is returned as nullopt.
    const auto it = state.activeOutputSceneByChannel.find(channel);
    return it == state.activeOutputSceneByChannel.end() ? std::nullopt : std::optional(it->second);
  }
  // Puts a frame live directly through the controller, so a test can start from a live slide
  // without depending on the go live command.
  void showLive(const QString& slideId) {
    PresentationFrame frame;
    frame.title = QStringLiteral("Welcome");
    frame.slideId = slideId;
    runtimeController().setLiveFrame(frame, slideId);
  }
  void waitForDeck() {
    // The deck loads asynchronously. While it is loading, or if it failed, valueOr gives nullopt,
    // and a loaded value may itself be empty, so has_value is true only for a real deck.
    ASSERT_TRUE(test::waitUntil([&] { return container_.read(activeSlideDeckProvider).valueOr(std::nullopt).has_value(); }));
  }
};

TEST_F(CommandHandlers, MissingPreconditionsAreBlockedWithTheirSentence) {
  // These rows share one container and run in order, so a blocked command must change nothing that
  // a later row relies on. The import row is blocked because the cancelled picker returns an empty
  // list.
  const std::pair<const char*, const char*> cases[] = {
      {"show.selectNextCue", "Open a presentation before selecting cues."},
      {"show.selectPreviousCue", "Open a presentation before selecting cues."},
      {"show.previewSelectedCue", "Select a cue before sending Preview."},
      {"presentation.nextSlide", "Open a presentation before stepping slides."},
      {"presentation.previousSlide", "Open a presentation before stepping slides."},
      {"presentation.goLive", "Preview or select a slide before going live."},
      {"presentation.retriggerLive", "No live cue is active."},
      {"presentation.clearLive", "The selected output is already clear."},
      {"modal.close", "No modal is open."},
      {"modal.cancel", "No modal is open."},
      {"modal.confirm", "No modal is open."},
      {"scripture.preview", "Resolve a scripture passage first."},
      {"scripture.goLive", "Resolve a scripture passage first."},
      {"scripture.addToService", "Resolve a scripture passage first."},
      {"scripture.createSlides", "Resolve a scripture passage first."},
      {"media.import", "No media files were imported."},
      {"media.setSelectedAsBackground", "Select a media item first."},
      {"media.sendSelectedToAudience", "Select a media item first."},
      {"audio.stop", "No audio is loaded."},
      {"audio.playPause", "No audio is loaded."},
  };
  for (const auto& [id, sentence] : cases) {
    // The whole result is compared, so both the blocked outcome and the exact sentence shown to
    // the operator are fixed here.
    EXPECT_EQ(run(id), CommandExecutionResult::blocked(QString::fromUtf8(sentence))) << id;
  }
  // Confirms that the blocked go live and retrigger commands left nothing live.
  EXPECT_FALSE(runtime().liveSlideId);

  // Moves to an activity without an inspector, which makes the toggle unavailable.
  container_.read(appLayoutProvider.controller()).selectActivity(ActivityId::settings);
  EXPECT_EQ(run("layout.toggleInspector"),
            CommandExecutionResult::blocked(QStringLiteral("The inspector is on Show and Scripture.")));
  // With the palette open and nothing registered for it, there is nothing to confirm.
  container_.read(appLayoutProvider.controller()).showCommandPalette();
  EXPECT_EQ(run("modal.confirm"), CommandExecutionResult::blocked(QStringLiteral("No confirm action is available for this modal.")));
  // Unlike confirm, close needs no registered callback: it simply takes the overlay away.
  EXPECT_EQ(run("modal.close"), CommandExecutionResult::executed());
  EXPECT_EQ(container_.read(appLayoutProvider).overlay, OverlayType::none);
}

TEST_F(CommandHandlers, AudioCommandsPauseResumeRestartAndStopTheLoadedTrack) {
  auto& channel = container_.read(audioPlaybackControllerProvider.controller());
  test::await(channel.playItem("/media/walk-in.wav", "walk-in", "Walk-in"));
  // Loading the track has already made engine calls. Remembering the count lets the check below
  // look only at what the two commands added.
  const qsizetype from = audio_->calls.size();
  EXPECT_EQ(run("audio.playPause"), CommandExecutionResult::executed());  // pauses
  EXPECT_EQ(run("audio.playPause"), CommandExecutionResult::executed());  // resumes
  EXPECT_EQ(audio_->calls.mid(from), (QStringList{"pause", "play"}));
  EXPECT_EQ(run("audio.stop"), CommandExecutionResult::executed());  // after its fade
  EXPECT_TRUE(container_.read(audioPlaybackControllerProvider).stopped);
  // A stopped track is still loaded, so stopping again succeeds. The answer "No audio is loaded."
  // is kept for when no track was ever played.
  EXPECT_EQ(run("audio.stop"), CommandExecutionResult::executed());  // already stopped: nothing to do
  EXPECT_EQ(run("audio.playPause"), CommandExecutionResult::executed());  // from the beginning
  // One open comes from playItem and the other from playing again after the stop, so the restart
  // opens the file anew rather than resuming.
  EXPECT_EQ(audio_->calls.filter("open").size(), 2);
  EXPECT_TRUE(container_.read(audioPlaybackControllerProvider).playing);
}

TEST_F(CommandHandlers, BlackSendsBringsBackAndClearsABlackFrame) {
  openDeck(2);
  showLive(QStringLiteral("s1"));
  // The first toggle blacks out the audience while remembering s1, and the second uses that memory
  // to bring the slide back.
  EXPECT_EQ(run("presentation.toggleBlack").message, "Sent black frame.");
  EXPECT_TRUE(runtime().isBlackedOut(PresentationOutputChannel::audience));
  EXPECT_EQ(run("presentation.toggleBlack").message, "Brought back the slide.");
  EXPECT_FALSE(runtime().isBlackedOut(PresentationOutputChannel::audience));
  ASSERT_TRUE(scene(PresentationOutputChannel::audience));
  EXPECT_EQ(scene(PresentationOutputChannel::audience)->slideId, "s1");

  // A black frame that is live without a blackout behind it is simply cleared.
  showLive(QStringLiteral("black_1"));
  EXPECT_EQ(run("presentation.toggleBlack"), CommandExecutionResult::executed(QStringLiteral("Cleared black frame.")));
  // With no blackout recorded there is no slide to return to, so the output is left empty.
  EXPECT_FALSE(scene(PresentationOutputChannel::audience));
}

TEST_F(CommandHandlers, LogoAndClearSlideAddressTheAudienceWhateverIsSelected) {
  showLive(QStringLiteral("s1"));
  // With the stage output selected the logo command refuses, while clearing the slide still acts
  // on the audience output.
  runtimeController().selectOutputChannel(PresentationOutputChannel::stage);
  EXPECT_EQ(run("presentation.toggleLogo"),
            CommandExecutionResult::blocked(QStringLiteral("Select the Audience output before toggling logo hold.")));
  EXPECT_FALSE(container_.read(audienceLayerProvider).media);
  EXPECT_EQ(run("presentation.clearSlide"), CommandExecutionResult::executed());
  EXPECT_FALSE(scene(PresentationOutputChannel::audience));

  runtimeController().selectOutputChannel(PresentationOutputChannel::audience);
  // The recent media, which holds kLogo, must have a value before the logo is toggled.
  ASSERT_TRUE(test::waitUntil([&] { return container_.read(tivroRecentMediaProvider).hasValue(); }));
  EXPECT_EQ(run("presentation.toggleLogo").message, "Sent logo hold to audience output.");
  ASSERT_TRUE(container_.read(audienceLayerProvider).media);
  // The same command now finds the logo on the media layer and takes it off again.
  EXPECT_EQ(run("presentation.toggleLogo").message, "Cleared logo hold.");
  EXPECT_FALSE(container_.read(audienceLayerProvider).media);
}

TEST_F(CommandHandlers, CueSelectionMovesOnlyTheSelectionAndGoLiveTakesIt) {
  openDeck(3);
  // The cue commands step through the deck's slides, so the deck has to be loaded first.
  waitForDeck();
  EXPECT_EQ(run("show.selectNextCue"), CommandExecutionResult::executed());
  EXPECT_EQ(runtime().selectedSlideId, "s2");  // nothing selected: one step from the start
  run("show.selectNextCue");
  run("show.selectNextCue");
  // With three slides the presses give s2, s3 and s3 again: the end neither wraps nor clears the
  // selection.
  EXPECT_EQ(runtime().selectedSlideId, "s3");  // clamped at the end
  run("show.selectPreviousCue");
  EXPECT_EQ(runtime().selectedSlideId, "s2");
  // Moving through cues must not disturb what is on screen or lined up, so preview and live are
  // both still empty.
  EXPECT_FALSE(runtime().previewSlideId);
  EXPECT_FALSE(runtime().liveSlideId);

  EXPECT_EQ(run("presentation.goLive"), CommandExecutionResult::executed());
  // Nothing was previewed, so going live falls back to the selected slide.
  EXPECT_EQ(runtime().liveSlideId, "s2");
  EXPECT_EQ(run("presentation.clearLive"), CommandExecutionResult::executed());
  EXPECT_FALSE(scene(PresentationOutputChannel::audience));
}

TEST_F(CommandHandlers, NavigationSearchAndFocus) {
  auto& layout = container_.read(appLayoutProvider.controller());
  EXPECT_EQ(run("search.focus"),
            CommandExecutionResult::executed(QStringLiteral("Opened Quick Open because no workspace search is active.")));
  EXPECT_EQ(container_.read(appLayoutProvider).overlay, OverlayType::quickOpen);
  // The open modal closes through its own cancel action when it has one.
  bool cancelled = false;
  // The callback is registered under the open modal's id. Returning true reports the action as
  // handled, and the flag records that cancel went through here rather than through a plain close.
  container_.read(modalActionControllerProvider.controller())
      .registerCallback(QStringLiteral("modal.quickOpen"), {.confirm = [] { return true; }, .cancel = [&] {
                                                              cancelled = true;
                                                              return true;
                                                            }});
  EXPECT_EQ(run("modal.confirm"), CommandExecutionResult::executed());
  run("modal.cancel");
  EXPECT_TRUE(cancelled);

  // The activities form a ring: stepping back from tivro gives settings, and stepping forward from
  // settings returns to tivro.
  run("workspace.previous");
  EXPECT_EQ(container_.read(appLayoutProvider).selectedActivity, ActivityId::settings);
  run("workspace.next");
  EXPECT_EQ(container_.read(appLayoutProvider).selectedActivity, ActivityId::tivro);
  layout.selectActivity(ActivityId::audio);
  run("workspace.next");
  EXPECT_EQ(container_.read(appLayoutProvider).selectedActivity, ActivityId::scripture);

  CommandInvocation withCommand;
  withCommand.args["commandId"] = "presentation.goLive";
  // The optional commandId argument names the shortcut to focus. The command also selects the
  // settings section and moves the panel focus, so all three are checked.
  run("settings.openKeyboardShortcutsPage", withCommand);
  EXPECT_EQ(container_.read(keyboardShortcutsFocusCommandIdProvider), "presentation.goLive");
  EXPECT_EQ(container_.read(settingsSectionProvider), SettingsSection::keyboardShortcuts);
  EXPECT_EQ(container_.read(activeCommandContextProvider).focusedPanelId, "panel.settings.keyboardShortcuts");
  CommandInvocation blank;
  blank.args["commandId"] = "  ";
  run("settings.openKeyboardShortcutsPage", blank);
  // A commandId of only blanks is ignored, and the one set by the earlier call stays.
  EXPECT_EQ(container_.read(keyboardShortcutsFocusCommandIdProvider), "presentation.goLive");
  run("settings.toggleKeyboardShortcutsPage");
  // Toggling while the page is open leaves settings for tivro, although scripture was the activity
  // before the page was opened.
  EXPECT_EQ(container_.read(appLayoutProvider).selectedActivity, ActivityId::tivro);

  // Without a region to take it, the workspace and inspector still count as focused; the side bar does not.
  run("layout.focusSideBar");
  // No side bar region has been registered, so the focus command leaves the shortcut context
  // empty. The two commands that follow set their panel id even so.
  EXPECT_EQ(container_.read(shortcutContextControllerProvider), std::nullopt);
  run("layout.focusWorkspace");
  EXPECT_EQ(container_.read(shortcutContextControllerProvider), "panel.shell.centerWorkspace");
  run("layout.focusInspector");
  EXPECT_EQ(container_.read(shortcutContextControllerProvider), "panel.shell.rightInspector");
}

}  // namespace
}  // namespace tivro
