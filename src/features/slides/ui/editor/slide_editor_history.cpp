/*
 * Keeps undo and redo as two stacks of whole slides, each entry the slide as it stood before a
 * change. Undo and redo push the shown slide on the opposite stack and hand back the last one of
 * their own. A free function trims a selection to the ids that a given slide still has.
 */
#include "features/slides/ui/editor/slide_editor_history.h"

namespace tivro {

SlideEditorSelection reconcileSelection(const Slide& slide, const SlideEditorSelection& selection) {
  auto exists = [&slide](const QString& id) {
    for (const SlideElement& e : slide.elements)
      if (e.id() == id) return true;
    return false;
  };
  SlideEditorSelection out;
  for (const QString& id : selection.selectedIds)
    if (exists(id)) out.selectedIds.push_back(id);
  if (selection.primaryId && out.selectedIds.contains(*selection.primaryId)) {
    out.primaryId = selection.primaryId;
    return out;
  }
  for (auto it = slide.elements.crbegin(); it != slide.elements.crend(); ++it) {
    if (out.selectedIds.contains(it->id())) {
      out.primaryId = it->id();
      break;
    }
  }
  return out;
}

void SlideEditorHistory::recordStep(const Slide& current, qint64 nowMs) {
  // The window slides, as every call renews the time: edits at 1000, 1300 and 1600 ms leave one
  // snapshot, taken before the first.
  const bool coalesce = !undo_.isEmpty() && nowMs - lastStepAt_ < kCoalesceMs;
  lastStepAt_ = nowMs;
  redo_.clear();
  if (coalesce) return;
  undo_.push_back(current);
  while (undo_.size() > kMaxSteps) undo_.pop_front();
}

std::optional<Slide> SlideEditorHistory::undo(const Slide& current) {
  if (undo_.isEmpty()) return std::nullopt;
  redo_.push_back(current);
  // Keeps the next edit from merging into a step that was recorded before this undo.
  lastStepAt_ = 0;
  return undo_.takeLast();
}

std::optional<Slide> SlideEditorHistory::redo(const Slide& current) {
  if (redo_.isEmpty()) return std::nullopt;
  undo_.push_back(current);
  while (undo_.size() > kMaxSteps) undo_.pop_front();
  lastStepAt_ = 0;
  return redo_.takeLast();
}

void SlideEditorHistory::clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace tivro
