#pragma once
// What the PDF import benchmarks share: manual-shaped PDFs of a given length, the process's
// resident memory, and a library in a temporary folder with the media bin on screen following it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include "resident_memory.h"
#include "features/account/state/current_workspace_scope.h"
#include "features/document_import/state/document_import_providers.h"
#include "features/media/services/media_storage.h"
#include "features/media_library/state/media_activity_state.h"
#include "features/media_library/ui/za4_media_bin.h"
#include "shared/database/app_database_provider.h"
#include "state/settings/app_settings_store.h"
#include "ui/za4/za4_theme.h"

namespace tivro::bench {

// Manual-shaped pages (A4 portrait: 1191 x 1684 pixels at 144 dpi) with text and a photo-like
// gradient; written once per length into the temporary folder.
inline QString writeManualPdf(int pages) {
  const QString path = QDir::temp().filePath(QStringLiteral("tivro-bench-%1-page-manual.pdf").arg(pages));
  if (QFile::exists(path)) return path;
  QPdfWriter writer(path);
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  for (int page = 0; page < pages; ++page) {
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

// The peak is measured from here on (Linux: writing 5 to clear_refs resets it).
inline void resetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

struct PdfBenchLibrary {
  QTemporaryDir dir;
  std::shared_ptr<TivroDatabase> db{TivroDatabase::openAtPath(dir.filePath("tivro.db"), [] {})};
  std::unique_ptr<ProviderContainer> container;
  QWidget window;

  PdfBenchLibrary() {
    qputenv("TIVRO_DATA_DIR", dir.filePath("data").toUtf8());
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appDatabaseProvider.overrideWithValue(db),
        appSettingsStoreProvider.overrideWithValue(std::make_shared<InMemorySettingsStore>()),
        mediaStorageServiceProvider.overrideWithValue(std::make_shared<MediaStorageService>(dir.filePath("data")))});
    while (!container->read(currentWorkspaceScopeProvider).isReady) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  ~PdfBenchLibrary() {
    closeViews();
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

  // The views follow the container: they go first.
  void closeViews() {
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    QApplication::processEvents();
  }

  DocumentImportResult importPdf(const QString& path, DocumentImportProgressCallback onProgress = {}) {
    const auto service = container->read(documentSlideImportServiceProvider);
    return QCoro::waitFor(service->importDocument(std::move(onProgress), {.filePath = path}));
  }
};

}  // namespace tivro::bench
