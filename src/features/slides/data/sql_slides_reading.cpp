// Reading decks and slides, and the ownership and touch steps every write uses.
#include "features/content/data/sql_content_repository.h"
#include "features/content/models/content_ids.h"
#include "features/slides/data/sql_slides_repository.h"
#include "features/slides/data/sql_slides_steps.h"
#include "features/slides/data/stored_background_image.h"
#include "features/slides/models/slide_elements_text.h"
#include "platform/async/errors.h"
#include "platform/async/worker_task.h"

#include <QThread>
#include <algorithm>

namespace tivro {
namespace slides_steps {
namespace {

// The file the media library has for the key wins over the path stored with the slide, so media
// that moved is found at its present place. A key that is not in the map, or is blank, falls back
// to the stored path; a blank path counts as none.
std::optional<QString> resolveMediaPath(const std::optional<QString>& key, const std::optional<QString>& stored,
                                        const QHash<QString, QString>& paths) {
  if (key) {
    const auto it = paths.constFind(key->trimmed());
    if (it != paths.constEnd() && !it->isEmpty()) return *it;
  }
  if (stored && !stored->trimmed().isEmpty()) return stored->trimmed();
  return std::nullopt;
}

// One query serves the backgrounds of a whole batch of slides, and none is sent when no slide
// names a key. Only media of the scope's workspace is looked up, and a row with a blank path is
// left out so that the stored path is used instead.
QCoro::Task<QHash<QString, QString>> loadMediaPathMap(ContentScope scope, QList<StoredBackgroundImage> backgrounds) {
  QSet<QString> keys;
  for (const StoredBackgroundImage& b : backgrounds) {
    if (b.imageMediaKey) keys.insert(b.imageMediaKey->trimmed());
    if (b.videoMediaKey) keys.insert(b.videoMediaKey->trimmed());
  }
  // A key of blanks trims to the empty string, which would otherwise be looked up as a key.
  keys.remove(QString());
  QHash<QString, QString> paths;
  if (keys.isEmpty()) co_return paths;
  const MediaItemsTable& t = scope.db->mediaItems();
  SqlParams values;
  for (const QString& k : keys) values.push_back(k);
  const SqlQuery query{.where = t.mediaKey().isIn(values) && scope.in(t.workspaceId())};
  const std::vector<MediaItemRow> rows = co_await scope.run().selectRows(t, query);
  for (const MediaItemRow& row : rows)
    if (!row.filePath.trimmed().isEmpty()) paths.insert(row.mediaKey, row.filePath.trimmed());
  co_return paths;
}

}  // namespace

// Whose slide it is stands on its deck, so the condition goes through the deck's workspace.
SqlWhere slideInWorkspace(const ContentScope& scope) {
  SqlWhere where;
  where.sql = QStringLiteral("\"deck_id\" IN (SELECT \"id\" FROM \"slide_decks\" WHERE ") +
              scope.inSql(QStringLiteral("\"workspace_id\""), where.params) + u')';
  return where;
}

// An unreadable part is read as empty and its stored text is kept beside it. Saving such a slide
// with the part still empty writes that text back untouched; with new content in the part, one of
// the two would be lost, so this throws. A slide with unreadable elements can thus be renamed, but
// not given a new element.
void refuseReplacingUnreadable(const Slide& slide) {
  if (!slide.unreadable) return;
  const bool newElements = slide.unreadable->elementsText && !slide.elements.isEmpty();
  const bool newBackground = slide.unreadable->backgroundText && encodeBackgroundColumn(slide.background);
  if (newElements || newBackground) throw StateError(slide.unreadable->problem);
}

namespace {

QString storedElementsText(const Slide& slide) {
  // Goes back exactly as it was read, so that saving another field does not wipe out elements that
  // could not be parsed.
  if (slide.unreadable && slide.unreadable->elementsText) return *slide.unreadable->elementsText;
  nlohmann::ordered_json elements = nlohmann::ordered_json::array();
  for (const SlideElement& e : slide.elements) elements.push_back(e.toJson());
  // Bytes that are not valid UTF-8 become the replacement character; the default handler would
  // throw and the slide could not be saved.
  return QString::fromStdString(elements.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::optional<QString> storedBackgroundText(const Slide& slide) {
  if (slide.unreadable && slide.unreadable->backgroundText) return slide.unreadable->backgroundText;
  return encodeBackgroundColumn(slide.background);
}

}  // namespace

SlidesCompanion slideCompanion(const QString& deckId, const Slide& slide) {
  // Comes first, because the two text functions below prefer the kept text and would drop new
  // content without a word.
  refuseReplacingUnreadable(slide);
  return SlidesCompanion::insert(
      slide.id, deckId, slide.order, slide.name, slide.aspectRatio, slide.background.colorValue, storedElementsText(slide),
      slide.updatedAt,
      {.backgroundImage = storedBackgroundText(slide), .templateId = slide.templateId, .notes = slide.notes});
}

// Tells three cases apart: false when no deck has the id, true when it is this workspace's, and a
// StateError when it is another's. With claimTransient the transient scripture deck of another
// workspace gives false as well, as if the id were free.
QCoro::Task<bool> deckIsOwn(ContentScope scope, QString deckId, bool claimTransient) {
  const SlideDecksTable& t = scope.db->slideDecks();
  const SqlQuery byId{.where = t.id().equals(deckId), .limit = 1};
  const std::vector<SlideDeckRow> rows = co_await scope.run().selectRows(t, byId);
  if (rows.empty()) co_return false;
  if (rows.front().workspaceId == scope.workspaceValue()) co_return true;
  if (claimTransient && deckId == kTransientScriptureDeckId) co_return false;
  throw StateError(QStringLiteral("Deck ") + deckId + QStringLiteral(" belongs to another library."));
}

// For callers to whom a missing deck and another library's deck are the same. Only StateError is
// turned into false; other errors, such as a failed read, still reach the caller.
QCoro::Task<bool> deckIsOwnQuietly(ContentScope scope, QString deckId) {
  bool own = false;
  try {
    own = co_await deckIsOwn(scope, deckId, false);
  } catch (const StateError&) {
    own = false;
  }
  co_return own;
}

// Moves the deck's time of change forward and keeps its presentation in step. A deck that is
// missing or belongs to another workspace is left alone without an error.
QCoro::Task<> touchDeck(ContentScope scope, QString deckId) {
  const SlideDecksTable& t = scope.db->slideDecks();
  const SqlQuery own{.where = t.id().equals(deckId) && scope.in(t.workspaceId()), .limit = 1};
  const std::vector<SlideDeckRow> rows = co_await scope.run().selectRows(t, own);
  if (rows.empty()) co_return;
  // The clock counts microseconds, the column milliseconds.
  const qint64 now = scope.clock->nowUs() / 1000;
  // Always later than the stored time, even for two writes in one millisecond or a clock set back:
  // with 5000 stored, a clock at 7000 gives 7000, and one at 5000 or 4200 gives 5001.
  const qint64 next = rows.front().updatedAt < now ? now : rows.front().updatedAt + 1;
  const SlideDecksCompanion changes{.updatedAt = next};
  co_await scope.run().update(t, changes, own.where);
  // An unlisted deck gets its new time but no presentation.
  if (isUnlistedDeckId(deckId)) co_return;
  const QString name = rows.front().name;
  co_await SqlContentRepository::ensurePresentationIn(scope, deckId, name, next);
}

namespace {

// A deck's rows as slides, their media paths not yet resolved, and the stored backgrounds.
struct DecodedSlides {
  // Both lists run parallel to the rows: entry i of each comes from row i, and
  // resolveBackgrounds() joins them by that index.
  QList<Slide> slides;
  QList<StoredBackgroundImage> backgrounds;
};

QString unreadablePartText(const QString& key, const QString& reason) {
  // The error is built for its wording only and is not thrown, so one bad slide does not keep the
  // rest of the deck from being read.
  return QString::fromUtf8(StoredReadError(key, reason).what());
}

// Fills entries begin up to but not including end. It touches no others, which is what lets
// several threads run it on the same lists.
void decodeSlideRange(const std::vector<SlideRow>& rows, Slide* slides, StoredBackgroundImage* backgrounds,
                      std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    const SlideRow& row = rows[i];
    Slide& slide = slides[i];
    QStringList problems;
    // Read without a name: the slide's name goes into the words only for what could not be read.
    const StoredRead<StoredBackgroundImage> background = readStoredBackground({}, row.backgroundImage);
    if (background.hasValue()) backgrounds[i] = background.value();
    if (background.isUnreadable()) {
      // Kept word for word for storedBackgroundText() to write back.
      slide.unreadable.emplace().backgroundText = row.backgroundImage;
      problems << unreadablePartText(storedSlideBackgroundKey(row.name), background.reason());
    }
    slide.id = row.id;
    slide.order = row.sortOrder;
    slide.name = row.name;
    slide.aspectRatio = row.aspectRatio;
    slide.background.colorValue = row.backgroundColor;
    StoredRead<QList<SlideElement>> elements = readStoredSlideElements({}, row.elementsJson);
    if (elements.hasValue()) {
      slide.elements = std::move(elements).value();
    } else {
      // The record may exist already from a bad background; making it anew would drop the
      // background text kept in it.
      if (!slide.unreadable) slide.unreadable.emplace();
      slide.unreadable->elementsText = row.elementsJson;
      problems << unreadablePartText(storedSlideElementsKey(row.name), elements.reason());
    }
    // One message for both parts, which refuseReplacingUnreadable() later throws as its error.
    if (slide.unreadable) slide.unreadable->problem = problems.join(u' ');
    slide.updatedAt = row.updatedAt;
    slide.templateId = row.templateId;
    slide.notes = row.notes;
  }
}

// Rows at least this many to a part are decoded in parts on several threads.
constexpr std::size_t kRowsPerPart = 1024;
constexpr std::size_t kMostParts = 4;

DecodedSlides decodeSlideRows(const std::vector<SlideRow>& rows) {
  DecodedSlides out;
  out.slides.resize(qsizetype(rows.size()));
  out.backgrounds.resize(qsizetype(rows.size()));
  // Taken once, before any thread starts: data() detaches the lists here, and the threads then
  // write through plain pointers.
  Slide* slides = out.slides.data();
  StoredBackgroundImage* backgrounds = out.backgrounds.data();
  // 5000 rows on 8 threads give 5000 / 1024 = 4 parts, 2500 rows give 2, and fewer than 1024 give
  // 0, which is raised to 1 so that the division below holds.
  const std::size_t parts = std::clamp<std::size_t>(
      std::min(rows.size() / kRowsPerPart, std::size_t(QThread::idealThreadCount())), 1, kMostParts);
  // Rounded up so that no row is left over: 5002 rows in 4 parts make a step of 1251, and the last
  // part has 1249. Without rows the step is 0 and the loop below does not run.
  const std::size_t step = (rows.size() + parts - 1) / parts;
  // The other parts run on the pool while this thread decodes the first; a part not started yet
  // when it is waited for runs here.
  std::vector<QFuture<void>> others;
  for (std::size_t begin = step; begin < rows.size(); begin += step) {
    const std::size_t end = std::min(rows.size(), begin + step);
    // The job refers to the caller's rows and to the lists in out, so the waits below must come
    // before the return.
    others.push_back(QtConcurrent::run([&rows, slides, backgrounds, begin, end] {
      decodeSlideRange(rows, slides, backgrounds, begin, end);
    }));
  }
  decodeSlideRange(rows, slides, backgrounds, 0, std::min(step, rows.size()));
  for (QFuture<void>& part : others) part.waitForFinished();
  return out;
}

// Stored order first; rows of equal order keep the order they were read in.
void sortByOrder(std::vector<SlideRow>& rows) {
  const auto earlier = [](const SlideRow& a, const SlideRow& b) { return a.sortOrder < b.sortOrder; };
  // The check is a single pass and spares the sort, with its moving of rows, when they were read
  // in order already.
  if (!std::is_sorted(rows.begin(), rows.end(), earlier)) std::stable_sort(rows.begin(), rows.end(), earlier);
}

// Needs the slides already decoded: the background is replaced whole, and the colour handed to it
// is the one decodeSlideRange() took from the row.
void resolveBackgrounds(DecodedSlides& decoded, const QHash<QString, QString>& paths) {
  for (qsizetype i = 0; i < decoded.slides.size(); ++i) {
    StoredBackgroundImage& b = decoded.backgrounds[i];
    b.imagePath = resolveMediaPath(b.imageMediaKey, b.imagePath, paths);
    b.videoPath = resolveMediaPath(b.videoMediaKey, b.videoPath, paths);
    Slide& slide = decoded.slides[i];
    slide.background = b.toBackground(slide.background.colorValue);
  }
}

// Decks up to this many slides are decoded where they are read; longer ones on a worker, so
// that opening a deck of tens of thousands of slides does not hold the UI thread for seconds.
constexpr std::size_t kInlineSlideRows = 256;

}  // namespace

// Sorts if asked, decodes, looks up the media paths and puts them into the backgrounds. Unless
// sorted, slide i comes from row i, which a caller that pairs the two by position needs. In the
// long form the database query stays between the two worker jobs, on the awaiting side.
QCoro::Task<QList<Slide>> slidesFromRows(ContentScope scope, std::vector<SlideRow> rows, RowOrder order) {
  if (rows.size() <= kInlineSlideRows) {
    if (order == RowOrder::bySortOrder) sortByOrder(rows);
    DecodedSlides decoded = decodeSlideRows(rows);
    const QHash<QString, QString> paths = co_await loadMediaPathMap(scope, decoded.backgrounds);
    resolveBackgrounds(decoded, paths);
    co_return std::move(decoded.slides);
  }
  // Held, not copied, by the worker's job.
  auto held = std::make_shared<std::vector<SlideRow>>(std::move(rows));
  // Shared by both jobs and this coroutine: the first job fills it and the second completes it.
  auto decoded = std::make_shared<DecodedSlides>();
  const auto decode = [held, decoded, order] {
    if (order == RowOrder::bySortOrder) sortByOrder(*held);
    *decoded = decodeSlideRows(*held);
    // Their texts are freed here rather than on the thread that awaits.
    std::vector<SlideRow>().swap(*held);
  };
  co_await onWorker(decode);
  held.reset();
  const QHash<QString, QString> paths = co_await loadMediaPathMap(scope, decoded->backgrounds);
  const auto resolve = [decoded, paths] { resolveBackgrounds(*decoded, paths); };
  co_await onWorker(resolve);
  // Both jobs have been awaited, so nothing else is using the list when it is moved out.
  co_return std::move(decoded->slides);
}

// None stands for a missing deck and for another workspace's alike; a deck without slides comes
// back with an empty list. The slides are asked for by deck id alone, since the deck was found to
// be the workspace's own first.
QCoro::Task<std::optional<SlideDeck>> readDeck(ContentScope scope, QString deckId) {
  const SlideDecksTable& decks = scope.db->slideDecks();
  const SqlQuery own{.where = decks.id().equals(deckId) && scope.in(decks.workspaceId()), .limit = 1};
  const std::vector<SlideDeckRow> found = co_await scope.run().selectRows(decks, own);
  if (found.empty()) co_return std::nullopt;
  const SlidesTable& t = scope.db->slides();
  // Sorted after reading: SQLite would sort the rows, their JSON text and all, through a
  // temporary file.
  const SqlQuery slidesOf{.where = t.deckId().equals(deckId)};
  std::vector<SlideRow> rows = co_await scope.run().selectRows(t, slidesOf);
  const QList<Slide> slides = co_await slidesFromRows(scope, std::move(rows), RowOrder::bySortOrder);
  const SlideDeckRow& row = found.front();
  co_return SlideDeck{row.id, row.name, slides, row.updatedAt, row.templateId};
}

// A slide in another workspace's deck is not found, the same as one that does not exist.
QCoro::Task<std::optional<SlideRow>> ownSlideRow(ContentScope scope, QString slideId) {
  const SlidesTable& t = scope.db->slides();
  const SqlQuery query{.where = t.id().equals(slideId) && slideInWorkspace(scope), .limit = 1};
  const std::vector<SlideRow> rows = co_await scope.run().selectRows(t, query);
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front();
}

}  // namespace slides_steps

namespace {

QCoro::Task<std::optional<Slide>> readSlide(ContentScope scope, QString slideId) {
  std::optional<SlideRow> row = co_await slides_steps::ownSlideRow(scope, slideId);
  if (!row) co_return std::nullopt;
  // Goes through the batch path as a list of one, so a single slide gets the same decoding and
  // media paths as a whole deck. One row gives one slide, so front() below has something to
  // return.
  std::vector<SlideRow> rows{*row};
  const QList<Slide> slides = co_await slides_steps::slidesFromRows(scope, std::move(rows));
  co_return slides.front();
}

QCoro::Task<QList<DeckSlide>> readSlidesUsingTemplate(ContentScope scope, QString templateId) {
  const SlidesTable& t = scope.db->slides();
  const SqlQuery query{.where = t.templateId().equals(templateId) && slides_steps::slideInWorkspace(scope)};
  std::vector<SlideRow> rows = co_await scope.run().selectRows(t, query);
  QStringList decks;
  // The deck ids are noted before the rows are moved away, because a Slide does not carry its
  // deck. They are matched to the slides by position below, so the rows must not be sorted in
  // between.
  for (const SlideRow& r : rows) decks << r.deckId;
  const QList<Slide> slides = co_await slides_steps::slidesFromRows(scope, std::move(rows));
  QList<DeckSlide> out;
  for (qsizetype i = 0; i < slides.size(); ++i) out << DeckSlide{decks[i], slides[i]};
  co_return out;
}

// The deck whenever a deck changes; results that come back none are dropped.
QCoro::Task<std::optional<SlideDeck>> readWatchedDeck(ContentScope scope, QString deckId) {
  co_return co_await slides_steps::readDeck(scope, deckId);
}

}  // namespace

SqlSlidesRepository::SqlSlidesRepository(std::shared_ptr<TivroDatabase> db, const QString& workspaceId,
                                         std::shared_ptr<const Clock> clock)
    : scope_{std::move(db), workspaceId.trimmed(), std::move(clock)} {}

// Gives a copy bound to the transaction; this repository keeps its own scope.
SqlSlidesRepository SqlSlidesRepository::inTransaction(const SqlExecutor& tx) const {
  SqlSlidesRepository copy(*this);
  copy.scope_ = scope_.inTransaction(tx);
  return copy;
}

QCoro::Task<std::optional<SlideDeck>> SqlSlidesRepository::getDeck(QString deckId) const {
  // The coroutine takes the scope by value, so its task does not refer back to this repository.
  return slides_steps::readDeck(scope_, std::move(deckId));
}

SqlWatch SqlSlidesRepository::watchDeck(QString deckId, ContentListener<SlideDeck> onValue,
                                        ContentErrorListener onError) const {
  // Copied so that the query does not hold this repository, which may be gone while the watch
  // still runs.
  const ContentScope scope = scope_;
  std::function<QCoro::Task<std::optional<SlideDeck>>(SqlExecutor)> query = [scope, deckId](SqlExecutor) {
    return readWatchedDeck(scope, deckId);
  };
  std::function<void(std::optional<SlideDeck>)> deliver = [onValue = std::move(onValue)](std::optional<SlideDeck> deck) {
    // A deck that does not exist, or no longer does, is passed over: the listener keeps the last
    // value and is not told of a deletion.
    if (deck) onValue(std::move(*deck));
  };
  // Only the deck table is watched. A change to a slide is noticed because touchDeck() updates the
  // deck's row; a write to the slides without it would reach no listener.
  return scope_.db->watch<std::optional<SlideDeck>>({QStringLiteral("slide_decks")}, std::move(query),
                                                    std::move(deliver), std::move(onError));
}

QCoro::Task<std::optional<Slide>> SqlSlidesRepository::getSlide(QString slideId) const {
  return readSlide(scope_, std::move(slideId));
}

QCoro::Task<QList<DeckSlide>> SqlSlidesRepository::slidesUsingTemplate(QString templateDeckId) const {
  return readSlidesUsingTemplate(scope_, std::move(templateDeckId));
}

}  // namespace tivro
