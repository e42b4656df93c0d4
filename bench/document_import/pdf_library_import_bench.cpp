// Importing a generated 100-page PDF as the program does it, with the media bin on screen
// following the library: into an empty library, and into one already holding 500 pictures.
// Reported per run: seconds per page over the first and the last ten pages of "Importing page
// images" (they should be level; the last page's span also holds the commit of every page's
// row, so it is given apart as rows_s and the last ten are the ten before it), the whole
// import, and the process's peak resident memory during the import. Run on the offscreen
// platform:
//   build/bench/bench/document_import/pdf_library_import_bench
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "features/account/state/current_workspace_scope.h"
#include "features/document_import/state/document_import_providers.h"
#include "features/media/services/media_storage.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/media_library/ui/za4_media_bin.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_theme.h"

using namespace tivro;

namespace {

constexpr int kPages = 100;

// Manual-shaped pages (A4 portrait: 1191 x 1684 pixels) with text and a photo-like gradient.
QString writeManualPdf() {
  const QString path = QDir::temp().filePath(QStringLiteral("tivro-bench-100-page-manual.pdf"));
  QPdfWriter writer(path);
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  for (int page = 0; page < kPages; ++page) {
    if (page > 0) writer.newPage();
    QLinearGradient sky(0, 0, 595, 300);
    sky.setColorAt(0, QColor::fromHsv((page * 37) % 360, 140, 220));
    sky.setColorAt(1, QColor::fromHsv((page * 37 + 90) % 360, 200, 90));
    painter.fillRect(QRectF(40, 40, 515, 300), sky);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPointSizeF(11);
    painter.setFont(font);
    QString text;
    for (int line = 0; line < 30; ++line)
      text += QStringLiteral("Step %1.%2: connect the output, check the signal and press the button. ").arg(page + 1).arg(line);
    painter.drawText(QRectF(40, 370, 515, 430), Qt::TextWordWrap, text);
  }
  painter.end();
  return path;
}

qint64 peakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// The peak is measured from here on (Linux: writing 5 to clear_refs resets it).
void resetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

struct Library {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db{TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {})};
  std::unique_ptr<ProviderContainer> container;
  QWidget window;

  Library() {
    qputenv("TIVRO_DATA_DIR", dir.filePath("data").toUtf8());
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db),
        appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
        mediaStorageServiceProvider.overrideWithValue(std::make_shared<MediaStorageService>(dir.filePath("data")))});
    while (!container->read(currentWorkspaceScopeProvider).isReady) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  ~Library() {
    // The views follow the container: they go first.
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    container.reset();
    QApplication::processEvents();
    QCoro::waitFor(db->close());
  }

  // Pictures earlier imports left: page-sized PNGs, there before the window opens.
  void holdPictures(int count) {
    const auto media = container->read(mediaImportServiceProvider);
    QImage page(1191, 1684, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
      page.fill(QColor::fromHsv((i * 53) % 360, 120, 200));
      const QString path = dir.filePath(QStringLiteral("held-%1.png").arg(i));
      page.save(path, "PNG");
      QCoro::waitFor(media->importFile(path, {}));
    }
    QApplication::processEvents();
  }

  // The window opens on the library as it is, with the media bin following it.
  void show() {
    window.resize(1280, 800);
    za4ApplyTheme(&window, buildZa4ThemeData(Za4Appearance::dark, false, 1.0));
    auto* bin = new Za4MediaBin(*container, &window);
    bin->setGeometry(0, 560, 1280, 240);
    window.show();
    while (!container->read(mediaActivityItemsProvider).hasValue())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QApplication::processEvents();
  }
};

void runImport(benchmark::State& state, int held) {
  static const QString pdf = writeManualPdf();
  for (auto _ : state) {
    state.PauseTiming();
    auto library = std::make_unique<Library>();
    library->holdPictures(held);
    library->show();
    resetPeakResident();
    QList<qint64> pageStarts;
    qint64 assetsEnd = 0;
    QElapsedTimer clock;
    clock.start();
    state.ResumeTiming();
    const auto service = library->container->read(documentSlideImportServiceProvider);
    const DocumentImportResult result = QCoro::waitFor(service->importDocument(
        [&](const DocumentImportProgress& progress) {
          if (progress.stage == DocumentImportStage::importingPageAssets) pageStarts << clock.nsecsElapsed();
          if (progress.stage == DocumentImportStage::creatingPresentation && !assetsEnd) assetsEnd = clock.nsecsElapsed();
        },
        {.filePath = pdf}));
    const double total = double(clock.nsecsElapsed()) / 1e9;
    state.PauseTiming();
    pageStarts << assetsEnd;
    const auto perPage = [&](qsizetype from) {
      return double(pageStarts[from + 10] - pageStarts[from]) / 1e9 / 10;
    };
    if (pageStarts.size() == kPages + 1) {
      state.counters["s_per_page_first10"] = perPage(0);
      state.counters["s_per_page_last10"] = perPage(kPages - 11);
      state.counters["rows_s"] = double(assetsEnd - pageStarts[kPages - 1]) / 1e9;
    }
    state.counters["total_s"] = total;
    state.counters["peak_rss_mb"] = double(peakResidentKb()) / 1024;
    state.counters["slides"] = result.slideCount;
    library.reset();
    state.ResumeTiming();
  }
}

void BM_ImportPdf100PagesIntoAnEmptyLibrary(benchmark::State& state) { runImport(state, 0); }
void BM_ImportPdf100PagesIntoALibraryOf500Pictures(benchmark::State& state) { runImport(state, 500); }
BENCHMARK(BM_ImportPdf100PagesIntoAnEmptyLibrary)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ImportPdf100PagesIntoALibraryOf500Pictures)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
