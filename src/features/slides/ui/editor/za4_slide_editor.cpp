/*
 * Puts the slide editor together from its toolbar, ribbon, navigator, tool rail, stage, side panel
 * and status bar, and carries data between them and the host. The host's data arrives through
 * setInputs() and is kept in in_; the editor's own view state, such as tools, zoom, crop and the
 * designer preview, lives in state_. A change to either ends in rebuild(), which hands the parts
 * fresh inputs and callbacks and then calls relayout() to place them by hand. Edits leave through
 * the callbacks in in_.actions and show up once the host sends the changed slide back.
 */
#include "features/slides/ui/editor/za4_slide_editor.h"

#include "features/slides/ui/canvas/slide_thumbnail_cache.h"
#include "features/slides/ui/editor/slide_editor_stage.h"
#include "features/slides/ui/editor/za4_slide_designer.h"
#include "features/slides/ui/editor/za4_slide_editor_bars.h"
#include "features/slides/ui/editor/za4_slide_editor_logic.h"
#include "features/slides/ui/editor/za4_slide_layers.h"
#include "features/slides/ui/editor/za4_slide_navigator.h"
#include "features/slides/ui/editor/za4_slide_properties.h"
#include "features/slides/ui/editor/za4_slide_ribbon.h"
#include "ui/za4/za4_preview_monitor.h"
#include "ui/za4/za4_surface.h"
#include "ui/za4/za4_theme.h"
#include "ui/za4/za4_views.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tivro {
namespace {

// Sizes at scale 1. Those used in this file's geometry go through the theme's px() first;
// kBottomReserve is handed to the stage as it is.
constexpr double kRibbonHeight = 80;
constexpr double kNavigatorWidth = 168;
constexpr double kDividerBand = 5;
constexpr double kBottomReserve = 212;  // the program monitor's room below a fitted slide
constexpr double kFloatInset = 12;

// A plain region painted in one theme colour with a hairline on one side.
class PanelRegion : public Za4Widget {
 public:
  PanelRegion(Za4Token color, Qt::Edge hairline, QWidget* parent)
      : Za4Widget(parent), color_(color), hairline_(hairline) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.fillRect(rect(), t.color(color_));
    const QColor sep = t.color(&Za4Colors::sep);
    switch (hairline_) {
      case Qt::TopEdge: p.fillRect(QRectF(0, 0, width(), 1), sep); break;
      case Qt::BottomEdge: p.fillRect(QRectF(0, height() - 1, width(), 1), sep); break;
      case Qt::LeftEdge: p.fillRect(QRectF(0, 0, 1, height()), sep); break;
      case Qt::RightEdge: p.fillRect(QRectF(width() - 1, 0, 1, height()), sep); break;
    }
  }

 private:
  Za4Token color_;
  Qt::Edge hairline_;
};

class DividerBand : public Za4Widget {
 public:
  explicit DividerBand(QWidget* parent) : Za4Widget(parent) { setObjectName(QStringLiteral("za4-slide-editor-divider")); }
  // Kept in step with row_ by relayout(): true when the panel is at the right, false when it is
  // below.
  bool vertical = true;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor sep = theme().color(&Za4Colors::sep);
    if (vertical) {
      p.fillRect(QRectF(width() / 2.0 - 0.5, 0, 1, height()), sep);
    } else {
      p.fillRect(QRectF(0, height() / 2.0 - 0.5, width(), 1), sep);
    }
  }
};

}  // namespace

