// The OS secret store: probed once, never throwing; and the real Secret Service, through
// gnome-keyring in a private D-Bus session, holding the session only while signed in.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

#include "account_test_support.h"
#include "support/private_keyring.h"

using namespace tivro;
using namespace tivro::test;

namespace {

using Status = SecretBackendReply::Status;

// An in-memory backend whose answers the test sets through two status fields. Every call is
// counted before it answers, so the counter shows whether the store went to the backend at all.
class ScriptedBackend final : public SecretBackend {
 public:
  QCoro::Task<SecretBackendReply> read(QString key) override {
    ++calls;
    // A status other than ok answers before the entries are looked at, so a stored value stays
    // hidden until the status is set back.
    if (status != Status::ok) co_return SecretBackendReply{status, {}, QStringLiteral("backend says no")};
    if (!entries.contains(key)) co_return SecretBackendReply{Status::notFound};
    co_return SecretBackendReply{Status::ok, entries.value(key)};
  }
  QCoro::Task<SecretBackendReply> write(QString key, QString value) override {
    ++calls;
    if (writeStatus != Status::ok) co_return SecretBackendReply{writeStatus, {}, QStringLiteral("disk full")};
    entries.insert(key, value);
    co_return SecretBackendReply{Status::ok};
  }
  QCoro::Task<SecretBackendReply> remove(QString key) override {
    ++calls;
    entries.remove(key);
    co_return SecretBackendReply{status};
  }
  Status status = Status::ok;
  // Kept apart from status so that a write can fail while reads still succeed.
  Status writeStatus = Status::ok;
  int calls = 0;
  QHash<QString, QString> entries;
};

}  // namespace

TEST(SecureStore, AMissingFacilityIsProbedOnceAndNeverRetried) {
  auto backend = std::make_shared<ScriptedBackend>();
  backend->status = Status::facilityMissing;
  OsSecureSecretStore store(backend);
  const SecureSecretWriteResult refused{false, SecureStorageAvailability::unavailable,
                                        QStringLiteral("OS-backed secure storage is unavailable.")};
  // The write costs one backend call, the probe, and the value itself is not sent: writeStatus is
  // still ok here, so a write that got through would have come back as a success.
  EXPECT_EQ(await(store.write(QStringLiteral("k"), QStringLiteral("v"))), refused);
  EXPECT_EQ(backend->calls, 1);
  backend->status = Status::ok;  // the facility comes back: this run does not look again
  EXPECT_EQ(await(store.read(QStringLiteral("k"))), std::nullopt);
  await(store.remove(QStringLiteral("k")));
  EXPECT_EQ(await(store.availability()), SecureStorageAvailability::unavailable);
  // Still one call after a read, a remove and an availability query: the store answers all three
  // from the verdict it remembers.
  EXPECT_EQ(backend->calls, 1);
  auto missing = std::make_shared<ScriptedBackend>();
  missing->status = Status::facilityMissing;
  AccountSessionStore sessions(std::make_shared<OsSecureSecretStore>(missing));
  EXPECT_FALSE(await(sessions.save(AccountSession{})));
}

TEST(SecureStore, AWriteErrorIsReportedWithoutGivingUpTheStore) {
  auto backend = std::make_shared<ScriptedBackend>();
  backend->writeStatus = Status::failed;
  OsSecureSecretStore store(backend);
  // The backend's own text becomes the message, and the store still calls itself available, so the
  // retry below goes through.
  EXPECT_EQ(await(store.write(QStringLiteral("k"), QStringLiteral("v"))),
            (SecureSecretWriteResult{false, SecureStorageAvailability::available, QStringLiteral("disk full")}));
  backend->writeStatus = Status::ok;
  EXPECT_TRUE(await(store.write(QStringLiteral("k"), QStringLiteral("v"))).ok);
  EXPECT_EQ(await(store.read(QStringLiteral("k"))), "v");
  // A read error makes the store unavailable for the rest of the run.
  backend->status = Status::failed;
  EXPECT_EQ(await(store.read(QStringLiteral("k"))), std::nullopt);
  backend->status = Status::ok;
  // The backend is well again and still holds "v", so the empty answer comes from the store's own
  // state.
  EXPECT_EQ(await(store.read(QStringLiteral("k"))), std::nullopt);
}

