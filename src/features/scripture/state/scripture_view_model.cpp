/*
 * Turns scripture state into the rows, status text and counts that the views show, using functions
 * that change nothing. The one exception is the queued sync, which later calls back into the
 * lookup controller to correct its version, book, chapter and verses against freshly loaded lists.
 */
#include "features/scripture/state/scripture_view_model.h"

#include "platform/async/deferred.h"

#include <algorithm>

namespace tivro {

using namespace Qt::StringLiterals;

QList<Za4BibleRow> za4BibleRows(const QStringList& visibleVersions, const QSet<QString>& pendingVersions,
                                const QHash<QString, QString>& names, const std::optional<QString>& selectedVersion) {
  QList<Za4BibleRow> rows;
  // A version without a known name gets an empty one, and with no version selected no row is
  // marked.
  for (const QString& version : visibleVersions)
    rows.append({version, names.value(version), selectedVersion == version, false});
  QStringList pending;
  for (const QString& version : pendingVersions)
    if (!visibleVersions.contains(version)) pending << version;
  // A QSet has no fixed order; without the sort the pending rows could change places between
  // builds.
  std::sort(pending.begin(), pending.end());  // code-unit order: "A" before "b"
  for (const QString& version : pending) rows.append({version, QString(), false, true});
  return rows;
}

QHash<QString, QString> translationNames(const ScriptureTranslationInventory* inventory) {
  QHash<QString, QString> names;
  if (!inventory) return names;
  for (const BibleTranslationInstall& install : inventory->visibleInstalls) names.insert(install.version, install.displayName);
  return names;
}

// The order of the tests decides what is shown: an empty field is idle whatever else is going on,
// and an error in the typed text wins over a lookup result. The result is dereferenced only once
// loading and failure are ruled out.
Za4ScriptureStatus za4ScriptureStatus(const std::optional<QString>& referenceError, const QString& referenceInput,
                                      const AsyncValue<ScriptureResolveResult>& resolved) {
  const QString input = referenceInput.trimmed();
  if (input.isEmpty()) return {};
  if (referenceError && !referenceError->trimmed().isEmpty())
    return {Za4ScriptureStatusKind::problem, *referenceError, std::nullopt};
  if (resolved.isLoading()) return {Za4ScriptureStatusKind::working, u"Looking up "_s + input + u'\u2026', std::nullopt};
  if (resolved.hasError())
    return {Za4ScriptureStatusKind::problem, QStringLiteral("The reference could not be looked up."), std::nullopt};
  const ScriptureResolveResult& result = *resolved.value();
  if (!result.passage()) return {Za4ScriptureStatusKind::problem, result.message(), std::nullopt};
  const ScriptureResolvedPassage& passage = *result.passage();
  // Three verses of John 3 give a text ending in "3 verses" and the detail "John, chapter 3", if
  // the request names the book "John".
  return {Za4ScriptureStatusKind::found,
          u"Found "_s + passage.displayReferenceLabel() + u" \u00B7 "_s + za4VerseCount(qint64(passage.verses.size())),
          passage.request.book + u", chapter "_s + QString::number(passage.request.chapter)};
}

QString za4VerseCount(qint64 count) {
  return count == 1 ? QStringLiteral("1 verse") : QString::number(count) + QStringLiteral(" verses");
}

QString scriptureTileMeta(const Slide& slide) {
  // Starting at one means a slide with no visible text still reads "1 line". Boxes are compared,
  // not added up: one with two filled lines and one with five give "5 lines", and "a", a blank
  // line and "b" count as two.
  qsizetype lines = 1;
  for (const SlideElement& element : slide.elements) {
    const TextSlideElement* text = element.as<TextSlideElement>();
    if (!text || !text->visible) continue;
    const QStringList pieces = text->text.split(u'\n');
    const auto filled = std::count_if(pieces.begin(), pieces.end(), [](const QString& p) { return !p.trimmed().isEmpty(); });
    lines = std::max<qsizetype>(lines, filled);
  }
  return lines == 1 ? QStringLiteral("1 line") : QString::number(lines) + QStringLiteral(" lines");
}

void queueLookupSync(QObject* context, ScriptureLookupController& lookup, ScriptureLookupLists lists,
                     std::optional<QString> preferredVersion, std::optional<QString> selectedBook,
                     std::optional<qint64> selectedChapter) {
  // The controller is captured as a plain pointer, so the guard must be tested before it is
  // touched. The lists and selections are moved into the closure because the caller's own are gone
  // by the time it runs.
  deferCall(context, [controller = &lookup, alive = lookup.guard(), lists = std::move(lists),
                      preferredVersion = std::move(preferredVersion), selectedBook = std::move(selectedBook),
                      selectedChapter] {
    if (!alive) return;
    controller->ensureVersion(lists.visibleVersions, preferredVersion);
    // An empty list is one still loading: dropping the book then would lose what was typed.
    if (!lists.books.isEmpty()) controller->syncAvailableBooks(lists.books);
    // The chapter test and the verse test exclude each other: a run either picks a first chapter
    // or fits the verses. After picking a chapter, the verses wait for another call that carries
    // the new selection and its verse numbers.
    if (selectedBook && !lists.chapters.isEmpty() && !selectedChapter) controller->ensureChapterSelection(lists.chapters);
    if (selectedChapter && !lists.verseNumbers.isEmpty()) controller->syncVerseSelection(lists.verseNumbers);
  });
}

}  // namespace tivro
