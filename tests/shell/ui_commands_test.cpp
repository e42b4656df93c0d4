/*
 * Checks that buttons in the toolbar and the output inspector reach the commands service, and that
 * what comes back shows in the interface. The tests swap providers in the rig's container for
 * wrapped, altered or switchable ones, press real controls with the keyboard, and read what the
 * service's observers, the controls or the message bar then hold. Commands are coroutines and may
 * end after the key press returns, so results are waited for and not read at once.
 */
#include "features/commands/commands_providers.h"
#include "features/shell/builtin_commands.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/outputs_panel/ui/output_panel_view.h"
#include "features/shell/shell_views.h"
#include "features/shell/ui/za4_toolbar.h"
#include "features/shell_state/sidebar/sidebar_collection_data.h"
#include "shell_test_support.h"
#include "state/messages/shell_messages.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_pressable.h"
#include "ui/za4/za4_transport_bar.h"

#include <QPointer>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace tivro {
namespace {

// Shared between the overrides and the test through a shared_ptr. A wrapped handler raises started
// and the observer raises finished, so equal counts mean that no run is still under way. The sets
// keep distinct values only.
struct Executions {
  int started = 0;
  int finished = 0;
  QSet<QString> ids;
  QSet<int> sources;
  int withArgs = 0;
};

// The observer is handed the result, so ids, sources and arguments are noted when a run ends, not
// when the button is pressed.
Override observing(const std::shared_ptr<Executions>& seen) {
  auto observers = std::make_shared<QList<CommandExecutionObserver>>();
  observers->push_back([seen](const QString& id, const CommandInvocation& invocation, const CommandExecutionResult&) {
    ++seen->finished;
    seen->ids.insert(id);
    seen->sources.insert(int(invocation.source));
    if (!invocation.args.empty()) ++seen->withArgs;
  });
  return commandExecutionObserversProvider.overrideWithValue(observers);
}

// The built-in commands, counting the runs that start, so the test can let them all end before
// its container goes.
Override counting(const std::shared_ptr<Executions>& seen) {
  std::vector<CommandDefinition> commands = makeDefaultModuleRegistry()->commands();
  for (CommandDefinition& command : commands) {
    // The init capture copies the old handler before the assignment replaces it. A capture of
    // command by reference would make the wrapper call itself.
    command.handler = [seen, inner = command.handler](ProviderContainer& c, CommandInvocation invocation) {
      ++seen->started;
      return inner(c, std::move(invocation));
    };
  }
  return commandsServiceProvider.overrideWithValue(std::make_shared<const CommandsService>(std::move(commands)));
}

// The control must already have a tap action, or the key would do nothing and the failure would
// show up later with less to go on. A failed ASSERT leaves only this helper; the calling test goes
// on.
void press(Za4Pressable* control) {
  ASSERT_TRUE(control && control->isVisible() && control->hasOnTap());
  QTest::keyClick(control, Qt::Key_Space);
  test::drainEvents();
}

QString labelOf(const Za4IconButton* button) { return button->toolTip(); }

// Gives the first visible match, or null, which press() turns into a failure. W needs a labelOf()
// overload, and the lookup depends on the exact tooltip text.
template <class W>
W* labelled(QWidget* root, const QString& label) {
  for (W* widget : root->findChildren<W*>()) {
    if (widget->isVisible() && labelOf(widget) == label) return widget;
  }
  return nullptr;
}

TEST(UiCommands, ToolbarAndInspectorButtonsRunTheirCommandsThroughTheService) {
  auto seen = std::make_shared<Executions>();
  test::ShellRig rig({observing(seen), counting(seen)});
  auto* bar = new Za4Toolbar(*rig.container, rig.host.get());
  bar->setGeometry(0, 0, 1280, 52);
  rig.host->show();
  test::drainEvents();
  press(labelled<Za4IconButton>(bar, QStringLiteral("Toggle sidebar")));
  press(labelled<Za4IconButton>(bar, QStringLiteral("Settings")));
  press(bar->accountButton());
  for (const char* id : {"layout.toggleSideBar", "activity.switchSettings", "activity.switchAccount"}) {
    EXPECT_TRUE(seen->ids.contains(QString::fromLatin1(id))) << id;
  }

  // The inspector's Go Live with a staged preview, as the shell places it.
  seen->ids.clear();
  // The presses above ran the real handlers for switching activity, so the show activity is chosen
  // again first.
  rig.layout().selectActivity(ActivityId::tivro);
  PresentationFrame frame;
  frame.title = QStringLiteral("Welcome");
  frame.slideId = QStringLiteral("s1");
  rig.container->read(presentationRuntimeProvider.controller()).stagePreview(frame, frame.slideId);
  OutputInspectorView* inspector = defaultShellViews().outputInspector(*rig.container, rig.host.get());
  inspector->setGeometry(900, 60, 360, 700);
  inspector->show();
  test::drainEvents();
  Za4OutputInspector* panel = inspector->findChild<Za4OutputInspector*>();
  ASSERT_TRUE(panel);
  press(panel->transport()->goButton());
  EXPECT_TRUE(seen->ids.contains(QStringLiteral("presentation.goLive")));

  // Waiting also completes the record: a run still going would be missing from the sources and
  // arguments checked next.
  EXPECT_TRUE(test::waitUntil([&] { return seen->finished == seen->started; }));
  EXPECT_EQ(seen->sources, QSet<int>{int(CommandSource::ui)});
  EXPECT_EQ(seen->withArgs, 0);
}

// Stands in for the sidebar's answer. The value lives in the container, so each rig starts from
// false.
inline const auto canCreateState = StateProvider<bool>([](Ref&) { return false; });

TEST(UiCommands, TheToolbarsNewPresentationFollowsWhetherTheSidebarCanCreateAnItem) {
  // The override watches the state instead of reading it once, so a later setState() reaches the
  // toolbar.
  test::ShellRig rig({tivroCanCreateItemProvider.overrideWith([](Ref& ref) { return ref.watch(canCreateState); })});
  auto* bar = new Za4Toolbar(*rig.container, rig.host.get());
  bar->setGeometry(0, 0, 1280, 52);
  rig.host->show();
  test::drainEvents();
  // One pointer serves all three checks: the button stays in place and only its tap action comes
  // and goes.
  Za4IconButton* create = bar->newPresentationTool();
  ASSERT_TRUE(create);
  EXPECT_EQ(labelOf(create), QStringLiteral("New presentation"));
  EXPECT_FALSE(create->hasOnTap());
  rig.container->read(canCreateState.controller()).setState(true);
  test::drainEvents();
  EXPECT_TRUE(create->hasOnTap());
  rig.container->read(canCreateState.controller()).setState(false);
  test::drainEvents();
  EXPECT_FALSE(create->hasOnTap());
}

TEST(UiCommands, ARefusedToolbarCommandIsToldInTheMessageBar) {
  std::vector<CommandDefinition> commands = makeDefaultModuleRegistry()->commands();
  for (CommandDefinition& command : commands) {
    if (command.id != QStringLiteral("layout.toggleSideBar")) continue;
    // The lambda captures nothing, so the coroutine does not depend on the closure living on.
    command.handler = [](ProviderContainer&, CommandInvocation) -> QCoro::Task<CommandExecutionResult> {
      co_return CommandExecutionResult::blocked(QStringLiteral("Select a media item first."));
    };
  }
  test::ShellRig rig({commandsServiceProvider.overrideWithValue(std::make_shared<const CommandsService>(commands))});
  auto* bar = new Za4Toolbar(*rig.container, rig.host.get());
  bar->setGeometry(0, 0, 1280, 52);
  rig.host->show();
  test::drainEvents();
  // Noted before the press, to show that a blocked command leaves the sidebar as it was and only
  // tells why.
  const bool sidebarShown = rig.state().isSideBarVisible;
  press(labelled<Za4IconButton>(bar, QStringLiteral("Toggle sidebar")));
  // An ASSERT, because the next line dereferences the message.
  ASSERT_TRUE(test::waitUntil([&] { return rig.container->read(shellMessageProvider).has_value(); }));
  EXPECT_EQ(rig.container->read(shellMessageProvider)->text, "Select a media item first.");
  EXPECT_EQ(rig.state().isSideBarVisible, sidebarShown);
}

}  // namespace
}  // namespace tivro
