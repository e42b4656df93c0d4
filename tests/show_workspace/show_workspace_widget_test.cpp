/*
 * Builds the show workspace's widgets over a provider container with overridden data and checks
 * what they show and which callbacks and commands they run. In most of the tests a four-slide deck
 * is turned into cards by one provider, and a second one joins those cards with the cue positions
 * of the presentation runtime. A test changes provider state or sends mouse and key events, lets
 * the event loop run, then reads tiles, labels or the body's name. Tests about loading, missing
 * slides, stills or the host's view build a container of their own. A widget reads from its
 * container, so it has to be destroyed first.
 */
#include "support/live_input_states.h"
#include "features/backup/state/media_availability.h"
#include "features/backup/state/restore_state_provider.h"
#include "features/commands/commands_providers.h"
#include "features/commands/shortcuts_providers.h"
#include "features/show_workspace/ui/show_workspace_view.h"
#include "features/show_workspace/ui/za4_edit_rows.h"
#include "features/slides/state/slides_providers.h"
#include "shared/services/commands/command_model.h"
#include "support/shortcut_keys.h"
#include "support/test_support.h"
#include "ui/za4/za4_segmented.h"
#include "features/show_workspace/ui/za4_show_workspace.h"
#include "features/live_inputs/live_inputs.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "platform/async/fake_time.h"
#include "state/settings/app_settings_store.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "features/media/services/video_thumbnail_service.h"
#include "ui/za4/za4_tiles.h"
#include "ui/za4/za4_button.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "ui/za4/za4_pop_up_button.h"
#include "features/show_workspace/ui/za4_arrangement_picker.h"
#include "features/show_workspace/ui/show_workspace_card_menu.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include <gtest/gtest.h>

