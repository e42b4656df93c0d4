/*
 * Answers what the editor and the stage should show from one state value, and compares such
 * values. Settings roots are turned into layout libraries through a cache, so repeated questions
 * about the same root do not parse it again. The working layout follows the editor's choice, while
 * the stage follows the saved root unless a draft is being tested.
 */
#include "features/output_management/state/stage_display_settings_state.h"

#include <algorithm>

namespace tivro {
namespace {

// The pointer check spares the deep comparison for shared roots. Null equals just null.
bool sameRoot(const StageSettingsPtr& a, const StageSettingsPtr& b) {
  if (a == b) return true;
  return a && b && *a == *b;
}

bool sameRoots(const std::vector<StageSettingsPtr>& a, const std::vector<StageSettingsPtr>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRoot);
}

}  // namespace

const StageLayoutLibrary& StageLibraryCache::libraryOf(const StageSettingsPtr& root) {
  auto it = entries_.find(root.get());
  // The key is an address, which a new root may reuse after an old one is freed. The weak pointer
  // must still lead to this very root, or the entry is built again.
  if (it != entries_.end() && it->second.root.lock() == root) return *it->second.library;
  // Past 32 entries those whose root has gone are dropped; entries of living roots stay, however
  // many there are.
  if (entries_.size() > 32) std::erase_if(entries_, [](const auto& entry) { return entry.second.root.expired(); });
  auto library = std::make_shared<const StageLayoutLibrary>(StageLayoutLibrary::fromSettings(*root));
  entries_[root.get()] = Entry{root, library};
  return *library;
}

bool StageDisplaySettingsState::operator==(const StageDisplaySettingsState& o) const {
  return sameRoot(settings, o.settings) && load == o.load && sameRoot(draft, o.draft) &&
         sameRoots(undoStack, o.undoStack) && sameRoots(redoStack, o.redoStack) && testOnStage == o.testOnStage &&
         editingLayoutId == o.editingLayoutId;
}

const StageDisplaySettings& StageDisplaySettingsState::working() const {
  const StageLayoutLibrary& library = layouts();
  // A chosen id that is no longer in the library, as after an undo, falls through to the assigned
  // layout.
  if (editingLayoutId)
    if (const StageDisplaySettings* layout = library.byId(*editingLayoutId)) return *layout;
  return library.assigned();
}

const StageDisplaySettings& StageDisplaySettingsState::stageSettings() const {
  if (testOnStage && draft) return working();
  // Reads the saved root, so an open draft stays off the stage until it is tested or committed.
  return libraryOf(settings).assigned();
}

std::vector<StageLayoutIssue> StageDisplaySettingsState::issues() const {
  std::vector<StageLayoutIssue> issues;
  const StageDisplaySettings& current = working();
  // The working layout's issues come first; the loop below skips it so that they are not listed
  // twice.
  for (const StageTextIssue& issue : stageTextIssues(current)) issues.push_back({current.layoutId, issue});
  for (const StageDisplaySettings& layout : layouts().layouts) {
    if (layout.layoutId == current.layoutId) continue;
    for (const StageTextIssue& issue : stageTextIssues(layout)) issues.push_back({layout.layoutId, issue});
  }
  return issues;
}

}  // namespace tivro
