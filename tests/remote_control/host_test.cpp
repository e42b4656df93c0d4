// The remote control host: what it stores and where the token lives, the addresses it hands
// out, and how it starts and stops its server.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include "features/account/services/secure_secret_store.h"
#include "remote_control/remote_test_support.h"
#include "shared/database/app_database_provider.h"
#include "support/test_support.h"
#include "support/private_keyring.h"

namespace tivro {
namespace {

using test::await;

// The key of the settings row. Its value is a small JSON object, while the token belongs under
// kTokenKey in the secret store.
const QString kRow = QStringLiteral("remote_control.settings");
const QString kTokenKey = QString::fromLatin1(kRemoteControlTokenKey);

// Each test gets a database in a temporary directory of its own, but no container yet. Tests
// prepare the row and the secrets first and then start the host. Resetting the container and
// starting again plays a restart over the same storage.
class HostTest : public ::testing::Test {
 protected:
  HostTest() : db(std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {}))) {}

  // Replaces any earlier container and returns once the host has loaded. A failed load comes out
  // of await() as an exception, so tests that expect one build the container themselves.
  ProviderContainer& start(bool withDatabase = true) {
    std::vector<Override> all = world.overrides();
    if (withDatabase) all.push_back(appDatabaseProvider.overrideWithValue(db));
    container.emplace(all);
    await(host().loaded());
    return *container;
  }
  RemoteControlHostController& host() { return container->read(remoteControlHostProvider.controller()); }
  RemoteControlHostState state() { return container->read(remoteControlHostProvider); }
  // Reads the stored text straight from the database, past the host, so a test sees exactly what
  // was written. Without a row the result is empty.
  std::optional<QString> row() { return await(db->getRawAppSetting(kRow)); }
  void putRow(const QString& text) { await(db->setRawAppSetting(kRow, text)); }

  // The order of the members matters. The constructor opens the database inside dir, and
  // destruction runs backwards: container, world, database, then the directory with its files.
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  test::RemoteWorld world;
  std::optional<ProviderContainer> container;
};

TEST_F(HostTest, FirstStartStoresTheSwitchAndNameAndKeepsANewTokenInTheSecretStore) {
  start();
  // Comparing the whole text also proves that the row holds no token.
  EXPECT_EQ(row(), QStringLiteral(R"({"enabled":false,"hostLabel":""})"));
  const QString token = world.secrets->entries.value(kTokenKey);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]{12}$")).match(token).hasMatch()) << token.toStdString();
  EXPECT_EQ(state().settings.accessToken, token);
  EXPECT_TRUE(state().load.isLoaded());
  EXPECT_FALSE(state().isRunning);
  EXPECT_FALSE(state().tokenKeptForThisRunOnly);
  // The next start keeps the same token.
  container.reset();
  start();
  EXPECT_EQ(state().settings.accessToken, token);
}

TEST_F(HostTest, ARemoteThatIsOffLeavesTheSecretStoreAloneUntilItIsNeeded) {
  putRow(QStringLiteral(R"({"enabled":false,"hostLabel":"Booth"})"));
  world.secrets->entries.insert(kTokenKey, QStringLiteral("kept12tokenx"));
  std::vector<Override> all = world.overrides();
  all.push_back(appDatabaseProvider.overrideWithValue(db));
  container.emplace(all);
  // Reading the controller creates the host, which then loads by itself. start() would not do
  // here: it awaits loaded(), after which the token is in place, while this test needs the
  // settings loaded without it.
  host();
  ASSERT_TRUE(test::waitUntil([&] { return state().load.isLoaded(); }));
  EXPECT_EQ(state().settings.hostLabel, QStringLiteral("Booth"));
  // The store must be left alone even by reads, and not just by writes.
  EXPECT_EQ(world.secrets->reads, 0);
  EXPECT_EQ(world.secrets->writes, 0);
  // Switching it on first takes the stored token, which phones already hold.
  await(host().setEnabled(true));
  EXPECT_EQ(state().settings.accessToken, QStringLiteral("kept12tokenx"));
  EXPECT_TRUE(state().isRunning);
  // The address carries the stored token, so links that phones already have keep working.
  EXPECT_TRUE(state().localhostUrl->endsWith(QStringLiteral("?token=kept12tokenx")));
}

