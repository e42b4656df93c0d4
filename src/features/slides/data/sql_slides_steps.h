#pragma once
// Steps shared by the slides repository's reading and writing halves.
#include "features/content/data/content_scope.h"
#include "features/slides/data/slides_repository.h"

namespace tivro::slides_steps {

// A slide row is in the workspace when its deck is.
SqlWhere slideInWorkspace(const ContentScope& scope);
// A slide whose stored elements could not be read keeps that text; one that brings elements in
// its place fails with the slide's problem (StateError), before anything is written.
SlidesCompanion slideCompanion(const QString& deckId, const Slide& slide);
void refuseReplacingUnreadable(const Slide& slide);

// True for a deck of this workspace, false for a missing one; a deck of another workspace fails
// with "Deck <id> belongs to another library." (the transient scripture deck may be claimed).
QCoro::Task<bool> deckIsOwn(ContentScope scope, QString deckId, bool claimTransient);
// The same, with another workspace's deck read as false.
QCoro::Task<bool> deckIsOwnQuietly(ContentScope scope, QString deckId);
// Moves the deck's updated_at strictly forward and keeps its presentation row in step.
QCoro::Task<> touchDeck(ContentScope scope, QString deckId);

QCoro::Task<std::optional<SlideDeck>> readDeck(ContentScope scope, QString deckId);
QCoro::Task<std::optional<SlideRow>> ownSlideRow(ContentScope scope, QString slideId);
// Rows become slides with their background media keys resolved in one query, in the order
// given or sorted by their stored order.
enum class RowOrder { asGiven, bySortOrder };
QCoro::Task<QList<Slide>> slidesFromRows(ContentScope scope, std::vector<SlideRow> rows,
                                         RowOrder order = RowOrder::asGiven);

}  // namespace tivro::slides_steps
