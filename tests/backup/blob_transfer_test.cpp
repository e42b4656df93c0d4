// Blob transfers against the loopback fake: uploads checked by the service, downloads checked
// by their hash, resuming through the ".part" file, stalls, cancellation and refused names.
#include <QTimer>

#include "backup_test_support.h"

using namespace tivro;
using namespace tivro::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using K = BackupErrorKind;

// The kind of a result's error, or none: compared as a whole, never read from an empty optional.
template <class T>
std::optional<K> kindOf(const BackupResult<T>& result) {
  return result.error ? std::optional<K>(result.error->kind) : std::nullopt;
}

class BlobTransferTest : public ::testing::Test {
 protected:
  QString path(const QString& name) { return world.dir.filePath(name); }
  const FakeRequest& lastBlobRequest() { return lastBlobRequestOf(world); }
  static const FakeRequest& lastBlobRequestOf(BackupWorld& from) {
    for (auto it = from.service().requests().rbegin(); it != from.service().requests().rend(); ++it)
      if (it->path.startsWith(u"/backup/blobs/")) return *it;
    throw std::logic_error("no blob request");
  }
  BackupResult<BackupNone> download(const QString& name, const QString& target, std::optional<qint64> size = {}) {
    return await(world.client().download(name, target, std::make_shared<BackupCancel>(), size));
  }

  BackupWorld world;
  QByteArray blob = patternBytes(5000);
  QString hash = sha256Of(blob);
};

TEST_F(BlobTransferTest, UploadsAreStoredUnderTheirNameAndKind) {
  const QByteArray text = "gzip bytes of a snapshot";
  ASSERT_FALSE(await(world.client().uploadBytes(sha256Of(text), text)).error);
  EXPECT_EQ(world.service().blob(sha256Of(text))->kind, u"text");
  EXPECT_EQ(lastBlobRequest().target, "/backup/blobs/" + sha256Of(text).toLatin1() + "?kind=text");

  writeFile(path(u"clip.mp4"_s), blob);
  ASSERT_FALSE(await(world.client().upload(hash.toUpper(), path(u"clip.mp4"_s))).error);
  EXPECT_EQ(world.service().blobBytes(hash), blob);
  EXPECT_EQ(world.service().blob(hash)->kind, u"media");
  EXPECT_EQ(lastBlobRequest().headers.value("content-type"), "application/octet-stream");
  EXPECT_EQ(lastBlobRequest().headers.value("content-length"), "5000");

  // The service refuses bytes that do not have the name's hash; a missing file never leaves.
  const auto wrong = await(world.client().upload(sha256Of("other"), path(u"clip.mp4"_s)));
  ASSERT_TRUE(wrong.error);
  EXPECT_EQ(wrong.error->kind, K::server);
  EXPECT_EQ(wrong.error->code, u"hash_mismatch"_s);
  EXPECT_EQ(kindOf(await(world.client().upload(hash, path(u"gone.mp4"_s)))), K::localFile);
}

TEST_F(BlobTransferTest, DownloadsAreCheckedAgainstTheirName) {
  world.service().putBlob(blob, u"media"_s);
  EXPECT_EQ(await(world.client().downloadBytes(hash.toUpper())).value, blob);
  EXPECT_EQ(lastBlobRequest().headers.value("accept-encoding"), "identity");
  world.service().blobFaultOnce(BlobFault::wrongBytes);
  EXPECT_EQ(kindOf(await(world.client().downloadBytes(hash))), K::hashMismatch);
  EXPECT_EQ(kindOf(await(world.client().downloadBytes(sha256Of("absent")))), K::notFound);

  world.service().blobFaultOnce(BlobFault::wrongBytes);
  EXPECT_EQ(kindOf(download(hash, path(u"a.bin"_s), 5000)), K::hashMismatch);
  EXPECT_FALSE(QFile::exists(path(u"a.bin"_s)));
  EXPECT_FALSE(QFile::exists(path(u"a.bin.part"_s)));
  ASSERT_FALSE(download(hash.toUpper(), path(u"sub/dir/a.bin"_s)).error);
  EXPECT_EQ(readFile(path(u"sub/dir/a.bin"_s)), blob);
  EXPECT_FALSE(QFile::exists(path(u"sub/dir/a.bin.part"_s)));
}

TEST_F(BlobTransferTest, RefusedBlobNamesSendNothingAndTouchNoFile) {
  writeFile(path(u"clip.mp4"_s), blob);
  const QStringList names{u"../../etc/passwd"_s, QString(63, u'a'), QString(65, u'a'), QString(63, u'a') + u'g',
                          QString(60, u'a') + u"?k=1"_s, QString(62, u'a') + u"/x"_s, u""_s};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(kindOf(await(world.client().uploadBytes(name, "x"))), K::hashMismatch);
    EXPECT_EQ(kindOf(await(world.client().upload(name, path(u"clip.mp4"_s)))), K::hashMismatch);
    EXPECT_EQ(kindOf(await(world.client().downloadBytes(name))), K::hashMismatch);
    EXPECT_EQ(kindOf(download(name, path(u"t.bin"_s))), K::hashMismatch);
  }
  EXPECT_EQ(world.blobRequests(), 0);
  EXPECT_EQ(QDir(world.dir.path()).entryList(QDir::Files), QStringList{u"clip.mp4"_s});
}

