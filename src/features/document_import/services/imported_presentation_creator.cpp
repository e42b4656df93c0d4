/*
 * Turns a finished list of slides into a stored presentation. Page pictures and text each have an
 * entry point that builds slides, and both end in createSlides, which can also be called directly
 * with ready slides. That step settles the library first, then a title unique in it, then the
 * default transition, and only then opens the transaction for the writes. The request's stop is
 * asked while text slides are built and again around the deck write, so a late Cancel still undoes
 * everything. The slides are moved or shared on the way to the deck, and their release is passed
 * to a pool thread.
 */
#include "features/document_import/services/imported_presentation_creator.h"

#include <QFileInfo>
#include <QRunnable>
#include <QThreadPool>

#include "features/document_import/models/imported_text_slides.h"
#include "features/document_import/models/import_text.h"
#include "features/document_import/services/readable_text_slides.h"
#include "features/slides/data/presentation_writes.h"
#include "features/slides/models/slide_id.h"
#include "platform/async/worker_task.h"

namespace tivro {
namespace {

// Absent and blank values come back alike as none, so callers can choose their fallback with one
// test. A value that remains is returned trimmed.
std::optional<QString> nonBlank(const std::optional<QString>& value) {
  if (!value) return std::nullopt;
  QString trimmed = trimImportText(*value);
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// Lets the slides go on Qt's global pool: when this is the last hold on tens of thousands of
// them, they are freed there instead of on the window's thread.
void dropOnWorker(QList<Slide> slides) {
  class Drop final : public QRunnable {
   public:
    explicit Drop(QList<Slide> held) : held_(std::move(held)) {}
    // Moving the list into a local makes it end with run(), on the pool thread. The slides are
    // freed there only if no other copy of the list still shares them.
    void run() override { [[maybe_unused]] const QList<Slide> gone = std::move(held_); }

   private:
    QList<Slide> held_;
  };
  QThreadPool::globalInstance()->start(new Drop(std::move(slides)));  // deleted by the pool
}

// `index` counts from 0 and the name from 1: the first page gets order 0 and the name "Item 1".
Slide pagePictureSlide(const MediaItemRecord& page, qint64 index, qint64 now) {
  Slide slide;
  slide.id = generateSlideId(QStringLiteral("slide"));
  slide.order = index;
  slide.name = QStringLiteral("Item ") + QString::number(index + 1);
  slide.aspectRatio = 16.0 / 9.0;
  // The page is the slide's background, not an element on it. The slide is 16:9 whatever the
  // page's shape, so the fit decides how a portrait page sits in it. Both the path and the media
  // key are taken from the same record, so they name the same library item.
  slide.background = SlideBackground{.colorValue = 0xFF000000,
                                     .imagePath = page.filePath,
                                     .imageMediaKey = page.mediaKey,
                                     .imageFit = SlideBackgroundImageFit::fill,
                                     .imageMargin = 0,
                                     .videoLoop = true,
                                     .videoVolume = 1,
                                     .videoFit = SlideBackgroundImageFit::fill,
                                     .videoAutoplay = true};
  slide.updatedAt = now;
  return slide;
}

}  // namespace

ImportedPresentationCreator::ImportedPresentationCreator(Dependencies dependencies) : d_(std::move(dependencies)) {
  // Done once here, so the title query and the default library see either a real id or none. A
  // blank id kept as text would be compared with "=" and miss the rows whose workspace is NULL.
  d_.workspaceId = nonBlank(d_.workspaceId);
}

// For "/a/talk.v2.pdf" without a title this gives "talk.v2", because only the last extension goes.
// A title or stem that is blank after trimming counts as missing and the next choice is tried.
QString ImportedPresentationCreator::resolvedPresentationTitle(const DocumentImportRequest& request) {
  if (const std::optional<QString> title = nonBlank(request.title)) return *title;
  QString name = QFileInfo(request.filePath).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0) name.truncate(dot);  // ".notes" has no extension
  if (std::optional<QString> stem = nonBlank(name)) return *stem;
  return QStringLiteral("Imported Presentation");
}

// Reads the titles in one query, so the search for a free one needs no further reads.
QCoro::Task<QSet<QString>> ImportedPresentationCreator::titlesInLibrary(QString libraryId) const {
  const std::shared_ptr<TivroDatabase> db = d_.database;
  // The values must stand in the order of the question marks: the library first, then the
  // workspace when there is one.
  SqlParams params{libraryId};
  QString sql = QStringLiteral("SELECT title FROM presentations WHERE library_id = ? AND ");
  if (d_.workspaceId) {
    sql += QStringLiteral("workspace_id = ?");
    params.push_back(*d_.workspaceId);
  } else {
    // SQL's "= NULL" matches no row, so the case without a workspace needs its own condition and
    // adds no parameter.
    sql += QStringLiteral("workspace_id IS NULL");
  }
  QCoro::Task<SqlResult> query = db->select(sql, params);
  const SqlResult result = co_await std::move(query);
  QSet<QString> titles;
  for (int r = 0; r < result.rowCount(); ++r) {
    const SqlValue& value = result.value(r, 0);
    // Titles are trimmed before they are compared, so a stored " Talk " also blocks "Talk". Values
    // that are not text are skipped.
    if (value.isText()) titles.insert(trimImportText(value.text()));
  }
  co_return titles;
}

QCoro::Task<QString> ImportedPresentationCreator::resolveUniqueTitle(QString title, QString libraryId) const {
  QCoro::Task<QSet<QString>> reading = titlesInLibrary(libraryId);
  const QSet<QString> taken = co_await std::move(reading);
  if (!taken.contains(title)) co_return title;
  // With "Talk" and "Talk 2" taken, n = 2 fails and n = 3 returns "Talk 3". The loop ends because
  // the set of taken titles is finite. The comparison is exact, so "talk" does not block "Talk".
  for (qint64 n = 2;; ++n) {
    QString candidate = title + u' ' + QString::number(n);
    if (!taken.contains(candidate)) co_return candidate;
  }
}

QCoro::Task<DocumentImportResult> ImportedPresentationCreator::create(QList<MediaItemRecord> pages,
                                                                      DocumentImportRequest request) const {
  // Refused before anything is read or written, so no presentation without slides comes out of a
  // page import.
  if (pages.isEmpty())
    throw DocumentImportException(QStringLiteral("No pages were available to import."),
                                  DocumentImportStage::creatingPresentation);
  // One time for all pages, so the slides of one import carry the same update time.
  const qint64 now = slideNowMs();
  QList<Slide> slides;
  for (qsizetype i = 0; i < pages.size(); ++i) slides << pagePictureSlide(pages[i], i, now);
  const int count = int(pages.size());
  QCoro::Task<DocumentImportResult> creating = createSlides(count, std::move(request), std::move(slides));
  co_return co_await std::move(creating);
}

QCoro::Task<DocumentImportResult> ImportedPresentationCreator::createTextSlides(DocumentImportRequest request,
                                                                                QStringList slideTexts) const {
  if (slideTexts.isEmpty())
    throw DocumentImportException(QStringLiteral("The selected text file did not contain any slide content."),
                                  DocumentImportStage::creatingPresentation);
  // Tens of thousands of slides take a while to build: not on the UI thread. A text too long to
  // read on one slide goes onto as many as it needs, and the report says so.
  struct Built {
    QList<Slide> slides;
    QStringList report;
  };
  // A close or a Cancel stops it between slides: nothing is written yet.
  const auto build = [slideTexts, stop = request.stop] {
    // Splitting may give more texts than came in, so everything below counts `readable.texts`, not
    // `slideTexts`. The lambda holds copies because it runs on a worker thread.
    const ReadableSlideTexts readable = splitIntoReadableSlides(slideTexts, stop);
    Built built{{}, readableSplitReport(readable)};
    built.slides.reserve(readable.texts.size());
    constexpr qsizetype kBatch = 1000;
    // Batches let the stop be asked between them. With 2500 texts they start at 0, 1000 and 2000,
    // and the last holds 500. `at` goes along so that each batch knows its place in the whole
    // deck.
    for (qsizetype at = 0; at < readable.texts.size(); at += kBatch) {
      stop.throwIfStopped();
      built.slides << buildImportedTextSlides(readable.texts.mid(at, kBatch), at);
    }
    return built;
  };
  QCoro::Task<Built> building = onWorker(build);
  Built built = co_await std::move(building);
  // The picture count is 0 because text slides bring no media into the library.
  QCoro::Task<DocumentImportResult> creating = createSlides(0, std::move(request), std::move(built.slides));
  DocumentImportResult result = co_await std::move(creating);
  // createSlides returns its result with empty report lines, so the report is added after it has
  // succeeded.
  result.reportLines = built.report;
  result.reportTitle = QStringLiteral("Imported text");
  co_return result;
}

namespace {

// The presentation, its deck and its playlist entry, all through `writers` (one transaction).
QCoro::Task<DocumentImportResult> writeImportedPresentation(PresentationWriters writers, NewPresentation fresh,
                                                            std::optional<QString> playlistId, int pictureCount,
                                                            std::shared_ptr<QList<Slide>> slides, WorkerStop stop) {
  // Asked before the first write, so a Cancel that came during the title lookup costs no database
  // work.
  stop.throwIfStopped();
  // Must come first: the deck is stored under the deck id this returns, and the playlist entry
  // refers to the new presentation's id.
  QCoro::Task<ContentPresentation> making = writers.presentations->createPresentation(fresh);
  const ContentPresentation presentation = co_await std::move(making);
  // Counted before the next line empties the shared list; read later, it would be 0.
  const qsizetype slideCount = slides->size();
  // Takes the slides out of the shared list instead of copying them. The list is used up by this,
  // so one list serves one run of this function.
  SlideDeck deck{.id = presentation.deckId, .name = fresh.title, .slides = std::exchange(*slides, {}), .updatedAt = slideNowMs()};
  deck = deck.normalizedOrder();
  {
    QCoro::Task<> writing = writers.slides->upsertDeck(deck);
    co_await std::move(writing);
  }
  // Stopped while the deck was written: the transaction goes back whole.
  stop.throwIfStopped();
  // The write's own holds are gone with it; freeing tens of thousands of slides here would
  // hold up the window's thread.
  dropOnWorker(std::exchange(deck.slides, {}));
  std::optional<ContentPlaylistEntry> entry;
  // Without a playlist id no entry is written, and the result's entry stays none.
  if (playlistId) {
    QCoro::Task<ContentPlaylistEntry> appending = writers.playlistEntries->addPresentationToPlaylist(*playlistId, presentation.id);
    entry = co_await std::move(appending);
  }
  co_return DocumentImportResult{.presentation = presentation,
                                 .playlistEntry = entry,
                                 .slideCount = int(slideCount),
                                 .pictureCount = pictureCount,
                                 .reportLines = {}};
}

}  // namespace

QCoro::Task<DocumentImportResult> ImportedPresentationCreator::createSlides(int pictureCount, DocumentImportRequest request,
                                                                            QList<Slide> slides) const {
  // The copy keeps the database and the repositories alive for the steps after each wait.
  const Dependencies d = d_;
  QString libraryId;
  // The library must be known before the title, because a title only has to be unique within its
  // library. A blank id counts as no choice and leads to the default library.
  if (const std::optional<QString> chosen = nonBlank(request.libraryId)) {
    libraryId = *chosen;
  } else {
    QCoro::Task<QString> ensuring = d.database->ensureDefaultLibrary(d.workspaceId);
    libraryId = co_await std::move(ensuring);
  }
  QCoro::Task<QString> naming = resolveUniqueTitle(resolvedPresentationTitle(request), libraryId);
  const QString title = co_await std::move(naming);
  const PresentationWriters writers{.presentations = d.presentations, .slides = d.slides, .playlistEntries = d.playlistEntries};
  QCoro::Task<NewPresentation> completing = withDefaultTransition(
      writers, NewPresentation{.title = title, .libraryId = libraryId, .type = PresentationType::presentation});
  const NewPresentation fresh = co_await std::move(completing);
  const std::optional<QString> playlistId = nonBlank(request.playlistId);
  // Shared, not copied: the one list of slides goes into the one deck.
  auto held = std::make_shared<QList<Slide>>(std::move(slides));
  const std::function<QCoro::Task<DocumentImportResult>(PresentationWriters)> write =
      [fresh, playlistId, pictureCount, held, stop = request.stop](PresentationWriters writers) {
        // This `writers` is the one handed in by the transaction and hides the outer variable of
        // the same name; the writes must go through it. The lambda is no coroutine itself: it
        // passes its captures by value, so the running write does not depend on the lambda staying
        // alive.
        return writeImportedPresentation(std::move(writers), fresh, playlistId, pictureCount, held, stop);
      };
  QCoro::Task<DocumentImportResult> writing = inOneTransaction(writers, write);
  co_return co_await std::move(writing);
}

}  // namespace tivro
