/*
 * Tests method and event channels over a pair of connected messengers, one for the application and
 * one for the plug-ins. A call or event is encoded, queued and delivered on a later turn of the
 * event loop, so tests await the reply or wait until a recorded value appears. Events and replies
 * share that path, which fixes their order. The tests also cover what happens when a handler,
 * reply, subscription, channel or messenger goes away halfway.
 */
#include "platform/channel/event_channel.h"
#include "platform/channel/method_channel.h"
#include "platform/channel_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace tivro {
namespace {

using namespace std::chrono_literals;

// Gives each test a fresh pair, so handlers set in one test cannot answer in another.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { std::tie(app, platform) = BinaryMessenger::createPair(); }
  // Delivers what is still queued while the messengers exist, before the next test begins.
  void TearDown() override { test::drainEvents(); }

  std::unique_ptr<BinaryMessenger> app;       // where the application calls from
  std::unique_ptr<BinaryMessenger> platform;  // where plug-ins answer
};

TEST_F(ChannelTest, MethodCallsAnswerSuccessErrorAndNotImplemented) {
  MethodChannel plugin(*platform, "tivro/test");
  plugin.setMethodCallHandler([](const MethodCall& call, const MethodReply& reply) {
    if (call.method == "echo") {
      reply.success(call.arguments);
    } else if (call.method == "refuse") {
      reply.error("invalid_args", "Expected map arguments.", EncodableList{std::int32_t(1)});
    } else {
      reply.notImplemented();
    }
  });
  const MethodChannel client(*app, "tivro/test");
  const EncodableValue arguments = EncodableMap{{"a", std::int32_t(1)}, {"b", std::int64_t(1)}, {"c", 1.0}};

  const MethodResult echoed = test::await(client.invokeMethod("echo", arguments));
  ASSERT_TRUE(echoed.isSuccess()) << echoed.toDebugString().toStdString();
  EXPECT_EQ(echoed.value, arguments);
  // All three numbers are 1, so their types are checked too: the 32-bit and the 64-bit integer
  // must not merge on the way.
  EXPECT_TRUE(echoed.value.value(u"a").isInt32());
  EXPECT_TRUE(echoed.value.value(u"b").isInt64());

  EXPECT_EQ(test::await(client.invokeMethod("refuse")),
            MethodResult::failure("invalid_args", "Expected map arguments.", EncodableList{std::int32_t(1)}));
  EXPECT_TRUE(test::await(client.invokeMethod("Echo")).isNotImplemented()) << "names are compared exactly";
}

TEST_F(ChannelTest, AChannelWithoutAHandlerAnswersNotImplemented) {
  // Nothing is registered under this name, yet the caller gets an answer instead of waiting for
  // ever.
  const MethodChannel client(*app, "tivro/nobody");
  EXPECT_TRUE(test::await(client.invokeMethod("anything")).isNotImplemented());

  // Dropping a channel removes its own handler only, never a newer one of the same name.
  auto older = std::make_unique<MethodChannel>(*platform, "tivro/shared");
  older->setMethodCallHandler([](const MethodCall&, const MethodReply& reply) { reply.success("older"); });
  MethodChannel newer(*platform, "tivro/shared");
  newer.setMethodCallHandler([](const MethodCall&, const MethodReply& reply) { reply.success("newer"); });
  older.reset();
  EXPECT_EQ(test::await(MethodChannel(*app, "tivro/shared").invokeMethod("who")), MethodResult::success("newer"));
  // A null handler unregisters the channel while the object itself lives on.
  newer.setMethodCallHandler(nullptr);
  EXPECT_TRUE(test::await(MethodChannel(*app, "tivro/shared").invokeMethod("who")).isNotImplemented());
}

TEST_F(ChannelTest, DeliversOnALaterTurnAndCopiesTheArguments) {
  MethodChannel plugin(*platform, "tivro/test");
  EncodableValue received;
  plugin.setMethodCallHandler([&](const MethodCall& call, const MethodReply& reply) {
    received = call.arguments;
    reply.success();
  });
  EncodableValue sent = EncodableMap{{"list", EncodableList{"x"}}};
  auto pending = MethodChannel(*app, "tivro/test").invokeMethod("take", sent);
  EXPECT_TRUE(received.isNull()) << "the handler ran inside invokeMethod";
  // Overwritten before the event loop has run, so the handler can only receive the list if the
  // call took its own copy.
  sent = EncodableValue();
  EXPECT_TRUE(test::await(std::move(pending)).isSuccess());
  EXPECT_EQ(received, (EncodableMap{{"list", EncodableList{"x"}}}));
}

