#include "features/document_import/services/pdf_slide_rasterizer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>
#include <poppler-qt6.h>
#include <qcoro/qcorofuture.h>
#include <unistd.h>

#include <cmath>

#include "features/document_import/services/document_import_types.h"
#include "platform/async/errors.h"

namespace tivro {
namespace {

constexpr double kPixelsPerPoint = 2;
constexpr double kLongestSide = 2560;
constexpr int kLargestSide = 10000;

const QString kRasterizeFailed = QStringLiteral("Failed to rasterize the imported document.");

class PopplerRasterDocument final : public PdfRasterDocument {
 public:
  explicit PopplerRasterDocument(std::unique_ptr<Poppler::Document> document) : document_(std::move(document)) {
    document_->setRenderHint(Poppler::Document::Antialiasing);
    document_->setRenderHint(Poppler::Document::TextAntialiasing);
    document_->setPaperColor(Qt::white);
  }
  int pageCount() const override { return document_->numPages(); }
  QSizeF pageSizePoints(int index) const override {
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    return page ? page->pageSizeF() : QSizeF();
  }
  QImage render(int index, QSize pixels) const override {
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    if (!page) return {};
    const QSizeF points = page->pageSizeF();
    if (points.width() <= 0 || points.height() <= 0) return {};
    QImage image = page->renderToImage(72.0 * pixels.width() / points.width(), 72.0 * pixels.height() / points.height());
    if (image.isNull()) return {};
    if (image.size() == pixels) return image;
    // Resolution rounding can leave a pixel more or less than asked.
    if (image.width() >= pixels.width() && image.height() >= pixels.height())
      return image.copy(0, 0, pixels.width(), pixels.height());
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }

 private:
  std::unique_ptr<Poppler::Document> document_;
};

// What one page's work on the worker ended in.
struct PdfPageOutcome {
  bool rendered = true;
  std::exception_ptr failure{};
};

struct PdfOpened {
  std::shared_ptr<PdfRasterDocument> document{};
  QList<QSizeF> pageSizes{};
  std::exception_ptr failure{};
};

int roundedSide(double value) {
  const double rounded = std::round(value);  // halves away from zero
  if (!(rounded >= 1)) return 1;
  return rounded > kLargestSide ? kLargestSide : int(rounded);
}

}  // namespace

PdfRasterOperations popplerRasterOperations() {
  // Damaged files make poppler report every problem it meets; the import's own message says it.
  return {.initialize = [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); },
          .openDocument = [](const QString& path) -> std::unique_ptr<PdfRasterDocument> {
            std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
            if (!document) throw std::runtime_error("The file is damaged or is not a PDF document.");
            if (document->isLocked()) throw std::runtime_error("The document is protected by a password.");
            return std::make_unique<PopplerRasterDocument>(std::move(document));
          }};
}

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
  if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
    throw std::runtime_error(("Could not write " + filePath + ": " + file.errorString()).toStdString());
}

QCoro::Task<QList<RasterizedDocumentPage>> PdfRenderSlideRasterizer::rasterize(QString baseFileName, PdfPageCallback onPage,
                                                                               QString outputFolder, QString pdfPath,
                                                                               std::function<bool()> shouldStop) {
  const PdfRasterOperations operations = operations_;
  try {
    if (!QDir().mkpath(outputFolder)) throw std::runtime_error(("Could not create " + outputFolder).toStdString());
    if (operations.initialize) operations.initialize();
    QFuture<PdfOpened> opening = QtConcurrent::run([operations, pdfPath] {
      PdfOpened opened;
      try {
        opened.document = operations.openDocument(pdfPath);
        for (int i = 0; i < opened.document->pageCount(); ++i) opened.pageSizes << opened.document->pageSizePoints(i);
      } catch (...) {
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
      pages << RasterizedDocumentPage{.pageNumber = pageNumber, .filePath = filePath};
      if (onPage) onPage(pageNumber, count);
    }
    co_return pages;
  } catch (const DocumentImportException&) {
    throw;
  } catch (...) {
    throw DocumentImportException(messageWithDetail(kRasterizeFailed, std::current_exception()),
                                  DocumentImportStage::rasterizingPages, std::current_exception());
  }
}

}  // namespace tivro
