// SHA-256 as the program gets it: from the hash module file this build made, and without it.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/modules/hash_runtime.h"
#include "features/media/services/media_storage.h"
#include "features/media/services/sha256_stream.h"
#include "support/task_wait.h"

namespace tivro::test {
namespace {

// Digests bytes through the hash module opened from its file and compares them with Qt's own
// SHA-256, then puts a failed load in the module's place and checks that a storage copy refuses.
// The override stays on the shared module until it is taken off with null.
TEST(HashRuntimeModule, TheBuiltModuleOpensOnItsOwnAndDigestsInPieces) {
  const HashRuntimeLoad load = hashRuntimeModule().open(QStringLiteral(TIVRO_HASH_RUNTIME_MODULE));
  ASSERT_NE(load.runtime, nullptr) << load.error.toStdString();
  // Its own copy of the code, not the one this test binary links.
  EXPECT_NE(load.runtime, hashRuntimeModule().load().runtime);
  QByteArray bytes(3 * 1000 * 1000 + 7, Qt::Uninitialized);
  // Multiplying alone would repeat every 256 bytes; the shifted part changes every 512, so pieces
  // digested twice or in the wrong order show in the result.
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 131 + (i >> 9));
  // Zero stands for empty input, where the inner loop never runs. 63 is one short of the 64-byte
  // block of SHA-256, so pieces straddle the blocks; the largest gives two full pieces and a
  // shorter last one.
  for (const qsizetype chunk : {qsizetype(0), qsizetype(1), qsizetype(63), qsizetype(1) << 20}) {
    const std::unique_ptr<Sha256Digest> digest = load.runtime->sha256();
    ASSERT_NE(digest, nullptr);
    const QByteArray input = chunk ? bytes : QByteArray();
    for (qsizetype at = 0; at < input.size(); at += chunk)
      digest->add(input.constData() + at, std::size_t(std::min(chunk, input.size() - at)));
    EXPECT_EQ(digest->finish(), QCryptographicHash::hash(input, QCryptographicHash::Sha256)) << chunk;
  }
  Sha256Stream linked;
  linked.add("abc", 3);
  EXPECT_EQ(linked.hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(HashRuntimeModule, WithoutTheModuleACopyFailsWithTheReasonAndLeavesNothing) {
  const HashRuntimeLoad missing{nullptr, QStringLiteral("The hash module libtivro_hash_runtime.so was not found.")};
  hashRuntimeModule().override(&missing);
  QTemporaryDir data, files;
  const QString source = files.filePath(QStringLiteral("logo.png"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("png bytes");
  file.close();
  MediaStorageService storage(data.path());
  try {
    (void)await(storage.copyIntoManagedStorage(std::nullopt, source, MediaItemType::image));
    ADD_FAILURE() << "copied without a digest";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "SHA-256 isn't available on this computer. " + missing.error);
  }
  hashRuntimeModule().override(nullptr);
  // Hidden files are listed too, so a half-written copy under a dot name would also be found.
  EXPECT_TRUE(QDir(data.filePath(QStringLiteral("media/images"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace tivro::test
