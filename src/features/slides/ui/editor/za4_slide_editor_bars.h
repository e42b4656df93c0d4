#pragma once
// The views around the editing stage: the toolbar, the tool rail, the preview banner, the
// program monitor and the status bar. They keep no state; the frame hands them values and the
// operations to call on every change.
#include "features/slides/models/slide.h"
#include "features/slides/ui/editor/za4_slide_editor_actions.h"
#include "ui/za4/za4_widget.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <optional>

namespace tivro {

class Za4Button;
class Za4CapsuleButton;
class Za4DoneButton;
class Za4IconButton;
class Za4MonitorMessage;
class Za4PictureView;
class Za4PreviewMonitor;
class Za4SegmentedControl;
class Za4TallyChip;
class Za4TextView;
struct Za4Theme;

// Runs a control's asynchronous operation on its own, never throwing into the event loop (the
// operation reports its own failures).
void za4RunDetached(const std::function<QCoro::Task<>()>& op);

// The floating pill the preview banner and the editor's messages sit on.
void za4PaintFloatingPill(QPainter& p, const QRectF& rect, const Za4Theme& t);

struct Za4SlideEditorToolbarInputs {
  QString title{};
  bool navigatorVisible = false;
  std::function<void()> onToggleNavigator{};
  bool showGuides = true;
  std::function<void()> onToggleGuides{};
  bool designerOpen = false;
  bool previewMode = false;
  std::function<void()> onTogglePreview{};
  Za4SlideEditorActions actions{};
  bool wordsMode = false;
  std::function<void(bool)> onWordsModeChanged{};  // none unless the deck is a song
};

class Za4SlideEditorToolbar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SlideEditorToolbar(QWidget* parent = nullptr);
  void setInputs(Za4SlideEditorToolbarInputs inputs);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void relayout();
  Za4SlideEditorToolbarInputs in_;
  Za4IconButton *undo_, *redo_, *navigator_, *guides_;
  Za4SegmentedControl* words_;
  Za4CapsuleButton *designer_, *preview_;
  Za4DoneButton* done_;
};

struct Za4SlideEditorToolRailInputs {
  Za4SlideEditorActions actions{};
  bool cropping = false;
  bool handActive = false;
  std::function<void()> onSelectTool{};
  std::function<void()> onToggleHand{};
  std::function<void()> onToggleCrop{};  // none without a crop target
  bool insertEnabled = true;
};

class Za4SlideEditorToolRail : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SlideEditorToolRail(QWidget* parent = nullptr);
  void setInputs(Za4SlideEditorToolRailInputs inputs);
  QSize sizeHint() const override;
  // The height every tool needs with its usual gaps.
  int fullHeight() const;
  // Whether tools lie past the top or the bottom edge; a fade and a chevron show each cut edge.
  bool cutAtTop() const { return scroll_ > 0; }
  bool cutAtBottom() const { return scroll_ < maxScroll_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Shorter than its tools even with the gaps closed, the column scrolls under the wheel.
  void wheelEvent(QWheelEvent* e) override;

 private:
  void place();
  Za4SlideEditorToolRailInputs in_;
  int scroll_ = 0;
  int maxScroll_ = 0;
  QWidget* cuts_;  // over the tools: the cut edges' fades
  QList<QWidget*> column_;
  Za4IconButton *select_, *text_, *shape_, *image_, *video_, *crop_, *hand_;
  QWidget* divider_;
};

class Za4SlideEditorPreviewBanner : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SlideEditorPreviewBanner(QWidget* parent = nullptr);
  void setInputs(const QString& choiceName, std::function<void()> onRevert, std::function<void()> onApply);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4TextView *title_, *note_;
  Za4Button *revert_, *apply_;
};

class Za4SlideEditorProgram : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SlideEditorProgram(QWidget* parent = nullptr);
  // `picture` is the live slide drawn, null while it is being drawn.
  void setInputs(const std::optional<Slide>& liveSlide, const QImage& picture, bool previewing);
  QString caption() const { return caption_; }
  bool showsStandby() const { return !live_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* stack_;
  Za4PictureView* picture_;
  Za4MonitorMessage* standby_;
  Za4PreviewMonitor* monitor_;
  QString caption_;
  bool live_ = false;
};

struct Za4SlideEditorStatusInputs {
  double zoom = 0.5;
  std::function<void()> onZoomOut{};
  std::function<void()> onZoomIn{};
  Slide slide{};
  int position = 1;
  int count = 1;
  std::optional<int> designerIdeas{};
  bool live = false;
  bool isSaving = false;
  bool isDirty = false;
};

class Za4SlideEditorStatusBar : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4SlideEditorStatusBar(QWidget* parent = nullptr);
  void setInputs(Za4SlideEditorStatusInputs inputs);
  // The texts shown, left to right (tests and screen readers).
  QStringList texts() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Za4SlideEditorStatusInputs in_;
  Za4IconButton *zoomOut_, *zoomIn_;
  Za4TallyChip* liveChip_;
};

}  // namespace tivro
