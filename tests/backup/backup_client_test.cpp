// The backup protocol against the loopback fake: error kinds and reply readers, the commit
// body, snapshot ids as one path component, token refresh, time-outs and refused URLs.
#include "backup_test_support.h"

using namespace tivro;
using namespace tivro::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using K = BackupErrorKind;
using Json = nlohmann::ordered_json;

// Headers default to none, so a case spells out just the ones its rule reads.
FakeReply reply(int status, QByteArray body, QList<std::pair<QByteArray, QByteArray>> headers = {}) {
  return FakeReply{status, std::move(body), std::move(headers)};
}

// Every case is sent through the same status call, so the kind can come from the reply alone. A
// known code in the body outranks the HTTP status: 404 with internal_error is a server error, and
// 401 with storage_full is storageFull and needs no second try. Without a known code the status
// decides.
TEST(BackupClientTest, FailedRepliesBecomeTheirKinds) {
  BackupWorld world;
  struct Case {
    FakeReply answer;
    K kind;
    std::optional<QString> code;
    std::optional<qint64> retryAfter;
    int times = 1;  // a refused token is refreshed and the request sent again
  };
  // The retry time in the body wins over the header and loses its fraction: 7.9 against a header
  // of 120 gives 7. Not_Found is reported as spelled, while its kind still fits the 404. The
  // redirect is an error in itself. The last three rows have status 200 and fail on their bodies:
  // text that is no JSON, a number sent as a string, and a head without its snapshotId.
  const std::vector<Case> cases{
      {reply(404, R"({"error":{"code":"internal_error"}})"), K::server, u"internal_error"_s, {}},
      {reply(404, ""), K::notFound, {}, {}},
      {reply(401, R"({"error":{"code":"storage_full"}})"), K::storageFull, u"storage_full"_s, {}},
      {reply(401, "not json"), K::unauthorized, {}, {}, 2},
      {reply(429, "{}", {{"retry-after", "120"}}), K::rateLimited, {}, 120},
      {reply(429, R"({"error":{"code":"rate_limited","retryAfterSeconds":7.9}})", {{"retry-after", "120"}}), K::rateLimited,
       u"rate_limited"_s, 7},
      {reply(400, R"({"error":{"code":"email_unverified"}})"), K::emailUnverified, u"email_unverified"_s, {}},
      {reply(409, R"({"error":{"code":"missing_blobs"}})"), K::missingBlobs, u"missing_blobs"_s, {}},
      {reply(409, R"({"error":{"code":"blob_kind_conflict"}})"), K::blobKindConflict, u"blob_kind_conflict"_s, {}},
      {reply(413, R"({"error":{"code":"blob_too_large"}})"), K::tooLarge, u"blob_too_large"_s, {}},
      {reply(404, R"({"error":{"code":"not_found"}})"), K::notFound, u"not_found"_s, {}},
      {reply(400, R"({"error":{"code":"hash_mismatch"}})"), K::server, u"hash_mismatch"_s, {}},
      {reply(404, R"({"error":{"code":"Not_Found"}})"), K::notFound, u"Not_Found"_s, {}},
      {reply(503, "<html>down</html>"), K::server, {}, {}},
      {reply(302, "", {{"Location", "http://127.0.0.1:1/elsewhere"}}), K::server, {}, {}},
      {reply(200, "not json"), K::server, {}, {}},
      {reply(200, R"({"usedBytes":"12"})"), K::server, {}, {}},
      {reply(200, R"({"head":{"createdAtEpochMs":5}})"), K::server, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.status);
    SCOPED_TRACE(c.answer.body.toStdString());
    // The plain 401 is queued twice because the client refreshes its token and asks again. With
    // one queued, the second request would not meet the refusal and the unauthorized result would
    // not be reached.
    for (int i = 0; i < c.times; ++i) world.service().replyOnce(u"/backup/status"_s, c.answer);
    const BackupResult<BackupStatus> r = await(world.client().status());
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, c.kind);
    EXPECT_EQ(r.error->code, c.code);
    EXPECT_EQ(r.error->retryAfterSeconds, c.retryAfter);
  }
}

// The reply's head names just an id and a time. The other summary fields must come out empty or
// zero instead of making the conflict unreadable, since the caller needs the head to tell which
// copy is in the way.
TEST(BackupClientTest, ConflictCarriesTheCloudHead) {
  BackupWorld world;
  world.service().replyOnce(u"/backup/snapshots"_s,
                            reply(409, R"({"error":{"code":"backup_conflict"},"head":{"snapshotId":"s9","createdAtEpochMs":5}})"));
  BackupCommitRequest request{u"d1"_s, u"Booth"_s, QString(64, u'a')};
  const auto r = await(world.client().commit(request));
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->kind, K::conflict);
  ASSERT_TRUE(r.error->head);
  EXPECT_EQ(r.error->head->snapshotId, u"s9");
  EXPECT_EQ(r.error->head->createdAtEpochMs, 5);
  EXPECT_EQ(r.error->head->deviceName, u"");
  EXPECT_EQ(r.error->head->mediaBytes, 0);
}

