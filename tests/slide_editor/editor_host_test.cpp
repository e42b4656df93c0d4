// The slide editor host on a real database: undo history, autosave, the draft flag, every way
// out storing the edit once, failures that leave the editor usable, and writes to other slides.
#include "editor_host_fixture.h"

#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "features/slides/ui/editor/slide_editor_history.h"
#include "features/slides/ui/editor/za4_slide_editor.h"
#include "support/audience_on_screen.h"
#include "ui/za4/za4_empty_state.h"

#include <QKeyEvent>

using namespace tivro;
using namespace tivro::test;
using namespace std::chrono_literals;

namespace {

// Used both as the condition a failed close waits for and as the expected text, so it has to match
// the host's wording exactly.
const QString kFlushFailed = QStringLiteral("Could not save changes. The editor will stay open so you can retry.");

// List order is paint order: the last id given lies on top. In {"a", "b", "c"} that is c, which is
// what the topmost rule below relies on.
Slide withElements(QStringList ids) {
  Slide s;
  for (const QString& id : ids) {
    TextSlideElement t;
    t.id = id;
    s.elements.push_back(t);
  }
  return s;
}

}  // namespace

// The kept ids stay in the order of the selection, not of the slide: {c, x, a} becomes {c, a}
// although a is painted first.
TEST(EditorSelection, ReconcileKeepsExistingIdsAndPicksTheTopmostPrimary) {
  const Slide slide = withElements({"a", "b", "c"});
  // The primary a survives although c lies above it. The topmost rule applies only once the
  // primary itself is gone.
  EXPECT_EQ(reconcileSelection(slide, {{"c", "x", "a"}, QStringLiteral("a")}),
            (SlideEditorSelection{{"c", "a"}, QStringLiteral("a")}));
  // the primary went: the topmost kept element in paint order takes over
  EXPECT_EQ(reconcileSelection(slide, {{"a", "c", "x"}, QStringLiteral("x")}),
            (SlideEditorSelection{{"a", "c"}, QStringLiteral("c")}));
  // With no id left there is nothing to promote, so the result equals a default selection with no
  // primary.
  EXPECT_EQ(reconcileSelection(slide, {{"x"}, QStringLiteral("x")}), (SlideEditorSelection{}));
}

// Steps are told apart by the time since the previous change, so the test moves the rig's clock by
// hand between edits.
TEST(EditorHost, UndoStepsCoalesceUnderFourHundredMsAndCapAtOneHundred) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  const auto& h = rig.screen->history();
  rig.type("A");
  rig.time->advance(300ms);
  rig.type("AB");
  // The 300 ms gap is under the limit, so "AB" joins the step that "A" opened. The 500 ms gap that
  // follows opens a second step for "ABC".
  EXPECT_EQ(h.undoCount(), 1);
  rig.time->advance(500ms);
  rig.type("ABC");
  EXPECT_EQ(h.undoCount(), 2);

  // Going back one step gives "AB". The text "A" can't be reached any more, because it was merged
  // into the first step.
  rig.screen->undo();
  EXPECT_EQ(rig.shownText(), QStringLiteral("AB"));
  EXPECT_EQ(h.redoCount(), 1);
  rig.screen->redo();
  EXPECT_EQ(rig.shownText(), QStringLiteral("ABC"));
  rig.screen->undo();
  rig.screen->undo();
  EXPECT_EQ(rig.shownText(), QStringLiteral("One"));
  // An action that can't run has an empty callback. Both steps are undone here, so undo is empty
  // while redo is set.
  EXPECT_FALSE(rig.screen->actions().onUndo);
  EXPECT_TRUE(rig.screen->actions().onRedo);

  // right after an undo a change is a new step, and any change drops the redo steps
  rig.time->advance(100ms);
  // The two undos left 0 undo and 2 redo steps; this edit turns that into 1 and 0.
  rig.type("Z");
  EXPECT_EQ(h.undoCount(), 1);
  EXPECT_EQ(h.redoCount(), 0);
  rig.time->advance(100ms);
  rig.type("ZZ");  // coalesces, still empties redo
  EXPECT_EQ(h.undoCount(), 1);

  // A gap of 450 ms is over the limit, so every turn is a step of its own. With the one already
  // there that would make 121, and the cap has to drop the surplus.
  for (int i = 0; i < 120; ++i) {
    rig.time->advance(450ms);
    rig.type(QString::number(i));
  }
  EXPECT_EQ(h.undoCount(), SlideEditorHistory::kMaxSteps);
}

