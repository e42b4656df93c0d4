// The Outputs page: the display map, the role rows and menus with their confirmations, the
// refresh and its failure, and the side-by-side layout.
#include "features/output_management/services/display_enumerator.h"
#include "features/output_management/state/display_settings_controller.h"
#include "features/output_management/state/output_management_controller.h"
#include "features/settings/ui/za4_displays_page.h"
#include "features/settings/ui/za4_outputs_page.h"
#include "setup_routes.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_dialog.h"
#include "ui/za4/za4_menu.h"
#include "ui/za4/za4_pop_up_button.h"
#include "ui/za4/za4_route.h"
#include "ui/za4/za4_settings_form.h"
#include "ui/za4/za4_theme.h"

#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tivro;
using namespace tivro::test;

namespace {

using R = ManagedOutputRole;

// Builds a display whose texts follow from its arguments: id "a" gives "Screen A" and the default
// size gives "1920 x 1080". No y is set, so all displays made here share the same one and differ
// in x alone.
OutputDisplayInfo display(const QString& id, double x, bool primary = false, double w = 1920, double h = 1080) {
  return {.displayId = id,
          .screenName = QStringLiteral("Screen ") + id.toUpper(),
          .resolutionLabel = QStringLiteral("%1 x %2").arg(w).arg(h),
          .x = x,
          .width = w,
          .height = h,
          .isPrimary = primary};
}

// Stands in for the system's display list. A test sets `displays` and `fail` before a refresh and
// reads `reads` afterwards.
class FakeEnumerator final : public DisplayEnumerator {
 public:
  QCoro::Task<QList<PlatformDisplay>> getAllDisplays() override {
    // Counted before the failure is thrown, so a failed read counts as well. Asking for the
    // primary display does not.
    ++reads;
    // Thrown inside a coroutine, so the error is kept in the task and comes out where the task is
    // awaited, not at the call.
    if (fail) throw std::runtime_error("no X server");
    co_return displays;
  }
  QCoro::Task<std::optional<PlatformDisplay>> getPrimaryDisplay() override {
    // The first display in the list is taken as the primary one, and an empty list has none.
    if (displays.isEmpty()) co_return std::nullopt;
    co_return displays.first();
  }
  QList<PlatformDisplay> displays;
  bool fail = false;
  int reads = 0;
};

// A kit window holding one page, with the output model and the display settings at hand.
class OutputsPageTest : public ::testing::Test {
 protected:
  // The container's override needs the enumerator, so that is made first; the member order below
  // has to stay that way. The cast gives the override the interface's pointer type, while the
  // fixture keeps the fake's own type to change its fields.
  OutputsPageTest()
      : enumerator(std::make_shared<FakeEnumerator>()),
        container({displayEnumeratorProvider.overrideWithValue(std::shared_ptr<DisplayEnumerator>(enumerator))}) {
    Za4Scope::install(&window);
    window.resize(1000, 900);
  }

  OutputManagementController& outputs() { return container.read(outputManagementProvider.controller()); }
  // Returns a copy, so a test has to call it again to see a later change; the waits do so on each
  // try.
  OutputManagementState state() { return container.read(outputManagementProvider); }
  // Puts displays straight into the output model, past the enumerator. The first in the list is
  // reported as the primary one, whatever its isPrimary flag says, and an empty list reports none.
  void connect(const QList<OutputDisplayInfo>& displays) {
    outputs().setDiscoveredDisplays(displays, displays.isEmpty() ? std::nullopt : std::optional(displays.first().displayId));
  }

  // The window owns the page. Displays may be connected before or after this call, since the page
  // follows the model.
  Za4DisplaysPage* showDisplays() {
    page = new Za4DisplaysPage(container, {"Arrangement", "Screens", "Display defaults"}, &window);
    page->setGeometry(0, 0, 800, 900);
    window.show();
    drainEvents();
    return page;
  }

