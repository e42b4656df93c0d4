/*
 * Checks that the plug-in table keeps its fixed order and that registration asks a callback for
 * one registrar per entry, in that order. The middle test answers with real registrars over one
 * end of a messenger pair and calls the two native channels from the other end, then drops the
 * registrars and expects the channel names to be free again.
 */
#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_channel.h"
#include "platform/channel_test_support.h"
#include "runner/plugin_table.h"
#include "runner/standin_plugins.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <map>

using namespace tivro;
using namespace tivro::runner;

namespace {

TEST(PluginTable, ThirteenPluginsInTheirFixedOrder) {
  std::vector<QString> names;
  for (const PluginEntry& entry : pluginTable()) names.push_back(QString::fromLatin1(entry.registrationName));
  const std::vector<QString> expected{
      "WindowFrameKitPlugin", "FileDropPlugin",        "MultiWindowPlugin",          "FileSelectorPlugin",
      "SecureStoragePlugin",  "MediaLibrariesPlugin",  "VideoSurfacePlugin",         "DisplayPlugin",
      "SqliteLibrariesPlugin", "UrlLauncherPlugin",    "TivroVovazovorEnginePlugin", "TivroVovazovorVideoPlugin",
      "WindowManagementPlugin"};
  EXPECT_EQ(names, expected);
}

TEST(PluginTable, EachRegistrarIsAskedForInOrderAndTheNativeChannelsAreTaken) {
  auto [app, platform] = BinaryMessenger::createPair();
  QWidget view;
  std::map<QString, std::unique_ptr<PluginRegistrar>> registrars;
  std::vector<QString> asked;
  // The map keeps ownership and the callback lends out the raw pointer. The map is declared after
  // the messengers and the view, so on an early return it is destroyed before what the registrars
  // were built on.
  registerPlugins([&](const QString& name) {
    asked.push_back(name);
    auto& slot = registrars[name];
    slot = std::make_unique<PluginRegistrar>(name, *platform, &view);
    return slot.get();
  });
  ASSERT_EQ(asked.size(), pluginTable().size());
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], pluginTable()[i].registrationName);

  EXPECT_TRUE(platform->hasMessageHandler(kEngineChannel));
  EXPECT_TRUE(platform->hasMessageHandler(kVideoChannel));
  MethodChannel engine(*app, kEngineChannel);
  // A not_initialized failure is enough here: it is the plug-in's own answer, so the call got
  // through the messenger pair.
  EXPECT_EQ(test::await(engine.invokeMethod("setScene", EncodableMap{})),
            MethodResult::failure("not_initialized", "init must be called first."));
  MethodChannel video(*app, kVideoChannel);
  EXPECT_EQ(test::await(video.invokeMethod("play", EncodableMap{{"playerId", QStringLiteral("a")}})),
            MethodResult::failure("not_initialized", "init must be called with a valid windowId."));

  // The registrar owns the plug-ins: releasing them frees the channel names.
  registrars.clear();
  EXPECT_FALSE(platform->hasMessageHandler(kEngineChannel));
  EXPECT_FALSE(platform->hasMessageHandler(kVideoChannel));
}

TEST(PluginTable, APluginWithoutRegistrarIsSkipped) {
  int asked = 0;
  // A null registrar leaves out that one entry; the remaining ones are still asked for, hence 13.
  registerPlugins([&](const QString&) -> PluginRegistrar* {
    ++asked;
    return nullptr;
  });
  EXPECT_EQ(asked, 13);
}

}  // namespace
