// Importing into the media library: 200 generated pictures one batch at a time (time per file)
// and one 1 GiB file (copy with SHA-256 in one read), each with the longest pause of the event
// loop while it runs, the most the UI thread itself worked in one pause and how long it waited
// for a core inside the longest. Two controls read those against: a plain copy of the same file
// by a bare thread (what the disk and the page cache cost), and the event loop turning with
// nothing else to do (what the machine alone costs).
//
// Run: build/relwithdebinfo/bench/media_library/media_library_bench (needs about 2.5 GiB in TMPDIR).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "features/media/services/sha256_stream.h"
#include "features/media_library/services/media_import_service.h"
#include "shared/database/tivro_database.h"

#include "../support/stall_probe.h"

using namespace tivro;

namespace {

constexpr int kPictures = 200;
constexpr qint64 kLargeFile = qint64(1) << 30;
// The import's read and write size (media_storage.cpp).
constexpr qint64 kCopyChunk = qint64(1) << 18;

using bench::StallProbe;

struct Library {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db{TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {})};
  QStringList pictures;
  QString large;

  Library() {
    QDir(dir.path()).mkpath("in");
    for (int i = 0; i < kPictures; ++i) {
      QImage image(1920, 1080, QImage::Format_RGB32);
      image.fill(QColor::fromHsv(i % 360, 200, 200));
      const QString path = dir.filePath(QStringLiteral("in/photo %1.jpg").arg(i));
      image.save(path, "JPEG", 85);
      pictures << path;
    }
    large = dir.filePath("in/service recording.mp4");
    QFile file(large);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, '\x5a');
    for (qint64 written = 0; written < kLargeFile; written += chunk.size()) file.write(chunk);
    // On the disk before the first import: its writeback would otherwise run during that
    // import and hold up the database's commit behind it (a second or so).
    file.flush();
    ::fsync(file.handle());
  }

  std::shared_ptr<MediaImportService> service(const QString& data) {
    return std::make_shared<MediaImportService>(
        MediaImportService::Dependencies{.database = db, .storage = std::make_shared<MediaStorageService>(data)});
  }
};

// Made once and never destroyed, so the database outlives every benchmark; its folder (over
// 1 GiB) is removed when the application ends.
Library& library() {
  static Library* lib = [] {
    auto* made = new Library();
    qAddPostRoutine([] { library().dir.remove(); });
    return made;
  }();
  return *lib;
}

// The worst pause over all iterations with the wait for a core inside it, the most the UI
// thread worked in one pause, and the first and the fastest iteration's time: the first one
// fills page cache the kernel has not handed out before, which costs it far more than reusing
// what the previous copy freed.
struct StallFigures {
  double stall = 0;
  double waitInStall = 0;
  double busy = 0;
  double first = -1;
  double fastest = -1;
  void add(const StallProbe& probe) {
    if (probe.longestMs() > stall) {
      stall = probe.longestMs();
      waitInStall = probe.waitInLongestMs();
    }
    busy = std::max(busy, probe.longestBusyMs());
    const double elapsed = probe.elapsedMs();
    if (first < 0) first = elapsed;
    fastest = fastest < 0 ? elapsed : std::min(fastest, elapsed);
  }
  void report(benchmark::State& state) const {
    state.counters["longest_stall_ms"] = stall;
    state.counters["stall_cpu_wait_ms"] = waitInStall;
    state.counters["longest_busy_ms"] = busy;
    state.counters["first_ms"] = first;
    state.counters["fastest_ms"] = fastest;
  }
};

// Runs `import` once per iteration into a fresh data folder and an empty table. The folder is
// removed with the clock stopped: deleting a 1 GiB copy is not part of the import.
template <class Import>
void measure(benchmark::State& state, Import import) {
  Library& lib = library();
  StallFigures figures;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<QTemporaryDir>();
    QCoro::waitFor(lib.db->execute(QStringLiteral("DELETE FROM media_items")));
    auto service = lib.service(data->path());
    state.ResumeTiming();
    {
      StallProbe probe;
      import(*service);
      figures.add(probe);
    }
    state.PauseTiming();
    service.reset();
    data.reset();
    state.ResumeTiming();
  }
  figures.report(state);
}

void BM_ImportPictures(benchmark::State& state) {
  measure(state, [](MediaImportService& service) {
    benchmark::DoNotOptimize(QCoro::waitFor(service.importBatch(library().pictures)).imported.size());
  });
  state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ImportPictures)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The copy and its SHA-256 in one read, on a worker.
void BM_ImportLargeFile(benchmark::State& state) {
  measure(state, [](MediaImportService& service) {
    benchmark::DoNotOptimize(QCoro::waitFor(service.importFile(library().large)).id);
  });
  state.SetBytesProcessed(state.iterations() * kLargeFile);
}
BENCHMARK(BM_ImportLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same bytes read and written in the import's chunk size by a bare thread, no library code,
// while the event loop turns: what the disk, the page cache and the other load on the machine
// alone cost the UI thread.
void BM_PlainCopyBeside(benchmark::State& state) {
  Library& lib = library();
  StallFigures figures;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<QTemporaryDir>();
    state.ResumeTiming();
    {
      StallProbe probe;
      std::atomic<bool> done{false};
      std::thread copier([&] {
        QFile in(lib.large);
        QFile out(data->filePath("copy.mp4"));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
          QByteArray buffer(kCopyChunk, Qt::Uninitialized);
          for (qint64 n; (n = in.read(buffer.data(), buffer.size())) > 0;) out.write(buffer.constData(), n);
        }
        done = true;
      });
      while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      copier.join();
      figures.add(probe);
    }
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
  figures.report(state);
  state.SetBytesProcessed(state.iterations() * kLargeFile);
}
BENCHMARK(BM_PlainCopyBeside)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The event loop turning for two seconds with no work anywhere in the program: the pauses the
// machine causes by itself (other processes on its cores, the host of a virtual machine).
void BM_EventLoopAlone(benchmark::State& state) {
  StallFigures figures;
  for (auto _ : state) {
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    figures.add(probe);
  }
  figures.report(state);
}
BENCHMARK(BM_EventLoopAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The hash alone over memory in the copy's chunk size: what the copy adds to it is the disk.
void BM_Sha256(benchmark::State& state) {
  const QByteArray chunk(kCopyChunk, '\x5a');
  constexpr int kChunks = 1024;
  for (auto _ : state) {
    Sha256Stream hash;
    for (int i = 0; i < kChunks; ++i) hash.add(chunk.constData(), std::size_t(chunk.size()));
    benchmark::DoNotOptimize(hash.hex());
  }
  state.SetBytesProcessed(state.iterations() * kChunks * chunk.size());
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);

}  // namespace