  // Null when no menu or dialog is open, which is how the tests show that nothing was asked.
  Za4Route* top() { return topRoute(&window); }
  Za4Menu* openMenu() { return waitForMenu(&window); }
  // Turns a menu into plain strings: a dash for a divider, " (off)" after an entry that can't be
  // chosen and a tick after a checked one.
  QStringList menuLabels(Za4Menu* menu) {
    QStringList out;
    for (const TivroMenuLine& l : menu->lines()) out << (l.divider ? QStringLiteral("—") : l.label + (l.enabled ? "" : " (off)") + (l.checked ? " ✓" : ""));
    return out;
  }
  // Taps the tile and chooses the entry labelled `label` from its menu.
  void choose(QWidget* opener, const QString& label) {
    QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
    Za4Menu* menu = openMenu();
    // A failed assertion leaves just this helper, not the test that called it, so the test goes on
    // to its next line.
    ASSERT_NE(menu, nullptr);
    if (!chooseMenuEntry(&window, menu, label)) FAIL() << "no entry " << label.toStdString();
  }
  Za4AlertDialog* dialog() { return waitForDialog(&window); }
  // Finds the button that agrees by ruling out "Cancel", because its label differs from question
  // to question. Null if there is none.
  Za4Button* confirmButton(Za4AlertDialog* card) {
    for (Za4Button* b : card->findChildren<Za4Button*>())
      if (b->label() != QLatin1String("Cancel")) return b;
    return nullptr;
  }
  void answer(Za4AlertDialog* card, bool yes) { answerDialog(&window, card, yes); }

  std::shared_ptr<FakeEnumerator> enumerator;
  ProviderContainer container;
  QWidget window;
  Za4DisplaysPage* page = nullptr;
};

}  // namespace

TEST(DisplayArrangement, ScalesTheDesktopIntoTheMapAndCentresIt) {
  const QSizeF area(600, 240);
  // Two side by side: 600 / 3840 is the scale, the height would allow more.
  const QList<QRectF> two = za4DisplayArrangement({display("a", 0), display("b", 1920)}, area);
  ASSERT_EQ(two.size(), 2);
  // The scale is the smaller of 600 / 3840 = 0.15625 and 240 / 1080 = 0.222. A display becomes 300
  // by 168.75, the spare height puts it at (240 - 168.75) / 2 = 35.625, and 4 pixels come off each
  // side: 292 by 160.75, at 4 and 39.625.
  EXPECT_EQ(two[0], QRectF(4, 39.625, 292, 160.75));
  // The second starts at 1920 * 0.15625 = 300, plus the same 4 pixels.
  EXPECT_EQ(two[1], QRectF(304, 39.625, 292, 160.75));
  // Two X screens, each a desktop of its own at 0, 0: side by side all the same, none under another.
  EXPECT_EQ(za4DisplayArrangement({display("a", 0), display("b", 0)}, area), two);
  // One: the height limits it (240 / 1080) and it is centred across.
  const QList<QRectF> one = za4DisplayArrangement({display("a", 0)}, area);
  ASSERT_EQ(one.size(), 1);
  EXPECT_DOUBLE_EQ(one[0].height(), 232);
  // At 240 / 1080 the width is 426.667, less 4 pixels on both sides. The height fills the area in
  // the same way: 240 - 8 = 232.
  EXPECT_NEAR(one[0].width(), 418.667, 1e-3);
  EXPECT_NEAR(one[0].left() + one[0].width() / 2, 300, 1e-9);
  EXPECT_DOUBLE_EQ(one[0].top(), 4);
  EXPECT_TRUE(za4DisplayArrangement({}, area).isEmpty());
  // A desktop with no height: every display at the empty rectangle.
  EXPECT_EQ(za4DisplayArrangement({display("a", 0, false, 1920, 0), display("b", 1920, false, 1920, 0)}, area),
            (QList<QRectF>{QRectF(), QRectF()}));
}

