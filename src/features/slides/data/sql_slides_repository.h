#pragma once
#include "features/content/data/content_scope.h"
#include "features/slides/data/slides_repository.h"

namespace tivro {

// Decks and slides of one workspace over the database. Every slide change moves the deck's
// updated_at strictly forward and keeps the deck's presentation row in step; background media
// named by key are handed out with the media item's current path. Keeps no state; every
// operation carries copies of what it needs.
// Thread affinity: the UI thread; statements run on the database's worker.
class SqlSlidesRepository final : public SlidesRepository {
 public:
  SqlSlidesRepository(std::shared_ptr<TivroDatabase> db, const QString& workspaceId,
                      std::shared_ptr<const Clock> clock = systemClock());

  const QString& workspaceId() const { return scope_.workspaceId; }
  // The same repository with its statements inside the transaction `tx`.
  SqlSlidesRepository inTransaction(const SqlExecutor& tx) const;

  QCoro::Task<std::optional<SlideDeck>> getDeck(QString deckId) const override;
  SqlWatch watchDeck(QString deckId, ContentListener<SlideDeck> onValue, ContentErrorListener onError = {}) const override;
  QCoro::Task<> upsertDeck(SlideDeck deck) const override;
  QCoro::Task<Slide> createSlide(QString deckId, std::optional<QString> title = {}) const override;
  QCoro::Task<Slide> duplicateSlide(QString deckId, QString slideId) const override;
  QCoro::Task<std::optional<Slide>> getSlide(QString slideId) const override;
  QCoro::Task<> updateSlide(QString deckId, Slide slide) const override;
  QCoro::Task<> updateSlides(QString deckId, QList<Slide> slides) const override;
  QCoro::Task<> deleteSlide(QString deckId, QString slideId) const override;
  QCoro::Task<QList<DeckSlide>> slidesUsingTemplate(QString templateDeckId) const override;

 private:
  ContentScope scope_;
};

}  // namespace tivro
