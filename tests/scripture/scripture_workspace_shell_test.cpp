// The scripture workspace bound to the state, on the KJV: typing and its pause, Enter, the field
// following the lookup, the slide plan, showing a slide and saving the passage.
#include "features/commands/commands_providers.h"
#include "features/content/models/content_ids.h"
#include "features/content/state/content_providers.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/scripture/actions/scripture_action_controller.h"
#include "features/scripture/actions/scripture_commands.h"
#include "features/scripture/state/scripture_lookup_providers.h"
#include "features/scripture/ui/tivro_scripture_sidebar.h"
#include "features/scripture/ui/tivro_scripture_workspace_shell.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "platform/async/fake_time.h"
#include "scripture_fixture.h"
#include "shared/services/focus/workspace_search.h"
#include "state/app_layout/app_layout_controller.h"
#include "state/settings/app_settings_store.h"
#include "support/test_support.h"
#include "ui/za4/motion/za4_clock.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_rows.h"
#include "ui/za4/za4_text_editor.h"
#include "ui/za4/za4_tiles.h"

#include <QApplication>
#include <QTest>

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds the real shell over the KJV database, with settings in memory and time under the test's
// control. Tests type or click in the widgets and then read either the view or the lookup state
// from the same container. Fake time moves by advance() alone, while database results and queued
// calls need settle() or waitUntil().
class ScriptureShell : public Kjv {
 protected:
  void SetUp() override {
    // Counts across the tests of one run, so each gets its own workspace id: "shell-1", "shell-2"
    // and so on. The saving test filters its query by this id.
    static int next = 0;
    workspace = u"shell-%1"_s.arg(++next);
    std::vector<Override> overrides = fakeTimeOverrides(time);
    overrides.push_back(appDatabaseProvider.overrideWithValue(db_));
    overrides.push_back(appSettingsStoreProvider.overrideWithValue(store));
    overrides.push_back(currentWorkspaceScopeProvider.overrideWithValue(CurrentWorkspaceScope{workspace, {}, true}));
    // Scripture's own commands, as it registers them.
    overrides.push_back(commandContributionsProvider.overrideWithValue(
        std::make_shared<const CommandContributions>(CommandContributions{.builtInParts = {std::make_shared<ScriptureCommandsModule>()}})));
    // The overrides are moved in here, so they all have to be gathered before this line.
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    container->read(appLayoutProvider.controller()).selectActivity(ActivityId::scripture);
    // Chosen up front so that a typed reference can be resolved without a test first picking a
    // translation.
    lookup().setVersion(u"KJV"_s);
    window = std::make_unique<QWidget>();
    za4ApplyTheme(window.get(), buildZa4ThemeData(Za4Appearance::light));
    Za4AnimationClock::attach(window.get(), new Za4ManualClock(window.get()));
    window->resize(1300, 800);
    // The window is the parent and owns the shell; the member pointer is just for access.
    shell = new TivroScriptureWorkspaceShell(*container, window.get());
    shell->setGeometry(0, 0, 1300, 800);
    window->show();
    settle();
  }
  void TearDown() override {
    // The shell was given a reference to the container, so the window and its children go first.
    window.reset();
    container.reset();
  }
  void settle() {
    // Handling one event may queue another, as when a result updates the state and the state then
    // updates the view. Several rounds let such chains finish; slower work is awaited with
    // waitUntil() around this.
    for (int i = 0; i < 6; ++i) drainEvents();
  }
  ScriptureLookupController& lookup() { return container->read(scriptureLookupProvider.controller()); }
  ScriptureLookupState state() { return container->read(scriptureLookupProvider); }
  Za4ScriptureWorkspace* view() { return shell->workspace(); }
  Za4TextEditor* field() { return view()->referenceEditor(); }
  // Waits for the lookup, the slide plan and their build.
  void waitForCards(int count) {
    // Settles inside the condition, so each look at the cards follows a fresh round of events. The
    // count must match exactly; having some cards is not enough.
    ASSERT_TRUE(waitUntil([&] {
      settle();
      return view()->params().cards.size() == count;
    })) << view()->params().cards.size();
  }

  QString workspace;
  std::shared_ptr<FakeClock> time = std::make_shared<FakeClock>();
  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<ProviderContainer> container;
  // Declared after the container, so that destruction in reverse order also removes the window
  // first.
  std::unique_ptr<QWidget> window;
  // Not owned. A test that deletes the shell itself also has to clear this pointer.
  TivroScriptureWorkspaceShell* shell = nullptr;
};

