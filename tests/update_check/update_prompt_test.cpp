// The update prompt over the shell: when it opens, what it says, what its buttons and dismissals
// do, and that each prompt comes at most once per run.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "features/update_check/ui/update_dialog.h"
#include "features/update_check/ui/update_prompt_presenter.h"
#include "shared/services/focus/external_url.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4_overlay_test_support.h"
#include "update_check/update_check_test_support.h"

namespace tivro {
namespace {

using test::OverlayWindow;

// Publishes whatever decision the test gives it; snoozes go to the real state file.
class ScriptedUpdateCheck : public UpdateCheckController {
 public:
  using UpdateCheckController::UpdateCheckController;
  // Skips the real check and publishes a view directly, so the presenter sees it as a state
  // change. An empty prompt publishes "nothing to show".
  void decide(UpdatePrompt prompt) {
    UpdateCheckView view;
    view.available = true;
    view.prompt = std::move(prompt);
    setState(view);
  }
};

// The live flag the tests can set. The override of updateLiveProvider watches it, so a change
// reaches the presenter without a new decision.
inline const auto liveState = StateProvider<bool>([](Ref&) { return false; });

// Runs the real presenter and the real state store in a temporary folder. The decision, the live
// flag, opening an address and quitting are overridden, so a test can drive the first two and
// count the last two.
class UpdatePrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir->path = temp.path();
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        updateCheckControllerProvider.overrideWith([](Ref& ref) { return std::make_shared<ScriptedUpdateCheck>(ref); }),
        updateCheckStoreProvider.overrideWithValue(std::make_shared<UpdateCheckStore>(dir)),
        updateLiveProvider.overrideWith([](Ref& ref) { return ref.watch(liveState); }),
        openExternalUrlProvider.overrideWithValue(ExternalUrlOpener([this](QString address) -> QCoro::Task<> {
          opened.push_back(address);
          co_return;
        })),
        updateQuitAppProvider.overrideWithValue(std::function<void()>([this] { ++quits; })),
    });
    presenter = new UpdatePromptPresenter(*container, new QWidget, w.window.get());
    presenter->setGeometry(w.window->rect());
    presenter->show();
    settle();
  }
  // The window goes first, and its child widgets with it, while the container the presenter was
  // built on still exists. release() keeps w from deleting the window a second time.
  void TearDown() override {
    delete w.window.release();
    container.reset();
  }
  // Lets queued events run, waits for a frame, then settles the window. The helpers that change
  // something end with this call, so a test can look at the dialog straight afterwards.
  void settle() {
    test::drainEvents();
    QTest::qWait(20);  // the next frame
    w.settle();
  }
  void decide(UpdatePrompt prompt) {
    // The cast holds because SetUp overrides the provider to create a ScriptedUpdateCheck.
    static_cast<ScriptedUpdateCheck&>(container->read(updateCheckControllerProvider.controller())).decide(prompt);
    settle();
  }
  void setLive(bool live) {
    container->read(liveState.controller()).setState(live);
    settle();
  }
  // A route that is already closing counts as no dialog, so tests needn't wait for it to
  // disappear. Fetch the dialog anew after each step, since a decision can replace it.
  Za4AlertDialog* dialog() const {
    Za4Route* route = presenter->dialogRoute();
    return route && !route->isClosing() ? qobject_cast<Za4AlertDialog*>(route->page()) : nullptr;
  }
  // Needs an open dialog, as the result of dialog() is used unchecked. Tests assert dialog()
  // first.
  Za4Button* button(const char* name) const { return dialog()->findChild<Za4Button*>(QString::fromLatin1(name)); }
  void click(const char* name) {
    QTest::mouseClick(button(name), Qt::LeftButton);
    settle();
  }
  void clickScrim() {
    // Four pixels in from the corner, which counts on the dialog not reaching that far.
    QTest::mouseClick(w.top(), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
  }
  void escape() {
    test::key(Qt::Key_Escape);
    settle();
  }

  OverlayWindow w;
  QTemporaryDir temp;
  std::shared_ptr<test::FixedDataDir> dir = std::make_shared<test::FixedDataDir>();
  std::unique_ptr<ProviderContainer> container;
  UpdatePromptPresenter* presenter = nullptr;
  std::vector<QString> opened;
  int quits = 0;
};