// Members are initialised in the order the class declares them. stageArea_ has to come before the
// stage, banner and program that it parents, and thumbnails_ before the navigator and designer,
// which take the member because the parameter has been moved from. layers_ and inspector_ wait for
// the body, where their column widget is made.
Za4SlideEditor::Za4SlideEditor(SlideCanvasServices services, std::shared_ptr<SlideThumbnailCache> thumbnails,
                               QWidget* parent)
    : Za4Widget(parent),
      services_(services),
      thumbnails_(std::move(thumbnails)),
      toolbar_(new Za4SlideEditorToolbar(this)),
      ribbon_(new Za4SlideRibbon(this)),
      navigator_(new PanelRegion(&Za4Colors::panel, Qt::RightEdge, this)),
      rail_(new Za4SlideEditorToolRail(this)),
      stageArea_(new PanelRegion(&Za4Colors::sunken, Qt::TopEdge, this)),
      stage_(new SlideEditorStage(services, stageArea_)),
      banner_(new Za4SlideEditorPreviewBanner(stageArea_)),
      program_(new Za4SlideEditorProgram(stageArea_)),
      divider_(new DividerBand(this)),
      emptyPanel_(new PanelRegion(&Za4Colors::panel, Qt::LeftEdge, this)),
      sideScroll_(new QScrollArea(emptyPanel_)),
      layers_(nullptr),
      inspector_(nullptr),
      navigatorList_(new Za4SlideNavigator(thumbnails_, navigator_)),
      designer_(new Za4SlideDesigner(thumbnails_, this)),
      status_(new Za4SlideEditorStatusBar(this)) {
  setObjectName(QStringLiteral("za4-slide-editor"));
  navigator_->setObjectName(QStringLiteral("za4-slide-navigator"));
  stageArea_->setObjectName(QStringLiteral("za4-slide-stage"));
  emptyPanel_->setObjectName(QStringLiteral("za4-slide-editor-panel"));
  // Layers above the inspector, scrolling as one column.
  auto* side = new QWidget(sideScroll_);
  side->setAutoFillBackground(false);
  layers_ = new Za4SlideLayers(side);
  inspector_ = new Za4SlideInspector(side);
  auto* sideColumn = new QVBoxLayout(side);
  sideColumn->setContentsMargins(0, 0, 0, 0);
  sideColumn->setSpacing(0);
  sideColumn->addWidget(layers_);
  sideColumn->addWidget(inspector_);
  sideColumn->addStretch(1);
  sideScroll_->setObjectName(QStringLiteral("za4-slide-editor-side"));
  sideScroll_->setWidgetResizable(true);
  sideScroll_->setWidget(side);
  styleScrollAreas(themeForLayout());
  // eventFilter() turns presses and moves on the divider into panel resizing, and follows size
  // changes of the stage area.
  divider_->installEventFilter(this);
  divider_->setMouseTracking(true);
  stageArea_->installEventFilter(this);
  // A finished picture refreshes only the program monitor; no full rebuild is needed for it.
  connect(thumbnails_.get(), &SlideThumbnailCache::pictureReady, this, [this] { refreshProgram(); });
}

Za4SlideEditor::~Za4SlideEditor() = default;

void Za4SlideEditor::setInputs(Za4SlideEditorInputs inputs) {
  // Both comparisons must come before in_ is overwritten, as the old ids are lost after that.
  const bool slideChanged = inputs.slide.id != in_.slide.id;
  const bool primaryChanged = inputs.primaryId != in_.primaryId;
  in_ = std::move(inputs);
  // View state tied to the old slide is dropped here: a crop ends when the slide or the primary
  // element changes, the scope goes back to this slide, and a preview ends with its slide or when
  // the designer closes.
  if (slideChanged || primaryChanged) state_.croppingId.reset();
  if (slideChanged) state_.applyScope = Za4ApplyScope::slide;
  if (state_.designerPreview && (slideChanged || !in_.designerOpen)) state_.designerPreview.reset();
  // Changing the parent hides a widget in Qt; rebuild() sets its visibility again.
  if (in_.wordsPanel && in_.wordsPanel->parentWidget() != this) in_.wordsPanel->setParent(this);
  rebuild();
}

std::optional<QString> Za4SlideEditor::cropTarget() const {
  return za4CropTarget(in_.slide, in_.selectedIds, in_.primaryId);
}