TEST(DisplayRoleQuestions, AskOnlyWhenAScreenThatIsOnMovesOrTurnsOff) {
  OutputManagementController model;
  // Discovery gives the audience the primary display, A, so just the stage needs assigning. Both
  // start from this arrangement in all the cases.
  model.setDiscoveredDisplays({display("a", 0, true), display("b", 1920)}, QStringLiteral("a"));
  model.assignDisplay(R::stage, QStringLiteral("b"));
  const OutputDisplayInfo a = display("a", 0, true), b = display("b", 1920);

  // `expected` is empty where the change should go ahead without a question.
  struct Case {
    bool audienceOn, stageOn;
    R role;
    OutputDisplayInfo target;
    std::optional<Za4RoleQuestion> expected;
  };
  const Case cases[] = {
      // Audience on A; stage on B: stage to A moves the stage and turns the audience off.
      {true, true, R::stage, a,
       Za4RoleQuestion{"Use Screen A for Stage?",
                       "The Stage screen moves there now. The Audience screen on Screen A turns off.",
                       "Turn off and move", true}},
      // Stage off: only the turn-off sentence.
      {true, false, R::stage, a,
       Za4RoleQuestion{"Use Screen A for Stage?", "The Audience screen on Screen A turns off.", "Turn off and move",
                       true}},
      // Audience on moving to B while the stage there is off: only the move.
      {true, false, R::audience, b,
       Za4RoleQuestion{"Use Screen B for Audience?", "The Audience screen moves there now.", "Move", false}},
      // Nothing on: no question.
      {false, false, R::audience, b, std::nullopt},
      // The role already there: no question.
      {true, true, R::audience, a, std::nullopt},
  };
  // The cases share one model. They set both switches anew and only ask for the question, never
  // carrying out the move, so the displays stay assigned as above.
  for (const Case& c : cases) {
    model.setOutputEnabled(R::audience, c.audienceOn);
    model.setOutputEnabled(R::stage, c.stageOn);
    EXPECT_EQ(za4AssignQuestion(c.role, c.target, model.state()), c.expected)
        << c.audienceOn << c.stageOn << int(c.role) << c.target.displayId.toStdString();
  }
  // Set again, so that this check doesn't hang on how the last case left the switch.
  model.setOutputEnabled(R::stage, true);
  EXPECT_EQ(za4ClearQuestion(R::stage, model.state()),
            (Za4RoleQuestion{"Turn off the Stage screen?", "It goes dark until you choose a display for Stage.",
                             "Turn off", true}));
  model.setOutputEnabled(R::stage, false);
  EXPECT_EQ(za4ClearQuestion(R::stage, model.state()), std::nullopt);
}

TEST_F(OutputsPageTest, MainWindowMarksTheDisplayTheWindowStandsOn) {
  showDisplays();
  ASSERT_NE(window.screen(), nullptr);
  // The id of the real screen is given to a made-up display, so that the page can match its own
  // window to one of the tiles.
  const QString here = displayIdOf(*window.screen());
  // The primary display comes first; the main window stands on the second.
  connect({display("a", 0, true), display(here, 1920)});
  drainEvents();
  ASSERT_EQ(page->tiles().size(), 2);
  // Being the primary display is not enough: the mark follows the screen the window stands on.
  EXPECT_FALSE(page->tiles()[0]->holdsMainWindow());
  EXPECT_TRUE(page->tiles()[1]->holdsMainWindow());
  EXPECT_TRUE(page->tiles()[1]->accessibleName().endsWith(QStringLiteral(", main window")));
}

