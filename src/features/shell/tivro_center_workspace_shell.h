#pragma once
// What the centre shows in the show activity: the show workspace, or, while the slide editor or
// the stage layout editor is open, that editor hosted in the main window (the stage editor wins
// when both are open). Closing an editor comes back to the workspace in its deck view.
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace tivro {

struct Slide;

// How a background picture fills its box.
enum class TivroBoxFit { cover, contain, fill };

// The video's fit when the background has a video path that is not blank, else the image's.
TivroBoxFit boxFitForSlideBackground(const Slide& slide);

// Closing the editors through the shell's actions; each ends its session.
struct ShellEditorActions {
  std::function<QCoro::Task<>()> closeSlideEditor;
  std::function<QCoro::Task<>()> closeStageEditor;
};

inline const auto shellEditorActionsProvider =
    Provider<ShellEditorActions>([](Ref&) { return ShellEditorActions{}; }, {.name = "shellEditorActions"});

class TivroCenterWorkspaceShell : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { showWorkspace, slideEditor, stageEditor };

  explicit TivroCenterWorkspaceShell(ProviderContainer& container, QWidget* parent = nullptr);
  Shown shown() const { return shown_; }
  QWidget* body() const { return body_; }
  // The show workspace's deck ("grid") or edit view; back to the deck whenever an editor closes.
  bool editMode() const { return editMode_; }
  void setEditMode(bool edit) { editMode_ = edit; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();
  void closeEditor(Shown which);

  ProviderContainer& container_;
  Shown shown_ = Shown::showWorkspace;
  QPointer<QWidget> body_;
  bool built_ = false;
  bool editMode_ = false;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
