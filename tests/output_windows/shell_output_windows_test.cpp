#include "coordinator_fixture.h"

#include "app/entry/shell_output_windows.h"
#include "features/shell/shell_inputs.h"
#include "features/outputs_panel/ui/output_panel_monitors.h"
#include "features/outputs_panel/ui/output_panel_view.h"
#include "features/shell/tivro_right_control_panel.h"
#include "features/shell/tivro_shell_view.h"
#include "shell/shell_test_support.h"
#include "support/pointer_click.h"
#include "ui/za4/motion/za4_reveal.h"
#include "ui/za4/za4_button.h"
#include "ui/za4/za4_buttons.h"
#include "ui/za4/za4_preview_monitor.h"

namespace tivro {
namespace {

using test::drainEvents;

using namespace std::chrono_literals;
using test::CoordinatorTest;

// The right rail with the start-up override: its coordinator opens real output windows, and the
// shell's close step closes them without holding back or destroying the main window itself.
TEST_F(CoordinatorTest, TheShellsRailDrivesTheOutputWindows) {
  std::vector<Override> overrides = fakeTimeOverrides(time);
  overrides.push_back(currentWindowControllerProvider.overrideWithValue(mainEngine->windowController()));
  overrides.push_back(displayEnumeratorProvider.overrideWithValue(std::shared_ptr<DisplayEnumerator>(displays)));
  overrides.push_back(shellOutputWindowsOverride());
  container = std::make_shared<ProviderContainer>(std::move(overrides));
  ASSERT_FALSE(container->read(mainWindowLifecycleProvider));

  auto panel = std::make_unique<TivroRightControlPanel>(*container);
  pump(200ms);
  auto* adapter = dynamic_cast<ShellOutputWindows*>(panel->coordinator());
  ASSERT_NE(adapter, nullptr);
  enable(ManagedOutputRole::stage, "b");
  pump(50ms);
  const int rebuilds = panel->rebuilds();

  panel->inspectorInputs().toggleOutput(ShellOutputRole::stage);
  pump(300ms);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_TRUE(panel->inspectorInputs().stageActive);
  EXPECT_FALSE(panel->inspectorInputs().audienceActive);
  EXPECT_GT(panel->rebuilds(), rebuilds);

  const ShellCloseStep close = container->read(shellOutputsCloseStepProvider);
  ASSERT_TRUE(close);
  settle(close());
  EXPECT_EQ(window(0).script->closeCalls, 1);
  EXPECT_FALSE(exists(window(0).id));
  // The operator's choice survives the close for the next start.
  EXPECT_TRUE(outputs().assignmentFor(ManagedOutputRole::stage).enabled);

  panel.reset();
  EXPECT_FALSE(container->read(shellOutputsCloseStepProvider));
  drainEvents();
}

// The main window as the operator has it: the shell, whose right rail opens after it is built,
// with the outputs panel fed by the real coordinator. The off-air monitor's "Open output" and the
// header toggle are clicked where the pointer clicks, through the window.
TEST_F(CoordinatorTest, OpenOutputInTheMainWindowOpensTheAudienceOnce) {
  std::vector<Override> overrides;
  overrides.push_back(currentWindowControllerProvider.overrideWithValue(mainEngine->windowController()));
  overrides.push_back(displayEnumeratorProvider.overrideWithValue(std::shared_ptr<DisplayEnumerator>(displays)));
  overrides.push_back(shellOutputWindowsOverride());
  test::ShellRig rig(overrides, time);
  container = rig.container;
  auto* view = new TivroShellView(*container, rig.host.get());
  view->resize(rig.host->size());
  rig.host->show();
  pump(200ms);
  container->read(outputManagementProvider.controller()).assignDisplay(ManagedOutputRole::audience, QStringLiteral("b"));
  rig.clock.runUntilIdle();
  pump(50ms);
  ASSERT_TRUE(view->rightRail()->isOpen());

  auto* inspector = view->findChild<Za4OutputInspector*>();
  ASSERT_NE(inspector, nullptr);
  Za4MonitorMessage* message = inspector->audiencePicture()->message();
  ASSERT_TRUE(message && message->actionButton());
  Za4Button* open = message->actionButton();
  EXPECT_EQ(open->label(), "Open output");
  EXPECT_TRUE(test::hitsAtCentre(open));
  test::clickThroughWindow(open);
  pump(300ms);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_TRUE(view->rightControlPanel()->inspectorInputs().audienceActive);
  EXPECT_EQ(window(0).script->readyCalls, 1);

  Za4IconButton* toggle = inspector->outputToggle(ManagedOutputRole::audience);
  EXPECT_TRUE(test::hitsAtCentre(toggle));
  test::clickThroughWindow(toggle);
  pump(100ms);
  EXPECT_EQ(window(0).script->closeCalls, 1);
  EXPECT_FALSE(view->rightControlPanel()->inspectorInputs().audienceActive);
}

}  // namespace
}  // namespace tivro
