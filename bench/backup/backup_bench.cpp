// The backup's heavy paths on a library of 5,000 presentations with 1 GiB of media files:
// the first export (every file hashed) with its hashing rate against `openssl dgst -sha256`
// over the same files, the export of the unchanged library, the longest pause of the event
// loop during each, and a 1 GiB blob uploaded to and downloaded from the loopback stand-in
// service with the growth of the process's peak memory; and the first and an unchanged backup
// pass of that library to the stand-in service, with the media bytes the unchanged one read.
//
// Run: build/relwithdebinfo/bench/backup/backup_bench (needs about 3 GiB of free space in TMPDIR).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <fstream>
#include <string>

#include "features/account/state/account_controller.h"
#include "features/backup/data/backup_api_client.h"
#include "features/backup/data/backup_files.h"
#include "features/backup/data/library_snapshot_exporter.h"
#include "features/backup/data/media_hash_cache.h"
#include "features/backup/state/backup_engine.h"
#include "features/library_scope/data/library_registry_store.h"
#include "features/library_scope/state/library_registry_controller.h"
#include "features/output_management/state/anything_on_air_provider.h"
#include "platform/state/provider_container.h"
#include "shared/database/tivro_database.h"
#include "support/account_fake/fake_account_service.h"
#include "support/account_fake/memory_secret_store.h"

#include "../support/stall_probe.h"

using namespace tivro;
using namespace Qt::StringLiterals;

namespace {

constexpr int kPresentations = 5000;
constexpr int kMediaFiles = 512;
// The type is qint64, so products with it are computed in 64 bits: 512 x 2,097,152 = 1,073,741,824
// bytes, and three iterations of that would no longer fit an int.
constexpr qint64 kMediaFileSize = 2 << 20;  // 512 x 2 MiB = 1 GiB
const QString kWs = u"church.bench"_s;  // the church library of organization "bench"

using bench::StallProbe;

// Takes the first line that starts with the field name, which has to include its colon. stoll
// skips the padding and stops at the unit, so "VmRSS:   2048 kB" gives 2048. The result is 0 if no
// line matches or the file can't be opened.
qint64 procStatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  return 0;
}

// Sets the kernel's peak mark (VmHWM) of this process back to its current resident size. The
// temporary stream is closed at the end of the statement, so the reset has been written when this
// returns.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Files and rows are tied by index: fill() gives the row media_i the path files[i], so the
// constructor has to write all the files before it seeds the database.
struct Library {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db;
  QStringList files;