namespace tivro {
namespace {

using namespace std::chrono_literals;

// Ids count from 0 and names from 1, so the key "s1" belongs to the tile called "Slide 2". Each
// call builds an equal deck, which lets the card provider and the deck reader agree without
// sharing an object.
SlideDeck fourSlides() {
  SlideDeck deck;
  deck.id = "deck";
  for (int i = 0; i < 4; ++i) {
    deck.slides << Slide{.id = QStringLiteral("s%1").arg(i), .order = i, .name = QStringLiteral("Slide %1").arg(i + 1)};
  }
  // The deck's one media file. Tests expect its badge and its download state on s2 and take s1 as
  // the tile without any, and the backup test repeats this exact path to reach the tile.
  deck.slides[2].background.videoPath = "/m/clip.mp4";
  return deck;
}

// Answers any id with the same deck, so a lookup through the reader comes back filled whatever id
// is asked for.
class OneDeck : public DeckReader {
 public:
  QCoro::Task<std::optional<SlideDeck>> getDeck(QString) override { co_return fourSlides(); }
};

// Made once: a cue that moves keeps the same cards, as in the program.
inline const auto testDeckCards = Provider<TivroWorkspaceDeckCards>(
    [](Ref&) { return buildWorkspaceDeckCards(buildSongSlots(fourSlides().slides), "deck", {}); },
    {.name = "testDeckCards"});

// Watches the fixed cards and the presentation runtime. When a cue moves, this provider runs again
// and works out new positions, while testDeckCards watches nothing and hands back the cards it
// already made.
inline const auto testRuntimeCards = Provider<TivroWorkspaceViewData>(
    [](Ref& ref) {
      TivroWorkspaceViewData data;
      data.hasPresentation = true;
      data.headerTitle = "Sunday";
      const TivroWorkspaceDeckCards deck = ref.watch(testDeckCards);
      data.cards = deck.cards;
      data.cues = workspaceCuePositions(deck, ref.watch(presentationRuntimeProvider));
      return data;
    },
    {.name = "testRuntimeCards"});

// A QCoro task starts at once and this one awaits nothing, so its result is ready when the handler
// returns.
QCoro::Task<CommandExecutionResult> ranNow() { co_return CommandExecutionResult::executed(); }

// Owns a container and at most one workspace on top of it. SetUp makes the plain container; a test
// that needs further overrides calls build() again before open(), and whatever it took from the
// earlier container or workspace is then gone.
class ShowWorkspaceWidget : public ::testing::Test {
 protected:
  void SetUp() override { build({}); }
  // The overrides in `extra` go in ahead of the fixture's own. The clock is not made anew, so time
  // a test has already advanced stays advanced across a rebuild.
  void build(std::vector<Override> extra) {
    // The workspace goes before the container it was built on; the other way round it would be
    // left with a reference to a destroyed container.
    workspace_.reset();
    container_.reset();
    auto overrides = fakeTimeOverrides(time_);
    for (Override& o : extra) overrides.push_back(std::move(o));
    for (Override& o : test::liveInputStateOverrides()) overrides.push_back(std::move(o));
    overrides.push_back(appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()));
    overrides.push_back(deckReaderProvider.overrideWithValue(std::make_shared<OneDeck>()));
    overrides.push_back(tivroWorkspaceDataProvider.overrideWith([](Ref& ref) { return ref.watch(testRuntimeCards); }));
    container_ = std::make_unique<ProviderContainer>(overrides);
    // The open presentation names "deck", the same id the cards were built with, so actions that
    // look at the deck and actions that look at a card mean the same one.
    container_->read(test::openPresentationState.controller())
        .setState(OpenPresentation{.isOpen = true, .id = "p", .deckId = "deck", .title = "Sunday"});
  }
  void TearDown() override {
    workspace_.reset();
    container_.reset();
  }
  // Replaces an earlier workspace, which ends any reference returned before. The width of 1000
  // lies above the 600 pixels where the header wraps, and events are run so that pending show and
  // layout work is done before a test looks.
  Za4ShowWorkspace& open(ShowWorkspaceActions actions) {
    workspace_ = std::make_unique<Za4ShowWorkspace>(*container_, Za4ShowWorkspaceParams{}, std::move(actions));
    workspace_->resize(1000, 700);
    workspace_->show();
    QApplication::processEvents();
    return *workspace_;
  }
  // A click can start work that queues further work, so the event loop is run five times before
  // the test reads any state.
  void click(Za4ThumbnailTile* tile) {
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Returns a copy, so call it again after every step instead of keeping the result.
  PresentationRuntimeState runtime() { return container_->read(presentationRuntimeProvider); }

  // Shared with the container's time overrides and, in the edit row test, with the text session,
  // so one advance() moves them all.
  std::shared_ptr<FakeClock> time_ = std::make_shared<FakeClock>();
  std::unique_ptr<ProviderContainer> container_;
  // Declared after the container so that plain member destruction also removes the workspace
  // first.
  std::unique_ptr<Za4ShowWorkspace> workspace_;
};

// Uses the program's own transport actions, so a click really changes the presentation runtime.
// With live-on-select off the click on s1 sets the preview and leaves live empty; with it on, the
// click on s3 goes live.
TEST_F(ShowWorkspaceWidget, AClickStagesOrTakesLive) {
  Za4ShowWorkspace& w = open(serviceTransportWorkspaceActions(*container_));
  EXPECT_EQ(w.bodyName(), "grid");
  ASSERT_EQ(w.tiles().size(), 4);
  EXPECT_EQ(w.headerTitle()->text(), "Sunday");

  EXPECT_EQ(Za4ToolTip::textOf(w.tiles()[0]), "Click to preview. Double-click to edit.");
  click(w.tiles()[1]);
  EXPECT_EQ(runtime().previewSlideId, "s1");
  EXPECT_FALSE(runtime().liveSlideId);
  EXPECT_EQ(w.tileForKey("s1")->tally(), Za4Tally::preview);
  EXPECT_EQ(w.tileForKey("s1")->accessibleName(), "Slide 2, Slide 2, PREVIEW");

  // setEnabled is a task and is awaited, because the tooltip and the click that follow depend on
  // the mode being in force.
  test::await(container_->read(liveOnSelectProvider.controller()).setEnabled(true));
  EXPECT_EQ(Za4ToolTip::textOf(w.tiles()[3]), "Click to send live. Double-click to edit.");
  click(w.tiles()[3]);
  EXPECT_EQ(runtime().liveSlideId, "s3");
  EXPECT_EQ(w.tileForKey("s3")->tally(), Za4Tally::live);
  // The same tiles stay in place as the states move.
  EXPECT_EQ(w.tiles().size(), 4);
}

// Arrow keys go through the command registry and Space on a tile goes through selectSlot. Each
// route has its own log, so a key that took the wrong one would show up in the other list.
TEST_F(ShowWorkspaceWidget, KeysStepThroughTheSlideCommandsAndTilesShowBadges) {
  QStringList ran;
  auto registry = std::make_shared<ModuleRegistry>();
  for (const char* id : {"presentation.nextSlide", "presentation.previousSlide"}) {
    // `id` changes with the loop and is therefore copied into the handler; it points at a string
    // literal, which outlives the registry. A run whose source is not the keyboard gets a suffix,
    // so the comparison of the log below would fail.
    registry->add({.id = id, .handler = [&ran, id](ProviderContainer&, CommandInvocation invocation) {
                     ran << QString::fromLatin1(id) + (invocation.source == CommandSource::keyboard ? "" : " (not a key)");
                     return ranNow();
                   }});
  }
  std::vector<Override> commands;
  commands.push_back(moduleRegistryProvider.overrideWithValue(std::shared_ptr<const ModuleRegistry>(registry)));
  // Replaces the container made by SetUp, since overrides are handed over when a container is
  // created. It has to come before open().
  build(std::move(commands));
  QList<QString> selected;
  ShowWorkspaceActions actions;
  actions.selectSlot = [&](const SongSlot& slot) { selected << slot.key(); };
  Za4ShowWorkspace& w = open(actions);
  w.setFocus();
  QTest::keyClick(&w, Qt::Key_Right);
  QTest::keyClick(&w, Qt::Key_Down);
  QTest::keyClick(&w, Qt::Key_Left);
  // Right and Down both step forward and Left steps back, giving next, next, previous.
  EXPECT_EQ(ran, (QStringList{"presentation.nextSlide", "presentation.nextSlide", "presentation.previousSlide"}));
  // A focused tile takes Space as a click.
  w.tiles()[0]->setFocus();
  QTest::keyClick(w.tiles()[0], Qt::Key_Space);
  // The single entry also shows that the three arrow keys did not call selectSlot.
  EXPECT_EQ(selected, QList<QString>{"s0"});
  EXPECT_TRUE(w.tiles()[2]->accessibleName().contains("video"));
  EXPECT_FALSE(w.tiles()[1]->accessibleName().contains("video"));
}

// Two clicks in a row on one tile stand for the double click: both of them select, and the pair
// opens the slide once.
TEST_F(ShowWorkspaceWidget, DoubleClickSelectsAndOpensAndTheSecondaryPressAsksForTheMenu) {
  QList<QString> selected, opened, menus;
  ShowWorkspaceActions actions;
  actions.selectSlot = [&](const SongSlot& slot) { selected << slot.key(); };
  // Slide id and deck id are joined, so "s2@deck" checks both arguments in one comparison.
  actions.openSlide = [&](const Slide& slide, const QString& deckId) { opened << slide.id + "@" + deckId; };
  actions.cardMenu = [&](QWidget*, const TivroWorkspaceCardData& card, const QPoint&) { menus << card.key; };
  Za4ShowWorkspace& w = open(actions);
  Za4ThumbnailTile* tile = w.tiles()[2];
  QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  EXPECT_EQ(selected, (QList<QString>{"s2", "s2"}));
  EXPECT_EQ(opened, QList<QString>{"s2@deck"});
  // A press without a release is sent, so the menu has to be asked for on the press itself.
  QTest::mousePress(w.tiles()[1], Qt::RightButton, {}, w.tiles()[1]->rect().center());
  EXPECT_EQ(menus, QList<QString>{"s1"});
}

TEST(WorkspaceCardMenu, OffersResetOnlyForASlideThatLeftItsTemplate) {
  auto labels = [](bool leftTemplate) {
    QStringList out;
    for (const auto& entry : workspaceCardMenuEntries(leftTemplate)) {
      // An entry is a variant. One that holds no action, such as a separator, yields null here and
      // is written as "-", so the lists below check the order and the place of the separator too.
      const auto* action = std::get_if<TivroContextMenuAction<WorkspaceCardChoice>>(&entry);
      out << (action ? action->label : QStringLiteral("-"));
    }
    return out;
  };
  EXPECT_EQ(labels(false), (QStringList{"Edit", "Duplicate", "-", "Delete"}));
  EXPECT_EQ(labels(true), (QStringList{"Edit", "Duplicate", "Reset to template", "-", "Delete"}));
  // std::get throws if the last entry holds no action, so this line also requires the menu to end
  // with one.
  const auto last = std::get<TivroContextMenuAction<WorkspaceCardChoice>>(workspaceCardMenuEntries(false).back());
  EXPECT_EQ(last.tone, TivroContextMenuActionTone::danger);
  // Over a library that can't be changed only opening the slide can be chosen.
  QStringList offered;
  // Asked for a slide that left its template, so that the reset entry would be counted too if it
  // could be chosen.
  for (const auto& entry : workspaceCardMenuEntries(true, false))
    if (const auto* a = std::get_if<TivroContextMenuAction<WorkspaceCardChoice>>(&entry); a && a->enabled)
      offered << a->label;
  EXPECT_EQ(offered, QStringList{"Edit"});
}

// The widths 599 and 600 sit on the two sides of the limit, so a comparison that is off by one
// pixel fails one of them.
TEST_F(ShowWorkspaceWidget, HeaderPutsTheControlsUnderTheTitleBelow600Pixels) {
  Za4ShowWorkspace& w = open({});
  struct Case {
    int width;
    bool wrapped;
  };
  for (const Case c : {Case{599, true}, Case{600, false}, Case{1000, false}}) {
    SCOPED_TRACE(c.width);
    w.resize(c.width, 700);
    QApplication::processEvents();
    Za4ShowWorkspaceHeader* header = w.header();
    // The block around the title is measured, not the label, because a label's geometry is
    // relative to that block and could not be compared with the controls.
    const QRect title = header->title()->parentWidget()->geometry();
    const QRect controls = header->controls()->geometry();
    EXPECT_EQ(header->controlsWrapped(), c.wrapped);
    EXPECT_GE(header->height(), 52);
    if (c.wrapped) {
      EXPECT_GE(controls.top(), title.bottom());
    } else {
      EXPECT_GE(title.width(), 200);
      // At 600 pixels the controls may take up to 356 and at 1000 up to 756, while the title's
      // block keeps at least 200 in both cases.
      EXPECT_LE(controls.width(), c.width - 244);
      EXPECT_GT(controls.left(), title.right());
    }
    // Nothing of the controls is cut off.
    EXPECT_LE(controls.bottom(), header->height());
  }
}

// Follows the entry's arrangement id through three cases: "a2" names an arrangement and shows
// Reprise, an empty id shows Master order, and the unknown id "deleted" falls back to the song's
// default a1, shown as Short.
TEST_F(ShowWorkspaceWidget, ArrangementRowShowsOnlyForASongWithArrangements) {
  Za4ShowWorkspace& w = open({});
  EXPECT_TRUE(w.arrangementRow()->isHidden());

  Song song;
  song.sections = {SongSection{.id = "v", .name = "Verse", .slideIds = {"s0", "s1"}},
                   SongSection{.id = "c", .name = "Chorus", .slideIds = {"s2", "s3"}}};
  // An arrangement lists section ids in playing order and may repeat one: a2 plays the verse and
  // then the chorus twice.
  song.arrangements = {SongArrangement{.id = "a1", .name = "Short", .sectionIds = {"v"}},
                       SongArrangement{.id = "a2", .name = "Reprise", .sectionIds = {"v", "c", "c"}}};
  container_->read(test::openSongSourceState.controller()).setState(song);
  container_->read(test::entryArrangementIdState.controller()).setState(QString("a2"));
  QApplication::processEvents();
  EXPECT_FALSE(w.arrangementRow()->isHidden());
  EXPECT_EQ(w.arrangementRow()->height(), 36);
  // Goes from the row to the button on each call, so no pointer is held across a state change that
  // might rebuild the picker.
  const auto label = [&] { return w.arrangementRow()->picker()->button()->label(); };
  EXPECT_EQ(label(), "Arrangement: Reprise");

  // The song has no default arrangement at this point, so nothing but the empty id decides the
  // label.
  container_->read(test::entryArrangementIdState.controller()).setState(QString());
  QApplication::processEvents();
  EXPECT_EQ(label(), "Arrangement: Master order");

  // An id naming no arrangement plays the song's default, and the picker says so.
  song.defaultArrangementId = "a1";
  // Only the local song was changed, so it is set again to bring the new default to the widgets.
  container_->read(test::openSongSourceState.controller()).setState(song);
  container_->read(test::entryArrangementIdState.controller()).setState(QString("deleted"));
  QApplication::processEvents();
  EXPECT_EQ(label(), "Arrangement: Short");
}

// Counts the fade widgets by object name. A moved cue must leave the count at 0, and a change from
// grid to edit must give exactly one.
TEST_F(ShowWorkspaceWidget, BodyCrossFadesOnlyWhenItsKindChanges) {
  Za4ShowWorkspace& w = open(serviceTransportWorkspaceActions(*container_));
  auto fades = [&] { return w.findChildren<QWidget*>("za4-show-body-fade").size(); };
  ASSERT_EQ(w.bodyName(), "grid");
  click(w.tiles()[1]);  // the tiles change, the body does not
  EXPECT_EQ(fades(), 0);
  w.setViewMode(TivroWorkspaceViewMode::edit);
  EXPECT_EQ(w.bodyName(), "edit");
  EXPECT_EQ(fades(), 1);
  // Waits in real time and returns as soon as the count is 0; the 5 seconds are only the upper
  // limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fades() == 0; }, 5'000)) << "the old body's picture goes away";
}

// The data says a presentation is open but carries no cards, so the body stays "empty" in every
// case and just the kind and the deck id decide about the buttons.
TEST(ShowWorkspaceNoSlides, NewSlideAndPasteLyricsOnlyForAPresentationWithADeck) {
  ProviderContainer container({
      appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
      tivroWorkspaceDataProvider.overrideWithValue(TivroWorkspaceViewData{.hasPresentation = true}),
  });
  int pasted = 0;
  int added = 0;
  Za4ShowWorkspaceParams params;
  params.onPasteLyrics = [&] { ++pasted; };
  params.onNewSlide = [&] { ++added; };
  Za4ShowWorkspace w(container, std::move(params), {});
  w.resize(900, 600);
  w.show();
  // findChildren also returns hidden widgets, so the visibility check is what makes a withheld
  // button count as missing. The result is null when no button matches, and it is looked up anew
  // after each change.
  auto button = [&](const QString& label) -> Za4Button* {
    for (auto* b : w.findChildren<Za4Button*>())
      if (b->isVisible() && b->label() == label) return b;
    return nullptr;
  };
  struct Case {
    PresentationKind kind;
    QString deckId;
    bool offered;
  };
  // A deck id of two spaces counts as no deck, and the kind `none` offers nothing even with a deck
  // id. The last case has to be one that offers the buttons, because the clicks after the loop use
  // what it leaves on screen.
  for (const Case& c : {Case{PresentationKind::presentation, "deck", true}, Case{PresentationKind::none, "deck", false},
                       Case{PresentationKind::song, "  ", false}, Case{PresentationKind::song, "deck2", true}}) {
    SCOPED_TRACE(c.deckId.toStdString());
    container.read(serviceWorkflowProvider.controller())
        .openPresentation(std::nullopt, std::nullopt, PresentationRef{.id = "p", .deckId = c.deckId, .kind = c.kind});
    QApplication::processEvents();
    ASSERT_EQ(w.bodyName(), "empty");
    EXPECT_EQ(button("Paste lyrics") != nullptr, c.offered);
    EXPECT_EQ(button("Add slide") != nullptr, c.offered);
    EXPECT_EQ(button("New slide") != nullptr, c.offered) << "the header's button";
    if (Za4Button* header = button("New slide")) {
      // Shown later than the header was laid out: the header grows to hold it, never clips it.
      auto* bar = w.findChild<QWidget*>(QStringLiteral("za4-show-header"));
      // The button may sit several widgets deep, so its corner is mapped into the bar's
      // coordinates before the two rectangles are compared.
      const QRect placed(header->mapTo(bar, QPoint(0, 0)), header->size());
      EXPECT_TRUE(bar->rect().contains(placed)) << placed.y() << "+" << placed.height() << " in " << bar->height();
    }
  }
  Za4Button* paste = button("Paste lyrics");
  QTest::mouseClick(paste, Qt::LeftButton, {}, paste->rect().center());
  EXPECT_EQ(pasted, 1);
  Za4Button* add = button("Add slide");
  QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
  EXPECT_EQ(added, 1);
}

TEST(ShowWorkspaceNothingOpen, NewPresentationOnlyWhereAnItemCanBeCreated) {
  for (const bool canCreate : {true, false}) {
    SCOPED_TRACE(canCreate);
    ProviderContainer container({
        appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
        tivroWorkspaceDataProvider.overrideWithValue(TivroWorkspaceViewData{}),
        tivroCanCreateItemProvider.overrideWithValue(canCreate),
    });
    Za4ShowWorkspaceParams params;
    // Both callbacks are given in both rounds, so a missing button is due to the provider state
    // and not to a missing callback.
    params.onNewPresentation = [] {};
    params.onNewSlide = [] {};
    Za4ShowWorkspace w(container, std::move(params), {});
    w.resize(900, 600);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.bodyName(), "empty");
    QStringList labels;
    for (auto* b : w.findChildren<Za4Button*>())
      if (b->isVisible()) labels << b->label();
    EXPECT_EQ(labels.contains("New presentation"), canCreate);
    EXPECT_FALSE(labels.contains("New slide")) << "nothing is open to add a slide to";
  }
}

// The edit rows show where the cues are and follow them as they move, each row kept.
TEST(ShowWorkspaceEditRows, FollowTheCuesAsTheyMove) {
  auto time = std::make_shared<FakeClock>();
  auto overrides = fakeTimeOverrides(time);
  for (Override& o : test::liveInputStateOverrides()) overrides.push_back(std::move(o));
  overrides.push_back(appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()));
  // A null repository is enough here: the steps move cues and edit no text.
  overrides.push_back(slidesRepositoryProvider.overrideWithValue(std::shared_ptr<SlidesRepository>()));
  overrides.push_back(activeDeckIdProvider.overrideWithValue(std::optional<QString>(QStringLiteral("deck"))));
  // The deck comes through a stream, so the rows may not be there right after show(); that is why
  // the test waits for the "rows" state before it takes them.
  overrides.push_back(activeSlideDeckProvider.overrideWith(
      [](Ref&, StreamSink<std::optional<SlideDeck>> sink) { sink.add(fourSlides()); }));
  overrides.push_back(tivroWorkspaceDataProvider.overrideWith([](Ref& ref) { return ref.watch(testRuntimeCards); }));
  ProviderContainer container(overrides);
  Za4EditRows rows(container, {});
  rows.show();
  ASSERT_TRUE(test::waitUntil([&] { return rows.stateName() == u"rows"; }));
  // Keeps the row pointers, not their contents, for the comparison at the end.
  const QList<EditRow*> built = rows.rows();
  ASSERT_EQ(built.size(), 4);
  // Turns each row into one word. The marks are checked first, since a frame that doesn't show
  // them is "-" whatever its tally says; the standby tally is what the selected row carries.
  const auto marks = [&] {
    QStringList shown;
    for (EditRow* row : rows.rows()) {
      const Za4TallyFrame* frame = row->frame();
      if (!frame->marksShown()) shown << QStringLiteral("-");
      else if (frame->tally() == Za4Tally::standby) shown << QStringLiteral("selected");
      else shown << (frame->tally() == Za4Tally::live ? QStringLiteral("live") : QStringLiteral("preview"));
    }
    return shown;
  };
  PresentationRuntimeController& runtime = container.read(presentationRuntimeProvider.controller());
  // The steps build on one another. Staging s2 leaves the selection on s1, selecting s3 moves the
  // selection and leaves the preview on s2, and clearing the preview leaves s3 selected. Changing
  // the order changes the expected rows.
  const struct {
    std::function<void()> step;
    QStringList shown;
  } steps[] = {
      {[&] { runtime.selectSlide("s1"); }, {"-", "selected", "-", "-"}},
      {[&] { runtime.stagePreview({}, "s2", "s2"); }, {"-", "selected", "preview", "-"}},
      {[&] { runtime.selectSlide("s3"); }, {"-", "-", "preview", "selected"}},
      {[&] { runtime.clearPreview(); }, {"-", "-", "-", "selected"}},
  };
  for (const auto& s : steps) {
    s.step();
    QApplication::processEvents();
    EXPECT_EQ(marks(), s.shown);
  }
  // Compares pointers: the rows must be the same widgets in the same order, since a rebuilt row
  // would lose its focus and any text being typed.
  EXPECT_EQ(rows.rows(), built);
}

