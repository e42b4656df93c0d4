/*
 * Draws each page of a PDF into its own PNG file and returns the files in page order. A worker
 * first opens the document and reads the page sizes; then each page is sized, drawn and written on
 * a worker and awaited before the next begins. Exceptions travel back from the workers as values
 * and are rethrown in the coroutine, where they leave as import errors of the rasterizing stage.
 * The PDF library is reached through a set of replaceable operations, and the standard set loads
 * it from a separate module.
 */
#include "features/document_import/services/pdf_slide_rasterizer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <unistd.h>

#include <cmath>

#include "features/document_import/services/document_import_types.h"
#include "platform/async/errors.h"

// Defined when the module's code is linked into the binary (tests, benchmarks).
extern "C" tivro::PdfRuntime* tivroPdfRuntimeEntry(int interfaceVersion) __attribute__((weak));

namespace tivro {
namespace {

// Both standard operations come through here, so either one reports a module that did not load as
// an import error, with the loader's reason added.
PdfRuntime& requirePdfRuntime() {
  const PdfRuntimeLoad& load = pdfRuntimeModule().load();
  if (!load.runtime)
    throw DocumentImportException(QStringLiteral("PDF import isn't available on this computer. ") + load.error,
                                  DocumentImportStage::rasterizingPages);
  return *load.runtime;
}

constexpr double kPixelsPerPoint = 2;
constexpr double kLongestSide = 2560;
constexpr int kLargestSide = 10000;

const QString kRasterizeFailed = QStringLiteral("Failed to rasterize the imported document.");

// What one page's work on the worker ended in.
struct PdfPageOutcome {
  // False when the renderer gave a null image; this is kept apart from `failure` so the message
  // can name the page.
  bool rendered = true;
  // The exception is carried as a value because Qt's futures do not keep the type of an ordinary
  // C++ exception. The type is needed later to tell import errors from others.
  std::exception_ptr failure{};
};

struct PdfOpened {
  std::shared_ptr<PdfRasterDocument> document{};
  // Read for the whole document while it is being opened, so sizing a page later does not touch
  // the document outside a worker.
  QList<QSizeF> pageSizes{};
  std::exception_ptr failure{};
};

int roundedSide(double value) {
  const double rounded = std::round(value);  // halves away from zero
  // Written as a negation so that NaN, for which every comparison is false, also gives 1. A side
  // of 0.3 pixels rounds to 0 and becomes 1 too, so no page gets an empty bitmap.
  if (!(rounded >= 1)) return 1;
  return rounded > kLargestSide ? kLargestSide : int(rounded);
}

}  // namespace

RuntimeModule<PdfRuntime>& pdfRuntimeModule() {
  // Built on the first call and shared by later ones. The entry's address is null unless the
  // module's code is linked into the binary, because the symbol is weak.
  static RuntimeModule<PdfRuntime> module(kPdfRuntimeModule, &tivroPdfRuntimeEntry);
  return module;
}

PdfRasterOperations popplerRasterOperations() {
  return {.initialize = [] { requirePdfRuntime().quietDiagnostics(); },
          .openDocument = [](const QString& path) -> std::unique_ptr<PdfRasterDocument> {
            QString error;
            std::unique_ptr<PdfRasterDocument> document = requirePdfRuntime().openDocument(path, error);
            // A null document with an error text becomes an exception here, so the rasterizer can
            // use the returned document without a test.
            if (!document) throw std::runtime_error(error.toStdString());
            return document;
          }};
}

// An A4 page of 595 x 842 points gives 1190 x 1684 pixels and is not scaled. A page of 1440 x 810
// points would be 2880 x 1620; the scale 2560 / 2880 makes it 2560 x 1440. Both sides share one
// scale, which keeps the proportions.
QSize pdfPagePixelSize(QSizeF points) {
  const double w = points.width() * kPixelsPerPoint;
  const double h = points.height() * kPixelsPerPoint;
  const double longer = std::max(w, h);
  const double scale = longer > kLongestSide ? kLongestSide / longer : 1;
  return {roundedSide(w * scale), roundedSide(h * scale)};
}

QString pdfPageFileName(const QString& baseFileName, int pageNumber) {
  return baseFileName + u'_' + QStringLiteral("%1").arg(pageNumber, 4, 10, QChar(u'0')) + QStringLiteral(".png");
}

PdfRenderSlideRasterizer::PdfRenderSlideRasterizer(PdfRasterOperations operations) : operations_(std::move(operations)) {}

void PdfRenderSlideRasterizer::writeRgbaPng(const QImage& image, const QString& filePath) {
  // The PNG is made in memory first, so a failed encoding leaves no file behind. The inner block
  // ends the writer and its buffer before the bytes are looked at.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
  }
  if (bytes.isEmpty())
    throw DocumentImportException(QStringLiteral("Failed to encode a rasterized PDF page to PNG."),
                                  DocumentImportStage::rasterizingPages);
  QFile file(filePath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error(("Could not write " + filePath + ": " + file.errorString()).toStdString());
  // The order matters: flush() hands Qt's own buffer to the system, and only then can fsync() put
  // it on the disk. A short write counts as a failure.
  if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
    throw std::runtime_error(("Could not write " + filePath + ": " + file.errorString()).toStdString());
}

QCoro::Task<QList<RasterizedDocumentPage>> PdfRenderSlideRasterizer::rasterize(QString baseFileName, PdfPageCallback onPage,
                                                                               QString outputFolder, QString pdfPath,
                                                                               std::function<bool()> shouldStop) {
  // A copy, so the work after a wait does not reach back into this object.
  const PdfRasterOperations operations = operations_;
  try {
    if (!QDir().mkpath(outputFolder)) throw std::runtime_error(("Could not create " + outputFolder).toStdString());
    // The first call opens the PDF module and its libraries: on the worker, not the caller's thread.
    QFuture<PdfOpened> opening = QtConcurrent::run([operations, pdfPath] {
      PdfOpened opened;
      try {
        if (operations.initialize) operations.initialize();
        opened.document = operations.openDocument(pdfPath);
        for (int i = 0; i < opened.document->pageCount(); ++i) opened.pageSizes << opened.document->pageSizePoints(i);
      } catch (...) {
        // A failure while reading the sizes also lets the half-used document go, here on the
        // worker.
        opened.document.reset();
        opened.failure = std::current_exception();
      }
      return opened;
    });
    PdfOpened opened = co_await std::move(opening);
    if (opened.failure) std::rethrow_exception(opened.failure);

    QList<RasterizedDocumentPage> pages;
    const int count = int(opened.pageSizes.size());
    for (int i = 0; i < count; ++i) {
      if (shouldStop && shouldStop()) throw OperationCancelled();
      const int pageNumber = i + 1;
      const QSize pixels = pdfPagePixelSize(opened.pageSizes[i]);
      const QString filePath = QDir(outputFolder).filePath(pdfPageFileName(baseFileName, pageNumber));
      // The shared pointer keeps the document alive for this page's work. Since each page is
      // awaited before the next starts, two workers do not use the document at once.
      QFuture<PdfPageOutcome> drawing = QtConcurrent::run([document = opened.document, i, pixels, filePath] {
        PdfPageOutcome outcome;
        try {
          const QImage image = document->render(i, pixels);
          if (image.isNull()) {
            outcome.rendered = false;
            return outcome;
          }
          writeRgbaPng(image, filePath);
        } catch (...) {
          outcome.failure = std::current_exception();
        }
        return outcome;
      });
      const PdfPageOutcome outcome = co_await std::move(drawing);
      if (!outcome.rendered)
        throw DocumentImportException(QStringLiteral("Failed to rasterize page ") + QString::number(pageNumber) +
                                          QStringLiteral(" of the imported document."),
                                      DocumentImportStage::rasterizingPages);
      if (outcome.failure) std::rethrow_exception(outcome.failure);
      // Reached only once the file is written, so the list and the progress call name finished
      // pages only.
      pages << RasterizedDocumentPage{.pageNumber = pageNumber, .filePath = filePath};
      if (onPage) onPage(pageNumber, count);
    }
    co_return pages;
  } catch (const DocumentImportException&) {
    // Import errors already carry their message and stage and pass unchanged; the handler below
    // would put the general message over them.
    throw;
  } catch (...) {
    // Anything else gets the general message with its detail, and the original exception is kept
    // as the cause.
    throw DocumentImportException(messageWithDetail(kRasterizeFailed, std::current_exception()),
                                  DocumentImportStage::rasterizingPages, std::current_exception());
  }
}

}  // namespace tivro