  Library() {
    db = std::shared_ptr<TivroDatabase>(TivroDatabase::openAtPath(dir.filePath(u"tivro.db"_s), [] {}));
    QDir().mkpath(dir.filePath(u"media"_s));
    // May start uninitialized because the loop below overwrites every byte: the size is a multiple
    // of 8, so 262,144 steps of 8 bytes fill it exactly.
    QByteArray block(kMediaFileSize, Qt::Uninitialized);
    // The start value must not be zero, as these shifts and xors would then yield only zeros.
    // Being fixed, it gives the same file contents on each run.
    quint64 x = 88172645463325252ull;
    for (qsizetype i = 0; i < block.size(); i += 8) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      std::memcpy(block.data() + i, &x, 8);
    }
    for (int i = 0; i < kMediaFiles; ++i) {
      const QString path = dir.filePath(u"media/clip_%1.mp4"_s.arg(i));
      // Only the first four bytes change from file to file, which is enough to give each its own
      // hash without generating 1 GiB of noise.
      std::memcpy(block.data(), &i, sizeof i);  // every file different
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(block);
      files.append(path);
    }
    // The coroutine reaches `this` through the lambda object, so that object must outlive it. It
    // does: seed is a named local and waitFor returns only when the task has finished. One
    // transaction covers all the rows.
    const auto seed = [this]() -> QCoro::Task<> {
      const std::function<QCoro::Task<void>(SqlExecutor&)> body = [this](SqlExecutor& tx) { return fill(tx); };
      co_await db->transaction(body);
    };
    QCoro::waitFor(seed());
  }

  // Takes the executor by value, so the coroutine keeps its own copy across the co_awaits instead
  // of a reference into its caller.
  QCoro::Task<> fill(SqlExecutor tx) {
    for (int i = 0; i < kPresentations; ++i) {
      const QString deck = u"deck_%1"_s.arg(i, 5, 10, QChar(u'0'));
      // The decks share the media in turn: decks 0, 512, 1024 and so on all use media_0. With
      // 5,000 decks, media_0 to media_391 are used ten times and the rest nine times, so no file
      // is left unreferenced.
      const QString media = u"media_%1"_s.arg(i % kMediaFiles);
      const SqlParams deckRow{deck, u"Song %1"_s.arg(i), kWs, qint64(1700000000000 + i)};
      co_await tx.execute(u"INSERT INTO slide_decks (id, name, workspace_id, updated_at) VALUES (?, ?, ?, ?)"_s, deckRow);
      for (int s = 0; s < 4; ++s) {
        const SqlParams slide{deck + u"_s"_s + QString::number(s), deck, s, u"Verse"_s,
                              QString::fromStdString(R"([{"type":"text","text":"Amazing grace how sweet the sound"},{"type":"image","mediaKey":")" +
                                                     media.toStdString() + R"("}])"),
                              qint64(1700000000000 + i)};
        co_await tx.execute(u"INSERT INTO slides (id, deck_id, sort_order, name, aspect_ratio, background_color, elements_json, updated_at)"
                            u" VALUES (?, ?, ?, ?, 1.7777777777777777, 4278190080, ?, ?)"_s,
                            slide);
      }
      // Five values serve six columns: the plain marks take the first four, and ?5 appears twice,
      // so created_at and updated_at get the same time.
      const SqlParams presentation{u"p_%1"_s.arg(i), deck, u"Song %1"_s.arg(i), kWs, qint64(1700000000000 + i)};
      co_await tx.execute(u"INSERT INTO presentations (id, deck_id, title, workspace_id, type, created_at, updated_at)"
                          u" VALUES (?, ?, ?, ?, 'song', ?5, ?5)"_s,
                          presentation);
    }
    for (int i = 0; i < kMediaFiles; ++i) {
      const SqlParams row{u"media_%1"_s.arg(i), kWs, files[i], u"Clip %1"_s.arg(i)};
      co_await tx.execute(u"INSERT INTO media_items (media_key, workspace_id, media_type, file_path, display_name, created_at, updated_at)"
                          u" VALUES (?, ?, 'video', ?, ?, 1, 1)"_s,
                          row);
    }
  }

  // The hash callbacks keep a bare pointer to the cache, so it must live until the task is done.
  // The callers ensure that by blocking in waitFor while the cache is still in scope.
  QCoro::Task<ExportedSnapshot> exportOnce(MediaHashCache& cache) {
    MediaHashCache* c = &cache;
    ThumbnailHashFn thumbs = [c](QString path) { return c->thumbnailSha256(std::move(path)); };
    MediaHashFn media = [c](MediaItemRow row) { return c->sha256For(std::move(row)); };
    co_return co_await exportWorkspace(db, kWs, thumbs, media);
  }
};

// Built on the first call and then shared by the export and backup benchmarks, so hashes recorded
// by one are visible to the next. A benchmark that needs a library without hashes has to clear
// those columns itself.
Library& library() {
  static Library* lib = new Library();
  return *lib;
}