// Checks the delayed write of a text edit. The change is still unsaved after 100 ms, is written
// when the row is deleted, and is not written a second time when the delay would have run out. The
// fixture serves for its clock.
TEST_F(ShowWorkspaceWidget, EditRowWritesOnceAlsoWhenItGoesAway) {
  std::vector<Slide> saved;
  Slide slide{.id = "s", .name = "Verse"};
  TextSlideElement text;
  text.id = "t";
  text.text = "Grace";
  slide.elements = {text};
  auto session = std::make_unique<SlideTextEditSession>(
      [&saved](Slide s) -> QCoro::Task<> {
        saved.push_back(std::move(s));
        co_return;
      },
      [] {}, slide, time_, time_);
  // The row takes over the session but has no parent widget, so the test has to delete it.
  auto* row = new EditRow(std::move(session));
  row->show();
  EXPECT_EQ(row->nameField()->text(), "Verse");
  EXPECT_EQ(row->textField()->toPlainText(), "Grace");
  // The keys are added after the existing text, so "Verse" becomes "Verse 1".
  QTest::keyClicks(row->nameField(), " 1");
  time_->advance(100ms);
  EXPECT_TRUE(saved.empty());
  // No time passes and no events run between the deletion and the check, so the pending write has
  // to happen while the row is being destroyed.
  delete row;
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].name, "Verse 1");
  // Moves the clock well past the delay: a timer left over from the typing would now add a second
  // entry.
  time_->advance(1s);
  EXPECT_EQ(saved.size(), 1u);
}

