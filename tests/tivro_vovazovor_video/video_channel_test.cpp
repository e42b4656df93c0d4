// The video player's method table, its events and where its pictures go, without a display:
// no file is played here.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include "platform/channel/binary_messenger.h"
#include "platform/os/host_video_pictures.h"
#include "platform/os/window_handles.h"
#include "support/test_support.h"
#include "tivro_vovazovor_video/player_events.h"
#include "tivro_vovazovor_video/tivro_vovazovor_video_plugin.h"

namespace tivro_vovazovor_video {
namespace {

using tivro::EncodableList;
using tivro::EncodableMap;
using tivro::EncodableValue;
using tivro::MethodCall;
using tivro::MethodResult;

// Equality with this result compares code and message, so the exact texts below are part of what
// callers can rely on.
MethodResult error(const char* code, const char* message) {
  return MethodResult::failure(QString::fromLatin1(code), QString::fromUtf8(message));
}

// Unlike a test that plays files, this fixture does not call init, so each test can look at the
// plugin before it, or choose its options. The plugin's events cross the messenger pair to the
// subscription and are collected in order.
struct VideoChannel : ::testing::Test {
  std::pair<std::unique_ptr<tivro::BinaryMessenger>, std::unique_ptr<tivro::BinaryMessenger>> messengers =
      tivro::BinaryMessenger::createPair();
  tivro::EventChannel eventChannel{*messengers.first, kVideoEventsChannel};
  std::unique_ptr<TivroVovazovorVideoPlugin> plugin = std::make_unique<TivroVovazovorVideoPlugin>(*messengers.second);
  // Never shown; the tests need a registered window handle and not a visible window.
  QWidget output;
  std::vector<EncodableMap> events;
  std::optional<tivro::EventSubscription> subscription;

  void SetUp() override {
    subscription = eventChannel.listen({.onEvent = [this](const EncodableValue& event) {
      events.push_back(*event.asMap());
    }});
    // Without an active listener the first events could be lost, and tests that expect none would
    // prove nothing.
    ASSERT_TRUE(tivro::test::waitUntil([&] { return subscription->isActive(); }));
  }
  void TearDown() override {
    subscription.reset();
    // Output is declared after plugin and would be destroyed first; the explicit reset ends the
    // plugin while its window is alive.
    plugin.reset();
  }