TEST_F(OutputsPageTest, MapFooterAndRowsFollowTheConnectedDisplays) {
  showDisplays();
  // None: the empty state, no footer, both rows unassigned.
  EXPECT_TRUE(page->showsEmptyState());
  EXPECT_TRUE(page->tiles().isEmpty());
  EXPECT_EQ(page->arrangementSection()->findChild<Za4SettingsFooter*>(), nullptr);
  EXPECT_EQ(page->roleRow(R::audience)->button()->label(), QStringLiteral("Not assigned"));
  EXPECT_EQ(page->roleRow(R::stage)->button()->label(), QStringLiteral("Not assigned"));
  EXPECT_EQ(page->roleRow(R::stage)->captionText(), QString());

  connect({display("a", 0, true)});
  drainEvents();
  EXPECT_FALSE(page->showsEmptyState());
  ASSERT_EQ(page->tiles().size(), 1);
  // Looks the footer up at each call, since it doesn't exist in the empty state. An absent one
  // reads as empty text and fails the comparison instead of crashing.
  auto footerText = [&] {
    auto* footer = page->arrangementSection()->findChild<Za4SettingsFooter*>();
    auto* text = footer ? footer->findChild<Za4TextView*>() : nullptr;
    return text ? text->text() : QString();
  };
  EXPECT_EQ(footerText(), QStringLiteral("1 display connected. Click a display to choose its role."));

  connect({display("a", 0, true), display("b", 1920)});
  drainEvents();
  ASSERT_EQ(page->tiles().size(), 2);
  EXPECT_EQ(footerText(), QStringLiteral("2 displays connected. Click a display to choose its role."));
  // The audience went to the primary display: its tile carries the role, the row its name.
  DisplayTile* first = page->tiles()[0];
  EXPECT_EQ(first->objectName(), QStringLiteral("za4-display-tile-a"));
  EXPECT_EQ(first->role(), R::audience);
  // Neither id here was taken from the window's screen, unlike in the test before; the main window
  // mark then goes to the primary display.
  EXPECT_EQ(first->accessibleName(), QStringLiteral("Display 1, Screen A, Audience, main window"));
  EXPECT_EQ(page->tiles()[1]->accessibleName(), QStringLiteral("Display 2, Screen B"));
  EXPECT_EQ(page->roleRow(R::audience)->button()->label(), QStringLiteral("Screen A"));
  EXPECT_EQ(page->roleRow(R::audience)->captionText(), QStringLiteral("1920 x 1080"));
  // Tiles sit where the arrangement puts them in the map's width.
  const QList<QRectF> rects = za4DisplayArrangement({display("a", 0), display("b", 1920)},
                                                    QSizeF(first->parentWidget()->width(), 240));
  // The expected places come from the same arrangement function, fed with the map's real width and
  // its height of 240, so the test doesn't depend on the page's margins. The tile rounds them to
  // whole pixels.
  EXPECT_EQ(first->geometry(), rects[0].toRect());
  EXPECT_GT(first->contentScale(), 0);
  EXPECT_LE(first->contentScale(), 1);

  // The role menu of a row lists the displays with the shown one checked.
  choose(page->roleRow(R::audience)->button(), QStringLiteral("Screen B · 1920 x 1080"));
  // Both rows and tiles change the same assignment in the model, so the model is what the test
  // waits on.
  waitUntil([&] { return state().assignmentFor(R::audience).displayId == QStringLiteral("b"); });
  EXPECT_EQ(top(), nullptr);  // the audience is off: no question
}

