// The two clients of the maker's service against a scripted server on loopback: what they send,
// which answers count, the time limit and the connection closed after each exchange.
#include <gtest/gtest.h>


#include "features/update_check/update_check_client.h"
#include "features/usage_checkin/checkin_client.h"
#include "support/task_wait.h"
#include "support/test_support.h"
#include "update_check/scripted_service.h"

namespace tivro {
namespace {

using namespace std::chrono_literals;
using test::ScriptedAnswer;
using test::ScriptedService;

// Short enough to wait out, long enough for a megabyte on a busy machine.
const ServiceLimits kShortLimits{.connect = 2s, .exchange = 1500ms};

TEST(ServiceEndpoints, UpdateEndpointSitsBesideTheCheckinAddress) {
  const std::pair<QString, std::optional<QString>> cases[] = {
      {"https://api.example.org/checkin", "https://api.example.org/update"},
      {"  https://api.example.org:8443/v2/checkin?x=1#top ", "https://api.example.org:8443/update"},
      {"http://127.0.0.1:8123/checkin", "http://127.0.0.1:8123/update"},
      {"", std::nullopt},
      {"not an address", std::nullopt},
      {"/checkin", std::nullopt},
      {"ftp://api.example.org/checkin", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      // Plain http would let anyone on the way answer for the service.
      {"http://api.example.org/checkin", std::nullopt},
  };
  for (const auto& [address, expected] : cases) {
    const std::optional<QUrl> endpoint = updateEndpointFrom(address);
    EXPECT_EQ(endpoint ? std::optional(endpoint->toString()) : std::nullopt, expected) << address.toStdString();
  }
  // The check-in keeps the address whole.
  EXPECT_EQ(checkinEndpointFrom(" https://api.example.org:8443/v2/checkin?x=1 ")->toString(),
            "https://api.example.org:8443/v2/checkin?x=1");
  EXPECT_FALSE(checkinEndpointFrom(""));
  EXPECT_FALSE(checkinEndpointFrom("http://api.example.org/checkin"));
  EXPECT_FALSE(checkinEndpointFrom("mailto:someone@example.org"));
}

class ServiceClients : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.start()); }
  // Every connection the client opened is closed again, without waiting for the server.
  void expectAllClosed() {
    EXPECT_TRUE(test::waitUntil([this] { return service.connectionsClosed == service.connectionsOpened; }))
        << service.connectionsOpened << " opened, " << service.connectionsClosed << " closed";
  }
  std::optional<UpdateInfo> fetch() {
    UpdateCheckClient client(*updateEndpointFrom(service.url("/checkin").toString()), kShortLimits);
    return test::await(client.fetch());
  }
  std::optional<CheckinResponse> send(const nlohmann::ordered_json& payload = {{"schema", 1}}) {
    CheckinClient client(service.url("/api/checkin?k=v"), kShortLimits);
    return test::await(client.send(payload));
  }
  ScriptedService service;
};

TEST_F(ServiceClients, UpdateRequestIsAPlainGetForThisPlatform) {
  service.script({.body = R"({"latest":"1.0.6","minimum":"1.0.4","notes":"x"})"});
  const std::optional<UpdateInfo> info = fetch();
  ASSERT_TRUE(info);
  EXPECT_EQ(*info, (UpdateInfo{.latest = "1.0.6", .minimum = "1.0.4"}));
  ASSERT_EQ(service.requests.size(), 1);
  const test::SeenRequest& seen = service.requests[0];
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.target, "/update?platform=linux");
  EXPECT_EQ(seen.headers.value("user-agent"), "Tivro/1.0.4");
  EXPECT_TRUE(seen.body.isEmpty());
  EXPECT_FALSE(seen.headers.contains("cookie"));
  expectAllClosed();
}