// The keychain answers over D-Bus, so an answer can come after the store is gone (a window
// closed while the session was being read at start-up).
TEST(SecureStore, AnAnswerArrivingAfterTheStoreIsGoneIsHarmless) {
  // Holds each read open until the test renames the gate. One read of the store needs two renames,
  // because the store first probes the backend with a read of its own.
  struct HeldBackend final : SecretBackend {
    QCoro::Task<SecretBackendReply> read(QString) override {
      ++reads;
      // Qt emits this signal only when the name really changes, so the two names set below have to
      // differ.
      co_await qCoro(&gate, &QObject::objectNameChanged);
      co_return SecretBackendReply{Status::ok, QStringLiteral("secret")};
    }
    QCoro::Task<SecretBackendReply> write(QString, QString) override { co_return SecretBackendReply{Status::ok}; }
    QCoro::Task<SecretBackendReply> remove(QString) override { co_return SecretBackendReply{Status::ok}; }
    QObject gate;  // answers when renamed
    int reads = 0;
  };
  auto backend = std::make_shared<HeldBackend>();
  // The outer optional says whether the read has finished, the inner one what it returned, so a
  // finished read that found nothing would still count as an answer.
  std::optional<std::optional<QString>> answer;
  auto store = std::make_unique<OsSecureSecretStore>(backend);
  // Takes references as parameters instead of capturing them, since a coroutine keeps its
  // parameters in its frame but not the captures of its lambda. The store is used only to start
  // the read, before the first suspension.
  auto reading = [](std::unique_ptr<OsSecureSecretStore>& s, std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
    auto task = s->read(QStringLiteral("k"));
    out = co_await task;
  };
  // QCoro tasks start at once, so the probe is already waiting on the gate when the store is
  // destroyed on the next line.
  auto pending = reading(store, answer);
  store.reset();
  backend->gate.setObjectName(QStringLiteral("probe answered"));
  // The second read has to be waiting before the gate is renamed again. A signal sent earlier
  // would reach no listener, and the answer would not come.
  ASSERT_TRUE(waitUntil([&] { return backend->reads == 2; }));
  backend->gate.setObjectName(QStringLiteral("read answered"));
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
  // The value still arrives with the store gone, so whatever the read needs after a suspension
  // must be kept alive by something other than the store object.
  EXPECT_EQ(*answer, QStringLiteral("secret"));
}

namespace {

// Waits up to 20 seconds for the program and returns its standard output without surrounding white
// space. Output on the error channel is not returned.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool fileContains(const QString& root, const QByteArray& needle) {
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) return true;
  }
  return false;
}

}  // namespace

// The real Secret Service, in a private keyring.
TEST(RealSecretService, HoldsTheSessionOnlyWhileSignedIn) {
  const QString secretTool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
  if (!test::inPrivateKeyring({QStringLiteral("secret-tool")})) return;

  // Inside the private session.
  auto probe = std::make_shared<OsSecureSecretStore>();
  if (await(probe->availability()) != SecureStorageAvailability::available)
    GTEST_SKIP() << "the private keyring did not answer on the session bus";
  AccountWorld world;
  std::vector<Override> overrides = world.overrides();
  // Relies on AccountWorld::overrides() adding the in-memory secret store last. An override added
  // after it there would be dropped here instead, and the test would run on the in-memory store.
  overrides.pop_back();  // the real secret store
  QTemporaryDir data;
  ProviderContainer container(overrides);
  auto& account = container.read(accountControllerProvider.controller());
  ASSERT_EQ(await(account.signIn(kEmail, kPassword)), std::nullopt);
  const AccountSession session = *container.read(accountControllerProvider).session;
  // The lookup goes round the application through a separate tool, so these attribute pairs must
  // match the ones the entry is stored under.
  const QStringList lookup = {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("Tivro"),
                              QStringLiteral("user"), QStringLiteral("account.session.v2")};
  const QString entry = run(secretTool, lookup);
  EXPECT_TRUE(entry.contains(session.refreshToken)) << entry.toStdString();

  // A fresh run finds it.
  ProviderContainer next(overrides);
  // Built from the same overrides, this container shares the fake service and the clock with the
  // first but not its account state, so the session has to come from the keyring.
  await(next.read(accountControllerProvider.controller()).restore());
  EXPECT_EQ(next.read(accountControllerProvider).session, session);

  await(account.signOut());
  // An empty result means the entry is gone. The same lookup found the token before the sign-out,
  // which shows that the tool and the attributes work.
  EXPECT_EQ(run(secretTool, lookup), "");
  // The keyring keeps secrets encrypted: no token or password lies in its files in the clear.
  const QString keyrings = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("keyrings"));
  EXPECT_FALSE(fileContains(keyrings, session.refreshToken.toUtf8()));
  EXPECT_FALSE(fileContains(keyrings, kPassword.toUtf8()));
}