TEST_F(OutputsPageTest, TurningOffTheAudienceForTheStageAsksWithTheTurnOffSentenceOnly) {
  connect({display("a", 0, true), display("b", 1920)});
  // Turned on before the page is shown; an audience that is off would be moved aside without a
  // question.
  outputs().setOutputEnabled(R::audience, true);
  showDisplays();
  DisplayTile* tileA = page->tiles()[0];
  // Opened by hand instead of through choose(), so that the whole menu can be read before an entry
  // is taken.
  QTest::mouseClick(tileA, Qt::LeftButton, {}, tileA->rect().center());
  Za4Menu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // "Clear Stage" is off because the stage has no display yet.
  EXPECT_EQ(menuLabels(menu), (QStringList{"Use for Audience", "Use for Stage", "—", "Clear Audience",
                                           "Clear Stage (off)"}));
  // Closes the menu with the index of the chosen entry, counted from 0, so 1 is "Use for Stage".
  top()->pop(std::any(1));

  Za4AlertDialog* card = dialog();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->params().title, QStringLiteral("Use Screen A for Stage?"));
  // The stage is off, so nothing is said about it moving; the audience losing its screen is the
  // whole message.
  EXPECT_EQ(card->params().message, QStringLiteral("The Audience screen on Screen A turns off."));
  ASSERT_NE(confirmButton(card), nullptr);
  EXPECT_EQ(confirmButton(card)->label(), QStringLiteral("Turn off and move"));
  EXPECT_EQ(confirmButton(card)->kind(), Za4ButtonKind::destructive);
  // Declined: nothing changes.
  answer(card, false);
  EXPECT_EQ(state().assignmentFor(R::audience).displayId, QStringLiteral("a"));
  EXPECT_TRUE(state().assignmentFor(R::audience).enabled);

  // The tiles are asked for again instead of using tileA, as they may have been rebuilt since.
  choose(page->tiles()[0], QStringLiteral("Use for Stage"));
  card = dialog();
  ASSERT_NE(card, nullptr);
  answer(card, true);
  // A display carries one role. When the stage takes A, the audience is switched off and left with
  // no display, not moved to B.
  waitUntil([&] { return state().assignmentFor(R::stage).displayId == QStringLiteral("a"); });
  EXPECT_FALSE(state().assignmentFor(R::audience).enabled);
  EXPECT_EQ(state().assignmentFor(R::audience).displayId, std::nullopt);
  // The choice has to reach the saved preferences as well as the running model.
  EXPECT_EQ(container.read(displaySettingsProvider).preferences.stageDisplay->id, QStringLiteral("a"));
  EXPECT_EQ(page->tiles()[0]->role(), R::stage);
}

TEST_F(OutputsPageTest, RolesThatAreOffAssignAndClearWithoutAsking) {
  connect({display("a", 0, true), display("b", 1920)});
  showDisplays();
  // The change lands with no dialog opened on the way.
  choose(page->tiles()[1], QStringLiteral("Use for Stage"));
  // A dialog on the way would hold the change back, so reaching this state already shows that none
  // waited for an answer.
  waitUntil([&] { return state().assignmentFor(R::stage).displayId == QStringLiteral("b"); });
  EXPECT_EQ(top(), nullptr);
  EXPECT_EQ(page->roleRow(R::stage)->button()->label(), QStringLiteral("Screen B"));
  choose(page->tiles()[1], QStringLiteral("Clear Stage"));
  waitUntil([&] { return !state().assignmentFor(R::stage).displayId; });
  EXPECT_EQ(top(), nullptr);
  // Clearing also removes the saved display. If it stayed, the row could later name it as one that
  // isn't connected.
  EXPECT_FALSE(container.read(displaySettingsProvider).preferences.stageDisplay.has_value());

  // A role that is on asks before it goes dark.
  outputs().setOutputEnabled(R::audience, true);
  drainEvents();
  choose(page->tiles()[0], QStringLiteral("Clear Audience"));
  Za4AlertDialog* card = dialog();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->params().title, QStringLiteral("Turn off the Audience screen?"));
  answer(card, true);
  waitUntil([&] { return !state().assignmentFor(R::audience).enabled; });
  // The yes both switches the audience off and takes its display away.
  EXPECT_EQ(page->roleRow(R::audience)->button()->label(), QStringLiteral("Not assigned"));
}