TEST(EditorHost, AutosaveWritesOnlyTheNewestVersionAfterTheDelay) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  EXPECT_FALSE(rig.hasDraft());
  rig.type("Draft");
  EXPECT_TRUE(rig.hasDraft());
  EXPECT_TRUE(rig.screen->state().isDirty);
  // The delay restarts with each edit. By the check for 0 updates, "Draft" is 999 ms old, well
  // past 700 ms, but "Final" is only 699 ms old. One more millisecond lets the write go.
  rig.advance(300ms);
  rig.type("Final");
  rig.advance(699ms);
  EXPECT_EQ(rig.probe->updates, 0);
  rig.advance(1ms);
  rig.settle();
  // One update for two edits: the text typed first never reaches the database on its own.
  EXPECT_EQ(rig.probe->updates, 1);
  EXPECT_EQ(rig.storedText("s1"), QStringLiteral("Final"));
  EXPECT_FALSE(rig.hasDraft());
  EXPECT_FALSE(rig.screen->state().isDirty);
  EXPECT_FALSE(rig.screen->state().isSaving);
}

TEST(EditorHost, FailedWritesAreRetriedAndTheNewestVersionWins) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  // Two failures cover both kinds of retry: the first is followed by a newer edit, the second by
  // nothing but time.
  rig.probe->failNextUpdates = 2;
  rig.type("First");
  rig.advance(700ms);
  EXPECT_EQ(rig.probe->failedUpdates, 1);
  EXPECT_EQ(rig.screen->message(), QStringLiteral("Autosave failed. Your latest edits are still open in the editor."));
  EXPECT_TRUE(rig.screen->state().isDirty);
  // The draft flag has to outlast a failed write, since the database still holds the old text.
  EXPECT_TRUE(rig.hasDraft());
  rig.time->advance(300ms);
  rig.type("Second");
  rig.advance(700ms);
  EXPECT_EQ(rig.probe->failedUpdates, 2);
  // Nothing is typed after the second failure, so the write that lands here comes from a retry the
  // host schedules itself.
  rig.advance(700ms);
  EXPECT_EQ(rig.probe->updates, 1);
  EXPECT_EQ(rig.storedText("s1"), QStringLiteral("Second"));
  EXPECT_FALSE(rig.hasDraft());
  rig.advance(700ms);
  EXPECT_EQ(rig.probe->updates, 1);  // nothing left to retry
}

