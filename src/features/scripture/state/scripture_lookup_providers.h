#pragma once
// The scripture lookup in the state container, and what is derived from it: the parse of the
// typed reference, the passage it resolves to, the verse numbers of a chapter and the recents.
#include "features/scripture/services/scripture_reference_resolver.h"
#include "features/scripture/state/scripture_lookup_controller.h"

#include <QHashFunctions>

namespace tivro {

inline const auto scriptureBookCatalogProvider = Provider<const ScriptureBookCatalog*>(
    [](Ref&) { return &ScriptureBookCatalog::instance(); }, {.name = "scriptureBookCatalog"});

inline const auto scriptureReferenceParserProvider = Provider<ScriptureReferenceParser>(
    [](Ref& ref) {
      const ScriptureBookCatalog* catalog = ref.watch(scriptureBookCatalogProvider);
      return ScriptureReferenceParser(catalog ? *catalog : ScriptureBookCatalog::instance());
    },
    {.name = "scriptureReferenceParser"});

inline const auto scriptureLookupProvider = ControllerProvider<ScriptureLookupController>(
    [](Ref& ref) {
      return std::make_shared<ScriptureLookupController>(ref.watch(scriptureReferenceParserProvider),
                                                         ref.watch(scriptureBookCatalogProvider));
    },
    {.name = "scriptureLookup"});

// Re-parses only when the typed text changes.
inline const auto scriptureParseResultProvider = Provider<ScriptureParseResult>(
    [](Ref& ref) {
      const QString input = ref.watch(scriptureLookupProvider.select(&ScriptureLookupState::referenceInput));
      return ref.watch(scriptureReferenceParserProvider).parse(input);
    },
    {.name = "scriptureParseResult"});

inline const auto scriptureResolvedPassageProvider = FutureProvider<ScriptureResolveResult>(
    [](Ref ref) -> QCoro::Task<ScriptureResolveResult> {
      const ScriptureParseResult parsed = ref.watch(scriptureParseResultProvider);
      if (!parsed.isSuccess()) co_return ScriptureResolveResult::failure(parsed.message());
      const std::optional<QString> version =
          ref.watch(scriptureLookupProvider.select(&ScriptureLookupState::selectedVersion));
      if (!version || version->trimmed().isEmpty())
        co_return ScriptureResolveResult::failure(QStringLiteral("Select a Bible version."));
      const std::shared_ptr<ScriptureReferenceResolver> resolver = ref.watch(scriptureReferenceResolverProvider);
      ScriptureResolveResult result = co_await resolver->resolve(*parsed.reference(), *version);
      co_return result;
    },
    {.name = "scriptureResolvedPassage"});

struct ScriptureChapterKey {
  QString book;
  qint64 chapter = 0;
  QString version;

  bool operator==(const ScriptureChapterKey&) const = default;
};
inline size_t qHash(const ScriptureChapterKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.book, key.chapter, key.version);
}

// The verse numbers of one chapter, ascending.
inline const auto scriptureVerseNumbersProvider = FutureProviderFamily<QList<int>, ScriptureChapterKey>(
    [](Ref ref, ScriptureChapterKey key) -> QCoro::Task<QList<int>> {
      const auto repository = ref.watch(productionContentRepositoryProvider);
      const std::vector<ScriptureVerse> verses =
          co_await repository->getBibleVerses(key.version, key.book, key.chapter, 1, 999);
      QList<int> numbers;
      numbers.reserve(qsizetype(verses.size()));
      for (const ScriptureVerse& v : verses) numbers << v.verse;
      co_return numbers;
    },
    {.name = "scriptureVerseNumbers"});

inline const auto scriptureRecentsProvider = ControllerProvider<ScriptureRecentsController>(
    [](Ref&) { return std::make_shared<ScriptureRecentsController>(); }, {.name = "scriptureRecents"});

}  // namespace tivro
