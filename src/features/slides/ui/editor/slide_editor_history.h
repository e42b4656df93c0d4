#pragma once
// The editor's undo history: whole-slide snapshots, changes less than 400 ms apart counted as
// one step, at most 100 steps.
#include "features/slides/models/slide.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace tivro {

struct SlideEditorSelection {
  QStringList selectedIds{};  // in the order they were added
  std::optional<QString> primaryId{};
  bool operator==(const SlideEditorSelection&) const = default;
};

// The selected ids whose element still exists; the primary id stays when kept, else the topmost
// kept element becomes primary.
SlideEditorSelection reconcileSelection(const Slide& slide, const SlideEditorSelection& selection);

class SlideEditorHistory {
 public:
  static constexpr qint64 kCoalesceMs = 400;
  static constexpr int kMaxSteps = 100;

  // Called before `current` is replaced by an edited version at `nowMs`.
  void recordStep(const Slide& current, qint64 nowMs);
  // The slide to show instead of `current`, or none when there is nothing to undo/redo.
  std::optional<Slide> undo(const Slide& current);
  std::optional<Slide> redo(const Slide& current);
  void clear();

  bool canUndo() const { return !undo_.isEmpty(); }
  bool canRedo() const { return !redo_.isEmpty(); }
  int undoCount() const { return static_cast<int>(undo_.size()); }
  int redoCount() const { return static_cast<int>(redo_.size()); }
  qint64 lastStepAt() const { return lastStepAt_; }

 private:
  QList<Slide> undo_;
  QList<Slide> redo_;
  qint64 lastStepAt_ = 0;
};

}  // namespace tivro
