// The engine's stored records and device identity on a real database.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "features/backup/models/backup_sync.h"
#include "shared/database/tivro_database.h"
#include "support/task_wait.h"

namespace tivro::test {
namespace {

using namespace Qt::StringLiterals;

// Works on the raw setting text, so tests can store malformed records and compare the exact JSON
// written. The directory is declared before the database, so the database is released first.
struct RecordsTest : ::testing::Test {
  void SetUp() override { db = TivroDatabase::openAtPath(dir.filePath(u"tivro.db"_s), [] {}); }
  void store(const QString& text) { await(db->setRawAppSetting(QString::fromLatin1(kBackupLibrariesKey), text)); }
  QString stored() { return await(db->getRawAppSetting(QString::fromLatin1(kBackupLibrariesKey))).value_or(u"<none>"_s); }

  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
};

TEST_F(RecordsTest, TextThatIsNotAnObjectIsRefusedAndKeptAsStored) {
  // Valid JSON of the wrong type, text that is no JSON, and an object cut off in the middle.
  for (const QString& text : {u"[]"_s, u"not json"_s, u"{\"church.a\": {\"organizationId\": \"o"_s}) {
    SCOPED_TRACE(text.toStdString());
    store(text);
    BackupSyncStore records(db);
    BackupLibrarySync one;
    one.organizationId = u"o1"_s;
    // A write is refused as well as a read, since it would otherwise replace text that may still
    // hold other libraries' records.
    for (const bool writing : {false, true}) {
      QString refusal;
      try {
        if (writing)
          await(records.write(u"church.o1"_s, one));
        else
          await(records.readAll());
      } catch (const StoredReadError& e) {
        refusal = QString::fromUtf8(e.what());
      }
      // When nothing is thrown, the refusal has no text and this check fails, so it also proves
      // the exception.
      EXPECT_TRUE(refusal.contains(QString::fromLatin1(kBackupLibrariesKey))) << refusal.toStdString();
    }
    EXPECT_EQ(stored(), text);
  }
}

TEST_F(RecordsTest, NoTextOrNoReadableRecordReadsAsNoRecordsAndTheNextWriteReplacesIt) {
  for (const QString& text : {u""_s, uR"({"church.a":[1]})"_s}) {
    SCOPED_TRACE(text.toStdString());
    store(text);
    BackupSyncStore records(db);
    EXPECT_TRUE(await(records.readAll()).isEmpty());
    BackupLibrarySync one;
    one.organizationId = u"o1"_s;
    await(records.write(u"church.o1"_s, one));
    // The unreadable church.a entry is gone after the write. The missing dirty mark, head and
    // pending commit are left out of the text, as is a true mediaComplete, while the older three
    // sync members are written as null.
    EXPECT_EQ(stored(), uR"({"church.o1":{"organizationId":"o1","lastSyncedSnapshotId":null,"lastSyncedTextSha256":null,"lastSyncedAtEpochMs":null,"handoverNeeded":false}})"_s);
  }
}

TEST_F(RecordsTest, MembersAreReadTolerantly) {
  store(uR"({"a":{"organizationId":""},"b":{"lastSyncedSnapshotId":"s"},"c":{"organizationId":7},
            "d":{"organizationId":"o","lastSyncedAtEpochMs":12.9,"dirtySinceEpochMs":"12","handoverNeeded":"true",
                 "mediaComplete":"false","lastKnownHeadId":5},
            "e":{"organizationId":"o","handoverNeeded":true,"mediaComplete":false,"pendingCommitTextSha256":"t"}})"_s);
  const QMap<QString, BackupLibrarySync> all = await(BackupSyncStore(db).readAll());
  // Entries without a usable organizationId are dropped: b has none and c has a number.
  ASSERT_EQ(all.keys(), (QStringList{u"d"_s, u"e"_s}));
  const BackupLibrarySync d = all.value(u"d"_s);
  // A fraction is cut, 12.9 to 12, while numbers and booleans given as strings are ignored. That
  // is why mediaComplete stays true here despite the text "false".
  EXPECT_EQ(d.lastSyncedAtEpochMs, 12);
  EXPECT_FALSE(d.dirtySinceEpochMs);
  EXPECT_FALSE(d.handoverNeeded);
  EXPECT_TRUE(d.mediaComplete);
  EXPECT_FALSE(d.lastKnownHeadId);
  const BackupLibrarySync e = all.value(u"e"_s);
  EXPECT_TRUE(e.handoverNeeded);
  EXPECT_FALSE(e.mediaComplete);
  // The text hash alone makes a commit pending; no parent id is needed, as with a first commit.
  EXPECT_TRUE(e.hasPendingCommit());
}

TEST_F(RecordsTest, RecordsAreStoredInWorkspaceOrderAndTheLastRemovalLeavesAnEmptyObject) {
  BackupSyncStore records(db);
  BackupLibrarySync computer;
  computer.organizationId = u"o1"_s;
  computer.dirtySinceEpochMs = 5;
  computer.mediaComplete = false;
  computer.lastKnownHeadId = u"h"_s;
  computer.pendingCommitTextSha256 = u"t"_s;
  computer.pendingCommitParentId = u"p"_s;
  // Written first but expected second below, so the stored order comes from the ids and not from
  // the order of writing.
  await(records.write(u"org.default"_s, computer));
  BackupLibrarySync church;
  church.organizationId = u"o1"_s;
  church.lastSyncedSnapshotId = u"s1"_s;
  church.lastSyncedAtEpochMs = 9;
  await(records.write(u"church.o1"_s, church));
  EXPECT_EQ(stored(),
            uR"({"church.o1":{"organizationId":"o1","lastSyncedSnapshotId":"s1","lastSyncedTextSha256":null,"lastSyncedAtEpochMs":9,"handoverNeeded":false},)"
            uR"("org.default":{"organizationId":"o1","lastSyncedSnapshotId":null,"lastSyncedTextSha256":null,"lastSyncedAtEpochMs":null,"dirtySinceEpochMs":5,"handoverNeeded":false,"mediaComplete":false,"lastKnownHeadId":"h","pendingCommitTextSha256":"t","pendingCommitParentId":"p"}})"_s);
  EXPECT_EQ(await(records.read(u"org.default"_s)), computer);
  // Writing no value removes the record.
  await(records.write(u"org.default"_s, std::nullopt));
  await(records.write(u"church.o1"_s, std::nullopt));
  EXPECT_EQ(stored(), u"{}"_s);
}

// Two stores on one database, with both calls begun before either is awaited. If each made its own
// id, the second would differ from the first.
TEST_F(RecordsTest, OverlappingFirstCallsShareOneDeviceId) {
  BackupSyncStore a(db), b(db);
  QCoro::Task<QString> first = a.deviceId();
  QCoro::Task<QString> second = b.deviceId();
  const QString one = await(std::move(first));
  EXPECT_EQ(await(std::move(second)), one);
  EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(one).hasMatch()) << one.toStdString();
  EXPECT_EQ(await(db->getRawAppSetting(QString::fromLatin1(kBackupDeviceIdKey))), one);

