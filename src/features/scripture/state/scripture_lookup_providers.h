#pragma once
// The scripture lookup in the state container, and what is derived from it: the parse of the
// typed reference, the passage it resolves to, the verse numbers of a chapter and the recents.
#include "features/scripture/services/scripture_reference_resolver.h"
#include "features/scripture/state/scripture_lookup_controller.h"

#include <QHashFunctions>

namespace tivro {

extern const Provider<const ScriptureBookCatalog*> scriptureBookCatalogProvider;

extern const Provider<ScriptureReferenceParser> scriptureReferenceParserProvider;

extern const ControllerProvider<ScriptureLookupController> scriptureLookupProvider;

// Re-parses only when the typed text changes.
extern const Provider<ScriptureParseResult> scriptureParseResultProvider;

extern const FutureProvider<ScriptureResolveResult> scriptureResolvedPassageProvider;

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
extern const FutureProviderFamily<QList<int>, ScriptureChapterKey> scriptureVerseNumbersProvider;

extern const ControllerProvider<ScriptureRecentsController> scriptureRecentsProvider;

}  // namespace tivro
