#pragma once
// What the stage layouts of the current workspace look like now: the saved root, the layout
// editor's draft with its history, the layout being edited and the test-on-stage switch.
#include "platform/state/loaded_store.h"
#include "features/output_management/models/stage_layout_library.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tivro {

using StageSettingsPtr = std::shared_ptr<const StageDisplaySettings>;

// The library of each root, built once per root object: roots never change, and the editor
// and the stage output read the library on every rebuild. An entry goes with its root.
// UI thread only.
class StageLibraryCache {
 public:
  const StageLayoutLibrary& libraryOf(const StageSettingsPtr& root);

 private:
  struct Entry {
    std::weak_ptr<const StageDisplaySettings> root;
    std::shared_ptr<const StageLayoutLibrary> library;
  };
  std::unordered_map<const StageDisplaySettings*, Entry> entries_;
};

struct StageDisplaySettingsState {
  StageSettingsPtr settings = std::make_shared<const StageDisplaySettings>();  // the saved root
  LoadedStore load{};  // saved only once loaded
  StageSettingsPtr draft{};  // the editor's root; none while the editor is closed
  std::vector<StageSettingsPtr> undoStack{};  // oldest first
  std::vector<StageSettingsPtr> redoStack{};  // most recently undone last
  bool testOnStage = false;
  std::optional<QString> editingLayoutId{};  // none: the assigned layout
  std::shared_ptr<StageLibraryCache> libraries = std::make_shared<StageLibraryCache>();

  // By value; the cache is left out.
  bool operator==(const StageDisplaySettingsState& other) const;

  bool hasChanges() const { return draft && !undoStack.empty(); }
  bool canUndo() const { return !undoStack.empty(); }
  bool canRedo() const { return !redoStack.empty(); }
  const StageLayoutLibrary& libraryOf(const StageSettingsPtr& root) const { return libraries->libraryOf(root); }
  // Of the draft while editing, else of the saved root.
  const StageLayoutLibrary& layouts() const { return libraryOf(draft ? draft : settings); }
  // The layout being edited, else the assigned one.
  const StageDisplaySettings& working() const;
  // What the stage output shows: the layout being tested, else the saved assigned layout.
  const StageDisplaySettings& stageSettings() const;
  // The working layout's text issues first, then those of the other layouts in library order.
  std::vector<StageLayoutIssue> issues() const;
};

}  // namespace tivro
