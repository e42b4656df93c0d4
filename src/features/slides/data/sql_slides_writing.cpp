// Writing decks and slides: whole decks, new, copied, changed and deleted slides.
#include "features/content/data/sql_content_repository.h"
#include "features/content/models/content_ids.h"
#include "features/slides/data/sql_slides_repository.h"
#include "features/slides/data/sql_slides_steps.h"
#include "features/slides/models/slide_id.h"
#include "features/slides/models/slide_templates.h"
#include "platform/async/errors.h"

#include <algorithm>

namespace tivro {
namespace {

using namespace slides_steps;

// Replaces a deck and its slides with exactly what `deck` holds: slide rows left out of it are
// deleted. Expects to run inside a transaction, because the deck row, the delete and the inserts
// are separate statements and a reader must not see the deck half filled.
QCoro::Task<> writeWholeDeck(SqlExecutor tx, ContentScope outer, SlideDeck deck) {
  const ContentScope scope = outer.inTransaction(tx);
  // Checks each slide before the first statement, so a slide that cannot be stored stops the write
  // while the old rows are still untouched.
  for (const Slide& slide : deck.slides) refuseReplacingUnreadable(slide);
  // The answer is not used: a missing deck and an own deck are both handled by the upsert below.
  // The call is here for its failure on another workspace's deck, which must come before that
  // upsert could overwrite it.
  co_await deckIsOwn(scope, deck.id, true);
  const SlideDecksCompanion row = SlideDecksCompanion::insert(
      deck.id, deck.name, deck.updatedAt, {.workspaceId = scope.workspaceValue(), .templateId = deck.templateId});
  co_await tx.upsert(scope.db->slideDecks(), row);
  if (!isUnlistedDeckId(deck.id)) co_await SqlContentRepository::ensurePresentationIn(scope, deck.id, deck.name, deck.updatedAt);
  const SlidesTable& slides = scope.db->slides();
  const SqlWhere ofDeck = slides.deckId().equals(deck.id);
  // In pieces, the window's thread free between them: tens of thousands of slides are turned
  // into rows without holding it up. The transaction keeps the deck one write.
  constexpr qsizetype kSlidesPerPiece = 256;
  // The `from == 0` test makes the loop run once even for an empty deck, so that its old slides
  // are still deleted. 600 slides go in three pieces: 0 to 255, 256 to 511 and 512 to 599.
  for (qsizetype from = 0; from == 0 || from < deck.slides.size(); from += kSlidesPerPiece) {
    const qsizetype to = std::min(deck.slides.size(), from + kSlidesPerPiece);
    const std::function<void(SqlBatch&)> build = [&](SqlBatch& batch) {
      // Only the first piece deletes. Repeating it in a later piece would remove the slides just
      // inserted.
      if (from == 0) batch.deleteWhere(slides, ofDeck);
      // at(), not []: the deck's slides are shared with the caller and must not be copied.
      for (qsizetype i = from; i < to; ++i) batch.insert(slides, slideCompanion(deck.id, deck.slides.at(i)));
    };
    co_await tx.batch(build);
  }
}

QCoro::Task<> upsertDeckOp(ContentScope scope, SlideDeck deck) {
  // Slide orders become the positions in the list, and the deck's updatedAt becomes the current
  // time, whatever the caller had set.
  const SlideDeck normalized = deck.normalizedOrder();
  // The lambda is not a coroutine itself; it calls one that takes its arguments by value. The
  // coroutine frame therefore owns the deck and scope and does not depend on the lambda's captures
  // while suspended. The other transaction bodies here follow the same pattern.
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [scope, normalized](SqlExecutor& tx) {
    return writeWholeDeck(tx, scope, normalized);
  };
  co_await scope.run().transaction(body);
}

// Creates the deck, with its presentation row if it is a listed one, when no deck has this id. An
// own deck is left as it is, and another workspace's deck fails inside deckIsOwn, so the insert is
// reached only for a missing one.
QCoro::Task<> ensureDeckExists(ContentScope scope, QString deckId) {
  const bool own = co_await deckIsOwn(scope, deckId, false);
  if (own) co_return;
  const qint64 now = scope.now();
  const QString name = QStringLiteral("Untitled Deck");
  const SlideDecksCompanion row = SlideDecksCompanion::insert(deckId, name, now, {.workspaceId = scope.workspaceValue()});
  co_await scope.run().insert(scope.db->slideDecks(), row);
  if (!isUnlistedDeckId(deckId)) co_await SqlContentRepository::ensurePresentationIn(scope, deckId, name, now);
}

// Builds the slide without storing it. The first slide of the deck's template is the pattern; a
// deck without a template, or whose template is missing or has no slides, gets the plain slide of
// Slide::create.
QCoro::Task<Slide> newSlide(ContentScope scope, QString deckId, std::optional<QString> title, qint64 count) {
  const std::optional<SlideDeck> deck = co_await readDeck(scope, deckId);
  if (deck && deck->templateId) {
    const QString templateId = *deck->templateId;
    const std::optional<SlideDeck> templateDeck = co_await readDeck(scope, templateId);
    if (templateDeck && !templateDeck->slides.isEmpty())
      co_return slideFromTemplate(templateDeck->slides.first(), templateId, title, count);
  }
  co_return Slide::create(title, count);
}

// Inserts one slide and touches its deck. With `shiftAfter` set, room is made first behind that
// position; without it the slide's own order is taken as free.
QCoro::Task<> insertAndTouch(SqlExecutor tx, ContentScope outer, QString deckId, Slide slide, std::optional<qint64> shiftAfter) {
  const ContentScope scope = outer.inTransaction(tx);
  if (shiftAfter) {
    // Must run before the insert, otherwise the new row would be moved as well. Duplicating the
    // slide at 1 in a deck ordered 0, 1, 2, 3 turns 2 and 3 into 3 and 4, and the copy takes 2.
    const QString sql = QStringLiteral("UPDATE slides SET sort_order = sort_order + 1 WHERE deck_id = ?1 AND sort_order > ?2");
    const SqlParams params{deckId, *shiftAfter};
    const QStringList changed{QStringLiteral("slides")};
    co_await tx.execute(sql, params, changed);
  }
  const SlidesCompanion row = slideCompanion(deckId, slide);
  co_await tx.insert(scope.db->slides(), row);
  co_await touchDeck(scope, deckId);
}

QCoro::Task<> insertAndTouchInTransaction(ContentScope scope, QString deckId, Slide slide, std::optional<qint64> shiftAfter) {
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [scope, deckId, slide, shiftAfter](SqlExecutor& tx) {
    return insertAndTouch(tx, scope, deckId, slide, shiftAfter);
  };
  co_await scope.run().transaction(body);
}

QCoro::Task<Slide> createSlideOp(ContentScope scope, QString deckId, std::optional<QString> title) {
  co_await ensureDeckExists(scope, deckId);
  const SqlParams params{deckId};
  const QString countSql = QStringLiteral("SELECT COUNT(*) FROM slides WHERE deck_id = ?");
  const SqlResult counted = co_await scope.run().select(countSql, params);
  // Orders count from 0, so the number of slides is the next free position: with three slides the
  // new one gets order 3. An empty or non-integer result counts as 0.
  const qint64 count = !counted.isEmpty() && counted.value(0, 0).isInteger() ? counted.value(0, 0).integer() : 0;
  const Slide slide = co_await newSlide(scope, deckId, title, count);
  const std::optional<qint64> noShift;
  co_await insertAndTouchInTransaction(scope, deckId, slide, noShift);
  co_return slide;
}

QCoro::Task<Slide> duplicateSlideOp(ContentScope scope, QString deckId, QString slideId) {
  const SlidesTable& t = scope.db->slides();
  // Ties the slide to the deck the caller named as well as to the workspace. ownSlideRow below is
  // not given the deck, so without this query a slide of another deck could be copied into this
  // one.
  const SqlQuery sourceRow{.where = t.id().equals(slideId) && t.deckId().equals(deckId) && slideInWorkspace(scope), .limit = 1};
  const std::vector<SlideRow> rows = co_await scope.run().selectRows(t, sourceRow);
  std::optional<SlideRow> own = co_await ownSlideRow(scope, slideId);
  if (rows.empty() || !own) throw StateError(QStringLiteral("Slide not found for duplicate operation."));
  std::vector<SlideRow> toRead{*own};
  const QList<Slide> read = co_await slidesFromRows(scope, std::move(toRead));
  const Slide& source = read.front();
  const qint64 sortOrder = rows.front().sortOrder;
  QList<SlideElement> elements;
  // Each element gets a new id, so that the copy and its source do not share element ids.
  for (const SlideElement& e : source.elements) elements << e.withId(generateSlideId(QStringLiteral("element")));
  // Fields not listed here, such as notes and aspect ratio, come over from the source through
  // copyWith.
  const Slide copy = keepTemplatePieces(source.copyWith({.id = generateSlideId(QStringLiteral("slide")),
                                                         .order = sortOrder + 1,
                                                         .name = source.name + QStringLiteral(" (Copy)"),
                                                         .elements = elements,
                                                         .updatedAt = scope.now()}),
                                        source);
  // The source's position, not the copy's: everything behind the source moves, which frees the
  // `sortOrder + 1` given to the copy.
  const std::optional<qint64> shift = sortOrder;
  co_await insertAndTouchInTransaction(scope, deckId, copy, shift);
  co_return copy;
}

QCoro::Task<> writeSlideAndTouch(SqlExecutor tx, ContentScope outer, QString deckId, Slide slide) {
  const ContentScope scope = outer.inTransaction(tx);
  const SlidesCompanion row = slideCompanion(deckId, slide);
  co_await tx.upsert(scope.db->slides(), row);
  co_await touchDeck(scope, deckId);
}

// Changes a stored slide and never adds one: an id that is unknown in this workspace ends quietly
// with nothing written.
QCoro::Task<> updateSlideOp(ContentScope scope, QString deckId, Slide slide) {
  const std::optional<SlideRow> row = co_await ownSlideRow(scope, slide.id);
  if (!row) co_return;
  // A slide found in another deck is written under `deckId`, so that deck must belong to the
  // workspace too. When the decks match, ownSlideRow has already settled this.
  if (row->deckId != deckId) {
    const bool own = co_await deckIsOwnQuietly(scope, deckId);
    if (!own) co_return;
  }
  // The stored position wins over the one in `slide`, so an edit made on an older copy cannot
  // reorder the deck.
  const Slide stored = slide.copyWith({.order = row->sortOrder, .updatedAt = scope.now()});
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [scope, deckId, stored](SqlExecutor& tx) {
    return writeSlideAndTouch(tx, scope, deckId, stored);
  };
  co_await scope.run().transaction(body);
}

// The ownership check, the reading of positions and the writes share one transaction, so the
// positions used are those the rows have at the time of writing.
QCoro::Task<> writeSlides(SqlExecutor tx, ContentScope outer, QString deckId, QList<Slide> slides) {
  const ContentScope scope = outer.inTransaction(tx);
  const bool own = co_await deckIsOwnQuietly(scope, deckId);
  if (!own) co_return;
  const SlidesTable& t = scope.db->slides();
  const SqlQuery ofDeck{.where = t.deckId().equals(deckId)};
  const std::vector<SlideRow> rows = co_await tx.selectRows(t, ofDeck);
  QHash<QString, qint64> orders;
  for (const SlideRow& r : rows) orders.insert(r.id, r.sortOrder);
  bool wrote = false;
  for (const Slide& slide : slides) {
    const auto it = orders.constFind(slide.id);
    // Slides that are not in this deck are skipped rather than inserted or moved here from another
    // deck. If a slide was deleted meanwhile, saving it does not bring it back.
    if (it == orders.constEnd()) continue;
    const SlidesCompanion row = slideCompanion(deckId, slide.copyWith({.order = *it, .updatedAt = scope.now()}));
    co_await tx.upsert(t, row);
    wrote = true;
  }
  // One touch covers the whole list, and none happens when every slide was skipped.
  if (wrote) co_await touchDeck(scope, deckId);
}

QCoro::Task<> removeSlide(SqlExecutor tx, ContentScope outer, QString deckId, QString slideId) {
  const ContentScope scope = outer.inTransaction(tx);
  const bool own = co_await deckIsOwnQuietly(scope, deckId);
  if (!own) co_return;
  const SlidesTable& t = scope.db->slides();
  const SqlWhere target = t.id().equals(slideId) && t.deckId().equals(deckId);
  const qint64 deleted = co_await tx.deleteWhere(t, target);
  // Nothing matched, so the deck keeps its updated_at and its numbering.
  if (deleted == 0) co_return;
  const SqlQuery ofDeck{.where = t.deckId().equals(deckId), .orderBy = {{t.sortOrder()}}};
  const std::vector<SlideRow> rows = co_await tx.selectRows(t, ofDeck);
  // Closes the gap so that positions run from 0 again, which createSlide relies on when it takes
  // the count as the next position. After deleting 1 from 0, 1, 2, 3, the rows at 2 and 3 are
  // rewritten to 1 and 2, while the row at 0 is left alone.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].sortOrder == qint64(i)) continue;
    const SlidesCompanion changes{.sortOrder = qint64(i)};
    const SqlWhere byId = t.id().equals(rows[i].id);
    co_await tx.update(t, changes, byId);
  }
  co_await touchDeck(scope, deckId);
}

}  // namespace