// The stored id counts only while it is still the crop target. If croppingId is "a" and the
// selection moves so that the target is "b", the result is none. Use this rather than croppingId
// to learn whether a crop is going on.
std::optional<QString> Za4SlideEditor::cropping() const {
  const std::optional<QString> target = cropTarget();
  return target && target == state_.croppingId ? target : std::nullopt;
}

int Za4SlideEditor::position() const { return za4SlidePosition(in_.slide, in_.slides); }
QString Za4SlideEditor::title() const { return za4SlideEditorTitle(in_.deckName, in_.slide, position()); }
bool Za4SlideEditor::isLive() const { return in_.liveSlide && in_.liveSlide->id == in_.slide.id; }

void Za4SlideEditor::zoomBy(int direction) {
  // Steps from the zoom in effect, which is also the figure in the status bar, so a step starts
  // from what the user sees.
  state_.zoom = za4ZoomStep(effectiveZoom(), direction);
  rebuild();
}

void Za4SlideEditor::toggleCrop() {
  if (state_.croppingId) {
    state_.croppingId.reset();
  } else {
    // With nothing to crop this stays empty and the hand tool is left as it was; when a crop does
    // start, the hand is put away.
    state_.croppingId = cropTarget();
    if (state_.croppingId) state_.handTool = false;
  }
  rebuild();
}

void Za4SlideEditor::setPreview(std::optional<Za4DesignerChoice> choice) {
  // An empty choice is stored as no preview, so turning off the last chosen idea also hides the
  // banner and gives the stage its mouse input back.
  if (choice && choice->isEmpty()) choice.reset();
  state_.designerPreview = std::move(choice);
  rebuild();
}

void Za4SlideEditor::setApplyScope(Za4ApplyScope scope) {
  state_.applyScope = scope;
  rebuild();
}

// Sends the previewed choice out as real edits. The open slide goes through onSlideChanged, the
// other targets by id through onApplyToOtherSlides. With slides a, b and c, a open and the scope
// set to the whole presentation, the ids sent are b and c.
void Za4SlideEditor::applyPreview() {
  if (!state_.designerPreview) return;
  const Za4DesignerChoice choice = *state_.designerPreview;
  // The choice is copied first, then the preview is cleared, so the edited slide that the host
  // sends back isn't shown with the ideas applied on top a second time.
  state_.designerPreview.reset();
  rebuild();
  const QList<Slide> list = in_.slides.isEmpty() ? QList<Slide>{in_.slide} : in_.slides;
  const Slide working = in_.slide;
  QStringList others;
  for (const Slide& s : za4DesignerTargets(state_.applyScope, working, list))
    if (s.id != working.id) others << s.id;
  // Copied, like the slide, because onSlideChanged may bring in new inputs and replace in_ while
  // this method is still using it.
  const Za4SlideEditorActions actions = in_.actions;
  if (actions.onSlideChanged) actions.onSlideChanged(choice.apply(working));
  if (!others.isEmpty() && actions.onApplyToOtherSlides) {
    // A coroutine that outlives this call. What it needs comes in as parameters by value, which
    // live in the coroutine's frame; captures would go away with the temporary lambda.
    [](Za4SlideEditorActions a, QStringList ids, Za4DesignerChoice c) -> QCoro::Task<> {
      try {
        QCoro::Task<> writes = a.onApplyToOtherSlides(ids, [c](const Slide& s) { return c.apply(s); });
        co_await std::move(writes);
      } catch (...) {
      }
    }(actions, others, choice);
  }
}

