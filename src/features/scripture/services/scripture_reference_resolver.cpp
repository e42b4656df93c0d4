/*
 * Checks a parsed reference against one translation in steps, from version to book to chapter to
 * verses, and stops at the first that is missing with a message for it. Each step uses what the
 * previous one found, so the order matters.
 */
#include "features/scripture/services/scripture_reference_resolver.h"

#include <algorithm>

namespace tivro {

using namespace Qt::StringLiterals;

// The chapter-only read covers verses 1 to 999.
constexpr qint64 kLastVerseOfAnyChapter = 999;

QCoro::Task<ScriptureResolveResult> ScriptureReferenceResolver::resolve(ScriptureReference reference,
                                                                        QString version) const {
  // This copy keeps the repository alive while the coroutine is suspended.
  const auto repository = repository_;
  if (version.trimmed().isEmpty()) co_return ScriptureResolveResult::failure(u"Select a Bible version."_s);

  const QStringList books = co_await repository->getBibleBooks(version);
  const std::optional<QString> book = catalog_->resolveAvailableBookName(reference.bookId, books);
  if (!book) co_return ScriptureResolveResult::failure(u"Book not found in "_s + version + u'.');

  const QList<int> chapters = co_await repository->getBibleChapters(version, *book);
  // Also guards the narrowing to int further down, since a chapter that passes equals an int from
  // the list.
  const bool hasChapter = std::any_of(chapters.begin(), chapters.end(), [&](int c) { return c == reference.chapter; });
  if (!hasChapter) {
    co_return ScriptureResolveResult::failure(u"Chapter "_s + QString::number(reference.chapter) +
                                              u" was not found in "_s + *book + u'.');
  }

  const bool wholeChapter = reference.kind == ScriptureReferenceKind::chapterOnly;
  const qint64 start = wholeChapter ? 1 : reference.startVerse.value_or(1);
  // Without an end verse the range is a single verse, so "John 3:16" reads 16 to 16.
  const qint64 end = wholeChapter ? kLastVerseOfAnyChapter : reference.endVerse.value_or(start);
  std::vector<ScriptureVerse> verses = co_await repository->getBibleVerses(version, *book, reference.chapter, start, end);
  if (verses.empty()) {
    co_return ScriptureResolveResult::failure(
        (wholeChapter ? u"No verses were found for "_s : u"Verse not found for "_s) + reference.label() + u'.');
  }
  // Compares only the two ends of the range: 16-18 fails when 18 is missing. Whole chapters are
  // exempt because their upper bound of 999 is just a ceiling.
  if (!wholeChapter && (verses.front().verse != start || verses.back().verse != end))
    co_return ScriptureResolveResult::failure(u"Verse not found for "_s + reference.label() + u'.');

  // Takes the verse numbers actually returned, so a whole chapter of 36 verses is recorded as 1 to
  // 36, not 1 to 999. It is built before the verses are moved.
  ScriptureLookupRequest request{version,           *book, int(reference.chapter), verses.front().verse,
                                 verses.back().verse, wholeChapter};
  co_return ScriptureResolveResult::success({std::move(request), std::move(verses)});
}

const Provider<std::shared_ptr<ScriptureReferenceResolver>> scriptureReferenceResolverProvider(
    [](Ref& ref) { return std::make_shared<ScriptureReferenceResolver>(ref.watch(productionContentRepositoryProvider)); },
    {.name = "scriptureReferenceResolver"});

}  // namespace tivro