void BM_FirstExport(benchmark::State& state) {
  Library& lib = library();
  double stall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // With the timer paused, forgets every recorded hash, which the previous iteration has filled
    // in. Without this only the first iteration would measure hashing. The new cache object keeps
    // results held in memory from carrying over as well.
    QCoro::waitFor(lib.db->execute(u"UPDATE media_items SET hash = NULL, size_bytes = NULL, hash_checked_mtime_ms = NULL"_s));
    MediaHashCache cache(lib.db);
    state.ResumeTiming();
    StallProbe probe;
    benchmark::DoNotOptimize(QCoro::waitFor(lib.exportOnce(cache)).sha256);
    // Each iteration has its own probe, so the clearing above isn't measured; the counter reports
    // the worst pause of all iterations.
    stall = std::max(stall, probe.longestMs());
  }
  // Counts media bytes alone, 3 x 1 GiB for three iterations; the database rows read are not part
  // of the rate.
  state.SetBytesProcessed(state.iterations() * kMediaFiles * kMediaFileSize);
  state.counters["longest_stall_ms"] = stall;
  // The same files through the openssl tool, from the same (warm) page cache.
  QElapsedTimer clock;
  clock.start();
  QProcess openssl;
  openssl.start(u"openssl"_s, QStringList{u"dgst"_s, u"-sha256"_s} + lib.files);
  // -1 waits without limit. The default of 30 seconds could end the wait, and with it the measured
  // time, before a slow disk or processor is done.
  openssl.waitForFinished(-1);
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  state.counters["openssl_GiB_per_s"] = double(kMediaFiles * kMediaFileSize) / double(1 << 30) / seconds;
}
// Wall time is used because the CPU time of the main thread would leave out waiting and work done
// on other threads.
BENCHMARK(BM_FirstExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UnchangedExport(benchmark::State& state) {
  Library& lib = library();
  MediaHashCache cache(lib.db);
  // An untimed export through an ordinary cache first, so that the timed ones find the media
  // already hashed.
  QCoro::waitFor(lib.exportOnce(cache));
  qint64 read = 0;
  // Replaces only the function that reads files, adding each file's size before hashing it. The
  // counter is the sum over all five iterations: 0 means no file was read, and a single clip
  // hashed once adds 2,097,152.
  MediaHashCache counting(lib.db, [&read](QString path) {
    read += QFileInfo(path).size();
    return sha256OfFile(path);
  });
  double stall = 0;
  for (auto _ : state) {
    StallProbe probe;
    benchmark::DoNotOptimize(QCoro::waitFor(lib.exportOnce(counting)).sha256);
    stall = std::max(stall, probe.longestMs());
  }
  state.counters["longest_stall_ms"] = stall;
  state.counters["media_bytes_read"] = double(read);
}
BENCHMARK(BM_UnchangedExport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Blob1GiB(benchmark::State& state) {
  QTemporaryDir dir;
  test::FakeAccountService service;
  service.start();
  service.addAccount({u"bench@grace.example"_s, u"correct horse"_s, u"Bench"_s, {}, u"grace"_s, true, true});
  auto secrets = std::make_shared<test::MemorySecretStore>();
  // The container is given the service's address as a value while it is being built, so the
  // service has to be started before this.
  ProviderContainer container({accountBaseUrlProvider.overrideWithValue(service.baseUrl()),
                               secureSecretStoreProvider.overrideWithValue(std::shared_ptr<SecureSecretStore>(secrets))});
  QCoro::waitFor(container.read(accountControllerProvider.controller()).signIn(u"bench@grace.example"_s, u"correct horse"_s));
  const auto client = container.read(backupApiClientProvider);
  const QString source = dir.filePath(u"big.bin"_s);
  {
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    QByteArray block(8 << 20, 'b');
    for (int i = 0; i < 128; ++i) {
      // 128 blocks of 8 MiB make 1 GiB, and the changed first byte makes each block different from
      // the others.
      block[0] = char(i);
      f.write(block);
    }
  }
  const QString name = sha256OfFileNow(source);
  double upGrowthMiB = 0, downGrowthMiB = 0;
  for (auto _ : state) {
    const qint64 before = procStatusKb("VmRSS:");
    // The order matters: note the resident size, reset the peak, transfer, then read the peak.
    // With 200 MiB resident before and a peak of 230 MiB the growth is 30 MiB. Without the reset,
    // an earlier and higher peak would be reported instead.
    resetPeakMemory();
    const auto up = QCoro::waitFor(client->upload(name, source));
    upGrowthMiB = double(procStatusKb("VmHWM:") - before) / 1024;
    const QString target = dir.filePath(u"back.bin"_s);
    QFile::remove(target);
    const qint64 before2 = procStatusKb("VmRSS:");
    resetPeakMemory();
    const auto down = QCoro::waitFor(client->download(name, target, std::make_shared<BackupCancel>(), qint64(1) << 30));
    downGrowthMiB = double(procStatusKb("VmHWM:") - before2) / 1024;
    if (up.error || down.error) state.SkipWithError("transfer failed");
  }
  // The factor 2 is there because each iteration moves the 1 GiB blob up and then down again.
  state.SetBytesProcessed(state.iterations() * 2 * (qint64(1) << 30));
  state.counters["upload_peak_growth_MiB"] = upGrowthMiB;
  state.counters["download_peak_growth_MiB"] = downGrowthMiB;
}
BENCHMARK(BM_Blob1GiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Two passes of the engine to the stand-in service: the first uploads everything, the second
// finds the library unchanged.
void BM_BackupPass(benchmark::State& state) {
  Library& lib = library();
  // Clears what earlier benchmarks left in the shared library, the hashes here and the engine's
  // saved setting below, so the first pass really is a first one.
  QCoro::waitFor(lib.db->execute(u"UPDATE media_items SET hash = NULL, size_bytes = NULL, hash_checked_mtime_ms = NULL"_s));
  QCoro::waitFor(lib.db->deleteAppSetting(QString::fromLatin1(kBackupLibrariesKey)));
  LibraryRegistryStore registry(lib.db);
  QCoro::waitFor(registry.upsert(LibraryRecord{kWs, LibraryKind::church, u"bench"_s, u"Bench"_s, 1}));
  QCoro::waitFor(registry.setActive(kWs));
  test::FakeAccountService service;
  service.start();
  // 4LL keeps the shift in 64 bits, since 4 GiB doesn't fit an int. The limit leaves room for the
  // 1 GiB of media.
  service.storageLimitBytes = 4LL << 30;
  service.addAccount({u"bench@grace.example"_s, u"correct horse"_s, u"Bench"_s, {}, u"bench"_s, true, true});
  auto secrets = std::make_shared<test::MemorySecretStore>();
  qint64 read = 0;
  // Holds a reference to read, which is declared before the container and therefore outlives the
  // cache that the container creates with this function.
  auto counting = [&read](QString path) {
    read += QFileInfo(path).size();
    return sha256OfFile(path);
  };
  ProviderContainer container({accountBaseUrlProvider.overrideWithValue(service.baseUrl()),
                               secureSecretStoreProvider.overrideWithValue(std::shared_ptr<SecureSecretStore>(secrets)),
                               appDatabaseProvider.overrideWithValue(lib.db),
                               appSettingsStoreProvider.overrideWithValue(std::shared_ptr<AppSettingsStore>(lib.db)),
                               anythingOnAirProvider.overrideWithValue(false),
                               mediaHashCacheProvider.overrideWith([counting](Ref& ref) {
                                 return std::make_shared<MediaHashCache>(ref.watch(appDatabaseProvider), counting);
                               })});
  QCoro::waitFor(container.read(libraryRegistryProvider.controller()).load());
  QCoro::waitFor(container.read(accountControllerProvider.controller()).signIn(u"bench@grace.example"_s, u"correct horse"_s));
  BackupEngine& engine = container.read(backupEngineProvider.controller());
  engine.start();
  // Registry, sign-in and the engine's records are all complete before the clock starts, so the
  // first pass doesn't include their loading.
  QCoro::waitFor(engine.recordsLoaded());
  double firstSeconds = 0, unchangedSeconds = 0, firstStall = 0, unchangedStall = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    {
      StallProbe probe;
      QCoro::waitFor(engine.requestRun());
      firstStall = probe.longestMs();
    }
    firstSeconds = double(clock.nsecsElapsed()) / 1e9;
    // A pass that ended early without storing anything would otherwise show up as a very fast one.
    // The check sits between the two clock readings and counts towards neither.
    if (service.snapshotsOf(u"bench@grace.example"_s).isEmpty()) state.SkipWithError("nothing was committed");
    // Drops the bytes hashed by the first pass, so the counter reports the unchanged pass alone.
    read = 0;
    clock.restart();
    {
      StallProbe probe;
      QCoro::waitFor(engine.requestRun());
      unchangedStall = probe.longestMs();
    }
    unchangedSeconds = double(clock.nsecsElapsed()) / 1e9;
  }
  const double mediaMiB = double(kMediaFiles * kMediaFileSize) / double(1 << 20);
  state.counters["first_pass_s"] = firstSeconds;
  state.counters["first_pass_MiB_per_s"] = mediaMiB / firstSeconds;
  state.counters["first_pass_longest_stall_ms"] = firstStall;
  state.counters["unchanged_pass_s"] = unchangedSeconds;
  state.counters["unchanged_pass_longest_stall_ms"] = unchangedStall;
  state.counters["unchanged_media_bytes_read"] = double(read);
}
// Exactly one iteration: in a second one, the pass timed as the first would already find the
// library backed up.
BENCHMARK(BM_BackupPass)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