// Returns true when the key is used up here. The order matters: a held Space first, then Escape
// for a preview, the tool letters, the keys that end a crop, and last the host's own handler.
bool Za4SlideEditor::onKey(QKeyEvent* event, bool editorHasFocus) {
  const bool down = event->type() == QEvent::KeyPress;
  const int key = event->key();
  // Runs without asking for focus, so the release is still caught if focus moved while Space was
  // down. Auto-repeat presses and releases are swallowed, and only the real release ends the
  // temporary hand.
  if (key == Qt::Key_Space && state_.spaceHeld) {
    if (!down && !event->isAutoRepeat()) {
      state_.spaceHeld = false;
      rebuild();
    }
    return true;
  }
  if (down && state_.designerPreview && key == Qt::Key_Escape) {
    setPreview(std::nullopt);
    return true;
  }
  // Shift is left out of the mask, so Shift+V works like V. With Control, Alt or Meta held, the
  // letters are skipped and the key goes on to the host.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier);
  // While a preview is up the letters do nothing here, as they would act on a slide other than the
  // one on show.
  if (down && editorHasFocus && !state_.designerPreview && mods == Qt::NoModifier) {
    const Za4SlideEditorActions& a = in_.actions;
    switch (key) {
      case Qt::Key_Space:
        state_.spaceHeld = true;
        rebuild();
        return true;
      case Qt::Key_V:
        state_.handTool = false;
        state_.croppingId.reset();
        rebuild();
        return true;
      case Qt::Key_H:
        state_.handTool = !state_.handTool;
        state_.croppingId.reset();
        rebuild();
        return true;
      case Qt::Key_C:
        if (cropTarget()) {
          toggleCrop();
          return true;
        }
        // With nothing to crop, C isn't used up and can still reach the host.
        break;
      case Qt::Key_T:
        // The key counts as used even without a handler, so the host doesn't see it.
        if (a.onAddText) a.onAddText();
        return true;
      case Qt::Key_R:
        if (a.onAddShape) a.onAddShape();
        return true;
      case Qt::Key_I:
        if (a.onAddImage) a.onAddImage();
        return true;
      case Qt::Key_M:
        if (a.onAddVideo) a.onAddVideo();
        return true;
      default: break;
    }
  }
  // Needs no focus, unlike the letters. Escape and Enter both just leave the crop; neither undoes
  // anything here.
  if (down && cropping() && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    state_.croppingId.reset();
    rebuild();
    return true;
  }
  return in_.onHostKey ? in_.onHostKey(event) : false;
}

