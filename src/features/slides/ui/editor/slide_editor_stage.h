#pragma once
// The editing stage: the slide on a pasteboard with rulers, fitted above the program monitor or
// at the frame's zoom (scrolled by wheel, trackpad, the hand tool or Space held), with the
// selection frame, handles, hover outline, group frame, readout chip, guides, marquee, safe
// area and crosshair drawn over it. Taps and presses select; a drag over empty space draws a
// marquee; a drag on an element, its frame or the group frame moves what it holds, snapped to
// the slide's edges and centre (Alt held: not snapped); a handle resizes the element (Shift on
// a corner keeps its ratio, text that fits its box scales with it); a rotate corner turns it. A
// double click on an unlocked text box opens a field over it in which its text is typed on the
// slide. The stage owns no slide: it reports selections and edits through its callbacks and is
// given the result back.
#include "features/slides/ui/canvas/slide_canvas.h"
#include "features/slides/ui/canvas/slide_canvas_media.h"
#include "features/slides/ui/editor/slide_editor_stage_geometry.h"
#include "ui/za4/za4_widget.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace tivro {

struct Za4Theme;
class SlideInlineShownLayout;

struct SlideEditorStageStyle {
  QColor pasteboardColor, canvasBorderColor, canvasShadowColor;
  QColor rulerColor, rulerBorderColor, rulerTickColor, rulerLabelColor;
  QColor safeAreaColor, guideColor, selectionColor, handleFillColor;
  QColor readoutColor, readoutBorderColor, readoutTextColor;
  double rulerMajorStep = 240;
  double rulerMinorStep = 60;
  std::optional<QColor> rulerHighlightColor{};
  std::optional<QColor> crosshairColor{};
};
// From the theme's palette; the crosshair only when asked for.
std::shared_ptr<const SlideEditorStageStyle> za4SlideEditorStageStyle(const Za4Theme& theme, bool crosshair);

struct SlideEditorStageInputs {
  Slide slide{};
  QStringList selectedIds{};
  std::optional<QString> primaryId{};
  std::shared_ptr<const SlideEditorStageStyle> style{};  // compared by identity
  double bottomReserve = 212;
  std::optional<double> zoom{};  // stage pixels per design unit; none fits
  std::function<void(double)> onScaleChanged{};
  std::optional<QString> cropElementId{};
  bool handTool = false;
  std::function<void(std::optional<QString>, bool additive)> onSelect{};
  std::function<void(QStringList, std::optional<QString>)> onSetSelection{};
  std::function<void(Slide)> onSlideChanged{};
};

// What the stage shows over the slide, for tests: keys, where each lies (widget coordinates,
// the bounds of a turned region) and its cursor.
struct SlideEditorStageOverlay {
  QString key;
  QRectF rect;
  Qt::CursorShape cursor = Qt::ArrowCursor;
};

// The field of inline text editing: a frameless, transparent plain-text editor drawn in the
// text box's own style. Escape and a loss of focus end editing; Control or Meta with Return is
// left to the editor (Done).
class SlideInlineTextField : public QTextEdit {
  Q_OBJECT
 public:
  explicit SlideInlineTextField(QWidget* parent = nullptr);
  std::function<void()> onEscape{};
  std::function<void()> onFocusLost{};

  // Wraps lines anywhere while the text holds a word far longer than any line, else at words;
  // lays out only what shows of a text far longer than the field shows.
  void wrapFor(const QString& text);
  // Starts editing this text, laid out whole again unless it is that long.
  void open(const QString& text);
  // While it holds such a text: the layout of the part it shows, else none.
  SlideInlineShownLayout* shownLayout() const;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  bool moveByShownLine(QKeyEvent* e);
};

class SlideEditorStage : public Za4Widget {
  Q_OBJECT
 public:
  explicit SlideEditorStage(SlideCanvasServices services, QWidget* parent = nullptr);
  ~SlideEditorStage() override;

  void setInputs(SlideEditorStageInputs inputs);
  const SlideEditorStageInputs& inputs() const { return in_; }

  const SlideEditorStageLayout& stageLayout() const { return layout_; }
  QRectF slideBox() const { return layout_.slideBox; }
  QPointF scrollOffset() const { return scroll_; }
  std::optional<QString> hoveredId() const { return hoveredId_; }
  std::optional<double> reportedScale() const { return reportedScale_; }
  bool isFlinging() const { return fling_.isActive(); }
  // Guides shown now; the move and resize drags set them.
  void setActiveGuides(QList<SlideEditorGuide> guides);
  const QList<SlideEditorGuide>& activeGuides() const { return guides_; }
  bool isMoving() const { return moveReference_.has_value(); }
  bool isRotating() const { return rotatePivot_.has_value(); }
  bool isResizing() const { return activeHandle_.has_value(); }

