// The PowerPoint branch of the document import.
#include <QDir>
#include <QFile>

#include "features/document_import/services/document_slide_import_service.h"
#include "features/slides/text/slide_font_families.h"
#include "platform/async/errors.h"
#include "platform/async/worker_task.h"
#include "platform/fs/atomic_file.h"
#include "tivro_pptx/src/reader/pptx_deck_reader.h"
#include "tivro_pptx/src/render/pptx_drawing_renderer.h"

namespace tivro {
namespace {

// The drawing code's revision: a change to how drawings are painted gives new source paths,
// so pictures painted by an older revision are not reused.
constexpr int kPptxDrawingRevision = 1;

// An empty callback is allowed and means no reports. Steps that cannot be counted leave `current`
// and `total` at 0.
void reportPptxStep(const DocumentImportProgressCallback& onProgress, DocumentImportStage stage, QString message,
                    int current = 0, int total = 0) {
  if (onProgress)
    onProgress(DocumentImportProgress{.stage = stage, .message = std::move(message), .current = current, .total = total});
}

QString countOf(int current, int total) {
  return QString::number(current) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral("…");
}

// "ppt/media/image1.png" gives "image1.png". Without a slash lastIndexOf returns -1, so the cut
// starts at 0 and the whole name stays.
QString lastSegment(const QString& partName) { return partName.mid(partName.lastIndexOf(u'/') + 1); }

// Removes a temporary file however the step that made it ends.
struct TemporaryPptxFile {
  QString path;
  // Declared inside the loops below, so it runs at the end of each round, also on `continue` or an
  // exception. The path is set before the file exists, hence the test.
  ~TemporaryPptxFile() {
    if (QFile::exists(path)) QFile::remove(path);
  }
};

// None when the media service finds the file gone; other failures pass on.
QCoro::Task<std::optional<MediaItemRecord>> importUnlessGone(std::shared_ptr<MediaImportService> media, QString path,
                                                             MediaImportOptions options) {
  try {
    // Awaited inside the try block, so a failure that comes after a wait is caught here as well.
    QCoro::Task<MediaItemRecord> importing = media->importFile(path, options);
    co_return co_await std::move(importing);
  } catch (const std::logic_error& error) {
    // The case is told by the message alone, so this text must stay equal to the one the media
    // service throws. With a different wording a vanished file would end the whole import instead
    // of costing one picture.
    if (QString::fromUtf8(error.what()) != QStringLiteral("Selected media file no longer exists.")) throw;
  }
  co_return std::nullopt;
}

}  // namespace

// The checksum is written in decimal, as in "ppt/media/image1.png@305419896". The same key removes
// duplicates, finds the record when slides are patched and forms part of the source path stored
// with the media item, so changing its form also ends the reuse of earlier imports.
QString DocumentSlideImportService::pictureKey(const PendingPptxPicture& picture) {
  return picture.partName + u'@' + QString::number(picture.crc32);
}

QStringList DocumentSlideImportService::installedFonts() {
  QStringList fonts = builtInSlideFontFamilies();
  for (const QString& family : discoverSystemFontFamilies())
    if (!fonts.contains(family)) fonts << family;
  return fonts;
}

Slide DocumentSlideImportService::patchSlide(const Slide& slide, const QList<PendingPptxPicture>& pictures,
                                             const QHash<QString, MediaItemRecord>& pictureRecords,
                                             const QList<PendingPptxDrawing>& drawings,
                                             const QHash<QString, MediaItemRecord>& drawingRecords) {
  // Most of the work below is pointless for a slide that waits for no media, so it is returned as
  // it came.
  if (pictures.isEmpty() && drawings.isEmpty()) return slide;
  Slide patched = slide;
  for (const PendingPptxPicture& picture : pictures) {
    // A picture without an element id belongs to the background. Only the first such picture
    // counts, whether or not its file could be made.
    if (picture.elementId) continue;
    const auto record = pictureRecords.constFind(pictureKey(picture));
    if (record != pictureRecords.constEnd()) {
      patched.background.imagePath = record->filePath;
      patched.background.imageMediaKey = record->mediaKey;
    }
    break;
  }
  // Two steps lead from an element to its file: the element id gives the picture key or drawing
  // hash, and that gives the record. Several elements can share one record this way.
  QHash<QString, QString> pictureKeyOf;
  for (const PendingPptxPicture& picture : pictures)
    if (picture.elementId) pictureKeyOf.insert(*picture.elementId, pictureKey(picture));
  QHash<QString, QString> drawingHashOf;
  for (const PendingPptxDrawing& drawing : drawings) drawingHashOf.insert(drawing.elementId, drawing.hash);

  QList<SlideElement> elements;
  for (const SlideElement& element : slide.elements) {
    // Points into the record hashes, which are not changed during the loop, so it stays valid
    // until it is used.
    const MediaItemRecord* record = nullptr;
    // Tells "waits for no media" from "waits, but has no record". The first kind is kept as it is;
    // the second is dropped, since it would show an image without a file.
    bool pending = false;
    if (const auto key = pictureKeyOf.constFind(element.id()); key != pictureKeyOf.constEnd()) {
      pending = true;
      if (const auto it = pictureRecords.constFind(*key); it != pictureRecords.constEnd()) record = &*it;
    } else if (const auto hash = drawingHashOf.constFind(element.id()); hash != drawingHashOf.constEnd()) {
      pending = true;
      if (const auto it = drawingRecords.constFind(*hash); it != drawingRecords.constEnd()) record = &*it;
    }
    if (!pending) {
      elements << element;
    } else if (record) {
      // Only the file path is filled in; position, size and the rest stay as the mapping set them.
      if (const auto* image = element.as<ImageSlideElement>()) {
        ImageSlideElement filled = *image;
        filled.filePath = record->filePath;
        elements << SlideElement(filled);
      }
    }
  }
  patched.elements = elements;
  return patched;
}

QList<Slide> DocumentSlideImportService::withMedia(const MappedPptx& mapped,
                                                   const QHash<QString, MediaItemRecord>& pictureRecords,
                                                   const QHash<QString, MediaItemRecord>& drawingRecords) {
  // Grouped by slide once, so each slide does not search the lists of the whole deck. A slide
  // without an entry gets empty lists from value() and passes through unchanged.
  QHash<QString, QList<PendingPptxPicture>> picturesBySlide;
  for (const PendingPptxPicture& picture : mapped.pictures) picturesBySlide[picture.slideId] << picture;
  QHash<QString, QList<PendingPptxDrawing>> drawingsBySlide;
  for (const PendingPptxDrawing& drawing : mapped.drawings) drawingsBySlide[drawing.slideId] << drawing;
  QList<Slide> slides;
  for (const Slide& slide : mapped.slides)
    slides << patchSlide(slide, picturesBySlide.value(slide.id), pictureRecords, drawingsBySlide.value(slide.id),
                         drawingRecords);
  return slides;
}

// `rollback` is a reference and must outlive this coroutine. New items are added to it one by one
// as they are made, so after a failure halfway the caller still finds those made until then.
QCoro::Task<DocumentImportResult> DocumentSlideImporter::importPptx(Dependencies d, QList<MediaItemRecord>& rollback,
                                                                    DocumentImportProgressCallback onProgress,
                                                                    QString picturesFolder, DocumentImportRequest request,
                                                                    QString path, std::function<bool()> stopped) {
  reportPptxStep(onProgress, DocumentImportStage::readingPowerPoint, QStringLiteral("Reading PowerPoint…"));
  PptxDeck deck;
  QStringList fonts;
  try {
    // The font folders are listed on the first import of the session; that waits here too.
    // A Cancel or a close ends the read at its next slide.
    const auto read = [path, stop = request.stop] { return std::pair{readPptx(path, &stop), installedFonts()}; };
    QCoro::Task<std::pair<PptxDeck, QStringList>> reading = onWorker(read);
    std::tie(deck, fonts) = co_await std::move(reading);
  } catch (const PptxFormatException& error) {
    // A file that cannot be read as PowerPoint becomes an import error with the reader's message.
    // Other exceptions pass on as they are.
    throw DocumentImportException(error.message(), DocumentImportStage::readingPowerPoint, std::current_exception());
  }
  if (deck.slides.isEmpty())
    throw DocumentImportException(QStringLiteral("The selected document did not contain any importable slides."),
                                  DocumentImportStage::readingPowerPoint);
  // Asked again here because the read may have taken long, before the folder or any media item is
  // made.
  if (stopped()) throw OperationCancelled();

  const MappedPptx mapped = mapPptxDeck(deck, fonts);
  if (!QDir().mkpath(picturesFolder))
    throw std::runtime_error(("Could not create " + picturesFolder).toStdString());
  // The file's path is part of every source path, as in "pptx:/a/talk.pptx#", so media is reused
  // only for a file at the same path.
  const QString sourcePrefix = QStringLiteral("pptx:") + path + u'#';

  // Drawings: one picture per distinct drawing, reused from an earlier import of the same file.
  QList<PendingPptxDrawing> distinctDrawings;
  {
    QSet<QString> seen;
    // The first drawing with a given hash stands for all others with it. `mapped.drawings` stays
    // whole, because each element still has to find its record by hash.
    for (const PendingPptxDrawing& drawing : mapped.drawings)
      if (!seen.contains(drawing.hash)) {
        seen.insert(drawing.hash);
        distinctDrawings << drawing;
      }
  }
  QHash<QString, MediaItemRecord> drawingRecords;
  QSet<QString> failedDrawings;
  const int n = int(distinctDrawings.size());
  // Counted from 1 for the progress text and the file name; the list is read at j - 1.
  for (int j = 1; j <= n; ++j) {
    if (stopped()) throw OperationCancelled();
    const PendingPptxDrawing& drawing = distinctDrawings[j - 1];
    reportPptxStep(onProgress, DocumentImportStage::drawingShapes, QStringLiteral("Drawing shapes ") + countOf(j, n), j, n);
    const QString source = sourcePrefix + QStringLiteral("shape@r") + QString::number(kPptxDrawingRevision) + u'-' +
                           drawing.hash;
    // Looked up before painting, so a drawing that is already in the library costs neither
    // painting nor a file.
    QCoro::Task<std::optional<MediaItemRecord>> finding = d.media->findExistingImport(source, MediaItemType::image);
    const std::optional<MediaItemRecord> existing = co_await std::move(finding);
    // A record with a blank path has no picture to show, so the drawing is painted again.
    if (existing && !existing->filePath.trimmed().isEmpty()) {
      // Not put on `rollback`: the item comes from an earlier import, and removing it after a
      // failure here could take it from another presentation.
      drawingRecords.insert(drawing.hash, *existing);
      continue;
    }
    TemporaryPptxFile file{QDir(picturesFolder).filePath(QStringLiteral("shape-") + QString::number(j) +
                                                         QStringLiteral(".png"))};
    QByteArray png;
    try {
      QCoro::Task<QByteArray> painting = d.paintDrawing
                                             ? d.paintDrawing(drawing.drawing, drawing.widthPx, drawing.heightPx)
                                             : renderPptxDrawingPng(drawing.drawing, drawing.widthPx, drawing.heightPx);
      png = co_await std::move(painting);
    } catch (const std::exception&) {
      // A drawing that cannot be painted costs only itself: its elements are left out and the
      // report is changed at the end.
      failedDrawings.insert(drawing.hash);
      continue;
    }
    const AtomicWriteResult written = writeFileAtomically(file.path, png);
    // Unlike a failed painting this ends the import, since a folder that cannot be written would
    // fail the next files too.
    if (!written.ok) throw std::runtime_error(("Could not write " + file.path + ": " + written.error).toStdString());
    const QString kind = drawing.drawing->kind;
    // `recordSourcePath` is what the lookup above searches for in a later import; without it the
    // drawing would be painted and stored again each time.
    MediaImportOptions options{.displayNameOverride = kind + QStringLiteral(" shape"),
                               .preferredName = kind + QStringLiteral(" shape.png"),
                               .preferredType = MediaItemType::image,
                               .recordSourcePath = source};
    QCoro::Task<std::optional<MediaItemRecord>> importing = importUnlessGone(d.media, file.path, options);
    const std::optional<MediaItemRecord> record = co_await std::move(importing);
    if (!record) {
      failedDrawings.insert(drawing.hash);
      continue;
    }
    drawingRecords.insert(drawing.hash, *record);
    // Added right after the import, before the next step that can fail or be stopped.
    rollback << *record;
  }

  // Pictures: each distinct part copied out once, reused from an earlier import of the same file.
  QList<PendingPptxPicture> distinctPictures;
  {
    QSet<QString> seen;
    // The same part used on ten slides has one key and is copied out once.
    for (const PendingPptxPicture& picture : mapped.pictures)
      if (!seen.contains(pictureKey(picture))) {
        seen.insert(pictureKey(picture));
        distinctPictures << picture;
      }
  }
  QHash<QString, MediaItemRecord> pictureRecords;
  QStringList failedPictures;
  const int m = int(distinctPictures.size());
  for (int l = 1; l <= m; ++l) {
    if (stopped()) throw OperationCancelled();
    const PendingPptxPicture& picture = distinctPictures[l - 1];
    const QString key = pictureKey(picture);
    reportPptxStep(onProgress, DocumentImportStage::copyingPictures, QStringLiteral("Copying pictures ") + countOf(l, m), l,
                   m);
    const QString name = lastSegment(picture.partName);
    // The number in front keeps the names apart, since parts in different folders can have the
    // same last segment.
    TemporaryPptxFile file{QDir(picturesFolder).filePath(QString::number(l) + u'-' + name)};
    try {
      const QString partName = picture.partName;
      const QString output = file.path;
      // Holds copies of the paths because it runs on a worker thread, apart from this coroutine's
      // own variables.
      const auto extract = [path, partName, output] { extractPptxEntry(path, partName, output); };
      QCoro::Task<> extracting = onWorker(extract);
      co_await std::move(extracting);
    } catch (const PptxFormatException&) {
      // An entry the reader cannot extract costs only this picture, and its key is kept for the
      // report. Other errors, such as those of the media service below, end the import.
      failedPictures << key;
      continue;
    }
    const QString source = sourcePrefix + key;
    // Reused only when the media service hands back the very item it already had.
    QCoro::Task<std::optional<MediaItemRecord>> finding = d.media->findExistingImport(source, MediaItemType::image);
    // Must be asked before the import: afterwards the new item itself could be found, and every
    // picture would look reused.
    const std::optional<MediaItemRecord> before = co_await std::move(finding);
    MediaImportOptions options{.displayNameOverride = name,
                               .preferredName = name,
                               .preferredType = MediaItemType::image,
                               .recordSourcePath = source};
    QCoro::Task<std::optional<MediaItemRecord>> importing = importUnlessGone(d.media, file.path, options);
    const std::optional<MediaItemRecord> record = co_await std::move(importing);
    if (!record) {
      failedPictures << key;
      continue;
    }
    pictureRecords.insert(key, *record);
    // Two cases count as new: nothing was known under this source, or the service returned an item
    // with another key, as when the picture was known as A and comes back as B. If A comes back,
    // it belongs to an earlier import and stays off the list.
    if (!before || before->mediaKey != record->mediaKey) rollback << *record;
  }

  // Needs both loops finished, because a record missing now means that the element is left out for
  // good.
  const QList<Slide> slides = withMedia(mapped, pictureRecords, drawingRecords);

  QList<PptxWarning> warnings = deck.warnings;
  for (const QString& key : failedPictures) {
    // The report needs the part's name, not the key, so the picture is searched again. The lists
    // are short of duplicates by now, so each failed key adds one warning.
    for (const PendingPptxPicture& picture : distinctPictures)
      if (pictureKey(picture) == key) {
        warnings << PptxWarning{PptxWarningKind::unreadablePicture, picture.partName};
        break;
      }
  }
  // Kept by address, not by hash: several elements may share one drawing object, which is adjusted
  // once, while separate objects with equal hashes are each adjusted.
  QSet<const PptxDrawing*> adjusted;
  for (const PendingPptxDrawing& drawing : mapped.drawings) {
    if (!failedDrawings.contains(drawing.hash) || adjusted.contains(drawing.drawing.get())) continue;
    adjusted.insert(drawing.drawing.get());
    const PptxWarning drawn{PptxWarningKind::drawnAsPicture, drawing.drawing->label};
    // The warning says the shape was drawn as a picture, which is no longer true after a failure.
    // One such entry is removed and an unsupported shape is reported in its place; if there is
    // none, nothing is added.
    const qsizetype at = warnings.indexOf(drawn);
    if (at < 0) continue;
    warnings.removeAt(at);
    warnings << PptxWarning{PptxWarningKind::unsupportedShape, drawing.drawing->label};
  }

  reportPptxStep(onProgress, DocumentImportStage::creatingPresentation, QStringLiteral("Creating presentation…"));
  // Drawn shapes arrive as pictures of the library as much as the deck's own pictures do.
  QCoro::Task<DocumentImportResult> creating =
      d.creator->createSlides(int(pictureRecords.size() + drawingRecords.size()), request, slides);
  // The count given above is of distinct records, reused ones included: one picture on ten slides
  // counts as 1.
  DocumentImportResult result = co_await std::move(creating);
  // Set only now, because createSlides returns its result without report lines.
  result.reportLines = pptxReportLines(warnings, mapped.missingFonts);
  result.reportTitle = QStringLiteral("Imported from PowerPoint");
  co_return result;
}

}  // namespace tivro