// Brings every part in line with in_ and state_. It may run often and in any state, so what a part
// shows must come from those two. The callbacks given out change state_ and call this again.
void Za4SlideEditor::rebuild() {
  // Words mode takes effect only when there is a panel to show; without one the normal editor
  // stays.
  const bool words = in_.wordsMode && in_.wordsPanel;
  // The hand is on when it is switched on or for as long as Space is held, so letting go of Space
  // brings back the earlier tool.
  const bool hand = state_.handTool || state_.spaceHeld;
  const std::optional<QString> crop = cropping();
  const std::optional<QString> target = cropTarget();

  toolbar_->setInputs({.title = title(),
                       .navigatorVisible = state_.navigatorVisible,
                       .onToggleNavigator = [this] { state_.navigatorVisible = !state_.navigatorVisible; rebuild(); },
                       .showGuides = state_.showGuides,
                       .onToggleGuides = [this] { state_.showGuides = !state_.showGuides; rebuild(); },
                       .designerOpen = in_.designerOpen,
                       .previewMode = state_.previewMode,
                       .onTogglePreview = [this] { state_.previewMode = !state_.previewMode; rebuild(); },
                       .actions = doneActions(),
                       .wordsMode = in_.wordsMode,
                       .onWordsModeChanged = in_.onWordsModeChanged});
  {
    // The ribbon's text box: the primary selected element, when it is one.
    std::optional<TextSlideElement> selectedText;
    bool hasSelection = false;
    for (const SlideElement& e : in_.slide.elements) {
      // Looks for selected ids among the slide's elements, so an id left over from a deleted
      // element doesn't count as a selection.
      hasSelection = hasSelection || in_.selectedIds.contains(e.id());
      if (in_.primaryId && e.id() == *in_.primaryId && e.as<TextSlideElement>()) selectedText = *e.as<TextSlideElement>();
    }
    ribbon_->setInputs({.slide = in_.slide,
                        .selectedText = std::move(selectedText),
                        .hasSelection = hasSelection,
                        .designerOpen = in_.designerOpen,
                        .actions = in_.actions,
                        .transitionControls = in_.transitionControls,
                        .includeSystemFonts = in_.includeSystemFonts});
  }
  // Picking the select tool or the hand ends a crop. onToggleCrop is an empty function when there
  // is no crop target.
  rail_->setInputs({.actions = in_.actions,
                    .cropping = crop.has_value(),
                    .handActive = hand,
                    .onSelectTool = [this] { state_.handTool = false; state_.croppingId.reset(); rebuild(); },
                    .onToggleHand = [this] { state_.handTool = !state_.handTool; state_.croppingId.reset(); rebuild(); },
                    .onToggleCrop = target ? std::function<void()>([this] { toggleCrop(); }) : std::function<void()>(),
                    .insertEnabled = true});

  // The stage: the working slide, or the previewed choice applied to it.
  const bool previewing = state_.designerPreview.has_value();
  const Za4Theme t = theme();
  const bool crosshair = state_.showGuides && !state_.previewMode;
  // The stage style is built again only when the theme colours or the crosshair differ from those
  // it was made with.
  if (!stageStyle_ || stageStyleColors_ != t.colors || stageStyleCrosshair_ != crosshair) {
    stageStyle_ = za4SlideEditorStageStyle(t, crosshair);
    stageStyleColors_ = t.colors;
    stageStyleCrosshair_ = crosshair;
  }
  SlideEditorStageInputs stage;
  // The preview is applied to a copy; in_.slide keeps its old look until applyPreview().
  stage.slide = previewing ? state_.designerPreview->apply(in_.slide) : in_.slide;
  // Preview mode leaves the selection out of the stage's inputs but keeps it in in_, so it is back
  // when the mode ends.
  if (!state_.previewMode) {
    stage.selectedIds = in_.selectedIds;
    stage.primaryId = in_.primaryId;
  }
  stage.style = stageStyle_;
  stage.bottomReserve = kBottomReserve;
  stage.zoom = state_.zoom;
  stage.onScaleChanged = [this](double scale) {
    // Stops a loop: rebuild() gives the stage new inputs, and a stage that then reports the same
    // scale would start another rebuild.
    if (scale == state_.fitScale) return;
    state_.fitScale = scale;
    rebuild();
  };
  // The checked value from cropping(), not the stored id, so the stage isn't told to crop
  // something that is no longer the target.
  stage.cropElementId = crop;
  stage.handTool = hand;
  stage.onSelect = in_.actions.onSelect;
  stage.onSetSelection = in_.actions.onSetSelection;
  stage.onSlideChanged = in_.actions.onSlideChanged;
  stage_->setInputs(std::move(stage));
  // During a designer preview the stage holds the changed copy; an edit made there could send the
  // idea out along with it before the user applies it.
  stage_->setAttribute(Qt::WA_TransparentForMouseEvents, state_.previewMode || previewing || in_.ignorePointer);

  banner_->setVisible(previewing);
  if (previewing)
    banner_->setInputs(state_.designerPreview->name(), [this] { setPreview(std::nullopt); }, [this] { applyPreview(); });
  refreshProgram();

  const std::optional<QString> liveId = in_.liveSlide ? std::optional<QString>(in_.liveSlide->id) : std::nullopt;
  // The designer and the panel with layers and inspector share one place, so at most one of them
  // is visible, and neither in words mode.
  designer_->setVisible(in_.designerOpen && !words);
  emptyPanel_->setVisible(!in_.designerOpen && !words);
  if (in_.designerOpen) {
    designer_->setInputs({.slide = in_.slide,
                          .slideNumber = position(),
                          .slides = in_.slides,
                          .liveSlideId = liveId,
                          .choice = state_.designerPreview.value_or(Za4DesignerChoice{}),
                          .scope = state_.applyScope,
                          .onPreview = [this](Za4DesignerChoice c) { setPreview(std::move(c)); },
                          .onScope = [this](Za4ApplyScope s) { setApplyScope(s); },
                          .onApply = [this] { applyPreview(); },
                          .onClose = in_.actions.onToggleDesigner});
  }
  // The layers and inspector get new inputs only while shown. Whatever makes them visible again
  // must go through rebuild(), or they would show an old slide.
  if (!in_.designerOpen && !words) {
    const Za4SlideEditorActions& a = in_.actions;
    layers_->setInputs({.slide = in_.slide,
                        .selectedIds = in_.selectedIds,
                        .onSelect = a.onSelect,
                        .onSlideChanged = a.onSlideChanged,
                        .onAddText = a.onAddText});
    inspector_->setInputs({.slide = in_.slide,
                           .selectedIds = in_.selectedIds,
                           .primaryId = in_.primaryId,
                           .includeSystemFonts = in_.includeSystemFonts,
                           .onSlideChanged = a.onSlideChanged,
                           .onSetBackgroundImage = a.onSetBackgroundImage,
                           .onSetBackgroundVideo = a.onSetBackgroundVideo,
                           .onClearBackgroundMedia = a.onClearBackgroundMedia,
                           .onDuplicateElement = a.onDuplicateElement,
                           .onDeleteElement = a.onDeleteElement,
                           .onMoveOrder = a.onMoveOrder,
                           .onPickTextFill = a.onPickTextFill,
                           .onPickFile = in_.onPickFile});
  }
  if (state_.navigatorVisible && !words) {
    std::function<void(QString)> switchTo;
    if (in_.actions.onSwitchSlide) {
      // A name or notes text still being typed belongs to the slide it was typed for.
      switchTo = [this](QString id) {
        inspector_->commitPending();
        // Looked up again rather than captured, since the edit sent out by commitPending() may
        // have brought in new inputs.
        if (in_.actions.onSwitchSlide) in_.actions.onSwitchSlide(id);
      };
    }
    navigatorList_->setInputs({.slides = in_.slides.isEmpty() ? QList<Slide>{in_.slide} : in_.slides,
                               .currentSlideId = in_.slide.id,
                               .liveSlideId = liveId,
                               .onSwitchSlide = std::move(switchTo)});
  }
  // A slide without a deck counts as 1 of 1. The number of ideas is given only while the designer
  // is open.
  status_->setInputs({.zoom = effectiveZoom(),
                      .onZoomOut = [this] { zoomBy(-1); },
                      .onZoomIn = [this] { zoomBy(+1); },
                      .slide = in_.slide,
                      .position = position(),
                      .count = in_.slides.isEmpty() ? 1 : static_cast<int>(in_.slides.size()),
                      .designerIdeas = in_.designerOpen ? std::optional<int>(za4DesignerIdeaCount(in_.slide))
                                                        : std::nullopt,
                      .live = isLive(),
                      .isSaving = in_.isSaving,
                      .isDirty = in_.isDirty});
  for (QWidget* w : {static_cast<QWidget*>(ribbon_), stageArea_, static_cast<QWidget*>(rail_), static_cast<QWidget*>(status_), divider_})
    w->setVisible(!words);
  navigator_->setVisible(!words && state_.navigatorVisible);
  if (in_.wordsPanel) in_.wordsPanel->setVisible(words);
  // Comes last because it depends on which parts are visible and on size hints that the new inputs
  // may have changed.
  relayout();
}

