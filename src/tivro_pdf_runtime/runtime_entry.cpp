// The module's one exported name: PDF pages drawn by poppler, when the program was built with
// this interface.
#include <poppler-qt6.h>

#include "platform/modules/pdf_runtime.h"

namespace tivro::pdf_runtime {
namespace {

// Owns one open document and fetches a page object afresh for each request, so no page is kept
// between calls.
class PopplerRasterDocument final : public PdfRasterDocument {
 public:
  // Expects a loaded, unlocked document and dereferences it at once. The hints and paper colour
  // are set here because they apply to every page drawn later.
  explicit PopplerRasterDocument(std::unique_ptr<Poppler::Document> document) : document_(std::move(document)) {
    document_->setRenderHint(Poppler::Document::Antialiasing);
    document_->setRenderHint(Poppler::Document::TextAntialiasing);
    document_->setPaperColor(Qt::white);
  }
  int pageCount() const override { return document_->numPages(); }
  // Points are 1/72 inch; an index without a page gives an empty size.
  QSizeF pageSizePoints(int index) const override {
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    return page ? page->pageSizeF() : QSizeF();
  }
  QImage render(int index, QSize pixels) const override {
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    if (!page) return {};
    const QSizeF points = page->pageSizeF();
    if (points.width() <= 0 || points.height() <= 0) return {};
    // At 72 dpi one point is one pixel, so the resolution is 72 times pixels per point: a page 595
    // points wide drawn 1190 pixels wide needs 144 dpi. Each axis has its own value, so the page
    // fills the requested size even if the proportions differ.
    QImage image = page->renderToImage(72.0 * pixels.width() / points.width(), 72.0 * pixels.height() / points.height());
    if (image.isNull()) return {};
    if (image.size() == pixels) return image;
    // Resolution rounding can leave a pixel more or less than asked.
    if (image.width() >= pixels.width() && image.height() >= pixels.height())
      return image.copy(0, 0, pixels.width(), pixels.height());
    // Reached when at least one side came out short, where cropping can't help; the picture is
    // stretched to the exact size.
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }

 private:
  std::unique_ptr<Poppler::Document> document_;
};

class Runtime final : public PdfRuntime {
 public:
  // Replaces poppler's message handler for the whole process with one that drops everything.
  void quietDiagnostics() override { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); }
  std::unique_ptr<PdfRasterDocument> openDocument(const QString& path, QString& error) override {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document) {
      error = QStringLiteral("The file is damaged or is not a PDF document.");
      return nullptr;
    }
    // A locked document loads successfully, so it needs its own test and message.
    if (document->isLocked()) {
      error = QStringLiteral("The document is protected by a password.");
      return nullptr;
    }
    return std::make_unique<PopplerRasterDocument>(std::move(document));
  }
};

}  // namespace
}  // namespace tivro::pdf_runtime

// Unmangled for lookup by name; the caller's version is matched against the one this module was
// built with.
extern "C" tivro::PdfRuntime* tivroPdfRuntimeEntry(int interfaceVersion) {
  return tivro::runtimeOfVersion<tivro::pdf_runtime::Runtime>(interfaceVersion, tivro::kPdfRuntimeModule.interfaceVersion);
}