TEST_F(OutputsPageTest, AFailedRefreshShowsTheErrorAndRefreshStillWorks) {
  // The enumerator has a display from the start, but the page doesn't read it until Refresh is
  // clicked.
  enumerator->displays = {PlatformDisplay{.id = "one", .name = "HDMI-1", .size = {1920, 1080}, .visiblePosition = QPointF(0, 0)}};
  showDisplays();
  EXPECT_FALSE(page->errorBox()->isVisibleTo(page));
  enumerator->fail = true;
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  waitUntil([&] { return container.read(displaySettingsProvider).refreshError.has_value(); });
  drainEvents();
  EXPECT_TRUE(page->errorBox()->isVisibleTo(page));
  // The text of the thrown error, "no X server", is not shown; the user gets a fixed sentence.
  EXPECT_EQ(page->errorText(), QStringLiteral("Displays could not be refreshed. Could not read connected displays."));
  // The button has its normal label and still reacts, so a failed refresh leaves the page ready
  // for another try.
  EXPECT_EQ(page->refreshButton()->label(), QStringLiteral("Refresh"));
  EXPECT_TRUE(page->refreshButton()->hasOnTap());

  enumerator->fail = false;
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  waitUntil([&] { return state().discoveredDisplays.size() == 1; });
  drainEvents();
  // A refresh that works takes the old error away.
  EXPECT_FALSE(page->errorBox()->isVisibleTo(page));
  EXPECT_EQ(page->tiles().size(), 1);
  // One read failed and one worked. The exact count also shows that opening the page reads nothing
  // by itself.
  EXPECT_EQ(enumerator->reads, 2);
}

TEST_F(OutputsPageTest, ASavedDisplayThatIsNotConnectedIsNamedUnderItsRow) {
  connect({display("a", 0, true)});
  showDisplays();
  // Assigned through the display settings, with a display that was never among the connected ones.
  // The name is saved with it, which is why the row can still say "Screen GONE".
  await(container.read(displaySettingsProvider.controller()).assignDisplay(R::stage, display("gone", 1920)));
  drainEvents();
  RoleRow* row = page->roleRow(R::stage);
  EXPECT_TRUE(row->showsWarning());
  EXPECT_EQ(row->captionText(), QStringLiteral("Saved display Screen GONE isn’t connected"));
  // The button speaks of connected displays alone; the saved one appears just in the caption.
  EXPECT_EQ(row->button()->label(), QStringLiteral("Not assigned"));
}

TEST_F(OutputsPageTest, PairsSitSideBySideFrom900Pixels) {
  // Replaces the real network cards with a one-row section, so this test is about the layout
  // alone. The title is taken from the set's first element, so the page must ask for at least one
  // section per part.
  const OutputsNetworkPartBuilder network = [](ProviderContainer&, QSet<QString> sections) -> QWidget* {
    auto* part = new Za4SettingsSection(*sections.begin(), {new Za4FormValue(QStringLiteral("Off"))});
    return part;
  };
  auto* outputs = new Za4OutputsPage(container, network, &window);
  window.show();
  // The same page goes from one width to the other, so the last pixel before the change and the
  // change itself are both tested, along with laying out again.
  for (int width : {899, 900}) {
    outputs->setGeometry(0, 0, width, 5000);  // tall enough for no scroll bar
    drainEvents();
    QWidget* left = outputs->displaysPart(0);
    QWidget* right = outputs->networkPart(0);
    ASSERT_NE(right, nullptr);
    if (width == 899) {
      EXPECT_FALSE(outputs->sideBySide());
      EXPECT_EQ(left->width(), 899);
      EXPECT_EQ(right->width(), 899);
      // QRect's bottom() is the last row inside the rectangle, one less than y plus height. Hence
      // the 1, before the gap of 24.
      EXPECT_EQ(right->y(), left->geometry().bottom() + 1 + 24);
    } else {
      EXPECT_TRUE(outputs->sideBySide());
      EXPECT_EQ(left->y(), right->y());
      EXPECT_EQ(left->width(), 657);  // (900 - 24) * 3 / 4
      // What is left of the 876 pixels after 657, a quarter to the display part's three.
      EXPECT_EQ(right->width(), 219);
      EXPECT_EQ(right->x(), 657 + 24);
      // The second pair is split in equal halves, unlike the first.
      EXPECT_EQ(outputs->displaysPart(1)->width(), outputs->networkPart(1)->width());
    }
    // The note comes last, across the page.
    EXPECT_GT(outputs->liveNote()->y(), outputs->displaysPart(2)->geometry().bottom());
  }
}