// Also runs on its own when a picture is ready. The size is 400 by 225 in device pixels, so a
// ratio of 2 asks for 800 by 450. Without a program slide the picture stays null.
void Za4SlideEditor::refreshProgram() {
  const bool previewing = state_.designerPreview.has_value();
  QImage picture;
  if (in_.programSlide) {
    const QSize size = QSize(400, 225) * devicePixelRatioF();
    picture = thumbnails_->picture(*in_.programSlide, size);
  }
  program_->setInputs(in_.programSlide, picture, previewing);
}

// What is left between the toolbar and ribbon above and the status bar below. At scale 1 the top
// is 52 + 80 = 132, so a height of 800 leaves 800 - 132 - 28 = 640. A window too short for the
// bars gives 0, not a negative height.
QRectF Za4SlideEditor::mainArea() const {
  const Za4Theme t = themeForLayout();
  const double top = t.px(52) + t.px(kRibbonHeight);
  return QRectF(0, top, width(), std::max(0.0, height() - top - t.px(28)));
}

void Za4SlideEditor::relayout() {
  const Za4Theme t = themeForLayout();
  const int w = width();
  const int toolbarH = qRound(t.px(52));
  toolbar_->setGeometry(0, 0, w, toolbarH);
  // The words panel takes everything below the toolbar. The other parts are hidden then, so their
  // old geometry can stay.
  if (in_.wordsMode && in_.wordsPanel) {
    in_.wordsPanel->setGeometry(0, toolbarH, w, std::max(0, height() - toolbarH));
    in_.wordsPanel->raise();
    return;
  }
  ribbon_->setGeometry(0, toolbarH, w, qRound(t.px(kRibbonHeight)));
  const int statusH = qRound(t.px(28));
  status_->setGeometry(0, height() - statusH, w, statusH);
  const QRectF main = mainArea();
  const Za4EditorRegions regions = za4EditorRegions(main.size(), in_.inspectorWidth, in_.inspectorHeight);
  row_ = regions.row;
  panelExtent_ = regions.panelExtent;
  const int band = qRound(t.px(kDividerBand));
  QRect editing;
  QRect panel;
  const QRect m = main.toRect();
  // Works inwards from the right or bottom edge. QRect's right() is the last pixel inside, hence
  // the + 1. In an area 1000 wide with a panel of 300 and a band of 5, the panel starts at 700,
  // the divider at 695, and 695 remains for editing.
  if (row_) {
    const int pw = qRound(panelExtent_);
    panel = QRect(m.right() + 1 - pw, m.top(), pw, m.height());
    divider_->setGeometry(panel.left() - band, m.top(), band, m.height());
    editing = QRect(m.left(), m.top(), std::max(0, divider_->x() - m.left()), m.height());
    divider_->setCursor(Qt::SplitHCursor);
  } else {
    const int ph = qRound(panelExtent_);
    panel = QRect(m.left(), m.bottom() + 1 - ph, m.width(), ph);
    divider_->setGeometry(m.left(), panel.top() - band, m.width(), band);
    editing = QRect(m.left(), m.top(), m.width(), std::max(0, divider_->y() - m.top()));
    divider_->setCursor(Qt::SplitVCursor);
  }
  // The cast holds because the constructor makes divider_ a DividerBand.
  static_cast<DividerBand*>(divider_)->vertical = row_;
  designer_->setGeometry(panel);
  emptyPanel_->setGeometry(panel);
  sideScroll_->setGeometry(row_ ? QRect(1, 0, panel.width() - 1, panel.height())
                                : QRect(0, 1, panel.width(), panel.height() - 1));
  // x moves along as each column is placed. At scale 1, in an editing area 695 wide, the navigator
  // takes 168 and the rail 44, so the stage area starts at 212 and is 483 wide.
  int x = editing.left();
  if (state_.navigatorVisible) {
    const int nw = qRound(t.px(kNavigatorWidth));
    navigator_->setGeometry(x, editing.top(), nw, editing.height());
    // One pixel narrower than its parent, so the hairline on the navigator's right edge stays in
    // sight.
    navigatorList_->setGeometry(0, 0, nw - 1, editing.height());
    x += nw;
  }
  const int rw = qRound(t.px(44));
  rail_->setGeometry(x, editing.top(), rw, editing.height());
  x += rw;
  stageArea_->setGeometry(x, editing.top(), std::max(0, editing.right() + 1 - x), editing.height());

  // The stage fills its area, and the banner and program monitor float over it, so both are raised
  // after being placed.
  stage_->setGeometry(stageArea_->rect());
  const int inset = qRound(t.px(kFloatInset));
  if (banner_->isVisible()) {
    const QSize b = banner_->sizeHint();
    // Never wider than the area less both insets: at 483 wide with insets of 12, a banner that
    // wants 520 gets 459 and starts at x = 12.
    const int bw = std::min(b.width(), stageArea_->width() - 2 * inset);
    banner_->setGeometry((stageArea_->width() - bw) / 2, inset, bw, b.height());
    banner_->raise();
  }
  const QSize p = program_->sizeHint();
  program_->setGeometry(stageArea_->width() - inset - p.width(), stageArea_->height() - inset - p.height(), p.width(),
                        p.height());
  program_->raise();
}