TEST(UpdateDialogTexts, EachKind) {
  using K = UpdatePromptKind;
  // The day count picks the wording: 9 gives "in 9 days", 1 the singular "in 1 day", and 0 "the
  // next time you open it".
  const std::pair<UpdatePrompt, UpdateDialogTexts> cases[] = {
      {{K::optional, "1.0.6", 0}, {"Tivro 1.0.6 is available", "A new version of Tivro is ready to download."}},
      {{K::required, "1.0.6", 9},
       {"Update Tivro", "This version of Tivro stops working in 9 days. Download 1.0.6 to keep using it."}},
      {{K::required, "1.0.6", 1},
       {"Update Tivro", "This version of Tivro stops working in 1 day. Download 1.0.6 to keep using it."}},
      {{K::required, "1.0.6", 0},
       {"Update Tivro",
        "This version of Tivro stops working the next time you open it. Download 1.0.6 to keep using it."}},
      {{K::blocking, "1.0.6", 0},
       {"Update Tivro to continue", "This version of Tivro is no longer supported. Download 1.0.6, then open it."}},
  };
  for (const auto& [prompt, texts] : cases) {
    EXPECT_EQ(updateDialogTexts(prompt).title, texts.title);
    EXPECT_EQ(updateDialogTexts(prompt).message, texts.message);
  }
}

TEST_F(UpdatePrompts, OptionalOffersLaterAndDownloadOncePerRun) {
  decide({UpdatePromptKind::optional, "1.0.6", 0});
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->params().title, "Tivro 1.0.6 is available");
  EXPECT_EQ(dialog()->params().maxWidth, 460);
  EXPECT_EQ(button("update-dialog-dismiss")->label(), "Later");
  EXPECT_EQ(button("update-dialog-dismiss")->kind(), Za4ButtonKind::gray);
  EXPECT_EQ(button("update-dialog-download")->label(), "Download update");
  EXPECT_EQ(button("update-dialog-download")->kind(), Za4ButtonKind::prominent);
  click("update-dialog-download");
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(dialog());
  // The same decision published again, or after a change, stays away for this run.
  decide({});
  // The empty decision before this one makes it a real change of state, so the prompt stays away
  // because it was already shown, not because the state is equal.
  decide({UpdatePromptKind::optional, "1.0.6", 0});
  EXPECT_FALSE(dialog());
  // A newer version is a new prompt.
  decide({UpdatePromptKind::optional, "1.0.7", 0});
  // What was shown is remembered with its version, so 1.0.6 doesn't hold back 1.0.7.
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->params().title, "Tivro 1.0.7 is available");
}

TEST_F(UpdatePrompts, LaterPutsOffAndScrimOrEscapeOnlyClose) {
  decide({UpdatePromptKind::required, "1.0.6", 3});
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->params().message,
            "This version of Tivro stops working in 3 days. Download 1.0.6 to keep using it.");
  click("update-dialog-dismiss");
  EXPECT_FALSE(dialog());
  // The put-off is written asynchronously. The folder had no state file before, so the first
  // successful read means the write has landed.
  test::waitUntil([this] { return test::await(UpdateCheckStore(dir).read()).has_value(); });
  EXPECT_EQ(test::await(UpdateCheckStore(dir).read())->snoozedVersion, "1.0.6");

  // A version not yet shown is needed for each further prompt, or it would not open at all.
  decide({UpdatePromptKind::optional, "1.0.8", 0});
  ASSERT_TRUE(dialog());
  clickScrim();
  EXPECT_FALSE(dialog());
  decide({UpdatePromptKind::optional, "1.0.9", 0});
  ASSERT_TRUE(dialog());
  escape();
  EXPECT_FALSE(dialog());
  // Neither recorded a put-off.
  EXPECT_EQ(test::await(UpdateCheckStore(dir).read())->snoozedVersion, "1.0.6");
  EXPECT_TRUE(opened.empty());
}

