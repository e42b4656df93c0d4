// The remote control's HTTP interface on a real server on 127.0.0.1: who gets in, what each
// route answers and does, and the caps that keep phones from swamping the computer.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <atomic>
#include <future>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

#include "features/content/state/content_providers.h"
#include "state/settings/one_shot_signal.h"
#include "features/remote_control/services/remote_control_api.h"
#include "features/output_management/state/audience_layer_controller.h"
#include "features/presentation_runtime/state/presentation_runtime_provider.h"
#include "features/service_transport/state/live_on_select_controller.h"
#include "features/service_workflow/state/service_workflow_controller.h"
#include "remote_control/remote_test_support.h"

namespace tivro {
namespace {

using test::await;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Blocks the calling test for the given time while the Qt event loop keeps turning. A plain sleep
// would stall the sockets, timers and coroutines that live on this thread.
void runEventsFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the event loop until `done` holds or 5 s pass.
template <class Done>
bool runEventsUntil(Done done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  // The loop is the timer's receiver, so a timeout still pending when this function returns is
  // dropped with the loop instead of calling quit() on a destroyed object.
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  // A condition that already holds skips the loop. The condition is evaluated once more for the
  // result, so running out of time comes back as false and not as success.
  if (!done()) loop.exec();
  return done();
}

// The element's id derives from the slide's: "s1" gives "s1-text".
TextSlideElement textOf(const QString& id, const QString& text) {
  TextSlideElement element;
  element.id = id + QStringLiteral("-text");
  element.text = text;
  return element;
}

// Makes a slide with a single text element, named by its id in capitals: "s1" is called "S1". The
// order is the zero-based place in the deck.
Slide slideOf(const QString& id, qint64 order, const QString& text) {
  Slide slide;
  slide.id = id;
  slide.order = order;
  slide.name = id.toUpper();
  slide.elements = {textOf(id, text)};
  return slide;
}

// Verse s1 s2, chorus s3, sung verse, chorus, chorus: slotList s1, s2, s3, s3~1.
Song chorusTwice() {
  Song song;
  song.sections = {{.id = "v1", .name = "Verse 1", .slideIds = {"s1", "s2"}}, {.id = "c", .name = "Chorus", .slideIds = {"s3"}}};
  // Section c is listed twice, so slide s3 takes two places in the running order. The slide id
  // alone can't tell them apart, which is why the second place has the key s3~1.
  song.arrangements = {{.id = "live", .name = "Live", .sectionIds = {"v1", "c", "c"}}};
  song.defaultArrangementId = QStringLiteral("live");
  return song;
}

// Each test gets a fresh world with one deck of three slides, opened as a song from a library. The
// constructor also switches the remote on, so a test body can send requests at once through port
// and token.
class ApiTest : public ::testing::Test {
 protected:
  // A derived fixture passes its limits through this parameter, because its own constructor body
  // would run after the server is already up. They are written into the world before the overrides
  // are built and the host is switched on.
  explicit ApiTest(RemoteHttpLimits limits = {}) {
    *world.limits = limits;
    SlideDeck deck = SlideDeck::create(QStringLiteral("deck1"), QStringLiteral("Song"));
    deck.slides = {slideOf("s1", 0, "Line one"), slideOf("s2", 1, "Line two"), slideOf("s3", 2, "Chorus")};
    world.decks->decks.insert(deck.id, deck);
    // The container takes its overrides when it is built, so the world's own and the two playlist
    // streams are gathered first.
    std::vector<Override> all = world.overrides();
    all.push_back(playlistsStreamProvider.overrideWith([](Ref&, StreamSink<QList<ContentPlaylist>> sink) {
      sink.add({{QStringLiteral("pl1"), QStringLiteral("Sunday")}});
    }));
    all.push_back(activePlaylistEntriesProvider.overrideWith([](Ref&, StreamSink<QList<ContentPlaylistEntryRecord>> sink) {
      ContentPlaylistEntryRecord first, second;
      first.entry.id = QStringLiteral("e1");
      first.presentation = ContentPresentation{};
      first.presentation->id = QStringLiteral("p1");
      first.presentation->title = QStringLiteral("Song");
      // The slash makes this id usable in a path only as e%2F2, which puts the order of splitting
      // and decoding to the test.
      second.entry.id = QStringLiteral("e/2");
      second.presentation = ContentPresentation{};
      second.presentation->id = QStringLiteral("p2");
      second.presentation->title = QStringLiteral("Welcome");
      // The first entry keeps the default type. This one is set apart so that the status has a
      // second kind to report.
      second.presentation->type = PresentationType::announcement;
      sink.add({first, second});
    }));
    container.emplace(all);
    container->read(test::testOpenDeckState.controller()).setState(deck);
    container->read(test::testSongState.controller()).setState(chorusTwice());
    openFrom({QStringLiteral("lib1"), QStringLiteral("Library"), WorkflowCollectionKind::library});
    // Switching on has to finish before the next two lines: the port is an optional that is
    // dereferenced straight away, and the token is read from the same state.
    await(host().setEnabled(true));
    port = quint16(*container->read(remoteControlHostProvider).port);
    token = container->read(remoteControlHostProvider).settings.accessToken.toUtf8();
  }

