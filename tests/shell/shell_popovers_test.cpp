/*
 * Drives the toolbar and its message and timer popovers with real clicks and key presses, then
 * checks both the widgets and the providers behind them. Input goes from a widget to a controller,
 * and the changed state comes back to the labels, switches and dots once events are drained, which
 * is why most steps end in drainEvents. Time is the rig's fake clock, so minutes of countdown pass
 * at once. The small functions for initials, hints and search layout are tested directly with
 * numbers on both sides of their limits.
 */
#include "features/output_management/state/audience_layer_controller.h"
#include "features/output_management/state/stage_display_settings_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/production_tools/state/production_runtime_controller.h"
#include "features/shell/ui/za4_message_popover.h"
#include "features/shell/ui/za4_timer_popover.h"
#include "features/shell/ui/toolbar_search.h"
#include "platform/log/logged_task.h"
#include "features/shell/ui/za4_toolbar.h"
#include "features/commands/shortcuts_providers.h"
#include "support/shortcut_keys.h"
#include "shell_test_support.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_hold_button.h"
#include "ui/za4/za4_segmented.h"
#include "ui/za4/za4_switch.h"
#include "ui/za4/za4_text_editor.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace tivro {
namespace {

using test::drainEvents;

using namespace std::chrono_literals;

// Places the message popover straight in the host, without the toolbar that normally opens it, so
// its requests to close can be counted.
struct MessageRig : test::ShellRig {
  MessageRig() {
    // The callback counts and does nothing else, so the popover stays up after a request to close
    // and one test can show a message and then hide it.
    popover = new Za4MessagePopover(*container, [this] { ++closes; }, host.get());
    host->show();
    drainEvents();
  }
  ProductionRuntimeState production() { return container->read(productionRuntimeProvider); }
  AudienceLayerState layers() { return container->read(audienceLayerProvider); }
  // Replaces the whole text of the field, then lets the buttons and the counter catch up before
  // the caller looks at them.
  void type(const QString& text) {
    popover->field()->setText(text);
    drainEvents();
  }
  Za4MessagePopover* popover;
  int closes = 0;
};

TEST(MessagePopover, ShowsOnTheChosenOutputsAndHidesEverywhere) {
  MessageRig rig;
  Za4MessagePopover* m = rig.popover;
  EXPECT_EQ(m->showButton()->label(), "Show on stage");
  EXPECT_FALSE(m->hideButton()->hasOnTap());  // nothing showing
  // Three spaces are not a message: the button stays disabled, and Return has to follow the same
  // rule instead of going round it.
  rig.type(QStringLiteral("   "));
  EXPECT_FALSE(m->showButton()->hasOnTap());
  QTest::keyClick(m->field(), Qt::Key_Return);
  EXPECT_EQ(rig.closes, 0);

  // An audience message is put up first, so that showing on the stage alone can be seen to leave
  // it untouched.
  rig.container->read(audienceLayerProvider.controller()).showMessage(QStringLiteral("Welcome"),
                                                                      AudienceMessageStylePreset::standard);
  rig.type(QStringLiteral("  Wrap up  "));
  // The counter includes the outer spaces, 2 + 7 + 2 = 11, while the text that reaches the stage
  // is trimmed to the 7 characters of "Wrap up".
  EXPECT_EQ(m->counterText(), "11 / 80");
  QTest::keyClick(m->field(), Qt::Key_Return);
  EXPECT_EQ(rig.closes, 1);
  EXPECT_EQ(rig.production().message.text, "Wrap up");
  EXPECT_TRUE(rig.production().message.visible);
  EXPECT_EQ(rig.layers().message->text, "Welcome");  // the audience was left alone
  drainEvents();
  ASSERT_TRUE(m->hideButton()->hasOnTap());
  // Hiding ignores the switches: the audience message goes too, although the audience was never
  // chosen here. It asks to close once more, which makes the count 2.
  m->hide();
  EXPECT_FALSE(rig.production().message.visible);
  EXPECT_FALSE(rig.layers().messageVisible);
  EXPECT_EQ(rig.closes, 2);
}

TEST(MessagePopover, AudienceOnlyToneAndLimits) {
  MessageRig rig;
  Za4MessagePopover* m = rig.popover;
  // The stage is chosen at the start, so this click turns it off and leaves no output. The label
  // then still names the stage, and the missing tap handler is what tells that nothing can be
  // shown.
  QTest::mouseClick(m->stageSwitch(), Qt::LeftButton);
  drainEvents();
  EXPECT_EQ(m->showButton()->label(), "Show on stage");
  rig.type(QStringLiteral("Hi"));
  EXPECT_FALSE(m->showButton()->hasOnTap());  // both off
  QTest::mouseClick(m->audienceSwitch(), Qt::LeftButton);
  drainEvents();
  EXPECT_EQ(m->showButton()->label(), "Show on audience");
  EXPECT_EQ(m->targetText(), "Stage and audience");
  QTest::mouseClick(m->tone()->segments().at(2), Qt::LeftButton);  // Accent
  m->show();
  ASSERT_TRUE(rig.layers().message);
  EXPECT_EQ(rig.layers().message->text, "Hi");
  // With the stage switched off, its message must stay hidden even though the same text is now on
  // the audience layer.
  EXPECT_FALSE(rig.production().message.visible);

  // The 81st character is refused; a decomposed letter counts once.
  const QString decomposed = QStringLiteral("e\u0301");
  // Holds 79 letters after the loop, despite its name. The letter e with its combining accent is
  // the 80th character though it takes two UTF-16 units, so the kept text is 81 units long;
  // cutting at 80 units would strip the accent.
  QString long80;
  for (int i = 0; i < 79; ++i) long80 += QLatin1Char('a');
  rig.type(long80 + decomposed + QStringLiteral("xyz"));
  EXPECT_EQ(m->field()->text(), long80 + decomposed);
  EXPECT_EQ(m->counterText(), "80 / 80");
}

// The warning needs two things at once: the stage is chosen as an output, and the stage layout
// does not show messages. Each is removed in turn, first by the switch and then by the button that
// turns messages on in the layout.
TEST(MessagePopover, TheStageWarningFollowsTheLayoutAndTheSwitch) {
  MessageRig rig;
  auto& stage = rig.container->read(stageDisplaySettingsProvider.controller());
  runLogged(stage.setShowMessage(false), QStringLiteral("test"));
  drainEvents();
  EXPECT_FALSE(rig.popover->stageWarning()->isHidden());
  QTest::mouseClick(rig.popover->stageSwitch(), Qt::LeftButton);
  drainEvents();
  EXPECT_TRUE(rig.popover->stageWarning()->isHidden());
  // Choosing the stage again brings back the condition for the warning, so that its going away at
  // the end is due to the button and not to the switch.
  QTest::mouseClick(rig.popover->stageSwitch(), Qt::LeftButton);
  drainEvents();
  QTest::mouseClick(rig.popover->findChild<Za4Button*>(QStringLiteral("za4-message-show-messages")), Qt::LeftButton);
  drainEvents();
  EXPECT_TRUE(rig.container->read(stageDisplaySettingsProvider).stageSettings().showMessage);
  EXPECT_TRUE(rig.popover->stageWarning()->isHidden());
}

TEST(TimerPopover, PresetsStartPauseAndReset) {
  test::ShellRig rig;
  auto* timer = new Za4TimerPopover(*rig.container, rig.host.get());
  rig.host->show();
  drainEvents();
  // Fetches the timer state afresh on each call, since a stored copy would not follow the clicks
  // and the clock.
  const auto runtime = [&] { return rig.container->read(productionRuntimeProvider).timer; };
  ASSERT_EQ(timer->presets().size(), 6);
  EXPECT_TRUE(timer->presets()[1]->selected());  // 5 minutes by default
  EXPECT_EQ(timer->remainingText(), "05:00");

  QTest::mouseClick(timer->presets()[2], Qt::LeftButton);  // 10 min
  drainEvents();
  EXPECT_EQ(runtime().initialDurationMs, 600000);
  EXPECT_EQ(timer->startButton()->label(), "Start");
  QTest::mouseClick(timer->startButton(), Qt::LeftButton);
  drainEvents();
  EXPECT_TRUE(runtime().isRunning);
  EXPECT_EQ(timer->startButton()->label(), "Pause");
  // A running timer locks its presets, so a stray click cannot change the duration in the middle
  // of a countdown. They accept clicks again after the pause.
  for (TimerPresetRow* row : timer->presets()) EXPECT_FALSE(row->hasOnTap());

  // Seven of the ten minutes pass, which leaves 3 minutes or 180000 ms. The pause keeps that
  // remainder, while the selected row still goes by the initial 600000 ms.
  rig.time->advance(7min);
  drainEvents();
  EXPECT_EQ(timer->remainingText(), "03:00");
  QTest::mouseClick(timer->startButton(), Qt::LeftButton);
  drainEvents();
  EXPECT_FALSE(runtime().isRunning);
  EXPECT_EQ(runtime().remainingMs, 180000);
  EXPECT_TRUE(timer->presets()[2]->selected());  // follows the initial duration
  EXPECT_TRUE(timer->presets()[0]->hasOnTap());

  // Run out: stopped at zero, Start disabled until a reset.
  QTest::mouseClick(timer->startButton(), Qt::LeftButton);
  // One minute more than the three that are left, to show that the countdown stops itself and ends
  // at 0 instead of going negative.
  rig.time->advance(4min);
  drainEvents();
  EXPECT_FALSE(runtime().isRunning);
  EXPECT_EQ(runtime().remainingMs, 0);
  EXPECT_FALSE(timer->startButton()->hasOnTap());
  QTest::mouseClick(timer->resetButton(), Qt::LeftButton);
  drainEvents();
  // Reset returns to the chosen ten minutes, not to the default of five.
  EXPECT_EQ(runtime().remainingMs, 600000);
  EXPECT_TRUE(timer->startButton()->hasOnTap());

  // Seven minutes matches none of the six presets, so no row may be marked as selected.
  rig.container->read(productionRuntimeProvider.controller()).setTimerDurationMinutes(7);
  drainEvents();
  for (TimerPresetRow* row : timer->presets()) EXPECT_FALSE(row->selected());
}

TEST(Toolbar, ValuesForAccountAndHints) {
  // The first two words give the initials: repeated and outer spaces do not count as words, and
  // the third word is dropped. A name of one word gives one letter, and the email is used when the
  // name is empty.
  EXPECT_EQ(accountInitials(QStringLiteral(" mary  ann smith "), QString()), "MA");
  EXPECT_EQ(accountInitials(QStringLiteral("Cher"), QStringLiteral("c@x")), "C");
  EXPECT_EQ(accountInitials(QString(), QStringLiteral(" zed@x")), "Z");
  EXPECT_EQ(accountInitials(QString(), QString()), "");
  // The hints depend on the width. At 679 there is no room for them, at 700 the short pair fits,
  // and the longer pair that names the key needs more: F12 at 700 still gets the short one, at 760
  // the full one.
  EXPECT_EQ(endShowHints(std::nullopt, 700), (std::pair<QString, QString>{"Press again", "Hold 1 s"}));
  EXPECT_EQ(endShowHints(std::nullopt, 679), std::nullopt);
  EXPECT_EQ(endShowHints(QStringLiteral("F12"), 700), (std::pair<QString, QString>{"Press again", "Hold 1 s"}));
  EXPECT_EQ(endShowHints(QStringLiteral("F12"), 760),
            (std::pair<QString, QString>{"Press F12 again", QString::fromUtf8("Hold 1 s \u00B7 F12 \u00D72")}));
}

TEST(ToolbarSearch, FormsByWidthAndTheTabsComeFirst) {
  const struct {
    double width;
    ToolbarSearchForm form;
  } forms[] = {{280, ToolbarSearchForm::capsule}, {120, ToolbarSearchForm::capsule}, {100, ToolbarSearchForm::icon},
               {32, ToolbarSearchForm::icon},     {20, ToolbarSearchForm::none}};
  for (const auto& c : forms) EXPECT_EQ(toolbarSearchFormFor(c.width), c.form) << c.width;
  // Keycaps need more room than the capsule itself: from 120 up to 183 the search is a capsule
  // without them.
  EXPECT_TRUE(toolbarSearchShowsKeycaps(184));
  EXPECT_FALSE(toolbarSearchShowsKeycaps(183));

  // Tabs at their width on the left; the search (at most 280) centred in what is left.
  const TabsThenSearchPlacement wide = tabsThenSearchLayout({900, 52}, {300, 32}, 32);
  // Both parts are centred in the height, (52 - 32) / 2 = 10. A gap of 8 follows the tabs and
  // another 8 is kept at the right end, so the search has 900 - 300 - 16 = 584 to be centred in
  // and starts at 308 + 152 = 460.
  EXPECT_EQ(wide.tabs, QRect(0, 10, 300, 32));
  EXPECT_EQ(wide.search, QRect(308 + (584 - 280) / 2, 10, 280, 32));
  const TabsThenSearchPlacement narrow = tabsThenSearchLayout({400, 52}, {300, 32}, 32);
  // 400 - 300 - 16 = 84 is too narrow for a capsule, so the icon is used. With 310 the same sum is
  // negative and the width has to end at 0.
  EXPECT_EQ(narrow.search.width(), 84);
  EXPECT_EQ(toolbarSearchFormFor(narrow.search.width()), ToolbarSearchForm::icon);
  EXPECT_EQ(tabsThenSearchLayout({310, 52}, {300, 32}, 32).search.width(), 0);
}

TEST(Toolbar, ShowsTheKeysOfItsCommands) {
  // The keys are fixed here, so the tooltip and keycaps do not depend on the default shortcuts.
  test::ShellRig rig({shortcutsServiceProvider.overrideWithValue(
      test::shortcutsWithKeys({{"presentation.goLive", {{.keyId = "space"}}},
                               {"quickOpen.show", {{.keyId = "k", .control = true}}},
                               {"presentation.clearAll", {{.keyId = "f12"}}}}))});
  auto* bar = new Za4Toolbar(*rig.container, rig.host.get());
  bar->resize(1280, 52);
  rig.host->show();
  drainEvents();
  EXPECT_EQ(bar->goLiveButton()->toolTip(), "Go Live (Space)");
  EXPECT_FALSE(bar->goLiveButton()->keycapsRect().isEmpty());
  ToolbarSearch* search = bar->search();
  EXPECT_EQ(search->form(), ToolbarSearchForm::capsule);
  EXPECT_LE(search->width(), 280);
  EXPECT_TRUE(search->showsKeycaps());
  EXPECT_EQ(bar->endShowButton()->currentDetail(), std::nullopt);  // shown only while live

  // The search picks its form from its own width, so resizing it alone is enough: 150 is still a
  // capsule but under the 184 that keycaps need, and 100 is an icon.
  search->resize(150, 32);
  EXPECT_FALSE(search->showsKeycaps());
  search->resize(100, 32);
  EXPECT_EQ(search->form(), ToolbarSearchForm::icon);
  EXPECT_TRUE(search->iconButton()->isVisibleTo(search));
  EXPECT_FALSE(search->capsule()->isVisibleTo(search));
  QTest::mouseClick(search->iconButton(), Qt::LeftButton);
  drainEvents();
  EXPECT_EQ(rig.state().overlay, OverlayType::quickOpen);
}

TEST(Toolbar, GoLiveEndShowTabsAndDots) {
  test::ShellRig rig;
  auto* bar = new Za4Toolbar(*rig.container, rig.host.get());
  bar->resize(1280, 52);
  rig.host->show();
  drainEvents();
  EXPECT_FALSE(bar->goLiveButton()->isHidden());
  EXPECT_FALSE(bar->goLiveButton()->hasOnTap());  // nothing staged
  EXPECT_FALSE(bar->messageTool()->dotColor());

  PresentationFrame frame;
  frame.title = QStringLiteral("Welcome");
  frame.slideId = QStringLiteral("s1");
  auto& runtime = rig.container->read(presentationRuntimeProvider.controller());
  runtime.stagePreview(frame, frame.slideId);
  drainEvents();
  EXPECT_TRUE(bar->goLiveButton()->hasOnTap());
  // Going live swaps the two buttons: Go Live is hidden and End Show takes over.
  runtime.goLive({});
  drainEvents();
  EXPECT_TRUE(bar->goLiveButton()->isHidden());
  EXPECT_TRUE(bar->endShowButton()->isVisibleTo(bar));

  rig.layout().selectActivity(ActivityId::account);
  drainEvents();
  // The account page has no tab of its own, so the tabs must show no selection instead of keeping
  // the last one. Clicking the account button while there must not lead away from the page.
  EXPECT_EQ(bar->pageTabs()->selectedIndex(), std::nullopt);
  QTest::mouseClick(bar->accountButton(), Qt::LeftButton);
  drainEvents();
  EXPECT_EQ(rig.state().selectedActivity, ActivityId::account);

  test::putAudienceOnScreen(*rig.container);
  auto& production = rig.container->read(productionRuntimeProvider.controller());
  // The message is put on the stage and on the audience, so two colours compete for the one dot.
  production.showMessage(QStringLiteral("Hi"), RuntimeMessageVariant::info);
  rig.container->read(audienceLayerProvider.controller()).showMessage(QStringLiteral("Hi"),
                                                                      AudienceMessageStylePreset::standard);
  production.startTimer();
  drainEvents();
  const Za4Theme theme = Za4Theme::forAppearance(Za4Appearance::dark);
  EXPECT_EQ(bar->messageTool()->dotColor(), theme.color(&Za4Colors::live));  // the live colour wins
  EXPECT_EQ(bar->timerTool()->dotColor(), theme.color(&Za4Colors::accent));

  // The saved 600 is above the rail's limit, so the bounds must leave out the 520 actually used:
  // 1280 - 520 = 760. Taking the saved number would make them 80 too narrow.
  rig.layout().setRightBarWidth(600);
  const QRect bounds = bar->popoverBounds();
  EXPECT_EQ(bounds.width(), bar->window()->width() - 520);
}

TEST(Toolbar, TheMessageToolsPopoverClosesItselfAfterShowing) {
  test::ShellRig rig;
  auto* bar = new Za4Toolbar(*rig.container, rig.host.get());
  bar->resize(1280, 52);
  rig.host->show();
  drainEvents();
  QTest::mouseClick(bar->messageTool()->button(), Qt::LeftButton);
  drainEvents();
  auto* popover = rig.host->window()->findChild<Za4MessagePopover*>();
  ASSERT_NE(popover, nullptr);
  // The popover may be deleted while it closes. The QPointer then turns null, whereas the plain
  // pointer would dangle, so the checks after show() go through this one.
  QPointer<Za4MessagePopover> watched = popover;
  popover->field()->setText(QStringLiteral("Five minutes"));
  popover->show();
  EXPECT_TRUE(rig.container->read(productionRuntimeProvider).message.visible);
  // Closing may take some time, so the clock moves in steps of 10 ms with events drained in
  // between, for at most one second. The loop ends early once the popover is hidden or deleted.
  for (int i = 0; i < 100 && watched && watched->isVisible(); ++i) {
    rig.time->advance(10ms);
    drainEvents();
  }
  EXPECT_TRUE(!watched || !watched->isVisible());

  QTest::mouseClick(bar->timerTool()->button(), Qt::LeftButton);
  drainEvents();
  EXPECT_NE(rig.host->window()->findChild<Za4TimerPopover*>(), nullptr);
}

}  // namespace
}  // namespace tivro