// Holds the clip's path, which is known only once the test has its temporary directory; setting it
// makes the overridden workspace data run again.
inline const auto videoSlidePath = StateProvider<QString>([](Ref&) { return QString(); });

// A video's still on a tile comes from the window's one queue of stills (the runner's worker in
// the program), not from a decoder of the workspace's own.
TEST(ShowWorkspaceStills, AVideoStillComesFromTheWindowsQueue) {
  QTemporaryDir dir;
  const QString video = dir.filePath(QStringLiteral("clip.mp4"));
  QFile file(video);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Plain text under a video's name yields no frame, so a still can come only from the injected
  // function.
  file.write("not decodable in process");
  file.close();
  // The counter is shared with the callback and so stays valid for as long as the service keeps
  // it.
  auto asked = std::make_shared<int>(0);
  auto stills = std::make_shared<VideoThumbnailService>(
      dir.filePath(QStringLiteral("thumbnails")), [asked](QString, QString output) -> QCoro::Task<std::optional<QString>> {
        ++*asked;
        // Writes a real PNG to the path the service chose and returns that path, so the still can
        // be loaded like any other picture.
        QImage picture(32, 18, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        picture.save(output, "PNG");
        co_return output;
      });
  ProviderContainer container(
      {appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
       videoThumbnailServiceProvider.overrideWithValue(stills),
       tivroWorkspaceDataProvider.overrideWith([](Ref& ref) {
         Slide slide{.id = "v", .order = 0, .name = "Clip"};
         slide.background.videoPath = ref.watch(videoSlidePath);
         TivroWorkspaceViewData data;
         data.hasPresentation = true;
         data.cards = buildWorkspaceCards(buildSongSlots({slide}), "deck", {});
         return data;
       })});
  container.read(videoSlidePath.controller()).setState(video);
  Za4ShowWorkspace workspace(container, Za4ShowWorkspaceParams{}, ShowWorkspaceActions{});
  workspace.resize(1000, 700);
  workspace.show();
  EXPECT_TRUE(test::waitUntil([&] { return *asked == 1; }));
  // Lets the drawing finish and delivers its result before the count is read again, so that a
  // second request for the same clip would show.
  workspace.thumbnails()->renderer().waitForDone();
  QApplication::processEvents();
  EXPECT_EQ(*asked, 1);
}

}  // namespace
}  // namespace tivro

