#pragma once
// Finds a parsed reference in one installed translation: the book as that translation spells
// it, the chapter, and the verses asked for. What is missing comes back as one sentence.
#include "features/production_tools/data/production_content_providers.h"
#include "features/scripture/models/scripture_book_catalog.h"
#include "features/scripture/models/scripture_passage.h"
#include "features/scripture/models/scripture_reference_parser.h"

#include <memory>

namespace tivro {

class ScriptureReferenceResolver {
 public:
  explicit ScriptureReferenceResolver(std::shared_ptr<ProductionContentRepository> repository,
                                      const ScriptureBookCatalog& catalog = ScriptureBookCatalog::instance())
      : repository_(std::move(repository)), catalog_(&catalog) {}

  // Database failures fail the task; everything else is a result.
  QCoro::Task<ScriptureResolveResult> resolve(ScriptureReference reference, QString version) const;

 private:
  std::shared_ptr<ProductionContentRepository> repository_;
  const ScriptureBookCatalog* catalog_;
};

extern const Provider<std::shared_ptr<ScriptureReferenceResolver>> scriptureReferenceResolverProvider;

}  // namespace tivro
