/*
 * Holds a subscription for each list that the current selection calls for and replaces it when its
 * key changes. Callers run update() with the newest lookup state; it moves the subscriptions first
 * and then reads the lists under the same keys, so the lists match that selection.
 */
#include "features/scripture/ui/scripture_selection_watch.h"

#include "features/production_tools/data/production_content_providers.h"

namespace tivro {

ScriptureSelectionWatch::ScriptureSelectionWatch(ProviderContainer& container, std::function<void()> onChange)
    : container_(container), onChange_(std::move(onChange)) {
  versionsWatch_ = container_.listen(bibleVersionsProvider, [this](const auto&) { onChange_(); });
}

ScriptureLookupLists ScriptureSelectionWatch::update(const ScriptureLookupState& lookup) {
  const auto changed = [this](const auto&) { onChange_(); };
  std::optional<std::pair<QString, QString>> chapters;
  std::optional<ScriptureChapterKey> verses;
  // Chapters need both a version and a book, and verses need a chapter as well. A book without a
  // version leaves both keys empty.
  if (lookup.selectedVersion && lookup.selectedBook) {
    chapters = std::pair(*lookup.selectedBook, *lookup.selectedVersion);
    if (lookup.selectedChapter)
      verses = ScriptureChapterKey{*lookup.selectedBook, *lookup.selectedChapter, *lookup.selectedVersion};
  }
  // An unchanged key keeps its subscription, so repeated calls for the same selection do not
  // subscribe again. An emptied key puts an empty subscription in place of the old one.
  if (lookup.selectedVersion != booksKey_) {
    booksKey_ = lookup.selectedVersion;
    booksWatch_ = booksKey_ ? container_.listen(bibleBooksProvider(*booksKey_), changed) : ProviderSubscription();
  }
  if (chapters != chaptersKey_) {
    chaptersKey_ = chapters;
    chaptersWatch_ = chapters ? container_.listen(bibleChaptersProvider(*chapters), changed) : ProviderSubscription();
  }
  if (verses != versesKey_) {
    versesKey_ = verses;
    versesWatch_ = verses ? container_.listen(scriptureVerseNumbersProvider(*verses), changed) : ProviderSubscription();
  }
  ScriptureLookupLists lists;
  lists.visibleVersions = container_.read(bibleVersionsProvider).valueOr({});
  if (booksKey_) lists.books = container_.read(bibleBooksProvider(*booksKey_)).valueOr({});
  if (chaptersKey_) lists.chapters = container_.read(bibleChaptersProvider(*chaptersKey_)).valueOr({});
  if (versesKey_) lists.verseNumbers = container_.read(scriptureVerseNumbersProvider(*versesKey_)).valueOr({});
  return lists;
}

}  // namespace tivro
