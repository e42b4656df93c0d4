/*
 * Prepares what a new presentation needs before and inside its transaction: the default transition
 * first, then writers bound to the transaction. Both steps recognise the SQL repositories by a
 * cast and leave other implementations as they are.
 */
#include "features/slides/data/presentation_writes.h"

namespace tivro {

QCoro::Task<NewPresentation> withDefaultTransition(PresentationWriters writers, NewPresentation fresh) {
  const auto content = std::dynamic_pointer_cast<SqlContentRepository>(writers.presentations);
  // A transition already named wins, and without a SQL repository there is no scope to read the
  // settings from.
  if (fresh.transition || !content) co_return fresh;
  QCoro::Task<PresentationTransition> reading = defaultPresentationTransition(content->scope());
  fresh.transition = co_await std::move(reading);
  co_return fresh;
}

PresentationWriters writersInTransaction(const PresentationWriters& given, const SqlExecutor& tx) {
  PresentationWriters bound = given;
  // The cast also gives null for a null pointer, so a missing playlist writer stays null.
  if (const auto content = std::dynamic_pointer_cast<SqlContentRepository>(given.presentations))
    bound.presentations = std::make_shared<SqlContentRepository>(content->inTransaction(tx));
  if (const auto slides = std::dynamic_pointer_cast<SqlSlidesRepository>(given.slides))
    bound.slides = std::make_shared<SqlSlidesRepository>(slides->inTransaction(tx));
  if (const auto entries = std::dynamic_pointer_cast<SqlContentRepository>(given.playlistEntries))
    bound.playlistEntries = std::make_shared<SqlContentRepository>(entries->inTransaction(tx));
  return bound;
}

}  // namespace tivro
