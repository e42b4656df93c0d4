#pragma once
// A new presentation, its slides and its playlist entry land together or not at all: an import
// that fails, or that the closing program stops, leaves no presentation without its slides.
#include <functional>
#include <memory>

#include "features/content/data/sql_content_repository.h"
#include "features/slides/data/sql_slides_repository.h"

namespace tivro {

struct PresentationWriters {
  std::shared_ptr<PresentationsRepository> presentations;
  std::shared_ptr<SlidesRepository> slides;
  std::shared_ptr<PlaylistEntriesRepository> playlistEntries;  // may be null
};

// `fresh` with the workspace's default transition when it names none. Asked before the
// transaction: the presentation settings are read outside any.
QCoro::Task<NewPresentation> withDefaultTransition(PresentationWriters writers, NewPresentation fresh);

// The writers with the database's own repositories bound to `tx`; others stay as given.
PresentationWriters writersInTransaction(const PresentationWriters& given, const SqlExecutor& tx);

// Runs `body` with the writers in one transaction of the presentations' database: all it wrote
// is committed when it returns, and rolled back when it throws or is stopped. Writers that are
// not the database's own (stand-ins) run `body` as given.
template <class R>
QCoro::Task<R> inOneTransaction(PresentationWriters given, std::function<QCoro::Task<R>(PresentationWriters)> body) {
  const auto content = std::dynamic_pointer_cast<SqlContentRepository>(given.presentations);
  if (!content) {
    QCoro::Task<R> alone = body(std::move(given));
    co_return co_await std::move(alone);
  }
  const std::function<QCoro::Task<R>(SqlExecutor&)> bound = [given, body](SqlExecutor& tx) {
    return body(writersInTransaction(given, tx));
  };
  const std::shared_ptr<TivroDatabase> db = content->scope().db;
  QCoro::Task<R> together = db->transaction(bound);
  co_return co_await std::move(together);
}

}  // namespace tivro