TEST_F(ChannelTest, AReplyMayComeLaterAndOnlyItsFirstAnswerCounts) {
  MethodChannel plugin(*platform, "tivro/test");
  plugin.setMethodCallHandler([](const MethodCall& call, const MethodReply& reply) {
    if (call.method == "later") {
      // The reply is captured by copy and so outlives the handler's return. Its second answer must
      // have no effect.
      QTimer::singleShot(5ms, [reply] {
        reply.success("first");
        reply.success("second");
      });
    } else if (call.method == "drop") {
      // The reply is let go without an answer.
    } else if (call.method == "throw") {
      throw std::runtime_error("handler broke");
    }
  });
  const MethodChannel client(*app, "tivro/test");
  EXPECT_EQ(test::await(client.invokeMethod("later")), MethodResult::success("first"));
  const MethodResult dropped = test::await(client.invokeMethod("drop"));
  // When a reply is let go unanswered, the caller hears "no_reply" instead of waiting without end.
  EXPECT_EQ(dropped.error.code, "no_reply");
  // An exception from the handler reaches the caller as an error with the code "error" and the
  // exception's text.
  EXPECT_EQ(test::await(client.invokeMethod("throw")), MethodResult::failure("error", "handler broke"));
}

TEST_F(ChannelTest, AsyncHandlersAnswerWithTheirResult) {
  MethodChannel plugin(*platform, "tivro/test");
  // The call is taken by value because the coroutine reads it again after the sleep, when a
  // reference could point to something gone.
  plugin.setAsyncMethodCallHandler([](MethodCall call) -> QCoro::Task<MethodResult> {
    co_await QCoro::sleepFor(2ms);
    if (call.method == "throw") throw std::runtime_error("late failure");
    co_return MethodResult::success(call.method);
  });
  const MethodChannel client(*app, "tivro/test");
  EXPECT_EQ(test::await(client.invokeMethod("ping")), MethodResult::success("ping"));
  EXPECT_EQ(test::await(client.invokeMethod("throw")), MethodResult::failure("error", "late failure"));
}

TEST_F(ChannelTest, MalformedTrafficBecomesACodecError) {
  MethodChannel plugin(*platform, "tivro/test");
  plugin.setMethodCallHandler([](const MethodCall&, const MethodReply& reply) { reply.success(); });
  QByteArray answer;
  // Goes straight through the messenger, since a MethodChannel would only send well-formed calls.
  app->send("tivro/test", QByteArray::fromHex("0f"), [&](const QByteArray& reply) { answer = reply; });
  ASSERT_TRUE(test::waitUntil([&] { return !answer.isEmpty(); }));
  const auto decoded = StandardMethodCodec::decodeEnvelope(answer);
  // The envelope itself must decode; the failure it reports is inside, in its error code.
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->error.code, "codec_error");

  // The other direction: here the handler's reply is unreadable, and the calling side has to
  // report it.
  platform->setMessageHandler("tivro/garbage", [](const QByteArray&, const BinaryMessenger::Reply& reply) {
    reply(QByteArray::fromHex("00ff"));
  });
  EXPECT_EQ(test::await(MethodChannel(*app, "tivro/garbage").invokeMethod("x")).error.code, "codec_error");
}

