#pragma once
// What the centre shows in the show activity: the show workspace, or, while the slide editor or
// the stage layout editor is open, that editor hosted in the main window (the stage editor wins
// when both are open). Closing an editor comes back to the workspace in its deck view.
#include "features/output_management/state/stage_editor_session.h"
#include "features/output_management/models/stage_editor_window_args.h"
#include "features/slides/state/slides_providers.h"
#include "features/slides/ui/editor/slide_editor_window_args.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace tivro {

struct Slide;
class Za4TransitionControls;

// How a background picture fills its box.
enum class TivroBoxFit { cover, contain, fill };

// The video's fit when the background has a video path that is not blank, else the image's.
TivroBoxFit boxFitForSlideBackground(const Slide& slide);

// Builds an editor's body for its session; `close` ends the session and comes back to the show
// workspace. A host may replace either builder.
using TivroSlideEditorBodyBuilder =
    std::function<QWidget*(ProviderContainer& container, const SlideEditorSession& session, std::function<void()> close)>;
using TivroStageEditorBodyBuilder =
    std::function<QWidget*(ProviderContainer& container, const StageEditorSession& session, std::function<void()> close)>;

QWidget* defaultSlideEditorBody(ProviderContainer& container, const SlideEditorSession& session,
                                std::function<void()> close);
QWidget* defaultStageEditorBody(ProviderContainer& container, const StageEditorSession& session,
                                std::function<void()> close);

extern const Provider<TivroSlideEditorBodyBuilder> tivroSlideEditorWorkspaceBodyBuilderProvider;
extern const Provider<TivroStageEditorBodyBuilder> tivroStageEditorWorkspaceBodyBuilderProvider;

SlideEditorWindowArgs slideEditorWindowArgs(const SlideEditorSession& session);
StageEditorWindowArgs stageEditorWindowArgs(const StageEditorSession& session);

// The slide editor's transition controls: the open presentation's transition while the edited
// deck is its deck, else a line saying where transitions are set.
class EditorTransitionControls : public QWidget {
  Q_OBJECT
 public:
  EditorTransitionControls(ProviderContainer& container, QString deckId, QWidget* parent = nullptr);
  // None while the caption is shown.
  Za4TransitionControls* controls() const { return controls_; }
  QString caption() const { return caption_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();

  ProviderContainer& container_;
  QString deckId_;
  Za4TransitionControls* controls_ = nullptr;
  QString caption_;
  ProviderSubscription watch_;
};

class TivroCenterWorkspaceShell : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { showWorkspace, slideEditor, stageEditor };

  explicit TivroCenterWorkspaceShell(ProviderContainer& container, QWidget* parent = nullptr);
  Shown shown() const { return shown_; }
  QWidget* body() const { return body_; }
  // The show workspace's deck ("grid") or edit view; back to the deck whenever an editor closes.
  bool editMode() const;
  void setEditMode(bool edit);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();

  ProviderContainer& container_;
  Shown shown_ = Shown::showWorkspace;
  std::optional<SlideEditorSession> slideSession_;
  std::optional<StageEditorSession> stageSession_;
  QPointer<QWidget> body_;
  bool built_ = false;
  std::vector<ProviderSubscription> watches_;
};

}  // namespace tivro