TEST_F(HostTest, AnOlderRowsTokenMovesToTheSecretStoreAndLeavesTheRow) {
  // The blanks around the token and the label are trimmed on the way, and the stored switch starts
  // the server within the same load.
  putRow(QStringLiteral(R"({"enabled":true,"accessToken":" legacy12code ","hostLabel":"  Booth  "})"));
  start();
  EXPECT_EQ(world.secrets->entries.value(kTokenKey), QStringLiteral("legacy12code"));
  EXPECT_EQ(row(), QStringLiteral(R"({"enabled":true,"hostLabel":"Booth"})"));
  EXPECT_TRUE(state().isRunning);
  EXPECT_TRUE(state().localhostUrl->endsWith(QStringLiteral("?token=legacy12code")));
}

TEST_F(HostTest, StoredFormsAreReadByTheirRules) {
  struct Case {
    const char* stored;
    const char* secret;  // none: no entry
    bool enabled;
    const char* token;  // expected, or "" for a new one
  };
  // A missing switch means off, and a blank token counts as none in the row and in the store
  // alike. When both hold a token, the store's wins and the row's is dropped.
  const Case cases[] = {
      {R"({"hostLabel":"x"})", nullptr, false, ""},
      {R"({"enabled":false,"accessToken":"   "})", "   ", false, ""},
      {R"({"enabled":false,"accessToken":"fromtherow12"})", "fromthestore", false, "fromthestore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Without this the token left by the previous case would be taken up again.
    world.secrets->entries.clear();
    if (c.secret) world.secrets->entries.insert(kTokenKey, QString::fromLatin1(c.secret));
    putRow(QString::fromUtf8(c.stored));
    start();
    EXPECT_EQ(state().settings.enabled, c.enabled);
    const QString token = state().settings.accessToken;
    // An empty expectation stands for a newly generated token, of which only the length can be
    // known beforehand.
    if (*c.token) {
      EXPECT_EQ(token, QString::fromLatin1(c.token));
    } else {
      EXPECT_EQ(token.size(), 12);
    }
    EXPECT_EQ(world.secrets->entries.value(kTokenKey), token);
    EXPECT_FALSE(row()->contains(QStringLiteral("accessToken")));
    // The host goes before the next case prepares its row and secrets, so it can't act on storage
    // that is being changed.
    container.reset();
  }
  // A row that cannot be read stays as it is: the host says why, keeps no token and refuses
  // every change.
  for (const char* unreadable : {"not json", R"({"hostLabel":5})", R"({"enabled":"true","hostLabel":"x"})"}) {
    // The three are text that isn't JSON, a label of the wrong type, and a switch given as the
    // string "true". None of them falls back to defaults.
    SCOPED_TRACE(unreadable);
    world.secrets->entries.clear();
    putRow(QString::fromUtf8(unreadable));
    std::vector<Override> all = world.overrides();
    all.push_back(appDatabaseProvider.overrideWithValue(db));
    container.emplace(all);
    EXPECT_ANY_THROW(await(host().loaded()));
    EXPECT_TRUE(state().load.isUnreadable());
    EXPECT_TRUE(state().load.problem().contains(kRow)) << state().load.problem().toStdString();
    // Saving a label would replace the unreadable text, so the refusal is what keeps the row as it
    // was.
    EXPECT_ANY_THROW(await(host().setHostLabel(QStringLiteral("Booth"))));
    EXPECT_EQ(row(), QString::fromUtf8(unreadable));
    EXPECT_FALSE(world.secrets->entries.contains(kTokenKey));
    container.reset();
  }
}

TEST_F(HostTest, WithoutASecretStoreTheTokenNeverReachesTheDisk) {
  world.secrets->missing = true;
  putRow(QStringLiteral(R"({"enabled":true,"accessToken":"legacy12code","hostLabel":""})"));
  start();
  // The older token still works for this run only, and is gone from the row.
  EXPECT_EQ(state().settings.accessToken, QStringLiteral("legacy12code"));
  EXPECT_TRUE(state().tokenKeptForThisRunOnly);
  // With no store to move to, the token still leaves the row. The price is that it ends with this
  // run.
  EXPECT_EQ(row(), QStringLiteral(R"({"enabled":true,"hostLabel":""})"));
  // Saving another setting writes the row again, which must not bring the token back.
  await(host().setHostLabel(QStringLiteral("Booth")));
  EXPECT_FALSE(row()->contains(QStringLiteral("legacy12code")));
  container.reset();
  // Nothing of it is in the database file either.
  db.reset();
  QDirIterator files(dir.path(), QDir::Files);
  while (files.hasNext()) {
    QFile f(files.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are searched because a value that was overwritten or deleted can linger in
    // unused parts of a database file.
    EXPECT_FALSE(f.readAll().contains("legacy12code")) << f.fileName().toStdString();
  }
}

// The store answers but refuses the write.
class RefusingSecretStore final : public SecureSecretStore {
 public:
  // Finding nothing, in a store that reports itself available, leads the host on to the write, and
  // there it fails. A missing store takes a different path and loses the row's token.
  QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
  QCoro::Task<SecureSecretWriteResult> write(QString, QString) override {
    co_return SecureSecretWriteResult{false, SecureStorageAvailability::available, QStringLiteral("locked")};
  }
  QCoro::Task<> remove(QString) override { co_return; }
  QCoro::Task<SecureStorageAvailability> availability() override { co_return SecureStorageAvailability::available; }
};

TEST_F(HostTest, AFailedSecretStoreWriteKeepsTheRowAndItsToken) {
  const QString legacy = QStringLiteral(R"({"enabled":false,"accessToken":"legacy12code","hostLabel":"Booth"})");
  putRow(legacy);
  world.secretStore = std::make_shared<RefusingSecretStore>();
  std::vector<Override> all = world.overrides();
  all.push_back(appDatabaseProvider.overrideWithValue(db));
  container.emplace(all);
  await(host().loaded());
  // The row holds the only stored copy of the token, so it stays whole until a store has accepted
  // that token.
  EXPECT_EQ(row(), legacy);
  EXPECT_EQ(state().settings.accessToken, QStringLiteral("legacy12code"));
  EXPECT_TRUE(state().tokenKeptForThisRunOnly);
  // A change that would drop the token from the row fails and changes nothing stored.
  EXPECT_THROW(await(host().setEnabled(true)), std::runtime_error);
  EXPECT_EQ(row(), legacy);
  EXPECT_FALSE(state().isRunning);
}

TEST_F(HostTest, WithoutADatabaseItRunsOnATokenForThisRun) {
  start(false);
  EXPECT_EQ(state().settings.accessToken.size(), 12);
  // The secret store works here, yet without a database the new token isn't put there either.
  EXPECT_EQ(world.secrets->writes, 0);
  await(host().setEnabled(true));
  EXPECT_TRUE(state().isRunning);
  // The fixture's database exists but was not handed to the host, so it must still be without the
  // row.
  EXPECT_EQ(row(), std::nullopt);
}

TEST_F(HostTest, ATakenPortMovesTheServerAndEveryAddressToAFreeOne) {
  QTcpServer squatter;
  // Port 0 lets the system pick a free port, which the squatter then holds for the whole test.
  ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
  *world.preferredPort = squatter.serverPort();
  world.interfaces->append({QStringLiteral("eth0"), {QStringLiteral("192.168.1.20")}});
  start();
  await(host().setEnabled(true));
  ASSERT_TRUE(state().isRunning);
  // The host asks for its usual port first and then for 0, any free one. The log shows the
  // constant because the world redirects that first attempt to the preferred port, here the
  // squatter's.
  EXPECT_EQ(*world.bindAttempts, (QList<quint16>{kRemoteControlPort, 0}));
  const int port = *state().port;
  EXPECT_NE(port, squatter.serverPort());
  const QString suffix = QStringLiteral(":%1?token=").arg(port);
  EXPECT_TRUE(state().primaryUrl->contains(suffix));
  EXPECT_TRUE(state().localhostUrl->contains(suffix));
  // The favicon needs no token, so this checks just that a server answers on the new port.
  EXPECT_EQ(test::exchange(quint16(port), test::requestBytes("GET", "/favicon.ico")).status, 204);
}

TEST_F(HostTest, QuickSwitchingEndsAsLastSwitched) {
  start();
  // Started together, they finish in turn; the last one decides.
  auto on = host().setEnabled(true);
  auto off = host().setEnabled(false);
  auto onAgain = host().setEnabled(true);
  auto offAgain = host().setEnabled(false);
  // Awaiting begins after all four calls have started. Awaited one by one they would not overlap,
  // and nothing would be shown about their order.
  await(std::move(on));
  await(std::move(off));
  await(std::move(onAgain));
  await(std::move(offAgain));
  EXPECT_FALSE(state().isRunning);
  EXPECT_FALSE(state().settings.enabled);
  EXPECT_EQ(state().port, std::nullopt);
  EXPECT_EQ(row(), QStringLiteral(R"({"enabled":false,"hostLabel":""})"));
}

TEST_F(HostTest, SwitchingOffDropsAddressesAndKeepsTheLastPhone) {
  start();
  await(host().setEnabled(true));
  // Kept now because the state drops the port when the server stops, and the last check still
  // needs it.
  const int port = *state().port;
  const QByteArray token = state().settings.accessToken.toUtf8();
  EXPECT_EQ(test::exchange(quint16(port), test::requestBytes("GET", "/favicon.ico")).status, 204);
  EXPECT_EQ(state().lastClientAddress, std::nullopt);  // no token, not seen
  EXPECT_EQ(test::exchange(quint16(port), test::requestBytes("GET", "/?token=" + token)).status, 200);
  EXPECT_EQ(state().lastClientAddress, QStringLiteral("127.0.0.1"));
  ASSERT_TRUE(state().lastClientConnectedAt);
  await(host().setEnabled(false));
  EXPECT_FALSE(state().isRunning);
  EXPECT_EQ(state().primaryUrl, std::nullopt);
  EXPECT_EQ(state().localhostUrl, std::nullopt);
  EXPECT_TRUE(state().networkUrls.isEmpty());
  EXPECT_EQ(state().lastClientAddress, QStringLiteral("127.0.0.1"));
  // Off: nothing answers any more.
  EXPECT_FALSE(test::exchange(quint16(port), test::requestBytes("GET", "/favicon.ico"), 1000).answered);
}

TEST_F(HostTest, TheLabelIsStoredTrimmedWithoutARestart) {
  start();
  await(host().setEnabled(true));
  const int port = *state().port;
  await(host().setHostLabel(QStringLiteral("  Front of house  ")));
  EXPECT_EQ(state().settings.hostLabel, QStringLiteral("Front of house"));
  EXPECT_EQ(row(), QStringLiteral(R"({"enabled":true,"hostLabel":"Front of house"})"));
  // An unchanged port shows that the server kept running; a restart could have moved it and cut
  // off the phones.
  EXPECT_EQ(state().port, port);
  EXPECT_EQ(host().hostName(), QStringLiteral("Front of house"));
}

TEST_F(HostTest, AFailingReadIsShownAndRefusesChanges) {
  std::vector<Override> all = world.overrides();
  // Without its settings table every read fails.
  await(db->execute(QStringLiteral("DROP TABLE app_settings")));
  all.push_back(appDatabaseProvider.overrideWithValue(db));
  container.emplace(all);
  EXPECT_ANY_THROW(await(host().loaded()));
  // A failed read is a state apart from an unreadable row: here the database gave no answer, there
  // it gave text that could not be understood.
  EXPECT_TRUE(state().load.isFailed());
  EXPECT_FALSE(state().load.problem().isEmpty());
  EXPECT_ANY_THROW(await(host().setEnabled(true)));
  EXPECT_FALSE(state().isRunning);
}

TEST(RemoteAddresses, KeepOneSortedIpv4UrlPerAddress) {
  const QList<RemoteNetworkInterface> interfaces = {
      {QStringLiteral("lo"), {QStringLiteral("127.0.0.1"), QStringLiteral("::1")}},
      {QStringLiteral("wlan0"), {QStringLiteral(" 192.168.1.20 "), QStringLiteral("fe80::1"), QString()}},
      {QStringLiteral("eth0"), {QStringLiteral("10.0.0.5"), QStringLiteral("192.168.1.20")}},
  };
  const RemoteControlUrls urls = buildRemoteControlUrls(interfaces, 38165, QStringLiteral("abc123def456"));
  EXPECT_EQ(urls.network, (QStringList{QStringLiteral("http://10.0.0.5:38165?token=abc123def456"),
                                       QStringLiteral("http://192.168.1.20:38165?token=abc123def456")}));
  EXPECT_EQ(urls.primary, urls.network.first());
  EXPECT_EQ(urls.localhost, QStringLiteral("http://127.0.0.1:38165?token=abc123def456"));

  // With loopback alone there is no network address, and the primary URL falls back to localhost.
  const RemoteControlUrls alone = buildRemoteControlUrls({interfaces[0]}, 4000, QStringLiteral("t"));
  EXPECT_TRUE(alone.network.isEmpty());
  EXPECT_EQ(alone.primary, alone.localhost);
}

TEST(RemoteHostName, FollowsTheLabelElseTheComputer) {
  // A label wins once trimmed. Otherwise the computer's name loses one trailing ".local" and its
  // hyphens turn into spaces, so "FOH-PC.local" shows as "FOH PC". From "-.local" only a blank is
  // left, which gives "Tivro", and "mac.local.local" keeps its inner ".local".
  const struct {
    const char* label;
    const char* os;
    const char* shown;
  } cases[] = {
      {"  Booth ", "FOH-PC.local", "Booth"},
      {"", "FOH-PC.local", "FOH PC"},
      {"", "-.local", "Tivro"},
      {"", "", "Tivro"},
      {"", "mac.local.local", "mac.local"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(remoteControlHostName(QString::fromUtf8(c.label), QString::fromUtf8(c.os)), QString::fromUtf8(c.shown))
        << c.os;
}

TEST(RemoteToken, TwelveSymbolsOfThirtySixAndAnExactMatch) {
  QSet<QChar> seen;
  // 200 tokens of 12 characters make 2400 draws. With an even choice among 36 symbols, the chance
  // of missing any one of them is negligible, so the check for all 36 is dependable.
  for (int i = 0; i < 200; ++i) {
    const QString token = generateRemoteControlToken();
    ASSERT_EQ(token.size(), 12);
    for (QChar ch : token) {
      ASSERT_TRUE((ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'));
      seen.insert(ch);
    }
  }
  EXPECT_EQ(seen.size(), 36);
  EXPECT_TRUE(remoteControlTokenMatches(QStringLiteral(" abc123def456 "), QStringLiteral("abc123def456")));
  EXPECT_FALSE(remoteControlTokenMatches(QStringLiteral("ABC123DEF456"), QStringLiteral("abc123def456")));
  EXPECT_FALSE(remoteControlTokenMatches(QStringLiteral("abc123def45"), QStringLiteral("abc123def456")));
  // Two blank strings don't match even though they are equal, so an empty token can't work as a
  // key.
  EXPECT_FALSE(remoteControlTokenMatches(QStringLiteral("  "), QStringLiteral("  ")));
}

// The real Secret Service, in a private keyring.
TEST(RemoteRealSecretService, KeepsTheTokenAcrossStarts) {
  // Everything below writes to the operating system's own secret store, so outside the private
  // keyring the test ends here.
  if (!test::inPrivateKeyring()) return;
  auto store = std::make_shared<OsSecureSecretStore>();
  if (await(store->availability()) != SecureStorageAvailability::available)
    GTEST_SKIP() << "the private keyring did not answer on the session bus";
  QTemporaryDir data;
  auto db = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(data.filePath("tivro.db"), [] {}));
  // The token starts in the row and the label is left out, so this start has to move the one and
  // fill in the other.
  await(db->setRawAppSetting(kRow, QStringLiteral(R"({"enabled":false,"accessToken":"legacy12code"})")));
  test::RemoteWorld world;
  world.secretStore = store;
  std::vector<Override> all = world.overrides();
  all.push_back(appDatabaseProvider.overrideWithValue(db));
  {
    // The inner scope destroys the first host, so the second start has to find the token in
    // storage.
    ProviderContainer first(all);
    await(first.read(remoteControlHostProvider.controller()).loaded());
    EXPECT_EQ(first.read(remoteControlHostProvider).settings.accessToken, QStringLiteral("legacy12code"));
    EXPECT_FALSE(first.read(remoteControlHostProvider).tokenKeptForThisRunOnly);
  }
  EXPECT_EQ(await(db->getRawAppSetting(kRow)), QStringLiteral(R"({"enabled":false,"hostLabel":""})"));
  // A new store object has no memory of the earlier write, so what it reads must come from the
  // keyring itself.
  auto fresh = std::make_shared<OsSecureSecretStore>();
  EXPECT_EQ(await(fresh->read(kTokenKey)), QStringLiteral("legacy12code"));
  ProviderContainer second(all);
  await(second.read(remoteControlHostProvider.controller()).loaded());
  EXPECT_EQ(second.read(remoteControlHostProvider).settings.accessToken, QStringLiteral("legacy12code"));
}

}  // namespace
}  // namespace tivro