QRectF Za4SlideEditor::slideBox() const { return stage_->slideBox(); }

// Done ends inline editing first, so the field's last keystroke is in the slide it closes.
Za4SlideEditorActions Za4SlideEditor::doneActions() {
  Za4SlideEditorActions a = in_.actions;
  if (a.onClose) {
    // The original callback is captured by value, so it stays usable even if stopInline() sends an
    // edit that brings in new inputs. Without an onClose, none is added.
    a.onClose = [this, close = a.onClose] {
      stage_->stopInline();
      close();
    };
  }
  return a;
}

void Za4SlideEditor::styleScrollAreas(const Za4Theme& t) {
  za4StyleScrollArea(sideScroll_, t);
  za4StyleScrollArea(navigatorList_, t);
}

void Za4SlideEditor::ambientChanged() {
  Za4Widget::ambientChanged();
  // The theme also arrives while Qt polishes the window's children before first showing it; the
  // kit's focus rings are children of that window, so building rows then would add to the list Qt
  // is walking. The rebuild waits for the next turn of the event loop, once per burst of changes.
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  // With this as the context object, Qt drops the queued call if the editor is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the work, so a theme change that arrives during the rebuild queues
        // another one instead of being lost.
        rebuildQueued_ = false;
        styleScrollAreas(theme());
        rebuild();
      },
      Qt::QueuedConnection);
}