  // Opens the same presentation, p1 on deck1, from whichever collection is given. The collection's
  // kind decides how the playlist routes behave: they answer 404 while a library is open.
  void openFrom(const WorkflowCollectionRef& collection) {
    container->read(serviceWorkflowProvider.controller())
        .openPresentation(collection, std::nullopt,
                          PresentationRef{.id = "p1", .deckId = "deck1", .title = "Song", .collectionLabel = collection.name,
                                          .kind = PresentationKind::song});
  }

  RemoteControlHostController& host() { return container->read(remoteControlHostProvider.controller()); }
  // Returned by value, so a test can keep the state from before a request and compare it with the
  // one after.
  PresentationRuntimeState runtime() { return container->read(presentationRuntimeProvider); }
  // Sends the right token in the header. Tests of refused tokens build their requests by hand
  // instead.
  test::RawAnswer call(const QByteArray& method, const QByteArray& target) {
    return test::exchange(port, test::requestBytes(method, target, {{"X-Tivro-Token", token}}));
  }
  // The status of an action's answer.
  Json statusOf(const test::RawAnswer& answer) {
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    const Json body = Json::parse(answer.body.toStdString(), nullptr, false);
    EXPECT_EQ(body.value("ok", false), true);
    // An answer without a status yields a null Json, and the caller's own checks then fail on it.
    return body.contains("status") ? body["status"] : Json();
  }