TEST_F(UpdatePrompts, BlockingCannotBeDismissedAndReturnsWhileItHolds) {
  decide({UpdatePromptKind::blocking, "1.0.6", 0});
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->params().title, "Update Tivro to continue");
  // The same button object serves as "Later" and as "Quit Tivro"; the kind of prompt decides.
  EXPECT_EQ(button("update-dialog-dismiss")->label(), "Quit Tivro");
  clickScrim();
  escape();
  ASSERT_TRUE(dialog());
  click("update-dialog-download");
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_TRUE(dialog());  // stays open
  click("update-dialog-dismiss");
  // The override counts the call, so the test process itself goes on.
  EXPECT_EQ(quits, 1);
}

TEST_F(UpdatePrompts, BlockingReplacesAnOpenOptionalPrompt) {
  decide({UpdatePromptKind::optional, "1.0.6", 0});
  ASSERT_TRUE(dialog());
  decide({UpdatePromptKind::blocking, "1.0.6", 0});
  ASSERT_TRUE(dialog());
  // dialog() alone can't tell the new prompt from the old one, so the kind is checked.
  EXPECT_EQ(presenter->showing()->kind, UpdatePromptKind::blocking);
}

TEST_F(UpdatePrompts, NothingWhileLiveAndNoLockInARunThatWasLive) {
  setLive(true);
  decide({UpdatePromptKind::blocking, "1.0.6", 0});
  EXPECT_FALSE(dialog());
  // No new decision is published here. The end of the live state must by itself bring up the
  // prompt that was held back.
  setLive(false);
  ASSERT_TRUE(dialog());
  // After a live phase, blocking is turned into required with 0 days, which gives a dialog that
  // can be closed and the "next time you open it" text.
  EXPECT_EQ(presenter->showing(), (UpdatePrompt{UpdatePromptKind::required, "1.0.6", 0}));
  EXPECT_EQ(dialog()->params().message,
            "This version of Tivro stops working the next time you open it. Download 1.0.6 to keep using it.");
  EXPECT_EQ(button("update-dialog-dismiss")->label(), "Later");
  clickScrim();  // dismissible
  EXPECT_FALSE(dialog());
}

TEST_F(UpdatePrompts, FinalWarningAfterTheRequiredPromptOfTheStart) {
  // The later warning is for this same version 1.0.6, so having shown the ordinary required prompt
  // must not count as having shown the final one.
  decide({UpdatePromptKind::required, "1.0.6", 1});
  ASSERT_TRUE(dialog());
  click("update-dialog-dismiss");  // Later
  EXPECT_FALSE(dialog());
  setLive(true);
  decide({UpdatePromptKind::blocking, "1.0.6", 0});  // the grace ran out during the show
  setLive(false);
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->params().message,
            "This version of Tivro stops working the next time you open it. Download 1.0.6 to keep using it.");
  clickScrim();
  // A second round of live on and off makes the presenter look again at the blocking decision it
  // still holds.
  setLive(true);
  setLive(false);
  EXPECT_FALSE(dialog());  // once per run
}

TEST_F(UpdatePrompts, LiveSeenOnlyBetweenDecisionsStillPreventsTheLock) {
  // The flag is back to false before any decision arrives, so the presenter has to notice and
  // remember the live phase on its own.
  setLive(true);
  setLive(false);
  decide({UpdatePromptKind::blocking, "1.0.6", 0});
  ASSERT_TRUE(dialog());
  EXPECT_EQ(presenter->showing()->kind, UpdatePromptKind::required);
}

}  // namespace
}  // namespace tivro
