// Importing into the media library: 200 generated pictures one batch at a time (time per file)
// and one 1 GiB file (copy with SHA-256 in one read), each with the longest pause of the event
// loop while it runs and the most the UI thread itself worked in one pause. A plain copy of the
// same file by a bare thread gives the pauses the machine alone causes, to read those against.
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
#include <thread>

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
  }

  std::shared_ptr<MediaImportService> service(const QString& data) {
    return std::make_shared<MediaImportService>(
        MediaImportService::Dependencies{.database = db, .storage = std::make_shared<MediaStorageService>(data)});
  }
};

Library& library() {
  static Library* lib = new Library();
  return *lib;
}

// The worst pause over all iterations, and the most the UI thread worked in one.
struct StallFigures {
  double stall = 0;
  double busy = 0;
  void add(const StallProbe& probe) {
    stall = std::max(stall, probe.longestMs());
    busy = std::max(busy, probe.longestBusyMs());
  }
  void report(benchmark::State& state) const {
    state.counters["longest_stall_ms"] = stall;
    state.counters["longest_busy_ms"] = busy;
  }
};

// Runs `import` once per iteration into a fresh data folder and an empty table.
template <class Import>
void measure(benchmark::State& state, Import import) {
  Library& lib = library();
  StallFigures figures;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir data;
    QCoro::waitFor(lib.db->execute(QStringLiteral("DELETE FROM media_items")));
    auto service = lib.service(data.path());
    state.ResumeTiming();
    StallProbe probe;
    import(*service);
    figures.add(probe);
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
    QTemporaryDir data;
    state.ResumeTiming();
    StallProbe probe;
    std::atomic<bool> done{false};
    std::thread copier([&] {
      QFile in(lib.large);
      QFile out(data.filePath("copy.mp4"));
      if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (qint64 n; (n = in.read(buffer.data(), buffer.size())) > 0;) out.write(buffer.constData(), n);
      }
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    copier.join();
    figures.add(probe);
  }
  figures.report(state);
  state.SetBytesProcessed(state.iterations() * kLargeFile);
}
BENCHMARK(BM_PlainCopyBeside)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The hash alone over memory in the copy's chunk size: what the copy adds to it is the disk.
void BM_Sha256(benchmark::State& state) {
  const QByteArray chunk(1 << 20, '\x5a');
  constexpr int kChunks = 256;
  for (auto _ : state) {
    Sha256Stream hash;
    for (int i = 0; i < kChunks; ++i) hash.add(chunk.constData(), std::size_t(chunk.size()));
    benchmark::DoNotOptimize(hash.hex());
  }
  state.SetBytesProcessed(state.iterations() * kChunks * chunk.size());
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);

}  // namespace
