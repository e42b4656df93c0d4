/*
 * Runs shell commands by their string id against a bare container, with no view built, and then
 * reads the presentation runtime and the audience layers to see what changed. A frame is made live
 * first, so the black toggle has something to cover and to give back, and two layers are filled
 * before the clear.
 */
#include "features/output_management/state/audience_layer_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/shell/ui/shell_commands.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

namespace tivro {
namespace {

using test::drainEvents;

TEST(ShellCommands, BlackTogglesAndClearAllEmptiesEveryLayer) {
  test::ShellRig rig;
  ProviderContainer& c = *rig.container;
  // Reads the provider again on each call, so the expectations below see the state after the
  // latest command instead of a copy taken at the start.
  const auto runtime = [&] { return c.read(presentationRuntimeProvider); };
  PresentationFrame frame;
  frame.title = QStringLiteral("Verse 1");
  frame.slideId = QStringLiteral("s1");
  c.read(presentationRuntimeProvider.controller()).setLiveFrame(frame, frame.slideId);

  runShellCommandDirectly(c, QStringLiteral("presentation.toggleBlack"));
  EXPECT_TRUE(isBlackOn(runtime(), PresentationOutputChannel::audience));
  // Off again: what was live comes back.
  runShellCommandDirectly(c, QStringLiteral("presentation.toggleBlack"));
  EXPECT_FALSE(isBlackOn(runtime(), PresentationOutputChannel::audience));
  ASSERT_TRUE(runtime().activeAudienceScene());
  EXPECT_EQ(runtime().activeAudienceScene()->frame.slideId, "s1");

  // Message and media live in the layer state, apart from the runtime's live content, so both need
  // filling to show that one command clears the two states.
  auto& layers = c.read(audienceLayerProvider.controller());
  layers.showMessage(QStringLiteral("Parking"), AudienceMessageStylePreset::standard);
  layers.sendMediaItem({.mediaKey = "m", .type = MediaItemType::image, .displayName = "Logo"});
  runShellCommandDirectly(c, QStringLiteral("presentation.clearAll"));
  drainEvents();
  EXPECT_FALSE(runtime().liveContent);
  EXPECT_TRUE(runtime().activeOutputSceneByChannel.empty());
  EXPECT_FALSE(c.read(audienceLayerProvider).message);
  EXPECT_FALSE(c.read(audienceLayerProvider).media);

  runShellCommandDirectly(c, QStringLiteral("no.such.command"));  // unknown ids do nothing
}

}  // namespace
}  // namespace tivro