namespace tivro {
namespace {

TEST(ShowWorkspaceLoading, SixSkeletonTilesWaitUnderTheOpeningLine) {
  ProviderContainer container({
      appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
      tivroWorkspaceDataProvider.overrideWithValue(
          TivroWorkspaceViewData{.isLoading = true, .hasPresentation = true, .openItemTitle = "Sunday"}),
  });
  Za4ShowWorkspace w(container, {}, {});
  w.resize(900, 600);
  w.show();
  QApplication::processEvents();
  ASSERT_EQ(w.bodyName(), "loading");
  auto* skeleton = w.findChild<Za4TileGrid*>(QStringLiteral("za4-show-skeleton"));
  ASSERT_TRUE(skeleton);
  ASSERT_EQ(skeleton->tiles().size(), 6);
  const QWidget* first = skeleton->tiles().first();
  EXPECT_TRUE(first->isVisible());
  // The product is formed before the division, so nothing is lost to integer rounding early on: a
  // tile 160 wide gives 90 and has to be taller than that to have room for the bar.
  EXPECT_GT(first->height(), first->width() * 9 / 16) << "a 16:9 block and the bar under it";
  QStringList texts;
  for (auto* label : w.findChildren<QLabel*>())
    if (label->isVisible()) texts << label->text();
  // The title comes from `openItemTitle`, not from the cards, since none are there while loading.
  EXPECT_TRUE(texts.contains(QStringLiteral("Opening Sunday\u2026"))) << texts.join('|').toStdString();
}

// The host's view: "Open presentation…" runs quick open through the commands and shows its key;
// the Deck or Edit choice survives the view being built again.
TEST(ShowWorkspaceHost, OpenPresentationRunsQuickOpenWithItsKeyAndTheViewModeStays) {
  auto ran = std::make_shared<QStringList>();
  auto observers = std::make_shared<QList<CommandExecutionObserver>>();
  // Logs the id of each command that is reported, whatever its result, so the test needs no real
  // quick open to see that the button asked for it.
  observers->push_back([ran](const QString& id, const CommandInvocation&, const CommandExecutionResult&) { *ran << id; });
  ProviderContainer container({
      appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
      commandExecutionObserversProvider.overrideWithValue(observers),
      shortcutsServiceProvider.overrideWithValue(test::shortcutsWithKeys({{"quickOpen.show", {{.keyId = "k", .control = true}}}})),
  });
  // Made without a parent, so the test owns the view and deletes it; the cast yields null if the
  // host ever returns another kind of widget.
  auto* view = qobject_cast<Za4ShowWorkspace*>(makeShowWorkspaceView(container, nullptr));
  ASSERT_TRUE(view);
  view->resize(900, 600);
  view->show();
  QApplication::processEvents();
  ASSERT_EQ(view->bodyName(), "empty");
  Za4Button* open = nullptr;
  for (auto* b : view->findChildren<Za4Button*>())
    if (b->isVisible() && b->label() == QStringLiteral("Open presentation\u2026")) open = b;
  ASSERT_TRUE(open);
  // The key drawn on the button comes from the overridden shortcuts, where quickOpen.show has
  // Control+K. An empty rectangle would mean that no key is shown.
  EXPECT_FALSE(open->keycapsRect().isEmpty());
  QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
  EXPECT_TRUE(test::waitUntil([&] { return ran->contains(QStringLiteral("quickOpen.show")); }));

  auto* modes = view->findChild<Za4SegmentedControl*>(QStringLiteral("za4-show-view-mode"));
  ASSERT_TRUE(modes);
  QTest::mouseClick(modes->segments()[1], Qt::LeftButton, {}, modes->segments()[1]->rect().center());
  // The choice is kept in a provider of the container and not in the widget, which is why the
  // second view starts with segment 1 selected after the first one is deleted.
  EXPECT_EQ(container.read(tivroWorkspaceViewModeProvider), TivroWorkspaceViewMode::edit);
  delete view;  // another activity was shown
  auto* again = qobject_cast<Za4ShowWorkspace*>(makeShowWorkspaceView(container, nullptr));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->findChild<Za4SegmentedControl*>(QStringLiteral("za4-show-view-mode"))->selectedIndex(), 1);
  delete again;
}

// Media and restore states reach a tile through its path: both name the clip of s2, so its spoken
// name changes while s1, which has no media, stays as it was.
TEST_F(ShowWorkspaceWidget, ARestoresDownloadsAndMissingFilesNameTheTiles) {
  Za4ShowWorkspace& w = open(serviceTransportWorkspaceActions(*container_));
  ASSERT_EQ(w.tiles().size(), 4);
  const auto spoken = [&] { return w.tileForKey("s2")->accessibleName(); };
  EXPECT_FALSE(spoken().contains("Background"));
  container_->read(mediaAvailabilityProvider.controller()).markPending({"/m/clip.mp4"});
  QApplication::processEvents();
  EXPECT_TRUE(spoken().contains("Background downloading")) << spoken().toStdString();
  // Ends the download first, so that the next text can come only from the restore state.
  container_->read(mediaAvailabilityProvider.controller()).markArrived("/m/clip.mp4");
  RestoreState restore;
  restore.notInBackup = {"/m/clip.mp4"};  // and the file is not on this computer
  container_->read(restoreStateProvider.controller()).follow(restore);
  QApplication::processEvents();
  EXPECT_TRUE(spoken().contains("Background not in your backup")) << spoken().toStdString();
  EXPECT_FALSE(w.tileForKey("s1")->accessibleName().contains("Background"));
}

}  // namespace
}  // namespace tivro