// Each key restarts a pause of 120 ms. Seven keys 100 ms apart therefore pass 700 ms without an
// update, and 20 ms more complete the pause after the last one, sending the whole text once.
TEST_F(ScriptureShell, TypingWaitsForAPauseAndEnterGoesAtOnce) {
  QStringList updates;
  // Listening to the reference alone keeps other changes of the lookup state out of the list.
  auto watch = container->listen(scriptureLookupProvider.select(&ScriptureLookupState::referenceInput),
                                 [&](const QString& input) { updates << input; });
  for (QChar c : u"jn 3 16"_s) {
    QTest::keyClick(field(), c.toLatin1());
    time->advance(100ms);
  }
  EXPECT_TRUE(updates.isEmpty());
  EXPECT_TRUE(shell->typingPending());
  time->advance(20ms);
  EXPECT_EQ(updates, QStringList{u"jn 3 16"_s});
  EXPECT_FALSE(shell->typingPending());

  // Enter 50 ms after the last key: one update, at once, and none when the pause would end.
  updates.clear();
  QTest::keyClick(field(), '-');
  QTest::keyClick(field(), '1');
  QTest::keyClick(field(), '8');
  time->advance(50ms);
  QTest::keyClick(field(), Qt::Key_Return);
  EXPECT_EQ(updates.size(), 1);
  // Now 250 ms after the last key, well past the 120 ms pause, so a timer left running by Enter
  // would have shown up as a second update.
  time->advance(200ms);
  EXPECT_EQ(updates.size(), 1);
}

TEST_F(ScriptureShell, TheFieldFollowsTheLookupUnlessTypingIsPending) {
  QTest::keyClicks(field(), u"ps"_s);
  lookup().updateReferenceInput(u"Genesis 1"_s);
  settle();
  EXPECT_EQ(field()->text(), u"ps"_s);  // the typing wins while it waits
  // Ends the pause, which hands the typed text to the lookup. With nothing pending any more, the
  // next change from outside may reach the field.
  time->advance(120ms);
  settle();
  lookup().updateReferenceInput(u"Romans 8"_s);
  // Compared with the state instead of a literal, because the lookup may rewrite the reference it
  // is given; the checks below ask just for its start and for the cursor at its end.
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return field()->text() == state().referenceInput;
  }));
  EXPECT_EQ(field()->cursorPosition(), int(field()->text().size()));
  EXPECT_TRUE(field()->text().startsWith(u"Romans 8"_s));
}

TEST_F(ScriptureShell, ShorthandTurnsIntoTheReferenceAndClearingLeavesTheFieldEmpty) {
  QTest::keyClicks(field(), u"jn 3 16"_s);
  QTest::keyClick(field(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return field()->text() == u"John 3:16"_s;
  })) << field()->text().toStdString() << " / " << state().referenceInput.toStdString();
  // The length of "John 3:16": the cursor moves to the end when the shorthand is replaced.
  EXPECT_EQ(field()->cursorPosition(), 9);
  waitForCards(2);  // the verse takes two slides on the classic template

  QTest::mouseClick(view()->clearButton(), Qt::LeftButton);
  settle();
  // Runs past any typing pause, so a late update that brought the old text back would be caught by
  // the checks below.
  time->advance(500ms);
  settle();
  EXPECT_EQ(field()->text(), QString());
  EXPECT_EQ(state().referenceInput, QString());
  EXPECT_EQ(view()->params().status.kind, Za4ScriptureStatusKind::idle);
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return view()->bodyName() == u"empty"_s;
  }));
  EXPECT_EQ(view()->emptyTitle(), u"Look up a passage"_s);
}