// The work is done in free coroutines that receive the scope by value, so a running operation does
// not refer to this repository object.
QCoro::Task<> SqlSlidesRepository::upsertDeck(SlideDeck deck) const { return upsertDeckOp(scope_, std::move(deck)); }

QCoro::Task<Slide> SqlSlidesRepository::createSlide(QString deckId, std::optional<QString> title) const {
  return createSlideOp(scope_, std::move(deckId), std::move(title));
}

QCoro::Task<Slide> SqlSlidesRepository::duplicateSlide(QString deckId, QString slideId) const {
  return duplicateSlideOp(scope_, std::move(deckId), std::move(slideId));
}

QCoro::Task<> SqlSlidesRepository::updateSlide(QString deckId, Slide slide) const {
  return updateSlideOp(scope_, std::move(deckId), std::move(slide));
}

QCoro::Task<> SqlSlidesRepository::updateSlides(QString deckId, QList<Slide> slides) const {
  const ContentScope scope = scope_;
  // This function is not a coroutine, so it has to return a finished task for an empty list. The
  // lambda captures nothing, which lets it vanish before the task does.
  if (slides.isEmpty()) return []() -> QCoro::Task<> { co_return; }();
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [scope, deckId, slides](SqlExecutor& tx) {
    return writeSlides(tx, scope, deckId, slides);
  };
  return scope.run().transaction(body);
}

QCoro::Task<> SqlSlidesRepository::deleteSlide(QString deckId, QString slideId) const {
  const ContentScope scope = scope_;
  const std::function<QCoro::Task<void>(SqlExecutor&)> body = [scope, deckId, slideId](SqlExecutor& tx) {
    return removeSlide(tx, scope, deckId, slideId);
  };
  return scope.run().transaction(body);
}

}  // namespace tivro
