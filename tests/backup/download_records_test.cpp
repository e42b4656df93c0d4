// The stored download queue, the cancel token and the set of files still on their way.
#include "backup_test_support.h"
#include "features/backup/data/download_queue_records.h"
#include "features/backup/state/media_availability.h"
#include "shared/database/tivro_database.h"

using namespace tivro;
using namespace tivro::test;
using namespace Qt::StringLiterals;

namespace {

// Five array entries go in and two come out. The kind "poster", the missing sha in k3 and the
// plain string each cost only their own entry. In k4 the unusable at and src fall back to 0 and to
// no value, and the size of -1 is kept.
TEST(DownloadRecordsTest, StoredQueueReadsTolerantly) {
  const auto queue = decodeDownloadQueue(uR"([
    {"ws":"church.a","key":"k1","kind":"media","sha":"s1","size":12.7,"path":"/m/a.png","at":5.9,"src":"/old/a.png"},
    {"ws":"church.a","key":"k2","kind":"poster","sha":"s2","size":1,"path":"/m/b.png"},
    {"ws":"church.a","key":"k3","kind":"media","size":1,"path":"/m/c.png"},
    {"ws":"church.a","key":"k4","kind":"thumbnail","sha":"s4","size":-1,"path":"/t/d.jpg","at":"soon","src":7},
    "not an entry"
  ])"_s);
  ASSERT_EQ(queue.size(), 2u);
  // Fractions are cut off, not rounded: 12.7 becomes 12 and 5.9 becomes 5.
  EXPECT_EQ(queue[0].size, 12);
  EXPECT_EQ(queue[0].at, 5);
  EXPECT_EQ(queue[0].src, u"/old/a.png"_s);
  EXPECT_EQ(queue[0].id(), u"church.a|media|k1");
  EXPECT_EQ(queue[1].kind, DownloadKind::thumbnail);
  EXPECT_EQ(queue[1].at, 0);
  EXPECT_EQ(queue[1].src, std::nullopt);
  // No text, empty text, broken JSON and JSON that is not an array all read as an empty queue,
  // without an exception.
  for (const auto& text : {std::optional<QString>(), std::optional(u""_s), std::optional(u"{oops"_s), std::optional(u"{}"_s)})
    EXPECT_TRUE(decodeDownloadQueue(text).empty());

  // The entries go in swapped to show that the encoder keeps the order it is given. The comparison
  // is on the text itself, so it also fixes the field order, and it shows that a missing src is
  // left out while an at of 0 is written.
  EXPECT_EQ(encodeDownloadQueue({queue[1], queue[0]}),
            uR"([{"ws":"church.a","key":"k4","kind":"thumbnail","sha":"s4","size":-1,"path":"/t/d.jpg","at":0},)"
            uR"({"ws":"church.a","key":"k1","kind":"media","sha":"s1","size":12,"path":"/m/a.png","at":5,"src":"/old/a.png"}])"_s);
  EXPECT_EQ(decodeDownloadQueue(encodeDownloadQueue(queue)), queue);
}

TEST(DownloadRecordsTest, EmptyQueueDeletesItsRow) {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db = TivroDatabase::openAtPath(dir.filePath(u"tivro.db"_s), [] {});
  DownloadQueueStore store(db);
  DownloadEntry entry;
  entry.ws = u"org.default"_s;
  entry.key = u"k"_s;
  entry.sha = u"s"_s;
  entry.path = u"/p"_s;
  await(store.write({entry}));
  EXPECT_EQ(await(store.read()), std::vector<DownloadEntry>{entry});
  // The raw setting is checked next because read() could not tell a deleted row from a stored
  // empty array.
  await(store.write({}));
  EXPECT_EQ(await(db->getRawAppSetting(u"backup.download_queue"_s)), std::nullopt);
}

TEST(DownloadRecordsTest, CancelCallsEachListenerOnce) {
  BackupCancel cancel;
  std::vector<int> calls;
  cancel.listen([&] { calls.push_back(1); });
  auto removeSecond = cancel.listen([&] { calls.push_back(2); });
  cancel.listen([&] { calls.push_back(3); });
  // Listener 2 is removed before the cancel, so it must not run. The second cancel() must not run
  // 1 and 3 again.
  removeSecond();
  cancel.cancel();
  cancel.cancel();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  // The token is already cancelled here, yet a listener added now must still be called, and its
  // remover can still be used afterwards.
  auto late = cancel.listen([&] { calls.push_back(4); });
  late();
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(cancel.isCancelled());
}

TEST(MediaAvailabilityTest, PendingFilesAreTrimmedAndToldToThePresenceRegistry) {
  ProviderContainer container;
  auto& availability = container.read(mediaAvailabilityProvider.controller());
  auto presence = container.read(mediaPresenceProvider);
  int changes = 0;
  auto sub = container.listen(mediaAvailabilityProvider, [&](const QSet<QString>&) { ++changes; });

  // Both names are empty once trimmed, so nothing is added and the provider's listeners hear
  // nothing.
  availability.markPending({u"  "_s, u""_s});
  EXPECT_EQ(changes, 0);
  availability.markPending({u" /m/a.png "_s, u"/m/b.png"_s});
  EXPECT_EQ(container.read(mediaAvailabilityProvider), (QSet<QString>{u"/m/a.png"_s, u"/m/b.png"_s}));
  EXPECT_TRUE(presence->isPending(u"/m/a.png"_s));
  EXPECT_FALSE(presence->isHere(u"/m/a.png"_s));

  // The spaces and the tab are trimmed here as in markPending, otherwise the path would not match
  // the stored one.
  availability.markArrived(u"  /m/a.png\t"_s);
  EXPECT_EQ(container.read(mediaAvailabilityProvider), QSet<QString>{u"/m/b.png"_s});
  EXPECT_FALSE(presence->isPending(u"/m/a.png"_s));

  const int before = changes;
  presence->markPending({u"/m/c.png"_s});
  availability.markArrived(u"/m/c.png"_s);  // not pending here: only the registry hears of it
  EXPECT_EQ(changes, before);
  EXPECT_FALSE(presence->isPending(u"/m/c.png"_s));
}

}  // namespace