  // An id already stored is returned as it is, even when it lacks the form of a generated one.
  await(db->setRawAppSetting(QString::fromLatin1(kBackupDeviceIdKey), u"not hex!"_s));
  EXPECT_EQ(await(a.deviceId()), u"not hex!"_s);
  await(db->setRawAppSetting(QString::fromLatin1(kBackupDeviceIdKey), u""_s));
  const QString fresh = await(a.deviceId());
  EXPECT_EQ(fresh.size(), 32);
  EXPECT_NE(fresh, one);
}

TEST(BackupDeviceName, TrimsAndDropsTheLocalEnding) {
  // The ending is matched in any letter case and cut after trimming, so "  Studio-PC.LOCAL " gives
  // Studio-PC. A name with nothing left falls back to This computer, and .localhost is not the
  // ending and stays.
  const std::vector<std::pair<QString, QString>> cases{{u"  Studio-PC.LOCAL "_s, u"Studio-PC"_s}, {u".local"_s, u"This computer"_s},
                                                       {u""_s, u"This computer"_s},           {u"   "_s, u"This computer"_s},
                                                       {u"box.localhost"_s, u"box.localhost"_s}};
  for (const auto& [host, name] : cases) EXPECT_EQ(backupDeviceName(host), name) << host.toStdString();
}

TEST(BackupEngineState, DeletionNeedsACleanRecordAtTheCloudHead) {
  BackupLibrarySync clean;
  clean.organizationId = u"o1"_s;
  // Deletion needs a synced snapshot that is also the known head; the record below has neither.
  clean.lastSyncedSnapshotId = clean.lastKnownHeadId = u"s1"_s;
  BackupLibrarySync neverSynced;
  neverSynced.organizationId = u"o1"_s;
  EXPECT_FALSE(neverSynced.deletable());

  BackupEngineState s;
  s.workspaceId = u"church.o1"_s;
  // The dirty flag belongs to the target church.o1, so it blocks that library while org.default
  // can still be deleted. A library without a record is refused.
  s.dirty = true;
  s.libraries.insert(u"org.default"_s, clean);
  s.libraries.insert(u"church.o1"_s, clean);
  EXPECT_FALSE(s.deletionAllowed(u"church.none"_s));
  EXPECT_TRUE(s.deletionAllowed(u"org.default"_s));
  EXPECT_FALSE(s.deletionAllowed(u"church.o1"_s));
  s.dirty = false;
  EXPECT_TRUE(s.deletionAllowed(u"church.o1"_s));
  // Media left out of the backup blocks deletion even with a clean record.
  s.notBackedUp.push_back({u"a.mp4"_s, 5, BackupSkipReason::overLimit});
  EXPECT_FALSE(s.deletionAllowed(u"church.o1"_s));
}

}  // namespace
}  // namespace tivro::test