  MethodResult call(const char* method, EncodableValue arguments = EncodableMap{}) {
    const MethodResult result = plugin->HandleMethodCall(MethodCall{QString::fromLatin1(method), std::move(arguments)});
    // Draining before returning means that an empty event list after a call shows that the call
    // sent nothing.
    tivro::test::drainEvents();
    return result;
  }
  MethodResult forPlayer(const char* method, EncodableMap arguments = {}, const char* id = "a") {
    arguments.set(EncodableValue("playerId"), EncodableValue(QString::fromLatin1(id)));
    return call(method, std::move(arguments));
  }
  qint64 outputId() { return tivro::WindowHandleRegistry::instance().handleFor(&output); }
  // Adds the valid window to the options given. Calling it again on a running plugin is allowed,
  // and some tests do so.
  void init(EncodableMap extra = {}) {
    extra.set(EncodableValue("windowId"), EncodableValue(std::int64_t(outputId())));
    ASSERT_EQ(call("init", extra), MethodResult::success());
  }
  QStringList states() const { return test::eventWords(events); }
};

TEST_F(VideoChannel, RefusalsBeforeInitAndArgumentShapes) {
  // Shutdown takes a null argument and succeeds even though init never ran.
  EXPECT_EQ(call("shutdown", EncodableValue()), MethodResult::success());
  // The shape of the arguments is checked before the method is carried out: setOpacity gets this
  // error too, although with a map it answers not implemented.
  for (const char* method : {"init", "createPlayer", "disposePlayer", "setSource", "setOpacity"}) {
    EXPECT_EQ(call(method, EncodableList{}), error("invalid_args", "Expected map arguments.")) << method;
  }
  EXPECT_EQ(call("disposePlayer"), error("invalid_args", "playerId is required."));
  // Disposing needs an id but neither init nor an existing player, so a caller can clean up at any
  // time.
  EXPECT_EQ(forPlayer("disposePlayer", {}, "unknown"), MethodResult::success());
  // An empty id counts as none, and this is checked before init: the same call with a real id
  // gives not_initialized on the next line.
  EXPECT_EQ(call("play", EncodableMap{{"playerId", ""}}), error("invalid_args", "playerId is required."));
  EXPECT_EQ(forPlayer("play"), error("not_initialized", "init must be called with a valid windowId."));
  EXPECT_EQ(forPlayer("createPlayer"), error("not_initialized", "init must be called with a valid windowId."));

  // A zero handle has the right type but names no window, hence invalid_window; the text "12" has
  // the wrong type and is refused as a missing argument.
  EXPECT_EQ(call("init", EncodableMap{{"windowId", std::int64_t(0)}}),
            error("invalid_window", "No window found for supplied windowId."));
  EXPECT_EQ(call("init", EncodableMap{{"windowId", "12"}}), error("invalid_args", "windowId is required."));
  EXPECT_EQ(call("init", EncodableMap{{"windowId", std::int64_t(0x7fff0000)}}),
            error("invalid_window", "No window found for supplied windowId."));
  // The failed inits above must not leave the plugin half started.
  EXPECT_EQ(forPlayer("play"), error("not_initialized", "init must be called with a valid windowId."));
  EXPECT_TRUE(events.empty());
}

TEST_F(VideoChannel, InitReadsItsOptionsAndResetsThemEachTime) {
  // Either integer width is accepted for the offset, and it may be negative, as for a screen above
  // the main one.
  init({{"detached", true}, {"screenX", std::int32_t(1920)}, {"screenY", std::int64_t(-40)}});
  EXPECT_TRUE(plugin->detached());
  EXPECT_EQ(plugin->screenOffset(), QPoint(1920, -40));
  // Values of the wrong type do not fail init; they count as absent, so detached falls back to
  // false and the offset to (0, 0), not to the values of the previous init.
  init({{"detached", "yes"}, {"screenX", 10.0}});
  EXPECT_FALSE(plugin->detached());
  EXPECT_EQ(plugin->screenOffset(), QPoint(0, 0));
  // A failed init keeps what the last good one set.
  init({{"detached", true}});
  EXPECT_EQ(call("init", EncodableMap{{"windowId", std::int64_t(0)}}).error.code, u"invalid_window");
  EXPECT_TRUE(plugin->detached());
  // Pause is accepted, so the plugin still counts as initialised after the refused init.
  EXPECT_EQ(forPlayer("pause"), MethodResult::success());
}

TEST_F(VideoChannel, WithoutLibmpvOrTheMediaRuntimeInitIsRefused) {
  const tivro::MediaRuntimeLoad missing{nullptr, QStringLiteral("The media module was not found.")};
  for (const bool runtimeMissing : {false, true}) {
    // The old plugin goes before the new one is made, so two never share the same end of the
    // messenger.
    plugin.reset();
    VideoPluginOptions options;
    // The override is process-wide and points at the local above. It has to be in place before the
    // plugin is made, so that it holds whenever the plugin looks at the runtime.
    if (runtimeMissing) tivro::overrideMediaRuntime(&missing);
    else options.engineAvailable = [] { return false; };
    plugin = std::make_unique<TivroVovazovorVideoPlugin>(*messengers.second, options);
    // Both causes give the same error. EXPECT keeps the loop running after a failure; an ASSERT
    // would return before the override is cleared and leave it pointing at a dead local.
    EXPECT_EQ(call("init", EncodableMap{{"windowId", std::int64_t(outputId())}}),
              error("mf_unavailable", "Media Foundation startup failed."));
    EXPECT_EQ(forPlayer("play"), error("not_initialized", "init must be called with a valid windowId."));
    tivro::overrideMediaRuntime(nullptr);
  }
}

TEST_F(VideoChannel, PlayerMethodsCheckTheirArgumentsAndClamp) {
  init();
  // An integer is not taken for a volume, even where its value would be in range; the argument
  // must be a double.
  EXPECT_EQ(forPlayer("setVolume", {{"volume", std::int32_t(1)}}), error("invalid_args", "volume is required."));
  // Out of range is not an error: 1.5 is stored as 1.0 and -0.2 as 0.0.
  EXPECT_EQ(forPlayer("setVolume", {{"volume", 1.5}}), MethodResult::success());
  EXPECT_EQ(plugin->player("a")->volume, 1.0);
  EXPECT_EQ(forPlayer("setVolume", {{"volume", -0.2}}), MethodResult::success());
  EXPECT_EQ(plugin->player("a")->volume, 0.0);

  // Sizes are rounded before they are checked: 0.4 becomes 0 and is refused, while 0.5 below
  // becomes 1 and passes.
  EXPECT_EQ(forPlayer("setRect", {{"x", 0.0}, {"y", 0.0}, {"w", 0.4}, {"h", 10.0}}),
            error("invalid_args", "w and h must be > 0."));
  EXPECT_EQ(forPlayer("setRect", {{"x", 0.0}, {"y", 0.0}, {"w", 10.0}}), error("invalid_args", "x/y/w/h are required."));
  EXPECT_EQ(forPlayer("setRect", {{"x", "1"}, {"y", 0.0}, {"w", 10.0}, {"h", 10.0}}),
            error("invalid_args", "x/y/w/h are required."));
  // None of the refused calls may have stored part of a rectangle.
  EXPECT_FALSE(plugin->player("a")->rectSet);
  // Here integers of both widths are accepted beside doubles, and the additional key does not get
  // in the way.
  EXPECT_EQ(forPlayer("setRect", {{"x", -2.5}, {"y", std::int64_t(20)}, {"w", 0.5}, {"h", std::int32_t(360)},
                                  {"belowContent", true}}),
            MethodResult::success());
  // Edges, not sizes: -2.5 rounds away from zero to -3, the width 0.5 to 1, so right is -3 + 1 =
  // -2 and bottom is 20 + 360 = 380.
  EXPECT_EQ(plugin->player("a")->rect, (PixelRect{-3, 20, -2, 380}));

  EXPECT_EQ(forPlayer("setLoop", {{"loop", std::int32_t(1)}}), error("invalid_args", "loop is required."));
  EXPECT_EQ(forPlayer("setLoop", {{"loop", true}}), MethodResult::success());
  EXPECT_TRUE(plugin->player("a")->loop);
  EXPECT_EQ(forPlayer("setFit", {{"fit", ""}}), error("invalid_args", "fit is required."));
  // A non-empty word is stored as given; what it means is decided when the fit is computed.
  EXPECT_EQ(forPlayer("setFit", {{"fit", "contain"}}), MethodResult::success());
  EXPECT_EQ(plugin->player("a")->fit, u"contain");
  EXPECT_EQ(forPlayer("setSource", {{"path", std::int32_t(3)}}), error("invalid_args", "path is required."));

  // No source yet: pause and stop do nothing, play and seek are refused.
  EXPECT_EQ(forPlayer("seekMs", {{"positionMs", 1500.0}}), error("invalid_args", "positionMs is required."));
  // Position must be an integer, the reverse of volume. The type is checked first: 1500.0 gave
  // invalid_args although there was no source either.
  EXPECT_EQ(forPlayer("seekMs", {{"positionMs", std::int32_t(1500)}}),
            error("invalid_state", "setSource must be called before seek."));
  EXPECT_EQ(forPlayer("play"), error("invalid_state", "setSource must be called before play."));
  EXPECT_EQ(forPlayer("pause"), MethodResult::success());
  EXPECT_EQ(forPlayer("stop"), MethodResult::success());
  // Errors returned to the caller are not repeated as events, and creating player a by its first
  // call sent none.
  EXPECT_TRUE(events.empty());
}

TEST_F(VideoChannel, CreateSendsIdleEachTimeAndOtherMethodsCreateSilently) {
  init();
  EXPECT_EQ(forPlayer("createPlayer"), MethodResult::success());
  EXPECT_EQ(forPlayer("createPlayer"), MethodResult::success());
  // The method is not implemented, yet the call creates the player it names, without an idle
  // event.
  EXPECT_TRUE(forPlayer("setOpacity", {{"opacity", 0.5}, {"durationMs", std::int32_t(200)}}, "b").isNotImplemented());
  EXPECT_NE(plugin->player("b"), nullptr);
  EXPECT_EQ(states(), (QStringList{"a:idle", "a:idle"}));
  EXPECT_EQ(forPlayer("disposePlayer"), MethodResult::success());
  EXPECT_EQ(plugin->player("a"), nullptr);

  // Shutdown drops the players and the window together, so b is gone and its next call is refused
  // until init runs again.
  EXPECT_EQ(call("shutdown"), MethodResult::success());
  EXPECT_EQ(plugin->player("b"), nullptr);
  EXPECT_EQ(forPlayer("setLoop", {{"loop", true}}, "b"),
            error("not_initialized", "init must be called with a valid windowId."));
  init();
  EXPECT_EQ(forPlayer("setLoop", {{"loop", true}}, "b"), MethodResult::success());
}

TEST_F(VideoChannel, SourcesThatAreNoLocalFileFailAsMissingFiles) {
  init();
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("gone.mp4"));
  // A file that does not exist, a URL and a directory all end the same way.
  for (const QString& path : {missing, QStringLiteral("http://127.0.0.1:9/a.mp4"), dir.path()}) {
    events.clear();
    EXPECT_EQ(forPlayer("setSource", {{"path", path}}), error("source_error", "HRESULT 0x80070002"))
        << path.toStdString();
    // Asserted, since the next line reads the second event.
    ASSERT_EQ(states(), (QStringList{"a:loading", "a:error"})) << path.toStdString();
    // The event puts a prefix before the text; the returned error carries the HRESULT text alone.
    EXPECT_EQ(*events[1].find(u"message")->asString(), u"Failed to load source: HRESULT 0x80070002");
    // Nothing was set, so the same path is tried again.
    EXPECT_TRUE(plugin->player("a")->path.isEmpty());
  }
  // The player has libmpv now, but no file: play starts nothing and is not refused.
  EXPECT_EQ(forPlayer("play"), MethodResult::success());
}

TEST_F(VideoChannel, PicturesGoToTheHostHoldingTheWindowTheLastPlacedOnTop) {
  tivro::HostVideoPictures& table = tivro::HostVideoPictures::instance();
  // Declared after output's construction and on the stack, so it is destroyed first and leaves its
  // parent's child list by itself.
  QWidget hostWidget(&output);
  int redraws = 0;
  // Its address is the key; the value is never read.
  const int hostKey = 0;
  table.addHost(&hostKey, &hostWidget, &output, [&] { ++redraws; });
  init();
  // Both players get the same rectangle, so their order can depend on nothing but the calls.
  const EncodableMap place{{"x", 10.0}, {"y", 20.0}, {"w", 640.0}, {"h", 360.0}};
  forPlayer("setRect", place, "a");
  forPlayer("setRect", place, "b");
  auto order = [&] {
    QStringList ids;
    for (const tivro::HostVideoPicture* picture : table.picturesOf(&hostKey)) {
      // Whatever is not a's picture is written as b, which holds while the test has just these two
      // players.
      ids << (picture == &plugin->player("a")->picture ? QStringLiteral("a") : QStringLiteral("b"));
    }
    return ids;
  };
  EXPECT_EQ(order(), (QStringList{"a", "b"}));
  // Setting the rectangle it already has still moves a to the end of the list, which is the top.
  forPlayer("setRect", place, "a");
  EXPECT_EQ(order(), (QStringList{"b", "a"}));
  // The detached offset does not move a picture: the engine draws in its own pixels.
  EXPECT_EQ(plugin->player("a")->picture.area, QRect(10, 20, 640, 360));
  // At least one redraw is asked for; the number is left open.
  EXPECT_GT(redraws, 0);

  // The host goes: the players play unseen, and come back to a new host at their next call.
  table.removeHost(&hostKey);
  // Removing a host unlinks its pictures but keeps the players.
  EXPECT_EQ(table.hostOf(&plugin->player("a")->picture), nullptr);
  table.addHost(&hostKey, &hostWidget, &output, [] {});
  // The value changes nothing; any call for b is enough to link it to the new host. Player a had
  // no call since, so it stays out of the list.
  forPlayer("setLoop", {{"loop", false}}, "b");
  EXPECT_EQ(order(), (QStringList{"b"}));
  forPlayer("disposePlayer", {}, "b");
  EXPECT_TRUE(table.picturesOf(&hostKey).empty());
  // The table outlives the test and holds pointers to these locals, so the host must be taken out
  // before they go.
  table.removeHost(&hostKey);
}

}  // namespace
}  // namespace tivro_vovazovor_video
