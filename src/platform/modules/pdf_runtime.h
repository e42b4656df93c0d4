#pragma once
// The PDF renderer (poppler, with the ~30 libraries it brings: NSS, lcms2, OpenJPEG, libtiff...)
// lives in a module of its own (libtivro_pdf_runtime.so, beside the plug-ins), opened at the
// first PDF import; a start that imports no PDF does not load it.
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

#include "platform/modules/runtime_module.h"

namespace tivro {

// One open document as the rasteriser uses it. Used by one thread at a time.
class PdfRasterDocument {
 public:
  virtual ~PdfRasterDocument() = default;
  virtual int pageCount() const = 0;
  virtual QSizeF pageSizePoints(int index) const = 0;
  // The whole page at exactly `pixels` on opaque white; a null image when it cannot be drawn.
  virtual QImage render(int index, QSize pixels) const = 0;
};

class PdfRuntime {
 public:
  // Keeps the renderer from reporting every problem of a damaged file; the import's own message
  // says it. From any thread, any number of times.
  virtual void quietDiagnostics() = 0;
  // The document, or null with a readable reason in `error` (damaged, locked).
  virtual std::unique_ptr<PdfRasterDocument> openDocument(const QString& path, QString& error) = 0;

 protected:
  ~PdfRuntime() = default;
};

// The interface version is raised whenever the classes above change, so a module of another
// build is refused.
inline constexpr RuntimeModuleInfo kPdfRuntimeModule{.fileName = "libtivro_pdf_runtime.so",
                                                     .entryName = "tivroPdfRuntimeEntry",
                                                     .interfaceVersion = 1,
                                                     .noun = "PDF module"};
using PdfRuntimeLoad = RuntimeModule<PdfRuntime>::Load;
RuntimeModule<PdfRuntime>& pdfRuntimeModule();

}  // namespace tivro