TEST_F(BlobTransferTest, PartialFilesResumeOrRestartByTheReply) {
  world.service().putBlob(blob, u"media"_s);
  const QString target = path(u"clip.bin"_s), part = target + u".part"_s;
  struct Case {
    const char* name;
    QByteArray partial;
    std::vector<BlobFault> faults;
    std::optional<qint64> expected;
    std::optional<K> kind;
    std::vector<QByteArray> ranges;  // the "range" header of each blob request, in order
  };
  const std::vector<Case> cases{
      {"resumed after 1000 bytes", blob.left(1000), {}, 5000, {}, {"bytes=1000-"}},
      {"whole blob rewrites the partial file", QByteArray(1000, 'x'), {BlobFault::mismatchedRange}, 5000, {}, {"bytes=1000-", ""}},
      {"second mismatched range fails", blob.left(1000), {BlobFault::mismatchedRange, BlobFault::mismatchedRange}, 5000, K::server,
       {"bytes=1000-", ""}},
      {"416 restarts once from zero", blob.left(1000), {BlobFault::rangeNotSatisfiable}, 5000, {}, {"bytes=1000-", ""}},
      {"longer than expected is dropped first", blob + "tail", {}, 5000, {}, {""}},
      {"expected size with wrong bytes", QByteArray(5000, 'x'), {}, 5000, K::hashMismatch, {}},
      {"no expected size is fetched on", blob.left(4000), {}, std::nullopt, {}, {"bytes=4000-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(target);
    writeFile(part, c.partial);
    for (BlobFault f : c.faults) world.service().blobFaultOnce(f);
    world.service().clearLog();
    const auto r = download(hash, target, c.expected);
    if (c.kind) {
      ASSERT_TRUE(r.error);
      EXPECT_EQ(r.error->kind, *c.kind);
      EXPECT_FALSE(QFile::exists(target));
    } else {
      ASSERT_FALSE(r.error) << r.error->toString().toStdString();
      EXPECT_EQ(readFile(target), blob);
    }
    EXPECT_FALSE(QFile::exists(part));
    std::vector<QByteArray> ranges;
    for (const FakeRequest& request : world.service().requests()) ranges.push_back(request.headers.value("range"));
    EXPECT_EQ(ranges, c.ranges);
  }
  // 200 to a ranged request replaces the partial file from its start.
  writeFile(part, QByteArray(1000, 'x'));
  world.service().replyOnce(u"/backup/blobs/"_s + hash, FakeReply{200, blob, {{"Content-Type", "application/octet-stream"}}});
  ASSERT_FALSE(download(hash, target, 5000).error);
  EXPECT_EQ(readFile(target), blob);
  // 416 without a range is the reply's own error.
  world.service().replyOnce(u"/backup/blobs/"_s + hash, FakeReply{416, R"({"error":{"code":"invalid_range"}})"});
  QFile::remove(target);
  const auto refused = download(hash, target, 5000);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, u"invalid_range"_s);
}

TEST_F(BlobTransferTest, LostConnectionKeepsThePartialFileForTheNextAttempt) {
  const QByteArray big = patternBytes(3 << 20, 7);
  const QString name = world.service().putBlob(big, u"media"_s);
  const QString target = path(u"big.bin"_s);
  world.service().blobFaultOnce(BlobFault::dropMidBody, 1 << 20);
  EXPECT_EQ(kindOf(download(name, target, big.size())), K::offline);
  // What arrived before the connection dropped stays.
  const qint64 kept = QFileInfo(target + u".part"_s).size();
  EXPECT_GT(kept, 0);
  EXPECT_LE(kept, 1 << 20);
  ASSERT_FALSE(download(name, target, big.size()).error);
  // Looked for rather than taken as the last one: Qt may repeat the broken GET, unranged, at any time.
  const QList<FakeRequest>& requests = world.service().requests();
  EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const FakeRequest& r) {
    return r.headers.value("range") == "bytes=" + QByteArray::number(kept) + '-';
  }));
  EXPECT_EQ(readFile(target), big);
}