TEST_F(ScriptureShell, AClickStagesThePassageAndPreviewsTheSlide) {
  QTest::keyClicks(field(), u"jn 3 16-18"_s);
  QTest::keyClick(field(), Qt::Key_Return);
  waitForCards(5);  // verses 16 and 18 take two slides each
  // Taken once the cards are there, so the comparison at the end covers just what the click
  // causes.
  const int planBuilds = shell->slidePlanBuilds();
  // A copy, since the view's cards may be replaced during the waits below. Index 2 is verse 17,
  // because verse 16 takes cards 0 and 1.
  const TivroWorkspaceCardData card = view()->params().cards[2];
  EXPECT_EQ(card.title, u"John 3:17"_s);
  ASSERT_EQ(view()->tiles().size(), 5);
  // The card's key doubles as the slide id: it finds the tile here and is compared with the
  // previewed slide next.
  QTest::mouseClick(view()->tileForKey(card.key), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return container->read(presentationRuntimeProvider).previewSlideId == card.key;
  }));
  const std::optional<SlideDeck> staged = await(container->read(slidesRepositoryProvider)->getDeck(kTransientScriptureDeckId));
  ASSERT_TRUE(staged);
  // The whole passage is staged, not just the slide clicked.
  EXPECT_EQ(staged->slides.size(), 5);
  // A click reaches the preview and goes no further; nothing is live.
  EXPECT_FALSE(container->read(presentationRuntimeProvider).liveSlideId);
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return view()->tileForKey(card.key)->tally() == Za4Tally::preview;
  }));
  // The marks moved; the slides were not drawn again.
  EXPECT_EQ(shell->slidePlanBuilds(), planBuilds);
  // Staging a passage leaves the user in the scripture workspace.
  EXPECT_EQ(container->read(appLayoutProvider).selectedActivity, ActivityId::scripture);
}

TEST_F(ScriptureShell, SavingThePassageCreatesThePresentationAndTheFooterSaysSo) {
  QTest::keyClicks(field(), u"ps 23 1-3"_s);
  QTest::keyClick(field(), Qt::Key_Return);
  waitForCards(3);
  // An empty callback means saving is not on offer, and calling it would not work, so the test
  // stops here in that case.
  ASSERT_TRUE(view()->params().onSavePassage);
  view()->params().onSavePassage();
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return view()->footerText() == u"Scripture presentation created."_s;
  })) << view()->footerText().toStdString();
  EXPECT_FALSE(view()->footerIsError());
  // Reads the database directly, limited to this test's workspace, to show that a presentation was
  // stored and not merely announced in the footer.
  const SqlResult rows =
      await(db_->select(u"SELECT title FROM presentations WHERE workspace_id = ?"_s, {workspace}));
  ASSERT_EQ(rows.rowCount(), 1);
  EXPECT_TRUE(rows.value(0, 0).text().contains(u"Psalm"_s)) << rows.value(0, 0).text().toStdString();
  // Typing again clears the message.
  QTest::keyClick(field(), ' ');
  settle();
  EXPECT_NE(view()->footerText(), u"Scripture presentation created."_s);
}

TEST_F(ScriptureShell, FocusSearchSelectsTheWholeFieldAndAGoneShellLetsGo) {
  field()->setText(u"John 3"_s);
  window->activateWindow();
  auto& search = container->read(workspaceSearchControllerProvider.controller());
  // Registration may come some events after the shell is shown, so it is awaited before the search
  // is focused.
  ASSERT_TRUE(waitUntil([&] { return search.isRegistered(ActivityId::scripture); }));
  EXPECT_TRUE(container->read(workspaceSearchControllerProvider.controller()).focusSearch(ActivityId::scripture));
  EXPECT_EQ(field()->selectedText(), u"John 3"_s);
  // Deleting a child widget also removes it from its parent, so the window will not delete it
  // again in TearDown.
  delete shell;
  shell = nullptr;
  EXPECT_FALSE(container->read(workspaceSearchControllerProvider.controller()).isRegistered(ActivityId::scripture));
}

// The rail and the shell are separate widgets that share nothing but the container. A click in one
// shows in the other through the lookup state, and choosing a book leads on to its first chapter.
TEST_F(ScriptureShell, PickingABookInTheRailFillsTheField) {
  auto* rail = new TivroScriptureSidebar(*container, window.get());
  rail->setGeometry(0, 0, 260, 800);
  rail->show();
  // The book rows are there once the list has loaded, so the row is awaited before it is clicked.
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return rail->sidebar()->rowForKey(u"za4-book-Ruth"_s) != nullptr;
  }));
  QTest::mouseClick(rail->sidebar()->rowForKey(u"za4-book-Ruth"_s), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return field()->text().startsWith(u"Ruth 1"_s);
  })) << field()->text().toStdString();
  // Chapter rows depend on the book just picked, so the row is looked up by key again after the
  // rail has caught up.
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return rail->sidebar()->rowForKey(u"za4-chapter-4"_s) != nullptr;
  }));
  QTest::mouseClick(rail->sidebar()->rowForKey(u"za4-chapter-4"_s), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] {
    settle();
    return field()->text().startsWith(u"Ruth 4"_s);
  })) << field()->text().toStdString();
}

}  // namespace