TEST_F(ChannelTest, EventsAndRepliesArriveInTheOrderTheyWereSent) {
  EventChannel events(*platform, "tivro/test/events");
  // Filled when the listen call arrives; the method handler below uses it without a check.
  std::optional<EventSink> sink;
  events.setStreamHandler({[&](const EncodableValue&, const EventSink& s) -> std::optional<MethodError> {
                             sink = s;
                             return std::nullopt;
                           },
                           nullptr});
  MethodChannel plugin(*platform, "tivro/test");
  plugin.setMethodCallHandler([&](const MethodCall&, const MethodReply& reply) {
    // Two events and then the reply leave in one handler run, so the order they arrive in is the
    // order the messengers kept.
    sink->success("ready");
    sink->success("display");
    reply.success("reply");
  });

  QStringList order;
  EventChannel appEvents(*app, "tivro/test/events");
  // Kept in a variable because a dropped subscription cancels the stream.
  const EventSubscription subscription =
      appEvents.listen({[&](const EncodableValue& event) { order << *event.asString(); }, nullptr, nullptr});
  // The sink must exist before "init" is called, or the handler would use an empty optional.
  ASSERT_TRUE(test::waitUntil([&] { return sink.has_value(); }));
  const MethodResult result = test::await(MethodChannel(*app, "tivro/test").invokeMethod("init"));
  // Added once the await has returned; an event overtaken by the reply would come after it in the
  // list.
  order << *result.value.asString();
  EXPECT_EQ(order, QStringList({"ready", "display", "reply"}));
}

TEST_F(ChannelTest, AGoneReceiverOrSenderNeverCrashes) {
  // Queued for a receiver that goes before the event loop runs: the sender hears an empty reply.
  platform->setMessageHandler("tivro/test", [](const QByteArray&, const BinaryMessenger::Reply& reply) { reply("x"); });
  bool answered = false;
  // A starting value that is not empty, so that an empty answer can be told from none.
  QByteArray answer = "unset";
  app->send("tivro/test", "message", [&](const QByteArray& reply) {
    answered = true;
    answer = reply;
  });
  // The message is queued but not yet handled, so the receiver goes with a sender still waiting.
  platform.reset();
  ASSERT_TRUE(test::waitUntil([&] { return answered; }));
  EXPECT_TRUE(answer.isEmpty());

  // A sender that goes while its message is handled: the answer is dropped quietly.
  std::tie(app, platform) = BinaryMessenger::createPair();
  // Holds the reply beyond the handler, so the answer can be given after the sender has gone.
  BinaryMessenger::Reply heldReply;
  platform->setMessageHandler("tivro/test", [&](const QByteArray&, const BinaryMessenger::Reply& reply) {
    heldReply = reply;
  });
  bool calledBack = false;
  app->send("tivro/test", "message", [&](const QByteArray&) { calledBack = true; });
  ASSERT_TRUE(test::waitUntil([&] { return bool(heldReply); }));
  app.reset();
  heldReply("x");
  test::drainEvents();
  EXPECT_FALSE(calledBack);
}

// Adds a streaming end that records what reaches it and a listening end that records what comes
// out, both as debug texts that show the types.
class EventChannelTest : public ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    streaming = std::make_unique<EventChannel>(*platform, "tivro/test/events");
    streaming->setStreamHandler(
        {[this](const EncodableValue& arguments, const EventSink& sink) -> std::optional<MethodError> {
           calls << "listen:" + arguments.toDebugString();
           // A refused listen stores no sink, so sinks holds one entry for each accepted listen,
           // in order.
           if (arguments == EncodableValue("refuse")) return MethodError{"busy", "Already streaming.", {}};
           sinks.push_back(sink);
           return std::nullopt;
         },
         [this](const EncodableValue& arguments) -> std::optional<MethodError> {
           calls << "cancel:" + arguments.toDebugString();
           return std::nullopt;
         }});
  }

  // The caller must keep the returned subscription, as dropping it cancels. A second call replaces
  // the channel object that the first subscription came from.
  EventSubscription listenRecording(EncodableValue arguments = {}) {
    listening = std::make_unique<EventChannel>(*app, "tivro/test/events");
    return listening->listen({[this](const EncodableValue& event) { received << event.toDebugString(); },
                              [this](const MethodError& error) { received << "error:" + error.code; },
                              [this] { received << "done"; }},
                             std::move(arguments));
  }

  // Members of the derived class are destroyed before those of the base, so both channels go
  // before the messengers they were made on.
  std::unique_ptr<EventChannel> streaming;
  std::unique_ptr<EventChannel> listening;
  std::vector<EventSink> sinks;
  QStringList calls;
  QStringList received;
};