TEST(BackupClientTest, RepliesAreReadByTheirRules) {
  BackupWorld world;
  world.service().replyOnce(u"/backup/status"_s, reply(200, R"({"other":1})"));
  // An unknown key is ignored and absent fields get defaults: both byte counts are 0 and there is
  // no head.
  EXPECT_EQ(await(world.client().status()).value, (BackupStatus{0, 0, std::nullopt}));

  // Numbers may come in any JSON form and are cut to whole ones: 1e3 becomes 1000, 12.9 becomes 12
  // and 7.5 becomes 7. A null deviceId reads the same as a missing one, as an empty string.
  world.service().replyOnce(u"/backup/status"_s,
                            reply(200, R"({"storageLimitBytes":1e3,"usedBytes":12.9,"head":{"snapshotId":"h","createdAtEpochMs":7.5,
                                   "deviceId":null,"mediaCount":3}})"));
  const auto status = await(world.client().status());
  ASSERT_TRUE(status.value);
  EXPECT_EQ(status.value->storageLimitBytes, 1000);
  EXPECT_EQ(status.value->usedBytes, 12);
  EXPECT_EQ(status.value->head, (BackupSnapshotSummary{u"h"_s, 7, {}, {}, 0, 0, 3}));

  // An object where the list of snapshots belongs is refused, not read as an empty history.
  world.service().replyOnce(u"/backup/snapshots"_s, reply(200, R"({"snapshots":{}})"));
  EXPECT_EQ(await(world.client().snapshots()).error->kind, K::server);

  // The optional parts are lenient: mediaSizes sent as a list gives no sizes, and null extra
  // hashes give an empty list, while the rest of the snapshot is kept.
  world.service().replyOnce(u"/backup/snapshots/x"_s,
                            reply(200, R"({"snapshotId":"x","createdAtEpochMs":1,"textBlobHash":"t","mediaHashes":["m"],
                                   "mediaSizes":[1],"extraTextBlobHashes":null,"parentSnapshotId":"p"})"));
  const auto detail = await(world.client().snapshot(u"x"_s));
  ASSERT_TRUE(detail.value);
  EXPECT_EQ(detail.value->mediaHashes, QStringList{u"m"_s});
  EXPECT_TRUE(detail.value->mediaSizes.isEmpty());
  EXPECT_TRUE(detail.value->extraTextBlobHashes.isEmpty());
  EXPECT_EQ(detail.value->parentSnapshotId, u"p"_s);

  // Without mediaHashes the whole snapshot is refused, unlike the optional parts above. Reading it
  // as empty would pass for a copy that has no media.
  world.service().replyOnce(u"/backup/snapshots/x"_s, reply(200, R"({"snapshotId":"x","createdAtEpochMs":1,"textBlobHash":"t"})"));
  EXPECT_EQ(await(world.client().snapshot(u"x"_s)).error->kind, K::server);

  // One entry that is no string spoils the whole answer. Skipping the 2 would leave a shorter list
  // of missing blobs that looks complete.
  world.service().replyOnce(u"/backup/blobs/check"_s, reply(200, R"({"missing":["a",2]})"));
  EXPECT_EQ(await(world.client().check({u"a"_s})).error->kind, K::server);
}

