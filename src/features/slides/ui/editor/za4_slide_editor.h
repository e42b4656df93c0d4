#pragma once
// The slide editor's frame: toolbar, ribbon strip, the editing area (navigator column, tool
// rail, stage with the preview banner and program monitor), the right panel (designer ideas, or
// layers above the inspector) behind a divider, and the status bar. It keeps only view
// state (tool, zoom, crop mode, designer preview, toggles); the host owns the slide.
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "features/slides/ui/editor/slide_editor_pickers.h"
#include "features/slides/ui/editor/za4_designer_ideas.h"
#include "features/slides/ui/editor/za4_slide_editor_actions.h"
#include "ui/za4/za4_widget.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QScrollArea;

namespace tivro {

class SlideEditorStage;
struct SlideEditorStageStyle;
class SlideThumbnailCache;
class Za4SlideDesigner;
class Za4SlideEditorPreviewBanner;
class Za4SlideEditorProgram;
class Za4SlideEditorStatusBar;
class Za4SlideEditorToolbar;
class Za4SlideEditorToolRail;
class Za4SlideInspector;
class Za4SlideLayers;
class Za4SlideNavigator;
class Za4SlideRibbon;

struct Za4SlideEditorInputs {
  Slide slide{};
  QString deckName{};
  QList<Slide> slides{};
  QStringList selectedIds{};
  std::optional<QString> primaryId{};
  bool isSaving = false;
  bool isDirty = false;
  std::optional<Slide> liveSlide{};
  // What the audience shows, from whichever presentation: the Program card.
  std::optional<Slide> programSlide{};
  bool designerOpen = false;
  double inspectorWidth = 300;
  std::function<void(double)> onInspectorWidthChanged{};
  double inspectorHeight = 320;
  std::function<void(double)> onInspectorHeightChanged{};
  Za4SlideEditorActions actions{};
  QPointer<QWidget> transitionControls{};
  std::function<bool(QKeyEvent*)> onHostKey{};
  bool wordsMode = false;
  std::function<void(bool)> onWordsModeChanged{};
  QPointer<QWidget> wordsPanel{};
  bool ignorePointer = false;  // a switch is loading
  bool includeSystemFonts = false;
  // A file for the inspector's "Replace image…" and "Replace video…"; none when not chosen.
  std::function<QCoro::Task<std::optional<QString>>(SlideEditorFileKind)> onPickFile{};
};

struct Za4SlideEditorState {
  bool navigatorVisible = false;
  bool showGuides = true;
  bool previewMode = false;
  std::optional<double> zoom{};
  double fitScale = 0.5;
  bool handTool = false;
  bool spaceHeld = false;
  std::optional<QString> croppingId{};
  std::optional<Za4DesignerChoice> designerPreview{};
  Za4ApplyScope applyScope = Za4ApplyScope::slide;
};

class Za4SlideEditor : public Za4Widget {
  Q_OBJECT
 public:
  Za4SlideEditor(SlideCanvasServices services, std::shared_ptr<SlideThumbnailCache> thumbnails,
                 QWidget* parent = nullptr);
  ~Za4SlideEditor() override;

  void setInputs(Za4SlideEditorInputs inputs);
  const Za4SlideEditorInputs& inputs() const { return in_; }
  const Za4SlideEditorState& state() const { return state_; }

  // Every key that reaches the editor; true when handled here or by the host.
  bool onKey(QKeyEvent* event, bool editorHasFocus);
  void zoomBy(int direction);
  void toggleCrop();
  void setPreview(std::optional<Za4DesignerChoice> choice);
  void applyPreview();
  void setApplyScope(Za4ApplyScope scope);

  double effectiveZoom() const { return state_.zoom.value_or(state_.fitScale); }
  std::optional<QString> cropTarget() const;
  std::optional<QString> cropping() const;
  int position() const;
  QString title() const;
  bool isLive() const;
  QRectF slideBox() const;  // in the stage's coordinates

  Za4SlideEditorToolbar* toolbar() const { return toolbar_; }
  Za4SlideEditorToolRail* toolRail() const { return rail_; }
  Za4SlideEditorStatusBar* statusBar() const { return status_; }
  Za4SlideEditorProgram* program() const { return program_; }
  Za4SlideEditorPreviewBanner* previewBanner() const { return banner_; }
  Za4SlideDesigner* designer() const { return designer_; }
  SlideEditorStage* stage() const { return stage_; }
  Za4SlideInspector* inspector() const { return inspector_; }
  Za4SlideLayers* layers() const { return layers_; }
  Za4SlideNavigator* navigator() const { return navigatorList_; }
  Za4SlideRibbon* ribbon() const { return ribbon_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ambientChanged() override;

 private:
  void rebuild();
  Za4SlideEditorActions doneActions();
  void styleScrollAreas(const Za4Theme& t);
  bool rebuildQueued_ = false;
  void relayout();
  void refreshProgram();
  QRectF mainArea() const;

  SlideCanvasServices services_;
  std::shared_ptr<SlideThumbnailCache> thumbnails_;
  Za4SlideEditorInputs in_;
  Za4SlideEditorState state_;
  Za4SlideEditorToolbar* toolbar_;
  Za4SlideRibbon* ribbon_;
  QWidget* navigator_;
  Za4SlideEditorToolRail* rail_;
  QWidget* stageArea_;
  SlideEditorStage* stage_;
  std::shared_ptr<const SlideEditorStageStyle> stageStyle_;
  const Za4Colors* stageStyleColors_ = nullptr;
  bool stageStyleCrosshair_ = false;
  Za4SlideEditorPreviewBanner* banner_;
  Za4SlideEditorProgram* program_;
  QWidget* divider_;
  QWidget* emptyPanel_;
  QScrollArea* sideScroll_;
  Za4SlideLayers* layers_;
  Za4SlideInspector* inspector_;
  Za4SlideNavigator* navigatorList_;
  Za4SlideDesigner* designer_;
  Za4SlideEditorStatusBar* status_;
  bool row_ = true;
  double panelExtent_ = 300;
  std::optional<QPointF> dragFrom_;
  double dragStartExtent_ = 0;
};

}  // namespace tivro
