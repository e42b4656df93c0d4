#pragma once
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

#include "features/content/data/content_repositories.h"
#include "features/slides/models/slide.h"

namespace tivro {

struct DeckSlide {
  QString deckId{};
  Slide slide{};
  bool operator==(const DeckSlide&) const = default;
};

// The only reader and writer of slide decks and slides, for one workspace.
class SlidesRepository {
 public:
  virtual ~SlidesRepository() = default;
  virtual QCoro::Task<std::optional<SlideDeck>> getDeck(QString deckId) const = 0;
  // The deck now and after every change of any deck; never none.
  virtual SqlWatch watchDeck(QString deckId, ContentListener<SlideDeck> onValue, ContentErrorListener onError = {}) const = 0;
  virtual QCoro::Task<> upsertDeck(SlideDeck deck) const = 0;
  virtual QCoro::Task<Slide> createSlide(QString deckId, std::optional<QString> title = {}) const = 0;
  virtual QCoro::Task<Slide> duplicateSlide(QString deckId, QString slideId) const = 0;
  virtual QCoro::Task<std::optional<Slide>> getSlide(QString slideId) const = 0;
  virtual QCoro::Task<> updateSlide(QString deckId, Slide slide) const = 0;
  virtual QCoro::Task<> updateSlides(QString deckId, QList<Slide> slides) const = 0;
  virtual QCoro::Task<> deleteSlide(QString deckId, QString slideId) const = 0;
  virtual QCoro::Task<QList<DeckSlide>> slidesUsingTemplate(QString templateDeckId) const = 0;
};

}  // namespace tivro