TEST_F(BlobTransferTest, BodyCutShortByACleanCloseIsALostConnection) {
  // Qt may send a GET whose body was cut once more, on a connection of its own, with nobody reading
  // the answer; so each cut is scripted for a blob of its own, where such a repeat cannot take it.
  const std::vector<std::optional<qint64>> sizes{200000, std::nullopt};
  for (const std::optional<qint64>& size : sizes) {
    SCOPED_TRACE(size ? "with the size to check against" : "without a size");
    const QByteArray big = patternBytes(200000, size ? 5 : 6);
    const QString name = world.service().putBlob(big, u"media"_s);
    const QString target = path(name + u".bin"_s);
    world.service().replyOnce(u"/backup/blobs/"_s + name,
                              FakeReply{200, big.left(50000), {{"Content-Type", "application/octet-stream"}}, big.size()});
    const auto cut = download(name, target, size);
    ASSERT_TRUE(cut.error) << "a body cut short was taken for the whole blob";
    EXPECT_EQ(cut.error->kind, K::offline);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(readFile(target + u".part"_s), big.left(50000));
    const auto resumed = download(name, target, size);
    ASSERT_FALSE(resumed.error) << resumed.error->toString().toStdString();
    EXPECT_EQ(readFile(target), big);
  }
}

TEST_F(BlobTransferTest, CancelledDownloadResumesFromItsPartialFile) {
  // The cancel waits for the bytes to be in the file; a pause bound a busy machine cannot reach
  // keeps the paused body from ending as a lost connection first.
  BackupWorld patient({3000ms, 3000ms, 60000ms, 3000ms});
  const QByteArray big = patternBytes(2 << 20, 3);
  const QString name = patient.service().putBlob(big, u"media"_s);
  const QString target = patient.dir.filePath(u"big.bin"_s), part = target + u".part"_s;
  patient.service().blobFaultOnce(BlobFault::pauseMidBody, 600000);
  auto cancel = std::make_shared<BackupCancel>();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QFileInfo(part).size() >= 600000) cancel->cancel();
  });
  poll.start(10);
  EXPECT_EQ(kindOf(await(patient.client().download(name, target, cancel, big.size()))), K::cancelled);
  EXPECT_EQ(QFileInfo(part).size(), 600000);
  EXPECT_FALSE(QFile::exists(target));
  // A token cancelled before the call sends nothing that matters and keeps the file.
  EXPECT_EQ(kindOf(await(patient.client().download(name, target, cancel, big.size()))), K::cancelled);
  EXPECT_EQ(QFileInfo(part).size(), 600000);
  ASSERT_FALSE(await(patient.client().download(name, target, std::make_shared<BackupCancel>(), big.size())).error);
  EXPECT_EQ(lastBlobRequestOf(patient).headers.value("range"), "bytes=600000-");
  EXPECT_EQ(readFile(target), big);
}

TEST_F(BlobTransferTest, PausedDownloadBodyIsOffline) {
  BackupWorld slow({3000ms, 3000ms, 300ms, 3000ms});
  const QByteArray big = patternBytes(1 << 20, 5);
  const QString name = slow.service().putBlob(big, u"media"_s);
  slow.service().blobFaultOnce(BlobFault::pauseMidBody, 1000);
  const QString target = slow.dir.filePath(u"p.bin"_s);
  EXPECT_EQ(kindOf(await(slow.client().download(name, target, std::make_shared<BackupCancel>(), big.size()))), K::offline);
  EXPECT_EQ(QFileInfo(target + u".part"_s).size(), 1000);
}

TEST_F(BlobTransferTest, StalledUploadIsOfflineWhileASlowMovingOneFinishes) {
  BackupWorld stalls({3000ms, 20000ms, 3000ms, 1500ms});
  const QString file = stalls.dir.filePath(u"large.mov"_s);
  writeFile(file, QByteArray(32 << 20, 'v'));  // more than the connection's buffers hold
  stalls.service().blobFaultOnce(BlobFault::stopReading);
  EXPECT_EQ(kindOf(await(stalls.client().upload(QString(64, u'c'), file))), K::offline);
  EXPECT_FALSE(stalls.service().blob(QString(64, u'c')));

  // 128 KiB every 100 ms: far longer in all than the stall bound, never a pause as long, even
  // with the process held up for a while on a busy machine.
  const QByteArray moving = patternBytes(3 << 20, 11);
  writeFile(file, moving);
  stalls.service().blobFaultOnce(BlobFault::slowReading, 128 * 1024, 100);
  const auto r = await(stalls.client().upload(sha256Of(moving), file));
  ASSERT_FALSE(r.error) << r.error->toString().toStdString();
  EXPECT_EQ(stalls.service().blobBytes(sha256Of(moving)), moving);
}

TEST_F(BlobTransferTest, CancelledUploadEndsCancelled) {
  const QString file = path(u"large.mov"_s);
  const QByteArray large = patternBytes(16 << 20, 2);
  writeFile(file, large);
  world.service().blobFaultOnce(BlobFault::stopReading);
  auto cancel = std::make_shared<BackupCancel>();
  QTimer::singleShot(200, [cancel] { cancel->cancel(); });
  EXPECT_EQ(kindOf(await(world.client().upload(sha256Of(large), file, cancel))), K::cancelled);
}

}  // namespace
