#pragma once
// The lists a scripture view shows for the lookup's selection: the versions, the books of the
// selected version, the chapters of the selected book and the verses of the selected chapter.
// Each list is watched only while the selection it depends on exists; loading or failed lists
// read as empty.
#include "features/scripture/state/scripture_view_model.h"

#include <functional>

namespace tivro {

class ScriptureSelectionWatch {
 public:
  // `onChange` runs whenever one of the watched lists changes.
  ScriptureSelectionWatch(ProviderContainer& container, std::function<void()> onChange);
  ScriptureLookupLists update(const ScriptureLookupState& lookup);

 private:
  ProviderContainer& container_;
  std::function<void()> onChange_;
  std::optional<QString> booksKey_;
  std::optional<std::pair<QString, QString>> chaptersKey_;
  std::optional<ScriptureChapterKey> versesKey_;
  ProviderSubscription versionsWatch_, booksWatch_, chaptersWatch_, versesWatch_;
};

}  // namespace tivro
