#include "coordinator_fixture.h"

#include "app/entry/shell_output_windows.h"
#include "features/shell/shell_inputs.h"
#include "features/shell/tivro_right_control_panel.h"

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

}  // namespace
}  // namespace tivro
