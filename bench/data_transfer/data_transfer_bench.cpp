// Export of a workspace whose media library holds 128 MiB and 1 GiB of generated files, and the
// import of that file into another workspace: the time of each, and how far the process's peak
// memory grows during it, which must stay the same whatever the size of the media.
//
// Run: build/relwithdebinfo/bench/data_transfer/data_transfer_bench (needs about 5 GiB of free
// space in TMPDIR).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <cstring>
#include <fstream>
#include <string>

#include "features/data_transfer/services/tivro_data_export_service.h"
#include "shared/database/tivro_database.h"

using namespace tivro;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFileSize = 8 << 20;

qint64 procStatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  return 0;
}

void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Bytes that deflate hardly at all, like the photos and videos of a real library.
void writeNoise(const QString& path, qint64 size, quint64 seed) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  QByteArray block(1 << 20, Qt::Uninitialized);
  quint64 x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (qint64 written = 0; written < size; written += block.size()) {
    auto* words = reinterpret_cast<quint64*>(block.data());
    for (qsizetype i = 0; i < block.size() / 8; ++i) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      words[i] = x;
    }
    file.write(block);
  }
}

struct Library {
  explicit Library(qint64 totalBytes) {
    db = TivroDatabase::openAtPath(dir.filePath(u"tivro.db"_s), [] {});
    storage = std::make_shared<MediaStorageService>(data.path());
    for (qint64 i = 0; i * kFileSize < totalBytes; ++i) {
      const QString path = files.filePath(u"clip_%1.mp4"_s.arg(i));
      writeNoise(path, kFileSize, quint64(i));
      MediaItemsCompanion row;
      row.mediaKey = u"video_%1"_s.arg(i);
      row.workspaceId = u"church.a"_s;
      row.mediaType = u"video"_s;
      row.filePath = path;
      row.displayName = u"Clip %1"_s.arg(i);
      row.metadataText = u"clip"_s;
      row.createdAt = 1;
      row.updatedAt = 1;
      QCoro::waitFor(db->insert(db->mediaItems(), row));
    }
  }
  std::shared_ptr<TivroDataExportService> service(const QString& workspace) {
    auto media = std::make_shared<MediaImportService>(
        MediaImportService::Dependencies{.database = db, .workspaceId = workspace, .storage = storage});
    return std::make_shared<TivroDataExportService>(TivroDataExportService::Dependencies{
        .database = db, .mediaImport = media, .workspaceId = workspace, .workspaceName = u"Bench"_s});
  }
  QTemporaryDir dir, data, files, out;
  std::shared_ptr<TivroDatabase> db;
  std::shared_ptr<MediaStorageService> storage;
};

void BM_ExportThenImport(benchmark::State& state) {
  const qint64 total = state.range(0) << 20;
  Library lib(total);
  const QString file = lib.out.filePath(u"bench.tivroexport"_s);
  double exportMs = 0, importMs = 0, exportGrowth = 0, importGrowth = 0;
  int round = 0;
  for (auto _ : state) {
    const qint64 before = procStatusKb("VmRSS:");
    resetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(lib.service(u"church.a"_s)->exportData(file, {.media = true}));
    exportMs = double(clock.nsecsElapsed()) / 1e6;
    exportGrowth = double(procStatusKb("VmHWM:") - before) / 1024;

    const qint64 beforeImport = procStatusKb("VmRSS:");
    resetPeakMemory();
    clock.restart();
    QCoro::waitFor(lib.service(u"church.b%1"_s.arg(++round))->importData(file));
    importMs = double(clock.nsecsElapsed()) / 1e6;
    importGrowth = double(procStatusKb("VmHWM:") - beforeImport) / 1024;
    state.PauseTiming();
    QDir(lib.data.path()).removeRecursively();  // the copies the import made
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * 2 * total);
  state.counters["export_ms"] = exportMs;
  state.counters["import_ms"] = importMs;
  state.counters["export_peak_growth_MiB"] = exportGrowth;
  state.counters["import_peak_growth_MiB"] = importGrowth;
}
BENCHMARK(BM_ExportThenImport)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