  // Inline text editing: the edited text box (none unless it is an unlocked text box of the
  // slide), its field while shown, and the end of editing.
  std::optional<QString> inlineEditingId() const { return inlineEditingId_; }
  std::optional<TextSlideElement> editingText() const;
  SlideInlineTextField* inlineField() const;
  void stopInline();
  // Every left pointer up on the stage (slide-box coordinates, event time in ms): a second one
  // within 400 ms and 8 px edits the topmost unlocked text box under it.
  void onPointerUp(QPointF boxPoint, qint64 timeMs);

  QList<SlideEditorStageOverlay> overlays() const;
  Qt::CursorShape cursorAt(QPointF widgetPoint) const;

  void scrollZoomedBy(QPointF delta);
  void flingZoomed(QPointF velocity);  // pixels per second

  SlideCanvasMedia& media() { return media_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void relayout();
  QPointF toBox(QPointF widgetPoint) const { return widgetPoint - layout_.slideBox.topLeft(); }
  QSizeF boxSize() const { return layout_.slideBox.size(); }
  std::optional<SlideElement> element(const std::optional<QString>& id) const;
  QList<SlideElement> selectedElements() const;
  bool isZoomed() const { return in_.zoom.has_value(); }

  void handleStageTap(QPointF point, Qt::KeyboardModifiers mods);
  void pressDragStart(QPointF point, Qt::KeyboardModifiers mods);
  void updateMarquee(QPointF point);
  void endMarquee();
  void hoverAt(std::optional<QPointF> point);
  void rehoverAfterScroll();
  void updateCursor(QPointF widgetPoint);
  bool overlayTakesDrag(QPointF point) const;
  void startDragOnOverlay(QPointF point, QPointF globalPoint);
  void endDrag();

  // Moving: every step places the moved elements from where they started, so they never drift
  // from the pointer.
  void startMove(const QList<SlideElement>& elements, QPointF globalPoint, const SlideRect& reference);
  void updateMove(QPointF globalPoint, Qt::KeyboardModifiers mods);
  void endMove();
  // Resizing the primary element from a handle; `delta` in stage pixels in its unrotated frame.
  void startResize(SlideResizeHandle handle);
  void updateResize(QPointF delta, Qt::KeyboardModifiers mods);
  // Rotating the primary element about its centre by the pointer's turn; Shift: 15 degree steps.
  void startRotate(const SlideElement& element, QPointF globalPoint);
  void rotateTo(QPointF globalPoint, Qt::KeyboardModifiers mods);

  void startInline(const TextSlideElement& text);
  void placeInlineField();
  void styleInlineField(const TextSlideElement& text, double scale);
  void hideInlineField();
  void inlineTextChanged();
  bool eventFilter(QObject* watched, QEvent* e) override;

  void paintRulers(QPainter& p) const;
  void paintOverlays(QPainter& p) const;
  void paintReadout(QPainter& p, const SlideElement& primary) const;

  SlideCanvasMedia media_;
  SlideEditorStageInputs in_;
  SlideEditorStageLayout layout_;
  QPointF scroll_;
  std::optional<double> reportedScale_;
  std::optional<QString> hoveredId_;
  std::optional<QPointF> lastHoverGlobal_;
  std::optional<QPointF> overlapTapPosition_;
  QStringList overlapCandidateIds_;
  std::optional<QPointF> marqueeStart_, marqueeEnd_;
  QStringList marqueeBase_;
  QList<SlideEditorGuide> guides_;
  std::optional<SlideRect> moveReference_;
  QList<std::pair<QString, SlideRect>> moveStartRects_;
  QPointF moveStartPointer_;
  std::optional<SlideResizeHandle> activeHandle_;
  std::optional<SlideRect> resizeStepRect_;
  std::optional<SlideElement> resizingElement_;
  std::optional<QPointF> rotatePivot_;  // global
  double rotateStartAngle_ = 0;
  double rotateStartRotation_ = 0;

  std::optional<QString> inlineEditingId_;
  QPointer<SlideInlineTextField> inline_;
  QString inlineText_;      // what the field held at its last change
  QString inlineStyleKey_;  // the style the field was last given
  bool inlineChanging_ = false;
  qint64 lastPointerUpTime_ = 0;
  std::optional<QPointF> lastPointerUpPosition_;
  bool upEndsInline_ = false;  // the press ended editing: its pointer up is not recorded

  // The pointer between press and release.
  std::optional<QPointF> pressAt_;  // widget coordinates
  QPointF pressGlobal_;
  std::optional<QPointF> lastDragAt_;
  bool dragging_ = false;
  bool dragTaken_ = false;  // a frame or handle took it: it waits for the move, resize and rotate drags
  bool panning_ = false;

  // Trackpad: recent pan samples for the release velocity, then a decaying scroll.
  QList<std::pair<qint64, QPointF>> panSamples_;
  QElapsedTimer panClock_;
  QTimer fling_;
  QPointF flingVelocity_;
  QElapsedTimer flingClock_;
};

}  // namespace tivro
