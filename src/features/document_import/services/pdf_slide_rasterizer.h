#pragma once
// PDF pages as PNG pictures: two pixels per point, the longer side at most 2560 pixels, on
// white. Opening, rendering, encoding and writing run on a worker thread, one page at a time,
// so only one page bitmap exists at once and the UI thread only waits.
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "platform/modules/pdf_runtime.h"

namespace tivro {

struct RasterizedDocumentPage {
  int pageNumber = 0;  // 1-based
  QString filePath{};
  bool operator==(const RasterizedDocumentPage&) const = default;
};

using PdfPageCallback = std::function<void(int pageNumber, int pageCount)>;

class PdfSlideRasterizer {
 public:
  virtual ~PdfSlideRasterizer() = default;
  // Files "<base>_0001.png" and on in `outputFolder`; `onPage` after each file is written.
  // `shouldStop`, asked before each page, ends the call early with an error.
  virtual QCoro::Task<QList<RasterizedDocumentPage>> rasterize(QString baseFileName, PdfPageCallback onPage,
                                                               QString outputFolder, QString pdfPath,
                                                               std::function<bool()> shouldStop = {}) = 0;
};

struct PdfRasterOperations {
  // Throws DocumentImportException when the renderer is not available.
  std::function<void()> initialize{};
  // Throws with a readable message when the file cannot be opened (damaged, locked).
  std::function<std::unique_ptr<PdfRasterDocument>(const QString& path)> openDocument{};
};

// The PDF library's operations: poppler, in the PDF module opened by the first `initialize`.
// Without the module, `initialize` fails with "PDF import isn't available on this computer."
// and the reason.
PdfRasterOperations popplerRasterOperations();

// The pixel size of a page of `points`: 2 px per point, scaled down to 2560 on the longer side,
// each side rounded and kept within 1..10000.
QSize pdfPagePixelSize(QSizeF points);
// "<base>_0007.png"; numbers past four digits are written whole.
QString pdfPageFileName(const QString& baseFileName, int pageNumber);

class PdfRenderSlideRasterizer final : public PdfSlideRasterizer {
 public:
  explicit PdfRenderSlideRasterizer(PdfRasterOperations operations);
  QCoro::Task<QList<RasterizedDocumentPage>> rasterize(QString baseFileName, PdfPageCallback onPage,
                                                       QString outputFolder, QString pdfPath,
                                                       std::function<bool()> shouldStop = {}) override;

  // Encodes `image` as PNG and writes it to `filePath`, flushed to disk. Throws
  // DocumentImportException when the encoder gives nothing; other failures as runtime errors.
  static void writeRgbaPng(const QImage& image, const QString& filePath);

 private:
  PdfRasterOperations operations_;
};

}  // namespace tivro
