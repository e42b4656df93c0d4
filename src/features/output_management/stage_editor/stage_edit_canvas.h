#pragma once
// The editing canvas of the stage layout editor: the stage display drawn as it will look, a
// frame over every object the operator can edit (select, drag, resize, delete), the guides,
// and the scrolling area that scales the stage and takes regions dropped from the objects list.
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <map>
#include <optional>

#include "features/output_management/stage_editor/stage_editor_logic.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

// Regions dragged from the objects list carry their name under this type.
inline constexpr char kStageRegionMimeType[] = "application/x-tivro-stage-region";

struct StageEditCanvasActions {
  std::function<void()> selectBackground{};
  std::function<void(StageCanvasRegion)> selectRegion{};
  std::function<void(const QString&)> selectBox{};
  // The object just selected (the one being dragged) takes this geometry.
  std::function<void(const QString& objectId, const StageRegionGeometry&)> setGeometry{};
  std::function<void(StageCanvasRegion)> deleteRegion{};
  std::function<void(const QString&)> deleteBox{};
  std::function<void(const QString& objectId)> snap{};
};

class StageEditCanvas;

class StageResizeHandleView : public QWidget {
  Q_OBJECT
 public:
  StageResizeHandleView(StageResizeHandle handle, QWidget* parent);
  StageResizeHandle handle() const { return handle_; }
  void setAccent(const QColor& accent);
  // The hit area's size: 18 × 18 at corners, 24 × 12 on the top and bottom, 12 × 24 at the sides.
  static QSize hitSize(StageResizeHandle handle);

  std::function<void()> onPress;
  std::function<void(double dx, double dy)> onDrag;
  std::function<void()> onEnd;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  StageResizeHandle handle_;
  QColor accent_;
  std::optional<QPointF> last_;
};

class StageEditableObjectFrame : public QWidget {
  Q_OBJECT
 public:
  StageEditableObjectFrame(StageEditCanvas* canvas, QString objectId);
  const QString& objectId() const { return objectId_; }
  const StageFramedObject& object() const { return object_; }
  bool isSelected() const { return selected_; }
  void setObject(const StageFramedObject& object, bool selected, const QColor& accent, const QSizeF& canvasSize);
  StageResizeHandleView* handleView(StageResizeHandle handle) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void select();
  void openMenu(QPoint globalPos);
  void placeHandles();

  StageEditCanvas* canvas_;
  QString objectId_;
  StageFramedObject object_;
  bool selected_ = false;
  QColor accent_;
  QSizeF canvasSize_;
  std::vector<StageResizeHandleView*> handles_;
  std::optional<QPointF> last_;
  bool dragged_ = false;
};

class StageEditCanvas : public Za4Widget {
  Q_OBJECT
 public:
  explicit StageEditCanvas(QWidget* parent = nullptr);
  void setActions(StageEditCanvasActions actions) { actions_ = std::move(actions); }
  const StageEditCanvasActions& actions() const { return actions_; }
  void setInputs(const ManagedOutputScene& preview, const StageDisplaySettings& settingsWithDefaults,
                 const StageEditorSelection& selection, const QColor& accent);
  // Frames from the back to the front.
  std::vector<StageEditableObjectFrame*> frames() const;
  StageEditableObjectFrame* frame(const QString& objectId) const;
  QWidget* sizeTag() const { return sizeTag_; }
  QString sizeTagText() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void relayout();

  ManagedOutputScene preview_;
  std::vector<StageFramedObject> objects_;
  StageEditorSelection selection_;
  QColor accent_;
  StageEditCanvasActions actions_;
  std::map<QString, QPointer<StageEditableObjectFrame>> frames_;
  QWidget* sizeTag_;
};

// Centre lines and the 64 px safe area, drawn over the canvas; lets the pointer through.
class StageGuidesOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit StageGuidesOverlay(QWidget* parent = nullptr);
  void setColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor color_;
};

// "← →  Nudge 1 px" and the other key hints under the stage.
class Za4StageKeyHints : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4StageKeyHints(QWidget* parent = nullptr);
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;
  QStringList texts() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::vector<QRectF> place(double width) const;
};

class StageFrameView;

// Scales the stage into the space it has (or to the chosen zoom) and scrolls when it is
// larger; the stage, the issue banner and the key hints stand in one column.
class Za4StageCanvasArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit Za4StageCanvasArea(QWidget* parent = nullptr);
  StageEditCanvas* canvas() const { return canvas_; }
  StageGuidesOverlay* guides() const { return guides_; }
  Za4StageKeyHints* keyHints() const { return hints_; }
  QWidget* stageFrame() const;
  // The banner goes under the stage; null removes it.
  void setBanner(QWidget* banner);
  QWidget* banner() const { return banner_; }
  void setZoom(std::optional<double> zoom);
  void setGuidesShown(bool shown);
  double fitScale() const { return fit_; }
  double scale() const { return zoom_.value_or(fit_); }

  std::function<void(double)> onFitScale;
  std::function<void(StageCanvasRegion, QPointF)> onDrop;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void relayout();

  QWidget* column_;
  StageFrameView* frame_;
  StageEditCanvas* canvas_;
  StageGuidesOverlay* guides_;
  Za4StageKeyHints* hints_;
  QPointer<QWidget> banner_;
  std::optional<double> zoom_;
  double fit_ = 0.45;
  double published_ = -1;
};

}  // namespace tivro