// Every way out of the editor stores what was typed exactly once.
TEST(EditorHost, EachWayOutStoresTheEditOnce) {
  enum class Way { done, switchSlide, viewGoes, windowCloses, slideDeleted };
  for (Way way : {Way::done, Way::switchSlide, Way::viewGoes, Way::windowCloses, Way::slideDeleted}) {
    // The trace prints the position in the enum, so 3 in a failure message means windowCloses.
    SCOPED_TRACE(static_cast<int>(way));
    HostRig rig;
    ASSERT_TRUE(rig.hasSlide());
  ASSERT_TRUE(rig.hasSlide());
    rig.type("Typed");
    // 200 ms is well inside the 700 ms autosave delay, so nothing is stored yet and the way out
    // itself has to write.
    rig.advance(200ms);
    switch (way) {
      case Way::done:
        rig.finish(rig.screen->close(), [&] { return rig.doneCalls > 0; });
        EXPECT_EQ(rig.doneCalls, 1);
        EXPECT_EQ(rig.updatesAtDone, 1);  // written before the done callback
        break;
      case Way::switchSlide:
        rig.finish(rig.screen->switchSlide(QStringLiteral("s2")),
                   [&] { return rig.hasSlide() && rig.screen->state().slide->id == QStringLiteral("s2"); });
        EXPECT_EQ(rig.shownText(), QStringLiteral("Two"));
        // Undo steps belong to one slide. If they were carried over, an undo on s2 could bring
        // back the content of s1.
        EXPECT_FALSE(rig.screen->history().canUndo());
        break;
      case Way::viewGoes:
        // The widget goes while its edit is unsaved. The write outlives it and counts as running
        // until it ends, which is what the pump waits for.
        delete rig.screen;
        rig.screen = nullptr;
        EXPECT_TRUE(rig.hasDraft());  // until the write ends
        rig.pumpUntil([&] { return rig.writes()->running() == 0; });
        break;
      case Way::windowCloses:
        // The screen is still open here, so the drain has to make it hand over its pending edit
        // and not just wait for writes already running.
        rig.finish(rig.writes()->drain(), [&] { return rig.probe->updates > 0; });
        break;
      case Way::slideDeleted:
        // The row goes first, then the editor with its unsaved text. The late write must not bring
        // the slide back, and the draft flag must clear although there is nothing left to store.
        await(rig.repo().deleteSlide(QStringLiteral("deck"), QStringLiteral("s1")));
        delete rig.screen;
        rig.screen = nullptr;
        rig.pumpUntil([&] { return rig.writes()->running() == 0; });
        EXPECT_FALSE(await(rig.repo().getSlide(QStringLiteral("s1"))));
        EXPECT_FALSE(rig.hasDraft());
        // Skips the checks after the switch, which read s1 from the database and expect one
        // update.
        continue;
    }
    // Far longer than the autosave delay, so a timer left over from the edit would show up as a
    // second update.
    rig.advance(2000ms);
    EXPECT_EQ(rig.storedText("s1"), QStringLiteral("Typed"));
    EXPECT_EQ(rig.probe->updates, 1);
    EXPECT_FALSE(rig.hasDraft());
  }
}

// Done from the keyboard: Control or Meta with Return or Enter; with Shift or Alt added it is not Done.
TEST(EditorHost, ModReturnIsDone) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    bool done;
  };
  // Qt adds KeypadModifier to Enter on the number pad, so that bit must not count as an extra
  // modifier. Comparing the modifiers with Control alone would miss the second case.
  const Case cases[] = {{Qt::Key_Return, Qt::ControlModifier, true},
                        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true},
                        {Qt::Key_Return, Qt::MetaModifier, true},
                        {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false},
                        {Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier, false},
                        {Qt::Key_Return, Qt::NoModifier, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.mods.toInt());
    HostRig rig;
    ASSERT_TRUE(rig.hasSlide());
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
    QCoreApplication::sendEvent(rig.screen, &press);
    // Closing goes on after the key event returns, hence the pump. In the cases that are not Done
    // it gives a wrong close the chance to show before the count is checked.
    rig.pumpUntil([&] { return rig.doneCalls > 0; });
    EXPECT_EQ(rig.doneCalls, c.done ? 1 : 0);
  }
}

TEST(EditorHost, AnEditDuringARunningWriteIsWrittenByTheFlush) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  // Holds the first write open long enough for the second edit to arrive while it runs.
  rig.probe->updateDelay = 50ms;
  rig.type("First");
  rig.time->advance(700ms);  // the write starts and waits
  // When the write of "First" ends, the editor must not count as clean, or this text would be lost
  // on close. The flush has to write once more.
  rig.type("Second");
  rig.finish(rig.screen->close(), [&] { return rig.doneCalls > 0; });
  EXPECT_EQ(rig.doneCalls, 1);
  EXPECT_EQ(rig.storedText("s1"), QStringLiteral("Second"));
  // The screen outlives a successful close here, so the closing state has to be reset then too,
  // not just after a failure.
  EXPECT_FALSE(rig.screen->state().isClosing);
}

