/*
 * Keeps typed text and picked values as one lookup state: each method builds a changed copy with
 * copyWith and publishes it through setState. Typed text passes through the parser and the book
 * catalog, while the set methods record a direct choice and drop whatever depended on the old one.
 * The ensure and sync methods then pull the selection back into the lists on offer. They belong in
 * the order version, books, chapters, verses, because each step narrows the one before. They
 * return early when there is nothing to correct, so calling them again with the same lists
 * settles.
 */
#include "features/scripture/state/scripture_lookup_controller.h"

#include "features/scripture/models/scripture_passage.h"

#include <QHashFunctions>

#include <algorithm>

namespace tivro {

namespace {

// An empty `given` means "leave the field alone", so emptying a field needs the separate flag.
template <class T>
void apply(std::optional<T>& field, const std::optional<T>& given, bool clear) {
  if (clear)
    field.reset();
  else if (given)
    field = given;
}

// Hyphens, en dashes, em dashes and minus signs all read as one range sign.
QString withPlainDashes(QString text) {
  // `text` is the function's own copy, so the dashes the operator typed stay in the state; the
  // plain form serves only for comparing.
  for (const QChar dash : {QChar(0x2013), QChar(0x2014), QChar(0x2212)}) text.replace(dash, u'-');
  return text;
}

}  // namespace

ScriptureLookupState ScriptureLookupState::copyWith(const Changes& c) const {
  ScriptureLookupState next = *this;
  if (c.referenceInput) next.referenceInput = *c.referenceInput;
  // The version has no clear flag: copyWith can replace it but not empty it.
  if (c.selectedVersion) next.selectedVersion = c.selectedVersion;
  if (c.hasUserSelectedVersion) next.hasUserSelectedVersion = *c.hasUserSelectedVersion;
  apply(next.selectedBook, c.selectedBook, c.clearSelectedBook);
  apply(next.selectedChapter, c.selectedChapter, c.clearSelectedChapter);
  apply(next.startVerse, c.startVerse, c.clearStartVerse);
  apply(next.endVerse, c.endVerse, c.clearEndVerse);
  if (c.wholeChapter) next.wholeChapter = *c.wholeChapter;
  apply(next.referenceError, c.referenceError, c.clearReferenceError);
  return next;
}

// `catalog_` must stay declared before `parser_` in the class, because members initialise in that
// order and the default parser reads `*catalog_`. The catalog is held by plain pointer and has to
// outlive the controller.
ScriptureLookupController::ScriptureLookupController(std::optional<ScriptureReferenceParser> parser,
                                                     const ScriptureBookCatalog* catalog)
    : StateController(ScriptureLookupState{}),
      catalog_(catalog ? catalog : &ScriptureBookCatalog::instance()),
      parser_(parser ? *parser : ScriptureReferenceParser(*catalog_)) {}

// Text that fails to parse changes only the text and the error; the last good book, chapter and
// verses stay selected while the operator is still typing.
void ScriptureLookupController::updateReferenceInput(const QString& text, const QStringList& availableBooks) {
  const ScriptureParseResult parsed = parser_.parse(text);
  if (!parsed.isSuccess()) {
    // An empty field is no mistake, so it removes an earlier error instead of showing the parser's
    // message.
    const bool empty = parsed.errorCode() == ScriptureParseErrorCode::emptyInput;
    setState(state().copyWith({.referenceInput = text,
                               .referenceError = empty ? std::nullopt : std::optional(parsed.message()),
                               .clearReferenceError = empty}));
    return;
  }
  const ScriptureReference& ref = *parsed.reference();
  // Uses the book name as the translation stores it, so that later exact comparisons in
  // syncAvailableBooks succeed; the parser's own name is the fallback.
  const QString book = catalog_->resolveAvailableBookName(ref.bookId, availableBooks).value_or(ref.bookName);
  const bool whole = ref.kind == ScriptureReferenceKind::chapterOnly;
  setState(state().copyWith({.referenceInput = text,
                             .selectedBook = book,
                             .selectedChapter = ref.chapter,
                             .startVerse = ref.startVerse,
                             .endVerse = ref.endVerse,
                             .wholeChapter = whole,
                             .clearStartVerse = whole,
                             .clearEndVerse = whole,
                             .clearReferenceError = true}));
}

// The flag shields this choice in ensureVersion for as long as the version is offered.
void ScriptureLookupController::setVersion(const std::optional<QString>& version) {
  setState(state().copyWith({.selectedVersion = version, .hasUserSelectedVersion = true, .clearReferenceError = true}));
}

// The old chapter and verses mean nothing in another book. The typed text stays as it was until
// ensureChapterSelection or setChapter writes a new reference.
void ScriptureLookupController::setBook(const QString& book) {
  setState(state().copyWith({.selectedBook = book,
                             .wholeChapter = false,
                             .clearSelectedChapter = true,
                             .clearStartVerse = true,
                             .clearEndVerse = true,
                             .clearReferenceError = true}));
}

// With the book "John", chapter 3 writes "John 3"; without a book the typed text is left alone.
// The verses stay empty until syncVerseSelection fills them in.
void ScriptureLookupController::setChapter(qint64 chapter) {
  const std::optional<QString>& book = state().selectedBook;
  setState(state().copyWith({.referenceInput = book ? std::optional(*book + u' ' + QString::number(chapter))
                                                    : std::nullopt,
                             .selectedChapter = chapter,
                             .wholeChapter = true,
                             .clearStartVerse = true,
                             .clearEndVerse = true,
                             .clearReferenceError = true}));
}

// Precedence is the user's own pick, the preferred version, the current one, then the first, each
// only if offered. With "A" and "B" offered, "B" current but not picked by the user, and " A "
// preferred, the result is "A"; with no preference "B" stays.
void ScriptureLookupController::ensureVersion(const QStringList& versions, const std::optional<QString>& preferred) {
  if (versions.isEmpty()) return;
  const ScriptureLookupState& s = state();
  const std::optional<QString> offeredPreferred =
      preferred && versions.contains(preferred->trimmed()) ? std::optional(preferred->trimmed()) : std::nullopt;
  const bool currentOffered = s.selectedVersion && versions.contains(*s.selectedVersion);
  if (s.hasUserSelectedVersion && currentOffered) return;
  const QString target = offeredPreferred ? *offeredPreferred : currentOffered ? *s.selectedVersion : versions.first();
  if (s.selectedVersion == target) return;
  // Dropping the flag lets a later preferred version take over once the user's pick is no longer
  // offered.
  setState(s.copyWith({.selectedVersion = target, .hasUserSelectedVersion = false}));
}

// An empty list would drop any selected book, so callers must hold back lists that are still
// loading.
void ScriptureLookupController::syncAvailableBooks(const QStringList& books) {
  const ScriptureLookupState& s = state();
  if (!s.selectedBook || books.contains(*s.selectedBook)) return;
  setState(s.copyWith({.wholeChapter = false,
                       .clearSelectedBook = true,
                       .clearSelectedChapter = true,
                       .clearStartVerse = true,
                       .clearEndVerse = true}));
}

void ScriptureLookupController::ensureChapterSelection(const QList<int>& chapters) {
  const ScriptureLookupState& s = state();
  if (!s.selectedBook || chapters.isEmpty()) return;
  if (s.selectedChapter && chapters.contains(int(*s.selectedChapter))) return;
  const int first = chapters.first();
  setState(s.copyWith({.referenceInput = *s.selectedBook + u' ' + QString::number(first),
                       .selectedChapter = first,
                       .wholeChapter = true,
                       .clearStartVerse = true,
                       .clearEndVerse = true,
                       .clearReferenceError = true}));
}

void ScriptureLookupController::syncVerseSelection(const QList<int>& verseNumbers) {
  const ScriptureLookupState& s = state();
  // While an error stands, the text does not match the selection, and rewriting it would destroy
  // what is being typed.
  if (verseNumbers.isEmpty() || s.referenceError) return;
  const qint64 first = verseNumbers.first();
  const qint64 last = verseNumbers.last();
  qint64 start = first;
  qint64 end = last;
  if (!s.wholeChapter) {
    const qint64 from = s.startVerse.value_or(first);
    // With verses 1 to 36, a start of 40 and no end both become 36; a start of 16 and no end gives
    // 16 to 16. Clamping the end from `start` upwards keeps the range from running backwards, and
    // std::clamp needs its lower bound not above its upper, hence the ascending list.
    start = std::clamp(from, first, last);
    end = std::clamp(s.endVerse.value_or(from), start, last);
  }
  const QString formatted = s.selectedBook && s.selectedChapter
                                ? formatScriptureReference(*s.selectedBook, *s.selectedChapter, start, end,
                                                           s.wholeChapter, true)
                                : s.referenceInput;
  const bool matches = withPlainDashes(s.referenceInput) == withPlainDashes(formatted);
  if (matches && s.startVerse == start && s.endVerse == end) return;
  // A cleared field is the operator's choice; the selection still follows the chapter.
  const bool keepText = matches || s.referenceInput.isEmpty();
  setState(s.copyWith({.referenceInput = keepText ? std::nullopt : std::optional(formatted),
                       .startVerse = start,
                       .endVerse = end,
                       .clearReferenceError = true}));
}

// Hashes the same two fields that equality compares, so equal entries hash alike.
size_t qHash(const ScriptureRecent& recent, size_t seed) { return qHashMulti(seed, recent.label, recent.verseCount); }

void ScriptureRecentsController::add(const ScriptureRecent& recent) {
  QList<ScriptureRecent> next{recent};
  for (const ScriptureRecent& r : state()) {
    // The new entry already counts, so at most seven older ones follow. An older entry with the
    // same label is left out even if its verse count differs, which moves a repeated passage to
    // the front.
    if (next.size() >= kMaxRecents) break;
    if (r.label != recent.label) next << r;
  }
  setState(std::move(next));
}

}  // namespace tivro