TEST_F(ServiceClients, CheckinPostsThePayloadAsJson) {
  nlohmann::ordered_json payload = {{"schema", 1}, {"app", "1.0.4"}, {"platform", "linux"}};
  service.script({.status = 201, .body = R"({"latest":"1.0.9"})"});
  const std::optional<CheckinResponse> response = send(payload);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->latest, "1.0.9");
  ASSERT_EQ(service.requests.size(), 1);
  const test::SeenRequest& seen = service.requests[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/api/checkin?k=v");
  EXPECT_EQ(seen.headers.value("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(seen.headers.value("user-agent"), "Tivro/1.0.4");
  EXPECT_EQ(seen.body.toStdString(), payload.dump());
  expectAllClosed();
}

struct AnswerCase {
  const char* name;
  ScriptedAnswer answer;
  std::optional<UpdateInfo> update;         // none: no information
  std::optional<CheckinResponse> checkin;  // none: not accepted
};

TEST_F(ServiceClients, WhichAnswersCount) {
  const QByteArray invalidUtf8("{\"latest\":\"1.0.\xff\"}");
  const AnswerCase cases[] = {
      {"both versions", {.body = R"({"latest":"1.0.6","minimum":"1.0.5"})"},
       UpdateInfo{"1.0.6", "1.0.5"}, CheckinResponse{"1.0.6"}},
      {"latest not a string", {.body = R"({"latest":3,"minimum":null})"}, UpdateInfo{}, CheckinResponse{}},
      {"empty object", {.body = "{}"}, UpdateInfo{}, CheckinResponse{}},
      {"array", {.body = R"(["1.0.6"])"}, std::nullopt, CheckinResponse{}},
      {"not JSON", {.body = "accepted"}, std::nullopt, CheckinResponse{}},
      {"empty 2xx", {.status = 204}, std::nullopt, CheckinResponse{}},
      {"invalid UTF-8", {.body = invalidUtf8}, std::nullopt, std::nullopt},
      {"server error", {.status = 500, .body = R"({"latest":"1.0.6"})"}, std::nullopt, std::nullopt},
      {"refused", {.status = 403, .body = "{}"}, std::nullopt, std::nullopt},
      {"redirect not followed",
       {.status = 302, .headers = {{"Location", "http://127.0.0.1:1/elsewhere"}}}, std::nullopt, std::nullopt},
      {"too long, declared", {.body = "{}", .paddedTo = 2 * 1024 * 1024}, std::nullopt, std::nullopt},
      {"too long, undeclared", {.body = "{}", .paddedTo = 3 * 1024 * 1024, .declareLength = false},
       std::nullopt, std::nullopt},
      {"just under the cap", {.body = R"({"latest":"1.0.7"})", .paddedTo = 1024 * 1024},
       UpdateInfo{.latest = "1.0.7"}, CheckinResponse{"1.0.7"}},
      {"slower than the limit", {.body = "{}", .delay = 4000ms}, std::nullopt, std::nullopt},
  };
  for (const AnswerCase& c : cases) {
    // Each answer is for its own request: Qt may send a GET it gave up on once more, unasked,
    // and that repeat must not take the check-in's answer.
    ScriptedAnswer update = c.answer, checkin = c.answer;
    update.forTarget = "/update";
    checkin.forTarget = "/api/checkin";
    service.script(update);
    EXPECT_EQ(fetch(), c.update) << c.name;
    service.script(checkin);
    EXPECT_EQ(send(), c.checkin) << c.name;
    expectAllClosed();
  }
}

QStringList loggedLines;
void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& message) { loggedLines << message; }

// A service that takes the request and never answers ran out of time for its answer: it was
// reached, so the connection limit did not end it, with or without a request body.
TEST_F(ServiceClients, AnAnswerThatNeverComesIsAResponseTimeout) {
  const ServiceLimits limits{.connect = 300ms, .exchange = 1200ms};
  service.fallback = {.body = "{}", .delay = 5s};
  loggedLines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
  UpdateCheckClient update(*updateEndpointFrom(service.url("/checkin").toString()), limits);
  EXPECT_FALSE(test::await(update.fetch()));
  CheckinClient checkin(service.url("/checkin"), limits);
  EXPECT_FALSE(test::await(checkin.send({{"schema", 1}})));
  qInstallMessageHandler(previous);
  const QStringList failures = loggedLines.filter(QStringLiteral("failure="));
  ASSERT_EQ(failures.size(), 2) << loggedLines.join(u'\n').toStdString();
  for (const QString& line : failures) EXPECT_TRUE(line.contains(QStringLiteral("failure=timeout"))) << line.toStdString();
  EXPECT_EQ(service.requests.size(), 2);
}

TEST_F(ServiceClients, NobodyListeningIsNoAnswer) {
  const QUrl gone = service.url("/checkin");
  service.close();
  UpdateCheckClient update(*updateEndpointFrom(gone.toString()), kShortLimits);
  EXPECT_FALSE(test::await(update.fetch()));
  CheckinClient checkin(gone, kShortLimits);
  EXPECT_FALSE(test::await(checkin.send({{"schema", 1}})));
}

}  // namespace
}  // namespace tivro