TEST(EditorHost, FailuresKeepTheEditorOpenAndUsable) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  rig.probe->failCreate = true;
  const auto messaged = [&] { return !rig.screen->message().isEmpty(); };
  rig.finish(rig.screen->createSlide(), messaged);
  EXPECT_EQ(rig.screen->message(), QStringLiteral("Deck deck belongs to another library."));
  EXPECT_EQ(rig.screen->shownSlideId(), QStringLiteral("s1"));

  rig.probe->failDuplicate = true;
  rig.finish(rig.screen->duplicateCurrentSlide(),
             [&] { return rig.screen->message() == QStringLiteral("Slide not found for duplicate operation."); });
  EXPECT_EQ(rig.screen->message(), QStringLiteral("Slide not found for duplicate operation."));

  // A failing write stops the close; the edit stays and goes out on the retry.
  rig.probe->failNextUpdates = 1;
  rig.type("Kept");
  rig.finish(rig.screen->close(), [&] { return rig.screen->message() == kFlushFailed; });
  EXPECT_EQ(rig.doneCalls, 0);
  EXPECT_EQ(rig.screen->message(), kFlushFailed);
  EXPECT_FALSE(rig.screen->state().isClosing);
  EXPECT_EQ(rig.shownText(), QStringLiteral("Kept"));

  // A failing done callback leaves Done working.
  rig.failDone = true;
  // The callback is counted even when it fails. The edit is stored by then, because the write
  // comes before the callback.
  rig.finish(rig.screen->close(), [&] { return rig.doneCalls == 1; });
  EXPECT_EQ(rig.storedText("s1"), QStringLiteral("Kept"));
  EXPECT_FALSE(rig.screen->state().isClosing);
  EXPECT_EQ(rig.screen->message(), QStringLiteral("The show could not be opened."));
  rig.failDone = false;
  // Nothing is unsaved by now, yet Done has to run its callback again, which brings the count to
  // 2.
  rig.finish(rig.screen->close(), [&] { return rig.doneCalls == 2; });
  EXPECT_EQ(rig.doneCalls, 2);
}

TEST(EditorHost, OtherSlideWritesSkipTheWorkingSlideAndPassAFailingOne) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  rig.probe->failingSlides = {QStringLiteral("s2")};
  const auto rename = [](const Slide& s) { return s.copyWith({.name = QStringLiteral("Renamed")}); };
  // One id for each outcome: s1 is open in the editor and is skipped, s2 fails, s3 comes after the
  // failure and must still be renamed, and "gone" is not in the deck.
  rig.finish(rig.screen->saveOtherSlides({"s1", "s2", "s3", "gone"}, rename),
             [&] { return !rig.screen->message().isEmpty(); });
  EXPECT_EQ(rig.stored("s3").name, QStringLiteral("Renamed"));
  EXPECT_EQ(rig.stored("s2").name, QStringLiteral("Item 2"));
  EXPECT_EQ(rig.stored("s1").name, QStringLiteral("Item 1"));
  EXPECT_EQ(rig.screen->message(), QStringLiteral("Some slides couldn't be changed. Try again."));
  // Writes to other slides make no undo step, as the history covers just the slide being edited.
  EXPECT_FALSE(rig.screen->history().canUndo());
}

TEST(EditorHost, DoneSendsAChangedLiveSlideAgainOnce) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  test::putAudienceOnScreen(*rig.container);
  auto& runtime = rig.container->read(presentationRuntimeProvider.controller());
  rig.container->read(serviceWorkflowProvider.controller())
      .openPresentation(std::nullopt, std::nullopt,
                        PresentationRef{.id = QStringLiteral("deck"), .deckId = QStringLiteral("deck"),
                                        .kind = PresentationKind::presentation});
  PresentationFrame frame;
  frame.slideId = QStringLiteral("s1");
  frame.deckId = QStringLiteral("deck");
  frame.slide = shareSlide(textSlide("s1", 0, "One"));
  // Marks the frame the test put up itself. A different token after the close proves that the
  // frame was sent again, not merely altered in place.
  frame.activationToken = QStringLiteral("first");
  runtime.setLiveFrame(frame, QStringLiteral("s1"));
  drainEvents();
  ASSERT_TRUE(rig.screen->frame()->inputs().liveSlide);
  EXPECT_TRUE(rig.screen->frame()->isLive());

  rig.type("Changed live");
  rig.finish(rig.screen->close(), [&] { return rig.doneCalls > 0; });
  rig.settle();
  const std::optional<PresentationFrame> live = rig.container->read(presentationRuntimeProvider).liveContent;
  ASSERT_TRUE(live);
  EXPECT_NE(live->activationToken, QStringLiteral("first"));
  ASSERT_TRUE(live->slide);
  EXPECT_EQ(HostRig::textOf(*live->slide), QStringLiteral("Changed live"));
}