TEST_F(EventChannelTest, ListenDeliversEventsErrorsAndTheEndOfTheStream) {
  const EventSubscription subscription = listenRecording(std::int32_t(7));
  ASSERT_TRUE(test::waitUntil([&] { return !sinks.empty(); }));
  EXPECT_EQ(calls, QStringList{"listen:int32(7)"});

  sinks[0].success(EncodableMap{{"type", "ready"}});
  sinks[0].error("device_lost", "The display went away.");
  sinks[0].success(std::int64_t(2));
  sinks[0].endOfStream();
  // Five sends, four records: the sink is closed by the end of the stream and this event is
  // dropped. The drain after the wait would bring it out if it were not.
  sinks[0].success("after the end");
  ASSERT_TRUE(test::waitUntil([&] { return received.size() >= 4; }));
  test::drainEvents();
  EXPECT_EQ(received, QStringList({"{\"type\": \"ready\"}", "error:device_lost", "int64(2)", "done"}));
  EXPECT_FALSE(subscription.isActive());
  EXPECT_FALSE(sinks[0].isActive());
}

TEST_F(EventChannelTest, CancelStopsDeliveryAndReachesTheStreamHandler) {
  EventSubscription subscription = listenRecording("args");
  ASSERT_TRUE(test::waitUntil([&] { return !sinks.empty(); }));
  sinks[0].success("before");
  ASSERT_TRUE(test::waitUntil([&] { return !received.isEmpty(); }));
  // Sent before the cancel but not yet delivered; it must be dropped as well, not just what is
  // sent later.
  sinks[0].success("in flight while cancelling");
  test::await(subscription.cancel());
  sinks[0].success("after");
  test::drainEvents();
  EXPECT_EQ(received, QStringList{"\"before\""});
  // The cancel handler gets the arguments of the listen it ends.
  EXPECT_EQ(calls, QStringList({"listen:\"args\"", "cancel:\"args\""}));
  EXPECT_FALSE(subscription.isActive());
  EXPECT_FALSE(sinks[0].isActive());

  // Nothing left to cancel: the streaming end refuses.
  const MethodResult again = test::await(MethodChannel(*app, "tivro/test/events").invokeMethod("cancel"));
  EXPECT_EQ(again.error.message, "No active stream to cancel");
}

TEST_F(EventChannelTest, ARefusedOrUnhandledListenArrivesAsAnError) {
  const EventSubscription refused = listenRecording("refuse");
  // The refusal comes through the error callback; listen itself has already returned a
  // subscription.
  ASSERT_TRUE(test::waitUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, QStringList{"error:busy"});

  // No stream handler is set under this name, and the listener learns of it as an error too.
  EventChannel nobody(*app, "tivro/nobody/events");
  QString code;
  const EventSubscription unhandled = nobody.listen({nullptr, [&](const MethodError& e) { code = e.code; }, nullptr});
  ASSERT_TRUE(test::waitUntil([&] { return !code.isEmpty(); }));
  EXPECT_EQ(code, "not_implemented");
}

TEST_F(EventChannelTest, ANewListenRetiresTheOldSinkAndADroppedSubscriptionCancels) {
  {
    const EventSubscription first = listenRecording();
    ASSERT_TRUE(test::waitUntil([&] { return sinks.size() == 1; }));
    // The streaming end has one active sink at a time: accepting this listen retires the first
    // sink and ends the first subscription.
    const EventSubscription second = listenRecording("second");
    ASSERT_TRUE(test::waitUntil([&] { return sinks.size() == 2; }));
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(second.isActive());
    EXPECT_FALSE(sinks[0].isActive());
    EXPECT_TRUE(sinks[1].isActive());
    sinks[0].success("stale");
    sinks[1].success("fresh");
    ASSERT_TRUE(test::waitUntil([&] { return !received.isEmpty(); }));
  }
  test::drainEvents();
  EXPECT_EQ(received, QStringList{"\"fresh\""});
  // Leaving the block drops second and then first. The last call is still the cancel of second, so
  // dropping the retired subscription sends nothing that reaches the handler.
  EXPECT_EQ(calls.last(), "cancel:\"second\"");
  EXPECT_FALSE(sinks[1].isActive());

  // A sink outlives its channel harmlessly.
  streaming.reset();
  sinks[1].success("nobody hears this");
  test::drainEvents();
}

}  // namespace
}  // namespace tivro