void Za4SlideEditor::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  // A new size moves the parts but changes none of their inputs, so no rebuild is needed.
  relayout();
}

void Za4SlideEditor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), theme().color(&Za4Colors::canvas));
}

bool Za4SlideEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == divider_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        dragFrom_ = me->globalPosition();
        // The drag is measured from the press, not from the last move, so limits or rounding
        // applied along the way don't add up. Global positions are used because the divider itself
        // moves under the pointer.
        dragStartExtent_ = panelExtent_;
        return true;
      }
      case QEvent::MouseMove: {
        // Mouse tracking also delivers moves with no button down; those have no start point and
        // pass through.
        if (!dragFrom_) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF d = me->globalPosition() - *dragFrom_;
        if (row_) {
          // The panel is on the far side of the divider, so moving left widens it: from 300, a
          // move of -40 gives 340. The width is only reported; the divider moves once the host
          // sends the new value back through setInputs().
          if (in_.onInspectorWidthChanged) in_.onInspectorWidthChanged(dragStartExtent_ - d.x());
        } else if (in_.onInspectorHeightChanged) {
          in_.onInspectorHeightChanged(dragStartExtent_ - d.y());
        }
        return true;
      }
      case QEvent::MouseButtonRelease:
      // Losing the mouse grab ends the drag as well, since no release may follow. That event is
      // passed on, while a release is used up here.
      case QEvent::UngrabMouse: dragFrom_.reset(); return event->type() == QEvent::MouseButtonRelease;
      default: break;
    }
  }
  // relayout() resizes the stage area itself and so can land here while still running. The nested
  // pass works out the same size, which sends no further resize, so it stops there.
  if (watched == stageArea_ && event->type() == QEvent::Resize) relayout();
  return Za4Widget::eventFilter(watched, event);
}

}  // namespace tivro

#include "moc_za4_slide_editor.cpp"