TEST(EditorHost, LiveSlidesOfOtherDecksAndUnreadableFramesAreNotShown) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  test::putAudienceOnScreen(*rig.container);
  auto& runtime = rig.container->read(presentationRuntimeProvider.controller());
  PresentationFrame frame;
  frame.slideId = QStringLiteral("x");
  frame.deckId = QStringLiteral("other");
  frame.slide = shareSlide(textSlide("x", 0, "X"));
  runtime.setLiveFrame(frame, QStringLiteral("x"));
  drainEvents();
  // The frame belongs to deck "other", so it must not count as a live slide of the deck being
  // edited.
  EXPECT_FALSE(rig.screen->frame()->inputs().liveSlide);
  // The Program card shows what the audience sees, from whichever presentation.
  ASSERT_TRUE(rig.screen->frame()->inputs().programSlide);
  EXPECT_EQ(rig.screen->frame()->inputs().programSlide->id, QStringLiteral("x"));
  EXPECT_FALSE(rig.screen->frame()->program()->showsStandby());
  frame.deckId = QStringLiteral("deck");
  frame.slideId = QStringLiteral("s2");
  frame.slide = shareSlide(textSlide("s2", 1, "Two"));
  runtime.setLiveFrame(frame, QStringLiteral("s2"));
  drainEvents();
  ASSERT_TRUE(rig.screen->frame()->inputs().liveSlide);  // another slide of this deck
  // A live slide of this deck is reported whichever one it is, but the editor is live only when it
  // is the slide being edited: here s2 is live while s1 is open.
  EXPECT_FALSE(rig.screen->frame()->isLive());
  // Ids without a slide stand for a frame that can't be read. Both slides must then go, though the
  // ids still name s2.
  frame.slide = nullptr;
  runtime.setLiveFrame(frame, QStringLiteral("s2"));
  drainEvents();
  EXPECT_FALSE(rig.screen->frame()->inputs().liveSlide);
  EXPECT_FALSE(rig.screen->frame()->inputs().programSlide);
  EXPECT_TRUE(rig.screen->frame()->program()->showsStandby());
}

TEST(EditorHost, OpensOnTheFirstElementOrShowsTheMissingSlide) {
  HostRig rig;
  ASSERT_TRUE(rig.hasSlide());
  EXPECT_EQ(rig.screen->state().selectedIds, QStringList{"s1_text"});
  EXPECT_EQ(rig.screen->state().primaryId, QStringLiteral("s1_text"));
  // switching to the slide shown does nothing
  rig.finish(rig.screen->switchSlide(QStringLiteral("s1")), [] { return true; });
  EXPECT_EQ(rig.probe->updates, 0);

  delete rig.screen;
  rig.open(QStringLiteral("nope"));
  ASSERT_TRUE(rig.screen->missingState());
  // isVisibleTo() asks whether the widget would show along with the screen, so the answer doesn't
  // depend on the window being shown.
  EXPECT_TRUE(rig.screen->missingState()->isVisibleTo(rig.screen));
  EXPECT_EQ(rig.screen->missingState()->title(), QStringLiteral("Couldn\u2019t open this slide"));
  // Done has to work with no slide loaded as well, or the user could not leave this state.
  rig.finish(rig.screen->close(), [&] { return rig.doneCalls > 0; });
  EXPECT_EQ(rig.doneCalls, 1);
}

TEST(EditorHost, TemplateDecksOfferNoNewSlides) {
  // std::pair decays the literals to const char*, so the three entries share one type in spite of
  // their different lengths.
  for (const auto& [deck, expected] : {std::pair{"slide_template_a", true}, std::pair{"scripture_template_kjv", true},
                                       std::pair{"deck", false}}) {
    HostRig rig(QStringLiteral("s1"), QString::fromLatin1(deck));
    ASSERT_TRUE(rig.hasSlide()) << deck;
    EXPECT_EQ(rig.screen->actions().isTemplateDeck, expected) << deck;
  }
}