  // Declared before the container and so destroyed after it: what was built from the world's
  // overrides goes first.
  test::RemoteWorld world;
  // Held in an optional so that the constructor can fill it once the overrides are ready, and so
  // that a test can take the host down midway with reset().
  std::optional<ProviderContainer> container;
  quint16 port = 0;
  QByteArray token;
};

TEST_F(ApiTest, TheTokenDecidesWhoGetsInAndRefusalsChangeNothing) {
  const QByteArray lower = token, upper = token.toUpper();
  struct Case {
    QByteArray method, target;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int status;
    QByteArray body;  // contained
    // Whether the request counts as a phone having connected. The favicon is served without a
    // token but doesn't count.
    bool seen;
  };
  // The pages refuse in words and the other paths in JSON. A header's name matches in any case and
  // blanks around its value are dropped, while the token itself is case-sensitive and must match
  // whole: one extra "x" is refused. An unknown path without a token gets 401 and not 404, so the
  // token is checked before the route.
  const Case cases[] = {
      {"GET", "/", {}, 401, "Remote control token required.", false},
      {"GET", "/?token=" + upper, {}, 401, "Remote control token required.", false},
      {"GET", "/?token=" + lower, {}, 200, "<title>Tivro Remote</title>", true},
      {"GET", "/index.html?token=" + lower, {}, 200, "Tivro Remote", true},
      {"GET", "/favicon.ico", {}, 204, "", false},
      {"GET", "/api/status", {}, 401, R"({"error":"Unauthorized"})", false},
      {"GET", "/api/status", {{"x-tivro-token", lower}}, 200, R"("presentationTitle":"Song")", true},
      {"GET", "/api/status", {{"X-TIVRO-TOKEN", "  " + lower + "  "}}, 200, "presentationTitle", true},
      {"GET", "/api/status", {{"X-Tivro-Token", upper}}, 401, "Unauthorized", false},
      // A header that is there but blank wins over a right query token.
      {"GET", "/api/status?token=" + lower, {{"X-Tivro-Token", ""}}, 401, "Unauthorized", false},
      {"GET", "/api/status?token=" + lower, {}, 200, "presentationTitle", true},
      {"POST", "/api/commands/next-slide?token=" + lower + "x", {}, 401, "Unauthorized", false},
      {"GET", "/../../etc/passwd", {}, 401, "Unauthorized", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.method + " " + c.target).toStdString());
    // Both states are taken anew for each row, since an accepted row earlier in the table has
    // already set lastClientConnectedAt.
    auto before = runtime();
    auto hostBefore = container->read(remoteControlHostProvider);
    const test::RawAnswer answer = test::exchange(port, test::requestBytes(c.method, c.target, c.headers));
    EXPECT_EQ(answer.status, c.status);
    EXPECT_TRUE(answer.body.contains(c.body)) << answer.body.left(200).toStdString();
    EXPECT_EQ(answer.headers.value("x-content-type-options"), "nosniff");
    // This holds for the accepted rows too: they are all reads, and the one POST in the table is
    // refused.
    EXPECT_EQ(runtime(), before);
    const auto hostAfter = container->read(remoteControlHostProvider);
    if (!c.seen) {
      EXPECT_EQ(hostAfter.lastClientConnectedAt, hostBefore.lastClientConnectedAt);
    } else {
      // Only the presence of a time is checked here, as two quick requests may carry the same one.
      EXPECT_TRUE(hostAfter.lastClientConnectedAt.has_value());
    }
  }
  EXPECT_EQ(call("GET", "/api/status").headers.value("content-type"), "application/json; charset=utf-8");
  const test::RawAnswer page = test::exchange(port, test::requestBytes("GET", "/?token=" + lower));
  EXPECT_EQ(page.headers.value("content-type"), "text/html; charset=utf-8");
}

TEST_F(ApiTest, RoutesAnswerAsTheyShould) {
  struct Case {
    QByteArray method, target;
    int status;
    QByteArray body;
  };
  // An unknown route or id gives 404, a snapshot with nothing to show gives 204, and a segment
  // that can't be decoded gives 400. In the last group %zz isn't hexadecimal, s%2 breaks off
  // inside an escape, and %C3%28 decodes to bytes that aren't valid UTF-8. Route words are
  // case-sensitive, so NEXT-SLIDE is unknown. The slides route accepts the unknown id s9 where the
  // positions route refuses it.
  const Case cases[] = {
      {"POST", "/api/status", 404, R"({"error":"Not found"})"},
      {"GET", "/api/commands/next-slide", 404, R"({"error":"Not found"})"},
      {"POST", "/api/commands/NEXT-SLIDE", 404, R"({"error":"Unknown command"})"},
      {"POST", "/api/commands/", 404, R"({"error":"Unknown command"})"},
      {"POST", "/api/settings/live-on-select/maybe", 404, R"({"error":"Not found"})"},
      {"POST", "/api/layers/Media/clear", 404, R"({"error":"Not found"})"},
      {"POST", "/api/layers/stage/clear", 404, R"({"error":"Not found"})"},
      {"POST", "/api/playlist/e1/open", 404, R"({"error":"Not found"})"},  // a library is open
      {"GET", "/api/snapshots/slides/.png", 404, R"({"error":"Slide snapshot not found"})"},
      {"GET", "/api/snapshots/slides/%20.png", 204, ""},  // blank only once decoded: no such slide
      {"GET", "/api/snapshots/preview.png", 204, ""},
      {"GET", "/api/snapshots/live.png", 204, ""},
      {"GET", "/api/snapshots/slides/..%2F..%2Fx.png", 204, ""},
      {"GET", "/api/snapshots/slides/s9.png", 204, ""},
      {"POST", "/api/positions/s9/preview", 404, R"({"error":"Unknown position"})"},
      {"POST", "/api/positions/s1", 404, R"({"error":"Unknown position"})"},
      {"POST", "/api/slides//preview", 404, R"({"error":"Unknown slide action"})"},
      {"POST", "/api/slides/s9/preview", 200, R"("ok":true)"},
      {"POST", "/api/positions/%zz/preview", 400, R"({"error":"Bad request"})"},
      {"POST", "/api/positions/s%2/preview", 400, R"({"error":"Bad request"})"},
      {"POST", "/api/positions/%C3%28/preview", 400, R"({"error":"Bad request"})"},
      {"POST", "/api/playlist/%E0%A4%A/open", 400, R"({"error":"Bad request"})"},
      {"POST", "/api/slides/s%zz/preview", 400, R"({"error":"Bad request"})"},
      {"GET", "/api/snapshots/slides/%FF.png", 400, R"({"error":"Bad request"})"},
      {"DELETE", "/api/status", 404, R"({"error":"Not found"})"},
  };
  // Taken once for the whole table, so the rows after the accepted /api/slides/s9/preview also
  // show that it left the runtime as it was.
  const PresentationRuntimeState before = runtime();
  for (const Case& c : cases) {
    SCOPED_TRACE((c.method + " " + c.target).toStdString());
    const test::RawAnswer answer = call(c.method, c.target);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_TRUE(answer.body.contains(c.body)) << answer.body.toStdString();
    if (c.status != 200) {
      EXPECT_EQ(runtime(), before);
    }
    if (c.status == 204) {
      // Without this header a phone could keep an empty answer and go on showing nothing after a
      // picture exists.
      EXPECT_EQ(answer.headers.value("cache-control"), "no-store");
    }
  }
  EXPECT_EQ(world.renderer->slideRenders, 0);  // no slide of those ids exists
  // Neither the malformed value "maybe" nor another row may have flipped the switch.
  EXPECT_FALSE(container->read(liveOnSelectProvider));
  // The server is still up after the failures.
  EXPECT_EQ(call("GET", "/api/status").status, 200);
}

// Takes one slide from preview to the audience and off again. Each answer is compared with the
// runtime after the action, so a status read too early would show up as a mismatch.
TEST_F(ApiTest, TransportCommandsRunAndAnswerTheStatusAfterThem) {
  Json status = statusOf(call("POST", "/api/commands/next-slide"));
  const std::optional<QString> staged = runtime().previewSlotKey;
  // The key is dereferenced on the next line, so an empty preview has to end the test here.
  ASSERT_TRUE(staged);
  EXPECT_EQ(status["previewKey"], staged->toStdString());
  status = statusOf(call("POST", "/api/commands/go-live"));
  // The slot that was staged is the one that goes live; going live doesn't pick another.
  EXPECT_EQ(runtime().liveSlotKey, staged);
  EXPECT_EQ(status["live"]["isAvailable"], true);
  // The slide layer sits at index 3. Checking its kind first makes sure that the active flag on
  // the next line belongs to that layer.
  EXPECT_EQ(status["layers"][3]["kind"], "slide");
  EXPECT_EQ(status["layers"][3]["active"], true);
  EXPECT_FALSE(status["onAirElapsedMs"].is_null());

  const test::RawAnswer live = call("GET", "/api/snapshots/live.png");
  EXPECT_EQ(live.status, 200);
  EXPECT_EQ(live.headers.value("content-type"), "image/png");
  // The world's renderer answers readable text in place of image bytes, which reveals the path
  // taken: a whole scene for the live picture, a single slide for the slide route.
  EXPECT_TRUE(live.body.startsWith("PNG scene "));
  EXPECT_EQ(call("GET", "/api/snapshots/slides/s2.png").body, "PNG slide s2");

  status = statusOf(call("POST", "/api/commands/clear-all"));
  // The frame pointer comes from a temporary state, so it is compared within the same expression
  // and not kept. Null means that the audience sees nothing.
  EXPECT_EQ(runtime().activeAudienceFrame(), nullptr);
  EXPECT_EQ(status["live"]["title"], "No live output");
  EXPECT_TRUE(status["onAirElapsedMs"].is_null());
}

TEST_F(ApiTest, APositionPreviewsThatOccurrenceOfARepeatedChorus) {
  const Json status = statusOf(call("POST", "/api/positions/s3~1/preview"));
  EXPECT_EQ(runtime().previewSlotKey, QStringLiteral("s3~1"));
  EXPECT_EQ(status["previewKey"], "s3~1");
  ASSERT_EQ(status["slides"].size(), 4u);
  // Indexes 2 and 3 show the same slide, s3. Marking the preview by slide id would light both;
  // matching the slot key s3~1 lights index 3 alone.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(status["slides"][i]["isPreview"], i == 3) << i;
  // The label counts from one along the arrangement's four places, not the deck's three slides.
  EXPECT_EQ(status["preview"]["positionLabel"], "4/4");
  EXPECT_EQ(runtime().liveSlotKey, std::nullopt);  // take mode: nothing went live

  // With live on select a tap goes live at once.
  EXPECT_TRUE(statusOf(call("POST", "/api/settings/live-on-select/on"))["liveOnSelect"]);
  statusOf(call("POST", "/api/positions/s2/preview"));
  EXPECT_EQ(runtime().liveSlotKey, QStringLiteral("s2"));
  EXPECT_FALSE(statusOf(call("POST", "/api/settings/live-on-select/off"))["liveOnSelect"]);
}

TEST_F(ApiTest, ClearingTheSlideLayerClearsTheAudienceWhateverChannelIsSelected) {
  statusOf(call("POST", "/api/positions/s1/preview"));
  statusOf(call("POST", "/api/commands/go-live"));
  // The stage channel is selected after the slide went live for the audience, so the selection and
  // the picture on air now belong to different channels.
  container->read(presentationRuntimeProvider.controller()).selectOutputChannel(PresentationOutputChannel::stage);
  // The selected channel (stage) shows nothing: clearing it leaves the audience on.
  statusOf(call("POST", "/api/commands/clear-primary-surface"));
  EXPECT_NE(runtime().activeAudienceFrame(), nullptr);
  // The layer route names its target and therefore reaches the audience, where
  // clear-primary-surface followed the selected channel.
  statusOf(call("POST", "/api/layers/slide/clear"));
  EXPECT_EQ(runtime().activeAudienceFrame(), nullptr);
}

TEST_F(ApiTest, APlaylistEntryOpensOnlyFromAnOpenPlaylist) {
  // Replaces the library that the fixture opened.
  openFrom({QStringLiteral("pl1"), QStringLiteral("Sunday"), WorkflowCollectionKind::playlist});
  // This clear is sent for the status it answers; it leaves the open playlist and its active entry
  // alone.
  Json status = statusOf(call("POST", "/api/layers/messages/clear"));
  ASSERT_TRUE(status["playlist"].is_object());
  EXPECT_EQ(status["playlist"]["name"], "Sunday");
  // Index 0 is e1, the entry that holds the open presentation p1.
  EXPECT_EQ(status["playlist"]["activeIndex"], 0);
  // Json keeps its keys in order, so the comparison fixes the order id, title, kind as well as the
  // values, and allows no further member.
  EXPECT_EQ(status["playlist"]["items"][1], (Json{{"id", "e/2"}, {"title", "Welcome"}, {"kind", "announcement"}}));
  EXPECT_EQ(call("POST", "/api/playlist/missing/open").status, 404);
  // The path must be split before it is decoded: e%2F2 is one segment that becomes "e/2". Decoded
  // first, the slash would cut the id in two and the entry would not be found.
  status = statusOf(call("POST", "/api/playlist/e%2F2/open"));
  const ServiceWorkflowState workflow = container->read(serviceWorkflowProvider);
  EXPECT_EQ(workflow.activePresentation.id, QStringLiteral("p2"));
  EXPECT_EQ(workflow.activePlaylistEntryId, QStringLiteral("e/2"));
  EXPECT_EQ(status["playlist"]["activeIndex"], 1);
}

// The same world behind much tighter limits, so that a handful of requests reaches each of them.
class CappedApiTest : public ApiTest {
 protected:
  // Static because it supplies an argument to the base constructor, which runs before any part of
  // this object exists.
  static RemoteHttpLimits small() {
    RemoteHttpLimits limits;
    limits.maxConnections = 3;
    limits.idle = std::chrono::milliseconds(300);
    limits.burstPerAddress = 4;
    // The refill is so slow that the budget regains no whole request while the test runs. That
    // makes the counts of accepted and refused requests exact.
    limits.ratePerAddress = 0.001;
    return limits;
  }
  CappedApiTest() : ApiTest(small()) {}
};

TEST_F(CappedApiTest, EachCapRefusesWhatGoesPastIt) {
  // Oversized headers and bodies are refused before anything is handled.
  const QByteArray bigHeader = test::requestBytes("GET", "/api/status", {{"X-Tivro-Token", token}, {"X-Pad", QByteArray(17 * 1024, 'a')}});
  // The padding header alone is 17 KiB, and the right token beside it doesn't help.
  EXPECT_EQ(test::exchange(port, bigHeader).status, 431);
  QByteArray bigBody = "POST /api/commands/next-slide HTTP/1.1\r\nX-Tivro-Token: " + token + "\r\nContent-Length: 70000\r\n\r\n";
  // The refusal rests on the declared length of 70000: not one byte of the body is sent.
  EXPECT_EQ(test::exchange(port, bigBody).status, 413);
  // The refused POST asked for next-slide with the right token, so an empty preview shows that the
  // command did not run.
  EXPECT_EQ(runtime().previewSlotKey, std::nullopt);

  // A client that sends half a request is let go after the idle time.
  QTcpSocket slow;
  slow.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(slow.waitForConnected(2000));
  // The blank line that ends a request head is left out, so the server has nothing complete to
  // handle.
  slow.write("GET /api/status HTTP/1.1\r\n");
  QEventLoop loop;
  QObject::connect(&slow, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  // Bounds the wait at ten times the 300 ms idle limit. A connection that is not closed then fails
  // the state check instead of hanging the test.
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(slow.state(), QAbstractSocket::UnconnectedState);

  // Past the burst an address gets 429 until its budget refills.
  int ok = 0, refused = 0;
  // Six requests meet a burst of 4, so four pass and two are refused. That the first four all pass
  // also shows that the oversized and unfinished requests above took nothing from this address's
  // budget.
  for (int i = 0; i < 6; ++i) {
    const test::RawAnswer answer = call("GET", "/api/status");
    if (answer.status == 200) ++ok;
    if (answer.status == 429) {
      ++refused;
      EXPECT_EQ(answer.body, R"({"error":"Too many requests"})");
    }
  }
  EXPECT_EQ(ok, 4);
  EXPECT_EQ(refused, 2);
}

// Connections a client opens from `address` and leaves with half a request, or none.
struct HeldConnections {
  // The sockets are owned here, so the connections last no longer than this object.
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  // The server takes them in as the event loop turns; every other one sends half a request.
  void open(quint16 port, const char* address, int count) {
    for (int i = 0; i < count; ++i) {
      auto socket = std::make_unique<QTcpSocket>();
      socket->bind(QHostAddress(QString::fromLatin1(address)));
      if (i % 2 == 0) {
        QTcpSocket* raw = socket.get();
        // connectToHost() returns before the connection stands, so the write waits for the signal.
        // The raw pointer stays good when the unique_ptr moves into the vector, because the socket
        // itself doesn't move.
        QObject::connect(raw, &QTcpSocket::connected, raw, [raw] { raw->write("GET /api/status HTTP/1.1\r\nHost: x"); });
      }
      socket->connectToHost(QHostAddress::LocalHost, port);
      sockets.push_back(std::move(socket));
    }
    // Gives connecting, accepting and any closing by the server time to happen before the caller
    // goes on.
    runEventsFor(std::chrono::milliseconds(300));
  }
  // Counts from the client's side. A close by the server shows here once the event loop has
  // delivered it, so turn the loop before asking.
  int stillOpen() const {
    return int(std::count_if(sockets.begin(), sockets.end(),
                             [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; }));
  }
};

TEST_F(ApiTest, AClientHoldingManyIdleConnectionsLocksNoPhoneOut) {
  HeldConnections held;
  held.open(port, "127.0.0.1", 64);
  const QByteArray status = test::requestBytes("GET", "/api/status", {{"X-Tivro-Token", token}});
  EXPECT_EQ(test::exchange(port, status, 5000, QHostAddress("127.0.0.2")).status, 200);
  // Clients on four more addresses fill every connection the server takes; a phone still gets in.
  for (const char* address : {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"}) held.open(port, address, 16);
  EXPECT_EQ(test::exchange(port, status, 5000, QHostAddress("127.0.0.7")).status, 200);
  runEventsFor(100ms);
  // 64 + 4 × 16 = 128 connections were opened. Those past the default cap, which this fixture
  // keeps, must really be closed and not just left waiting.
  EXPECT_LE(held.stillOpen(), RemoteHttpLimits{}.maxConnections);
}

TEST_F(ApiTest, BareLineFeedsAndABodySentWithoutWaitingAreAnswered) {
  // Each line ends in a bare \n without \r, and so does the blank line that closes the head.
  const QByteArray bare = "GET /api/status HTTP/1.1\nHost: 127.0.0.1\nX-Tivro-Token: " + token + "\nConnection: close\n\n";
  EXPECT_EQ(test::exchange(port, bare).status, 200);
  QByteArray huge = "POST /api/commands/next-slide HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tivro-Token: " + token +
                    "\r\nContent-Length: 10485760\r\n\r\n";
  // All 10 MiB go out without waiting for an answer. Closing a TCP socket that still has unread
  // input can make the system reset the connection and discard an answer the client hasn't read
  // yet, so the refusal has to get through while the body is still arriving.
  huge += QByteArray(10 * 1024 * 1024, 'x');
  const test::RawAnswer refused = test::exchange(port, huge, 10000);
  EXPECT_TRUE(refused.answered);
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(runtime().previewSlotKey, std::nullopt);
}

// Where the body ends must not be a guess: a head that declares it two ways is refused whole.
TEST_F(ApiTest, AnAmbiguousContentLengthIsRefusedBeforeAnythingRuns) {
  struct Case {
    QByteArray lengths;  // the Content-Length lines
    int status;
  };
  // Differing values, a sign, hexadecimal or an empty value leave the length in doubt and give
  // 400. Equal repeats, as two lines or as one comma list, agree on a single value and pass.
  const Case cases[] = {
      {"Content-Length: 0\r\nContent-Length: 5\r\n", 400},
      {"Content-Length: 5\r\ncontent-length: 0\r\n", 400},
      {"Content-Length: 0, 5\r\n", 400},
      {"Content-Length: +0\r\n", 400},
      {"Content-Length: -0\r\n", 400},
      {"Content-Length: 0x0\r\n", 400},
      {"Content-Length:\r\n", 400},
      {"Content-Length: 0\r\nContent-Length: 0\r\n", 200},
      {"Content-Length: 0, 0\r\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengths.toStdString());
    // The trailing "hello" is where the readings part: with a length of 5 it is the body, with 0
    // it is left over after the request.
    const QByteArray bytes = "POST /api/commands/next-slide HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tivro-Token: " + token +
                             "\r\n" + c.lengths + "Connection: close\r\n\r\nhello";
    // Taken for each row, because the accepted rows do run next-slide and may change the runtime.
    const PresentationRuntimeState before = runtime();
    const test::RawAnswer answer = test::exchange(port, bytes);
    EXPECT_EQ(answer.status, c.status);
    if (c.status != 200) {
      EXPECT_EQ(runtime(), before);
    }
  }
}

// Past a cap an idle connection makes room; with every connection busy the new one is refused.
TEST(RemoteServerCaps, IdleConnectionsGiveWayAndBusyOnesStay) {
  RemoteHttpLimits limits;
  limits.maxConnectionsPerAddress = 2;
  limits.maxConnections = 3;
  RemoteHttpServer server(limits);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  auto release = std::make_shared<OneShotSignal>();
  // A request for /hold parks here until the signal completes, which keeps its connection busy.
  // Other paths answer at once with their own path as the body, so a test can tell whose answer it
  // got.
  server.setHandler([release](RemoteHttpRequest request) -> QCoro::Task<RemoteHttpResponse> {
    if (request.path == "/hold") co_await release->wait();
    co_return RemoteHttpResponse{200, {}, request.path};
  });
  // Connects from the given address. With an empty path nothing is sent, and the connection stays
  // idle.
  const auto open = [&](const char* address, const QByteArray& path) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QString::fromLatin1(address)));
    socket->connectToHost(QHostAddress::LocalHost, server.port());
    EXPECT_TRUE(socket->waitForConnected(2000));
    if (!path.isEmpty()) socket->write(test::requestBytes("GET", path));
    return socket;
  };
  auto busy1 = open("127.0.0.1", "/hold");
  auto busy2 = open("127.0.0.1", "/hold");
  // Lets both requests reach the handler. Until then the connections have nothing in hand and
  // could be the ones to give way.
  runEventsFor(100ms);
  // Both of this address's connections have a request in hand: a third one is refused.
  EXPECT_FALSE(test::exchange(server.port(), test::requestBytes("GET", "/now"), 1000, QHostAddress("127.0.0.1")).answered);
  auto idle = open("127.0.0.2", {});
  runEventsFor(100ms);
  // All three places are taken: the idle one gives way.
  EXPECT_EQ(test::exchange(server.port(), test::requestBytes("GET", "/now"), 2000, QHostAddress("127.0.0.3")).body, "/now");
  EXPECT_TRUE(runEventsUntil([&] { return idle->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(busy1->state(), QAbstractSocket::ConnectedState);
  // Both parked handlers now finish. An answer on each socket shows that the busy connections were
  // still tied to their requests and not merely open.
  release->complete();
  EXPECT_TRUE(runEventsUntil([&] { return busy1->bytesAvailable() > 0 && busy2->bytesAvailable() > 0; }));
}

// The sockets live on a thread of the server's own and the handler on the UI thread: a server
// that goes while a handler still runs, or while a document is still being written, drops that
// answer and nothing is touched after it went.
TEST(RemoteServerLifetime, AnAnswerEndingAfterItsServerWentIsDropped) {
  auto server = std::make_shared<RemoteHttpServer>();
  ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
  // Counts the handler's starts. It is shared with the handler, so the count doesn't depend on the
  // server's lifetime.
  auto asked = std::make_shared<int>(0);
  server->setHandler([asked](RemoteHttpRequest) -> QCoro::Task<RemoteHttpResponse> {
    ++*asked;
    co_await QCoro::sleepFor(100ms);
    co_return RemoteHttpResponse{200, {}, "late"};
  });
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server->port());
  ASSERT_TRUE(client.waitForConnected(2000));
  client.write(test::requestBytes("GET", "/api/status"));
  // The server has to go after the handler has started and before its 100 ms are over, so this
  // waits for the count and not for a fixed time.
  ASSERT_TRUE(runEventsUntil([&] { return *asked == 1; }));
  server.reset();
  EXPECT_TRUE(runEventsUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
  runEventsFor(200ms);  // the handler ends meanwhile
  // Bytes that arrived before the close would still be in the client's buffer, so an empty read
  // means that no part of the answer was sent.
  EXPECT_TRUE(client.readAll().isEmpty());
}

TEST_F(ApiTest, AHostGoneWhileItsDocumentIsWrittenAnswersNothing) {
  // The writer is held busy, so the answer's document is still to be written when the host goes.
  std::promise<void> release;
  // A shared future can be copied into the pool's job, whereas a plain one can only be moved.
  const std::shared_future<void> released = release.get_future().share();
  const auto held = std::make_shared<std::atomic<bool>>(false);
  // Occupies the pool that writes the status documents until the promise is kept. The flag is
  // atomic because the job sets it on a pool thread while the test reads it on this one.
  host().statusShare().pool.start([released, held] {
    *held = true;
    released.wait();
  });
  ASSERT_TRUE(runEventsUntil([&] { return held->load(); }));
  QTcpSocket phone;
  phone.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(phone.waitForConnected(2000));
  phone.write(test::requestBytes("POST", "/api/commands/next-slide", {{"X-Tivro-Token", token}}));
  // A filled preview shows that next-slide has run, so from here on just the answer is
  // outstanding.
  ASSERT_TRUE(runEventsUntil([&] { return runtime().previewSlotKey.has_value(); }));
  runEventsFor(20ms);  // the state is read and its document waits for the writer
  // The job is released before the host goes, since a pool that waits for its running jobs, as
  // QThreadPool does on destruction, would otherwise never finish. No event loop turns between the
  // two calls, so nothing posted to this thread is handled before the host is gone.
  release.set_value();
  container.reset();
  EXPECT_TRUE(runEventsUntil([&] { return phone.state() == QAbstractSocket::UnconnectedState; }));
  runEventsFor(100ms);
  EXPECT_TRUE(phone.readAll().isEmpty());
}

}  // namespace
}  // namespace tivro