// The bodies are compared as text, so key order counts too. An empty parent or an empty list of
// extra hashes is left out, but an empty mediaHashes is written as [] and both flags are written
// even when false.
TEST(BackupClientTest, CommitBodyIsExactlyTheProtocolText) {
  BackupCommitRequest bare{u"dev"_s, u"Booth PC"_s, u"t1"_s, {u"m1"_s, u"m2"_s}};
  EXPECT_EQ(BackupApiClient::commitBody(bare),
            R"({"deviceId":"dev","deviceName":"Booth PC","textBlobHash":"t1","mediaHashes":["m1","m2"],"replaceNewer":false,"pin":false})");
  BackupCommitRequest full{u"dev"_s, u"Booth PC"_s, u"t1"_s, {}, {u"x1"_s}, u"p0"_s, true, true};
  EXPECT_EQ(BackupApiClient::commitBody(full),
            R"({"parentSnapshotId":"p0","deviceId":"dev","deviceName":"Booth PC","textBlobHash":"t1","mediaHashes":[],)"
            R"("extraTextBlobHashes":["x1"],"replaceNewer":true,"pin":true})");

  BackupWorld world;
  // The commit names a blob the fake already holds, using the hash putBlob returned.
  const QString text = world.service().putBlob("snapshot text", u"text"_s);
  BackupCommitRequest first{u"dev"_s, u"Booth PC"_s, text};
  const auto committed = await(world.client().commit(first));
  // The streamed text is evaluated only when the assertion fails, so the absent error is not read
  // after a successful commit.
  ASSERT_TRUE(committed.value) << committed.error->toString().toStdString();
  EXPECT_EQ(committed.value->deviceName, u"Booth PC");
  // Ties the text checked above to the wire: the request must carry the very bytes commitBody
  // gives.
  EXPECT_EQ(world.service().requests().last().body, BackupApiClient::commitBody(first));
  EXPECT_EQ(world.service().requests().last().headers.value("content-type"), "application/json; charset=utf-8");
}

TEST(BackupClientTest, SnapshotIdStaysOnePathComponent) {
  BackupWorld world;
  world.service().addSnapshot(kEmail, Json{{"snapshotId", "a/b c?d"}, {"createdAtEpochMs", 3}, {"textBlobHash", "t"},
                                           {"mediaHashes", Json::array()}});
  const auto r = await(world.client().snapshot(u"a/b c?d"_s));
  ASSERT_TRUE(r.value) << r.error->toString().toStdString();
  EXPECT_EQ(r.value->snapshotId, u"a/b c?d");
  // The slash becomes %2F, the space %20 and the question mark %3F. Sent raw, the slash would
  // start another path component and the question mark a query, so a different resource would be
  // asked for.
  EXPECT_EQ(world.service().requests().last().target, "/backup/snapshots/a%2Fb%20c%3Fd");
  // Seven characters cover the scheme and its space; the token after them is not compared.
  EXPECT_EQ(world.service().requests().last().headers.value("authorization").left(7), "Bearer ");
  EXPECT_EQ(world.service().requests().last().headers.value("accept"), "application/json");
}

TEST(BackupClientTest, ExpiredTokenIsRefreshedAndARefusedRefreshSignsOut) {
  BackupWorld world;
  // The service now refuses the token the client holds. The call must still succeed, at the cost
  // of exactly one refresh.
  world.service().expireAccessTokens();
  world.account.time->advance(std::chrono::hours(1));
  EXPECT_TRUE(await(world.client().status()).value);
  EXPECT_EQ(world.service().count(u"/auth/refresh"_s), 1);

  // With the refresh token revoked as well, the retry has nothing to go on. The call ends as
  // unauthorized and the account moves to needsSignIn, which is why the controller is read after
  // the call.
  world.service().expireAccessTokens();
  world.service().revokeRefreshTokens();
  const auto r = await(world.client().status());
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->kind, K::unauthorized);
  EXPECT_EQ(world.container.read(accountControllerProvider).status, AccountStatus::needsSignIn);
}

TEST(BackupClientTest, ServiceThatNeverAnswersIsOffline) {
  // Short waits let the unanswered request run out quickly; running out of time is reported as
  // offline, the same kind as for a closed client.
  BackupWorld world({3000ms, 300ms, 300ms, 300ms});
  world.service().silenceOnce(u"/backup/status"_s);
  EXPECT_EQ(await(world.client().status()).error->kind, K::offline);
}

TEST(BackupClientTest, RefusedBaseUrlSendsNothing) {
  AccountWorld account;
  // Passes a fixed token straight to the call, so no sign-in traffic can add to the connection
  // count checked at the end.
  BackupAuthed authed = [](BackupTokenCall call) { return call(u"token"_s); };
  auto insecure = std::make_shared<BackupApiClient>(QUrl(u"http://backup.example/"_s), authed);
  EXPECT_EQ(await(insecure->status()).error->kind, K::insecureUrl);
  // The path does not exist, yet the error is about the URL: the address is judged before a
  // problem with the file is reported.
  EXPECT_EQ(await(insecure->upload(QString(64, u'a'), u"/nonexistent"_s)).error->kind, K::insecureUrl);
  // This client points at the running fake, so the zero connections below show that close()
  // stopped the request before it left.
  auto closed = std::make_shared<BackupApiClient>(account.service.baseUrl(), authed);
  closed->close();
  EXPECT_EQ(await(closed->status()).error->kind, K::offline);
  EXPECT_EQ(account.service.connections(), 0);
}

}  // namespace
