/*
 * Makes files of known content and a signed-in client for the backup tests. The byte helpers
 * produce repeatable data, write it to disk and name it by its SHA-256 in hex, the form used in
 * blob paths. BackupWorld joins the account's overrides with the time bounds, signs in while it is
 * constructed and then clears the request log, so blobRequests starts at zero.
 */
#pragma once
// The backup client under test: a signed-in account on the loopback fake, short time bounds,
// and helpers for files of known bytes.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include "account/account_test_support.h"
#include "features/backup/data/backup_api_client.h"
#include "platform/state/provider_container.h"

namespace tivro::test {

// Text gzipped as it stands, for blobs no encoder of ours would write.
inline QByteArray gzipRaw(const QByteArray& text) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // Sized from deflateBound, so a single deflate call with Z_FINISH can write the whole stream.
  QByteArray out(qsizetype(deflateBound(&z, uLong(text.size()))) + 64, Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return out;
}

// The same size and seed give the same bytes again, and the unsigned arithmetic wraps by
// definition.
inline QByteArray patternBytes(qint64 size, int seed = 1) {
  QByteArray out(size, Qt::Uninitialized);
  quint32 x = quint32(seed) * 2654435761u + 1;
  for (qint64 i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = char(x >> 24);
  }
  return out;
}

// Returns void because ASSERT macros need that.
inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as no bytes.
inline QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString sha256Of(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct BackupWorld {
  explicit BackupWorld(BackupApiBounds bounds = {std::chrono::milliseconds(3000), std::chrono::milliseconds(3000),
                                                 std::chrono::milliseconds(3000), std::chrono::milliseconds(3000)})
      : container(overrides(bounds)) {
    EXPECT_FALSE(await(container.read(accountControllerProvider.controller()).signIn(kEmail, kPassword)).has_value());
    account.service.clearLog();
  }
  std::vector<Override> overrides(BackupApiBounds bounds) {
    std::vector<Override> out = account.overrides();
    out.push_back(backupApiBoundsProvider.overrideWithValue(bounds));
    return out;
  }
  BackupApiClient& client() { return *container.read(backupApiClientProvider); }
  FakeAccountService& service() { return account.service; }
  int blobRequests() const {
    int n = 0;
    for (const FakeRequest& r : account.service.requests()) n += r.path.startsWith(u"/backup/blobs/") ? 1 : 0;
    return n;
  }

  // Must stay before the container, whose initializer calls overrides() and so reads the account.
  AccountWorld account;
  ProviderContainer container;
  QTemporaryDir dir;
};

}  // namespace tivro::test
