/*
 * Wires the lookup together as a chain of providers: catalog, parser, controller, parse result and
 * finally the resolved passage. Each link watches the ones before it, so a change in the typed
 * text or the version flows down to the passage. Verse numbers are loaded separately for each
 * book, chapter and version, and the recents depend on nothing else.
 */
#include "features/scripture/state/scripture_lookup_providers.h"

namespace tivro {

const Provider<const ScriptureBookCatalog*> scriptureBookCatalogProvider(
    [](Ref&) { return &ScriptureBookCatalog::instance(); }, {.name = "scriptureBookCatalog"});

const Provider<ScriptureReferenceParser> scriptureReferenceParserProvider(
    [](Ref& ref) {
      // A null catalog falls back to the shared instance here, just as in the controller's
      // constructor, so parser and controller agree on book names.
      const ScriptureBookCatalog* catalog = ref.watch(scriptureBookCatalogProvider);
      return ScriptureReferenceParser(catalog ? *catalog : ScriptureBookCatalog::instance());
    },
    {.name = "scriptureReferenceParser"});

const ControllerProvider<ScriptureLookupController> scriptureLookupProvider(
    [](Ref& ref) {
      return std::make_shared<ScriptureLookupController>(ref.watch(scriptureReferenceParserProvider),
                                                         ref.watch(scriptureBookCatalogProvider));
    },
    {.name = "scriptureLookup"});

const Provider<ScriptureParseResult> scriptureParseResultProvider(
    [](Ref& ref) {
      // Selecting the one field keeps book, chapter or version changes from running the parser
      // again.
      const QString input = ref.watch(scriptureLookupProvider.select(&ScriptureLookupState::referenceInput));
      return ref.watch(scriptureReferenceParserProvider).parse(input);
    },
    {.name = "scriptureParseResult"});

const FutureProvider<ScriptureResolveResult> scriptureResolvedPassageProvider(
    [](Ref ref) -> QCoro::Task<ScriptureResolveResult> {
      const ScriptureParseResult parsed = ref.watch(scriptureParseResultProvider);
      // Checked before the version, so unreadable text shows the parser's message even when no
      // version is chosen either.
      if (!parsed.isSuccess()) co_return ScriptureResolveResult::failure(parsed.message());
      const std::optional<QString> version =
          ref.watch(scriptureLookupProvider.select(&ScriptureLookupState::selectedVersion));
      if (!version || version->trimmed().isEmpty())
        co_return ScriptureResolveResult::failure(QStringLiteral("Select a Bible version."));
      // `resolver`, `parsed` and `version` are locals of the coroutine, so they stay alive while
      // the resolve is suspended.
      const std::shared_ptr<ScriptureReferenceResolver> resolver = ref.watch(scriptureReferenceResolverProvider);
      ScriptureResolveResult result = co_await resolver->resolve(*parsed.reference(), *version);
      co_return result;
    },
    {.name = "scriptureResolvedPassage"});

const FutureProviderFamily<QList<int>, ScriptureChapterKey> scriptureVerseNumbersProvider(
    [](Ref ref, ScriptureChapterKey key) -> QCoro::Task<QList<int>> {
      const auto repository = ref.watch(productionContentRepositoryProvider);
      // The upper bound is a fixed 999 because the chapter's length is not known yet. The numbers
      // keep the repository's order, nothing sorts them here, and syncVerseSelection relies on
      // them ascending. A chapter without verses gives an empty list, which that method ignores.
      const std::vector<ScriptureVerse> verses =
          co_await repository->getBibleVerses(key.version, key.book, key.chapter, 1, 999);
      QList<int> numbers;
      numbers.reserve(qsizetype(verses.size()));
      for (const ScriptureVerse& v : verses) numbers << v.verse;
      co_return numbers;
    },
    {.name = "scriptureVerseNumbers"});

const ControllerProvider<ScriptureRecentsController> scriptureRecentsProvider(
    [](Ref&) { return std::make_shared<ScriptureRecentsController>(); }, {.name = "scriptureRecents"});

}  // namespace tivro
