/*
 * Turns mouse, wheel and text input over the slide into new slides and selections, which go out
 * through the callbacks in the inputs; a change is taken up when setInputs brings the new slide
 * in. A press only records where it began and whether the selection overlay takes it. Passing the
 * drag distance then starts a marquee, move, resize or rotation, while a release before that
 * counts as a tap. Text is edited in a real text field laid over its box, and each change of it
 * takes the same way out. Panning, wheel and fling share one clamped scroll offset.
 */
#include "features/slides/ui/editor/slide_editor_stage.h"

#include "features/slides/text/slide_text_layout.h"
#include "features/slides/ui/editor/slide_inline_shown_layout.h"
#include "features/slides/ui/editor/za4_slide_side_panel_logic.h"
#include "platform/async/deferred.h"
#include "ui/za4/za4_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QMimeData>
#include <QTextDocument>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

namespace tivro {
namespace {

// Pixels within which a further tap counts as the same spot and steps through overlapping
// elements.
constexpr double kSameTap = 18;
constexpr double kWheelStep = 48;  // pixels per wheel notch
constexpr int kFlingTickMs = 16;
// A fling of 1000 pixels per second falls to the stop speed in about one second and covers roughly
// 250 pixels.
constexpr double kFlingFriction = 4;  // per second, exponential
constexpr double kFlingStop = 20;     // pixels per second
constexpr qint64 kInlineDoubleClickMs = 400;
constexpr double kInlineDoubleClickSlop = 8;

Qt::Alignment inlineAlignment(SlideTextAlign align) {
  switch (align) {
    case SlideTextAlign::right: return Qt::AlignRight;
    case SlideTextAlign::center: return Qt::AlignHCenter;
    case SlideTextAlign::justify: return Qt::AlignJustify;
    case SlideTextAlign::left: break;
  }
  return Qt::AlignLeft;
}

}  // namespace

SlideEditorStage::SlideEditorStage(SlideCanvasServices services, QWidget* parent)
    : Za4Widget(parent), media_(std::move(services)) {
  setObjectName(QStringLiteral("slide-editor-stage"));
  // Hover and cursor shape need move events while no button is held.
  setMouseTracking(true);
  connect(&media_, &SlideCanvasMedia::changed, this, qOverload<>(&QWidget::update));
  fling_.setInterval(kFlingTickMs);
  connect(&fling_, &QTimer::timeout, this, [this] {
    // Uses the time that really passed, so a late tick scrolls further instead of slowing the
    // fling; the floor of 1 ms keeps the step above zero.
    const double dt = std::max<qint64>(flingClock_.restart(), 1) / 1000.0;
    const QPointF before = scroll_;
    scrollZoomedBy(flingVelocity_ * dt);
    flingVelocity_ *= std::exp(-kFlingFriction * dt);
    // An unchanged offset means the edge is reached or the stage is no longer zoomed, so there is
    // nothing left to run for.
    const bool stuck = scroll_ == before;
    if (stuck || std::hypot(flingVelocity_.x(), flingVelocity_.y()) < kFlingStop) fling_.stop();
  });
  // styleInlineField dereferences the style, so one is set before the first setInputs.
  in_.style = za4SlideEditorStageStyle(Za4Theme{}, false);
}

SlideEditorStage::~SlideEditorStage() { qApp->removeEventFilter(this); }

void SlideEditorStage::setInputs(SlideEditorStageInputs inputs) {
  // Inputs without a style keep the one in use.
  if (!inputs.style) inputs.style = in_.style;
  in_ = std::move(inputs);
  if (in_.handTool) hoveredId_.reset();
  // Must come before the field is placed below, which reads the slide box from layout_.
  relayout();
  // A text box that is deleted, locked or turned into another kind ends its editing.
  if (inlineEditingId_ && !editingText()) {
    inlineEditingId_.reset();
    hideInlineField();
  }
  placeInlineField();
  update();
}

void SlideEditorStage::setActiveGuides(QList<SlideEditorGuide> guides) {
  if (guides == guides_) return;
  guides_ = std::move(guides);
  update();
}

void SlideEditorStage::relayout() {
  // The scroll limit comes out of the layout and the layout depends on the scroll, hence up to two
  // passes. If zooming out cuts maxScroll from 400 to 100 while scroll_ is 300, the first pass
  // yields the limit, scroll_ becomes 100 and the second pass places the slide there.
  layout_ = slideEditorStageLayout(size(), in_.slide.aspectRatio, in_.zoom, in_.bottomReserve, scroll_);
  const QPointF clamped(std::clamp(scroll_.x(), 0.0, layout_.maxScroll.x()),
                        std::clamp(scroll_.y(), 0.0, layout_.maxScroll.y()));
  if (clamped != scroll_) {
    scroll_ = clamped;
    layout_ = slideEditorStageLayout(size(), in_.slide.aspectRatio, in_.zoom, in_.bottomReserve, scroll_);
  }
  if (inlineEditingId_) placeInlineField();
  if (layout_.scale != reportedScale_) {
    // Stored before the report goes out, so further layouts at the same scale schedule no second
    // one.
    reportedScale_ = layout_.scale;
    QPointer<SlideEditorStage> self = this;
    // Reported from the event loop, because the callback may answer with setInputs and would
    // otherwise enter it again while setInputs or a resize is still running.
    QTimer::singleShot(0, this, [self, scale = layout_.scale] {
      if (self && self->isVisible() && self->in_.onScaleChanged) self->in_.onScaleChanged(scale);
    });
  }
}

void SlideEditorStage::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

std::optional<SlideElement> SlideEditorStage::element(const std::optional<QString>& id) const {
  if (!id) return std::nullopt;
  for (const SlideElement& e : in_.slide.elements)
    if (e.id() == *id) return e;
  return std::nullopt;
}

// The result follows the slide's element order, not the order in which the ids were selected.
QList<SlideElement> SlideEditorStage::selectedElements() const {
  QList<SlideElement> out;
  for (const SlideElement& e : in_.slide.elements)
    if (in_.selectedIds.contains(e.id())) out << e;
  return out;
}

// Interaction -----------------------------------------------------------------------------

void SlideEditorStage::handleStageTap(QPointF point, Qt::KeyboardModifiers mods) {
  // A tap on the handles of the primary element leaves the selection alone, where it would
  // otherwise pick what lies underneath or clear the selection.
  if (const std::optional<SlideElement> primary = element(in_.primaryId);
      primary && onSelectionHandles(*primary, point, boxSize()))
    return;
  const bool additive = mods & (Qt::MetaModifier | Qt::ControlModifier | Qt::ShiftModifier);
  const QList<SlideElement> candidates = selectionCandidatesAt(in_.slide, point, boxSize());
  // A tap on nothing asks for an empty selection even with a modifier held.
  if (candidates.isEmpty()) {
    overlapTapPosition_.reset();
    overlapCandidateIds_.clear();
    if (in_.onSelect) in_.onSelect(std::nullopt, false);
    return;
  }
  QStringList ids;
  for (const SlideElement& e : candidates) ids << e.id();
  qsizetype target = 0;
  const bool sameSpot = overlapTapPosition_ && QLineF(*overlapTapPosition_, point).length() <= kSameTap;
  // Repeated taps on one spot step through the stack: with candidates A, B, C and B primary the
  // next tap takes C, and the one after it A. The list of ids must be the same as at the last tap,
  // because a changed stack starts again at its first element. Additive taps take the first one as
  // well.
  if (!additive && ids.size() >= 2 && sameSpot && ids == overlapCandidateIds_ && in_.primaryId) {
    const qsizetype i = ids.indexOf(*in_.primaryId);
    if (i >= 0) target = (i + 1) % ids.size();
  }
  overlapTapPosition_ = point;
  overlapCandidateIds_ = ids;
  if (in_.onSelect) in_.onSelect(ids[target], additive);
}

void SlideEditorStage::pressDragStart(QPointF point, Qt::KeyboardModifiers mods) {
  const bool additive = mods & (Qt::MetaModifier | Qt::ControlModifier | Qt::ShiftModifier);
  const QList<SlideElement> candidates = selectionCandidatesAt(in_.slide, point, boxSize());
  // A drag breaks the run of taps, so the next tap starts at the first candidate again.
  overlapTapPosition_.reset();
  overlapCandidateIds_.clear();
  if (candidates.isEmpty()) {
    marqueeStart_ = marqueeEnd_ = point;
    // With a modifier the marquee adds to the selection held at this moment; without one it starts
    // from nothing.
    marqueeBase_ = additive ? in_.selectedIds : QStringList{};
    hoverAt(std::nullopt);
    update();
    return;
  }
  const SlideElement hit = candidates.first();
  if (additive && !in_.selectedIds.contains(hit.id())) {
    // The selection as it stood before this press, plus the pressed element, moves together.
    const QStringList before = in_.selectedIds;
    // onSelect may lead straight to setInputs and replace in_, so the elements to move are picked
    // from copies taken before the call.
    const Slide slide = in_.slide;
    if (in_.onSelect) in_.onSelect(hit.id(), true);
    QList<SlideElement> moving;
    for (const SlideElement& e : slide.elements)
      if ((e.id() == hit.id() || before.contains(e.id())) && e.base().visible && !e.base().locked) moving << e;
    if (!moving.isEmpty()) startMove(moving, pressGlobal_, selectionBoundsForElements(moving, boxSize()));
    return;
  }
  // Reached without a modifier, or with one when the element is already selected. Either way it
  // becomes the whole selection and moves alone; a locked one is selected but stays put.
  if (in_.onSelect) in_.onSelect(hit.id(), false);
  if (!hit.base().locked) startMove({hit}, pressGlobal_, visualRectForElement(hit, boxSize()));
}

// A drag taken by the selection frame's body or by the group frame moves the selection; the
// handles and rotate corners are left to their own drags.
void SlideEditorStage::startDragOnOverlay(QPointF p, QPointF globalPoint) {
  const std::optional<SlideElement> primary = element(in_.primaryId);
  QList<SlideElement> visible;
  QList<SlideElement> unlocked;
  for (const SlideElement& e : selectedElements()) {
    if (e.base().visible) visible << e;
    if (!e.base().locked) unlocked << e;
  }
  if (primary && primary->base().visible) {
    const SlideSelectionFrame frame = slideSelectionFrame(*primary, boxSize(), in_.selectedIds.size() < 2);
    // Zones overlap and the last one containing the point wins. overlayTakesDrag and cursorAt
    // search in the same order; if one of them differed, the cursor would announce another drag
    // than the one that starts.
    for (auto it = frame.zones.crbegin(); it != frame.zones.crend(); ++it) {
      if (!rotatedRectContains(it->rect, p, frame.centre, frame.rotation)) continue;
      if (it->kind == SlideSelectionZone::Kind::rotate) startRotate(*primary, globalPoint);
      if (it->kind == SlideSelectionZone::Kind::resize && it->handle) startResize(*it->handle);
      // Also the way out for rotate and resize, which have started their drag above.
      if (it->kind != SlideSelectionZone::Kind::body || primary->base().locked) return;
      if (in_.selectedIds.size() < 2) {
        startMove({*primary}, globalPoint, visualRectForElement(*primary, boxSize()));
      } else {
        // Hidden elements travel along, but only visible ones shape the box that is snapped.
        // Locked ones stay behind although they count in that box.
        startMove(unlocked, globalPoint,
                  visible.size() >= 2 ? selectionBoundsForElements(visible, boxSize())
                                      : visualRectForElement(*primary, boxSize()));
      }
      return;
    }
  }
  // The group frame: hidden members move with it.
  if (visible.size() >= 2) startMove(unlocked, globalPoint, selectionBoundsForElements(visible, boxSize()));
}

// Records the state a move is measured from. A set moveReference_ marks the move as running, so an
// empty list, for instance when all elements are locked, starts none. The reference is the box
// that gets snapped and kept reachable on behalf of all the elements.
void SlideEditorStage::startMove(const QList<SlideElement>& elements, QPointF globalPoint, const SlideRect& reference) {
  if (elements.isEmpty()) return;
  moveReference_ = reference;
  moveStartRects_.clear();
  for (const SlideElement& e : elements) moveStartRects_.push_back({e.id(), e.rect()});
  moveStartPointer_ = globalPoint;
  setActiveGuides({});
}

void SlideEditorStage::updateMove(QPointF globalPoint, Qt::KeyboardModifiers mods) {
  if (!moveReference_) return;
  const QSizeF box = boxSize();
  if (box.width() <= 0 || box.height() <= 0) return;
  // The whole travel since the press, applied to the starting box, so snapping does not add up
  // from event to event. On a slide 800 pixels wide, 80 pixels to the right add 0.1 to x.
  const QPointF d = globalPoint - moveStartPointer_;
  SlideRect candidate = *moveReference_;
  candidate.x += d.x() / box.width();
  candidate.y += d.y() / box.height();
  candidate = keepRectReachable(candidate, box);
  if (mods & Qt::AltModifier) {
    setActiveGuides({});
  } else {
    const SlideEditorSnapResult snapped = snapMovedRectToCanvas(candidate, box);
    // Snapping shifts the box, so the reach limit is applied to the result again.
    candidate = keepRectReachable(snapped.rect, box);
    setActiveGuides(snapped.guides);
  }
  // One offset, taken after snapping and limits, serves every moved element, which keeps the
  // distances inside a group unchanged.
  const double dx = candidate.x - moveReference_->x;
  const double dy = candidate.y - moveReference_->y;
  QList<SlideElement> elements;
  for (const SlideElement& e : in_.slide.elements) {
    // Matched by id against the current slide: elements outside the move pass through in their
    // place, and one that has left the slide during the drag is not brought back.
    auto start = std::find_if(moveStartRects_.cbegin(), moveStartRects_.cend(),
                              [&](const auto& entry) { return entry.first == e.id(); });
    if (start == moveStartRects_.cend()) {
      elements << e;
      continue;
    }
    SlideRect r = start->second;
    r.x += dx;
    r.y += dy;
    elements << e.withRect(r);
  }
  if (in_.onSlideChanged) in_.onSlideChanged(in_.slide.copyWith({.elements = elements, .touch = true}));
}

void SlideEditorStage::startResize(SlideResizeHandle handle) {
  const std::optional<SlideElement> primary = element(in_.primaryId);
  if (!primary || primary->base().locked) return;
  activeHandle_ = handle;
  resizeStepRect_ = primary->rect();
  // updateResize builds on its own last result, held here and in resizeStepRect_, and does not
  // wait for the slide to come back through setInputs.
  resizingElement_ = primary;
  setActiveGuides({});
}

// Applies one pointer step, already turned into the element's own frame, to the rectangle the last
// step left. The order matters: size limits and snapping first, then the ratio lock, and the
// anchoring of a rotated box once its size is settled.
void SlideEditorStage::updateResize(QPointF delta, Qt::KeyboardModifiers mods) {
  const std::optional<SlideElement> primary = element(in_.primaryId);
  if (!activeHandle_ || !primary || primary->base().locked) return;
  const QSizeF box = boxSize();
  if (box.width() <= 0 || box.height() <= 0) return;
  const SlideResizeHandle handle = *activeHandle_;
  const SlideElement p = resizingElement_ ? *resizingElement_ : *primary;
  const SlideRect from = resizeStepRect_ ? *resizeStepRect_ : p.rect();
  const double rotation = p.base().rotation;
  SlideRect r = slideResizeRect(from, handle, delta.x() / box.width(), delta.y() / box.height());
  r = keepRectReachable(constrainResizeRect(r, handle), box);
  // Guides run along the slide's axes, which the edges of a turned box do not, so only an
  // unrotated box snaps.
  if ((mods & Qt::AltModifier) || rotation != 0) {
    setActiveGuides({});
  } else {
    const SlideEditorSnapResult snapped = snapResizedRectToCanvas(handle, r, box);
    r = keepRectReachable(constrainResizeRect(snapped.rect, handle), box);
    setActiveGuides(snapped.guides);
  }
  SlideElement result = p;
  const ImageSlideElement* image = p.as<ImageSlideElement>();
  if (image && in_.cropElementId == p.id()) {
    // Crop mode: the handle moves the visible window over the picture, not its scale.
    result = image->croppedTo(r);
    // Anchored from the rectangle that the cropped element ended up with, not from the requested
    // one.
    result = result.withRect(anchorRotatedResize(from, handle, box, result.rect(), rotation));
  } else {
    // The element's own lock holds for every handle, Shift only for the corners. Locking changes
    // the size, so the reach limit follows once more.
    if (p.base().lockRatio || ((mods & Qt::ShiftModifier) && isCornerHandle(handle)))
      r = keepRectReachable(lockRatioRect(from, handle, box, r), box);
    const SlideRect placed = anchorRotatedResize(from, handle, box, r, rotation);
    const TextSlideElement* text = p.as<TextSlideElement>();
    // Auto-fit text is scaled together with its box, by a factor measured for the box in its new
    // place. Alt changes the rectangle alone.
    if (text && text->autoFit && !(mods & Qt::AltModifier)) {
      const double fit = fitTextElementScaleInDesignSpace(text->withRect(placed), in_.slide);
      result = scaleTextElementToRect(*text, from, placed, fit);
    } else {
      result = p.withRect(placed);
    }
  }
  resizeStepRect_ = result.rect();
  resizingElement_ = result;
  if (in_.onSlideChanged) in_.onSlideChanged(in_.slide.updateElement(p.id(), [&](const SlideElement&) { return result; }));
}

// Fixes the pivot and the pointer's angle around it for the whole drag. The pivot is taken in
// global coordinates because the pointer positions passed to rotateTo are global too.
void SlideEditorStage::startRotate(const SlideElement& element, QPointF globalPoint) {
  if (boxSize().isEmpty() || element.base().locked) return;
  const QPointF pivot = mapToGlobal(layout_.slideBox.topLeft() + pivotOf(element, boxSize()));
  rotatePivot_ = pivot;
  rotateStartAngle_ = std::atan2(globalPoint.y() - pivot.y(), globalPoint.x() - pivot.x());
  rotateStartRotation_ = element.base().rotation;
  setActiveGuides({});
}

void SlideEditorStage::rotateTo(QPointF globalPoint, Qt::KeyboardModifiers mods) {
  const std::optional<SlideElement> primary = element(in_.primaryId);
  if (!rotatePivot_ || !primary) return;
  // Adds the angle the pointer has travelled since the press, so the element does not jump when
  // grabbed. From 170 degrees, 20 more give 190, which the next step wraps to -170.
  const double turned = rotateStartRotation_ +
                        std::atan2(globalPoint.y() - rotatePivot_->y(), globalPoint.x() - rotatePivot_->x()) -
                        rotateStartAngle_;
  // Into (-pi, pi]. Half a turn can come out of atan2 as -pi (the sine a hair below zero), and a
  // 15 degree step can round onto it: both are stored as +pi.
  double angle = std::atan2(std::sin(turned), std::cos(turned));
  // Steps count from zero, not from the starting rotation: 52 degrees become 45, and 53 become 60.
  if (mods & Qt::ShiftModifier) angle = std::round(angle / (std::numbers::pi / 12)) * (std::numbers::pi / 12);
  if (angle <= -std::numbers::pi + 1e-12) angle = std::numbers::pi;
  const SlideElement next = za4WithBase(*primary, {.rotation = angle});
  if (in_.onSlideChanged) in_.onSlideChanged(in_.slide.updateElement(primary->id(), [&](const SlideElement&) { return next; }));
}

// Inline text editing ----------------------------------------------------------------------

std::optional<TextSlideElement> SlideEditorStage::editingText() const {
  // None stands for no editing as well as for a box that is gone, locked or no longer text;
  // setInputs tells these apart by inlineEditingId_ and closes the field.
  if (!inlineEditingId_) return std::nullopt;
  for (const SlideElement& e : in_.slide.elements)
    if (e.id() == *inlineEditingId_) {
      const TextSlideElement* text = e.as<TextSlideElement>();
      if (text && !text->locked) return *text;
      return std::nullopt;
    }
  return std::nullopt;
}

SlideInlineTextField* SlideEditorStage::inlineField() const {
  // isHidden asks about the field itself, so a field left open counts even while a parent is not
  // shown.
  return inlineEditingId_ && inline_ && !inline_->isHidden() ? inline_.data() : nullptr;
}

void SlideEditorStage::onPointerUp(QPointF boxPoint, qint64 timeMs) {
  if (inlineEditingId_) return;
  // The first pointer up has no predecessor and never counts as the second of a pair. Time and
  // place are then renewed on each call, so every release is compared with the one just before it.
  const bool twice = lastPointerUpPosition_ && timeMs - lastPointerUpTime_ < kInlineDoubleClickMs &&
                     QLineF(*lastPointerUpPosition_, boxPoint).length() < kInlineDoubleClickSlop;
  lastPointerUpTime_ = timeMs;
  lastPointerUpPosition_ = boxPoint;
  if (!twice) return;
  // The first unlocked text among the candidates opens, even when other elements come before it at
  // this point.
  for (const SlideElement& e : selectionCandidatesAt(in_.slide, boxPoint, boxSize())) {
    const TextSlideElement* text = e.as<TextSlideElement>();
    if (!text || text->locked) continue;
    startInline(*text);
    return;
  }
}

void SlideEditorStage::startInline(const TextSlideElement& text) {
  const QString id = text.id;
  QPointer<SlideEditorStage> self = this;
  // The two taps have selected what they hit; the edited box becomes the selection after them.
  deferCall(this, [self, id] {
    if (self && self->isVisible() && self->in_.onSelect) self->in_.onSelect(id, false);
  });
  // Created on first use and kept for later edits. Its callbacks read inlineEditingId_ when they
  // run, so they need no reconnecting for another text.
  if (!inline_) {
    inline_ = new SlideInlineTextField(this);
    inline_->onEscape = [this] { stopInline(); };
    inline_->onFocusLost = [this] { stopInline(); };
    connect(inline_, &QTextEdit::textChanged, this, [this] { inlineTextChanged(); });
  }
  inlineEditingId_ = id;
  inlineText_ = text.text;
  // Forces a full restyle: the new content must be formatted even when its style equals that of
  // the last text edited.
  inlineStyleKey_.clear();
  {
    // Filling the field is no edit by the user and must not reach inlineTextChanged.
    const QSignalBlocker quiet(inline_);
    inline_->open(text.text);
    // Keys typed before the focus arrives go after the text, not before it.
    inline_->moveCursor(QTextCursor::End);
  }
  placeInlineField();
  inline_->show();
  inline_->raise();
  // Lets eventFilter see presses that land outside the stage; hideInlineField takes it off again.
  qApp->installEventFilter(this);
  update();
  QPointer<SlideInlineTextField> field = inline_;
  // Editing may have ended before the frame arrives, so everything is checked again before the
  // field takes the focus.
  afterNextFrame(this, [self, field] {
    if (!self || !field || !self->isVisible() || !self->inlineField()) return;
    field->setFocus(Qt::OtherFocusReason);
    field->moveCursor(QTextCursor::End);
  });
}

void SlideEditorStage::stopInline() {
  if (!inlineEditingId_ || !isVisible()) return;
  // Cleared before the field is hidden: hiding moves the focus away, which can call stopInline
  // again through onFocusLost, and that call then returns at once.
  inlineEditingId_.reset();
  hideInlineField();
  update();
}

void SlideEditorStage::hideInlineField() {
  // Taken off before the early return, so the filter does not outlive the editing when the field
  // is hidden already.
  qApp->removeEventFilter(this);
  if (!inline_ || inline_->isHidden()) return;
  if (inline_->hasFocus()) {
    // Keys go back to the editor, not to whatever control comes next in the focus chain.
    QWidget* owner = parentWidget();
    while (owner && owner->focusPolicy() == Qt::NoFocus) owner = owner->parentWidget();
    if (owner) {
      owner->setFocus(Qt::OtherFocusReason);
    } else {
      inline_->clearFocus();
    }
  }
  inline_->hide();
}

// Over the text box's unrotated rectangle, inset by its padding, as tall as its text and
// centred, at the scale the canvas draws that text.
void SlideEditorStage::placeInlineField() {
  const std::optional<TextSlideElement> text = editingText();
  if (!text || !inline_) return;
  const QSizeF box = boxSize();
  const double s = resolveTextCanvasScaleInDesignSpace(box, in_.slide) *
                   resolveTextElementRenderScaleInDesignSpace(*text, SlideCanvasMode::editor, in_.slide);
  // Reached with the flag set when the slide callback in inlineTextChanged calls setInputs. The
  // geometry below is still updated at once, only the styling waits.
  if (inlineChanging_) {
    // The document is not restyled from inside its own change signal.
    QPointer<SlideEditorStage> self = this;
    deferCall(this, [self] {
      if (self && !self->inlineChanging_) self->placeInlineField();
    });
  } else {
    styleInlineField(*text, s);
  }
  const QRectF r(layout_.slideBox.left() + text->rect.x * box.width(), layout_.slideBox.top() + text->rect.y * box.height(),
                 text->rect.w * box.width(), text->rect.h * box.height());
  // Padding that is not finite counts as zero, since clamp would pass a NaN on into the geometry.
  const double pad = s * std::clamp(std::isfinite(text->backgroundPadding) ? text->backgroundPadding : 0.0, 0.0, 64.0);
  // Padding can exceed a small box: 20 pixels less twice 16 would be -12. The floor of 1 also
  // keeps the limits of the clamp on the height below in order.
  const QRectF inner(r.left() + pad, r.top() + pad, std::max(1.0, r.width() - 2 * pad), std::max(1.0, r.height() - 2 * pad));
  QTextDocument* doc = inline_->document();
  if (SlideInlineShownLayout* shown = inline_->shownLayout()) shown->setShownHeight(inner.height());
  // Each new width lays the whole text out again: only a changed one is set.
  if (doc->textWidth() != inner.width()) doc->setTextWidth(inner.width());
  // With 100 pixels inside the padding, text 40 high gets a field 40 high, set 30 lower. Text 140
  // high is cut to 100 and starts at the top.
  const double h = std::clamp(doc->size().height(), 1.0, inner.height());
  const QRectF field(inner.left(), inner.top() + (inner.height() - h) / 2, inner.width(), h);
  inline_->setGeometry(field.toRect());
}

void SlideEditorStage::styleInlineField(const TextSlideElement& text, double scale) {
  const SlideTextStyle style = slideTextElementStyle(text, scale);
  const QColor color = QColor::fromRgba(static_cast<QRgb>(text.colorValue));
  // Gathers every value the styling below depends on, the caret colour included. Placing happens
  // on each layout and each keystroke, while a restyle lays out the whole document, so an equal
  // key ends it here. A new style property has to be added to the key or its changes will not
  // show.
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                          .arg(style.fontFamily)
                          .arg(style.fontSize, 0, 'g', 10)
                          .arg(style.fontWeight)
                          .arg(int(style.italic) * 2 + int(style.underline))
                          .arg(style.letterSpacing, 0, 'g', 10)
                          .arg(style.lineHeight, 0, 'g', 10)
                          .arg(color.rgba())
                          .arg(int(text.textAlign))
                          .arg(in_.style->selectionColor.rgba());
  if (key == inlineStyleKey_) return;
  inlineStyleKey_ = key;
  QFont font = slideTextFont(style);
  const double dpi = inline_->logicalDpiY() > 0 ? inline_->logicalDpiY() : 96.0;
  // The style's size is in pixels and the font takes points: at 96 dpi, 48 pixels are 36 points.
  // The floor keeps the size above zero, as setPointSizeF requires.
  font.setPointSizeF(std::max(0.01, style.fontSize) * 72.0 / dpi);
  font.setHintingPreference(QFont::PreferDefaultHinting);
  QPalette pal = inline_->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, in_.style->selectionColor);  // the caret
  inline_->setPalette(pal);
  inline_->setFont(font);
  QTextCharFormat chars;
  chars.setFont(font);
  chars.setForeground(color);
  QTextBlockFormat block;
  block.setAlignment(inlineAlignment(text.textAlign));
  // A fixed line height in pixels, so a factor of 1.2 at size 50 gives lines of 60 whatever the
  // font's own spacing.
  block.setLineHeight(std::max(0.0, style.lineHeight) * std::max(0.01, style.fontSize), QTextBlockFormat::FixedHeight);
  // Applying formats also emits textChanged, which must not pass for typing.
  const QSignalBlocker quiet(inline_);
  QTextDocument* doc = inline_->document();
  doc->setDefaultFont(font);
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);  // a restyle is no step of the field's own undo
  QTextCursor all(doc);
  all.select(QTextCursor::Document);
  all.beginEditBlock();  // one layout for both formats
  all.mergeCharFormat(chars);
  all.mergeBlockFormat(block);
  all.endEditBlock();
  doc->setUndoRedoEnabled(undo);
  // Merging into the document reaches existing characters only; this gives the format to what is
  // typed next, also in an empty field.
  inline_->mergeCurrentCharFormat(chars);
}

void SlideEditorStage::inlineTextChanged() {
  if (!inline_ || !editingText()) return;
  const QString text = inline_->toPlainText();
  if (text == inlineText_) return;  // a restyle
  inlineText_ = text;
  inline_->wrapFor(text);
  // Copied, because the callback below may end the editing and clear the id.
  const QString id = *inlineEditingId_;
  // Marks the time in which the slide callback runs, so that a setInputs made from it does not
  // restyle the document.
  inlineChanging_ = true;
  const Slide next = in_.slide.updateElement(id, [&](const SlideElement& e) -> SlideElement {
    const TextSlideElement* t = e.as<TextSlideElement>();
    return t ? SlideElement(t->copyWith({.text = text})) : e;
  });
  if (in_.onSlideChanged) in_.onSlideChanged(next);
  inlineChanging_ = false;
  placeInlineField();
}

bool SlideEditorStage::eventFilter(QObject* watched, QEvent* e) {
  // A press anywhere else in the window ends editing; presses on the stage end it themselves, and
  // the field's own menus leave it editing.
  if (e->type() == QEvent::MouseButtonPress && inlineEditingId_ && inline_) {
    // An application filter also sees events sent to objects that are not widgets, such as native
    // windows; the cast drops those.
    auto* w = qobject_cast<QWidget*>(watched);
    const bool inside = w && (w == inline_ || inline_->isAncestorOf(w) || w == this);
    if (w && !inside && !(w->window()->windowType() == Qt::Popup) && w->window() == window()) stopInline();
  }
  return Za4Widget::eventFilter(watched, e);
}

// Sends no slide, as updateMove has already sent the last position.
void SlideEditorStage::endMove() {
  moveReference_.reset();
  moveStartRects_.clear();
  setActiveGuides({});
}

// Needs marqueeStart_, which mouseMoveEvent checks before the call. The selection is worked out
// afresh from the base on every move, so elements the marquee leaves again can drop out.
void SlideEditorStage::updateMarquee(QPointF point) {
  marqueeEnd_ = point;
  update();
  const std::optional<SlideMarqueeSelection> next = marqueeSelection(
      in_.slide, *marqueeStart_, point, boxSize(), marqueeBase_, in_.selectedIds, in_.primaryId);
  if (next && in_.onSetSelection) in_.onSetSelection(next->ids, next->primaryId);
}

void SlideEditorStage::endMarquee() {
  if (!marqueeStart_) return;
  marqueeStart_.reset();
  marqueeEnd_.reset();
  update();
}

void SlideEditorStage::hoverAt(std::optional<QPointF> point) {
  std::optional<QString> id;
  if (point && !marqueeStart_ && !in_.handTool) {
    const QList<SlideElement> candidates = selectionCandidatesAt(in_.slide, *point, boxSize());
    if (!candidates.isEmpty()) id = candidates.first().id();
  }
  // Runs on every mouse move, so it repaints only when another element is hit.
  if (id == hoveredId_) return;
  hoveredId_ = id;
  update();
}

// Scrolling moves the slide under a resting pointer without a mouse move event, so the hovered
// element is looked up again from the last global position. leaveEvent clears that position, and
// then nothing is done.
void SlideEditorStage::rehoverAfterScroll() {
  if (!lastHoverGlobal_) return;
  QPointer<SlideEditorStage> self = this;
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isVisible() || !self->lastHoverGlobal_) return;
    self->hoverAt(self->toBox(self->mapFromGlobal(*self->lastHoverGlobal_)));
  });
}

// A positive delta shows what lies further right or down. The offset is clamped before the
// comparison, so pushing against an edge causes neither layout nor repaint.
void SlideEditorStage::scrollZoomedBy(QPointF delta) {
  if (!isZoomed()) return;
  const QPointF next(std::clamp(scroll_.x() + delta.x(), 0.0, layout_.maxScroll.x()),
                     std::clamp(scroll_.y() + delta.y(), 0.0, layout_.maxScroll.y()));
  if (next != scroll_) {
    scroll_ = next;
    relayout();
    update();
  }
  rehoverAfterScroll();
}

void SlideEditorStage::flingZoomed(QPointF velocity) {
  if (!isZoomed()) return;
  // The velocity is that of the hand, and the offset runs against it, as in a hand drag.
  flingVelocity_ = -velocity;
  flingClock_.start();
  fling_.start();
  rehoverAfterScroll();
}

bool SlideEditorStage::overlayTakesDrag(QPointF p) const {
  const std::optional<SlideElement> primary = element(in_.primaryId);
  if (primary && primary->base().visible) {
    const SlideSelectionFrame frame = slideSelectionFrame(*primary, boxSize(), in_.selectedIds.size() < 2);
    // The last matching zone decides. A locked primary gives up its body, so the drag goes on to
    // pressDragStart, but keeps its other zones, where startResize and startRotate then decline.
    for (auto it = frame.zones.crbegin(); it != frame.zones.crend(); ++it)
      if (rotatedRectContains(it->rect, p, frame.centre, frame.rotation))
        return it->kind != SlideSelectionZone::Kind::body || !primary->base().locked;
  }
  QList<SlideElement> visible;
  bool canMove = false;
  for (const SlideElement& e : selectedElements())
    if (e.base().visible) {
      visible << e;
      canMove = canMove || !e.base().locked;
    }
  // The group frame takes a drag only with two or more visible members, at least one of them
  // unlocked.
  return visible.size() >= 2 && canMove && stagePx(selectionBoundsForElements(visible, boxSize()), boxSize()).contains(p);
}

Qt::CursorShape SlideEditorStage::cursorAt(QPointF widgetPoint) const {
  if (in_.handTool) return panning_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
  const QPointF p = toBox(widgetPoint);
  const std::optional<SlideElement> primary = element(in_.primaryId);
  if (primary && primary->base().visible) {
    const SlideSelectionFrame frame = slideSelectionFrame(*primary, boxSize(), in_.selectedIds.size() < 2);
    for (auto it = frame.zones.crbegin(); it != frame.zones.crend(); ++it)
      if (rotatedRectContains(it->rect, p, frame.centre, frame.rotation)) return it->cursor;
  }
  // No zone of the primary matched here, so only the group frame can still ask for the move
  // cursor.
  return overlayTakesDrag(p) ? kSlideMoveCursor : Qt::ArrowCursor;
}

void SlideEditorStage::updateCursor(QPointF widgetPoint) {
  const Qt::CursorShape shape = cursorAt(widgetPoint);
  if (cursor().shape() != shape) setCursor(shape);
}

void SlideEditorStage::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return Za4Widget::mousePressEvent(e);
  // A press catches the slide while it is still gliding.
  fling_.stop();
  lastDragAt_ = e->position();
  if (in_.handTool) {
    panning_ = true;
    updateCursor(e->position());
    return;
  }
  // A press on the stage outside the field ends editing; its pointer up starts no double click.
  if (inlineEditingId_) {
    stopInline();
    upEndsInline_ = true;
  }
  pressAt_ = e->position();
  pressGlobal_ = e->globalPosition();
  dragging_ = false;
  // Decided at the pressed point, while the frame is where it was pressed; the drag starts from
  // this same point later, however far the pointer has gone by then.
  dragTaken_ = overlayTakesDrag(toBox(e->position()));
}

void SlideEditorStage::mouseMoveEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  if (panning_) {
    // The offset goes against the pointer, so the slide follows the hand.
    scrollZoomedBy(-(at - *lastDragAt_));
    lastDragAt_ = at;
    return;
  }
  if (pressAt_ && (e->buttons() & Qt::LeftButton)) {
    if (!dragging_ && (at - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
      dragging_ = true;
      if (dragTaken_) {
        startDragOnOverlay(toBox(*pressAt_), pressGlobal_);
      } else {
        pressDragStart(toBox(*pressAt_), e->modifiers());
      }
      // Nothing is hovered while a move, resize or rotation runs.
      if (moveReference_ || activeHandle_ || rotatePivot_) hoverAt(std::nullopt);
    }
    // Which of the four runs depends on the state the start above has set. They follow in the same
    // event, so the travel up to the drag distance already shows in a move.
    if (dragging_ && marqueeStart_) updateMarquee(toBox(at));
    if (dragging_ && moveReference_) updateMove(e->globalPosition(), e->modifiers());
    if (dragging_ && rotatePivot_) rotateTo(e->globalPosition(), e->modifiers());
    if (dragging_ && activeHandle_) {
      // The handle reports its step in the element's own (unrotated) frame.
      const std::optional<SlideElement> primary = element(in_.primaryId);
      const double rotation = primary ? primary->base().rotation : 0;
      // The step since the last event, whereas a move measures from the press. On a box turned 90
      // degrees clockwise, 10 pixels down become 10 to the right in its own frame, which widens it
      // at the right handle.
      const QPointF step = at - (lastDragAt_ ? *lastDragAt_ : *pressAt_);
      updateResize(rotateAround(step, QPointF(), -rotation), e->modifiers());
    }
    lastDragAt_ = at;
    return;
  }
  lastHoverGlobal_ = e->globalPosition();
  hoverAt(toBox(at));
  updateCursor(at);
}

void SlideEditorStage::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return Za4Widget::mouseReleaseEvent(e);
  const bool tapped = pressAt_ && !dragging_ && !panning_;
  // Selects before onPointerUp may open a text, whose own selection is deferred and so has the
  // last word.
  if (tapped) handleStageTap(toBox(e->position()), e->modifiers());
  if (upEndsInline_) {
    upEndsInline_ = false;
  } else if (!in_.handTool) {
    onPointerUp(toBox(e->position()), static_cast<qint64>(e->timestamp()));
  }
  // Comes last, since it clears the press and drag state that the tests above read.
  endDrag();
  updateCursor(e->position());
}

// The common end for a release and a lost mouse grab, harmless when no drag runs. Changes already
// sent stay in place; nothing is rolled back.
void SlideEditorStage::endDrag() {
  endMarquee();
  if (moveReference_) endMove();
  if (activeHandle_) {
    activeHandle_.reset();
    resizeStepRect_.reset();
    resizingElement_.reset();
    setActiveGuides({});
  }
  if (rotatePivot_) {
    rotatePivot_.reset();
    setActiveGuides({});
  }
  pressAt_.reset();
  lastDragAt_.reset();
  dragging_ = dragTaken_ = panning_ = false;
}

void SlideEditorStage::leaveEvent(QEvent* e) {
  lastHoverGlobal_.reset();
  hoverAt(std::nullopt);
  Za4Widget::leaveEvent(e);
}

bool SlideEditorStage::event(QEvent* e) {
  // When the grab is taken away the release may never come, and a hand pan would go on following
  // the pointer with no button down.
  if (e->type() == QEvent::UngrabMouse) endDrag();
  return Za4Widget::event(e);
}

void SlideEditorStage::wheelEvent(QWheelEvent* e) {
  // Accepted even when nothing scrolls here, so the wheel does not move a parent instead.
  e->accept();
  if (!isZoomed() || in_.handTool) return;
  switch (e->phase()) {
    case Qt::ScrollBegin:
      fling_.stop();
      panSamples_.clear();
      panClock_.start();
      // Moves nothing, but looks up the hovered element again.
      scrollZoomedBy({});
      return;
    case Qt::ScrollUpdate: {
      // Touchpads give pixels; otherwise 120 units of angle are one notch, here 48 pixels.
      const QPointF pan = e->pixelDelta().isNull() ? QPointF(e->angleDelta()) / 120 * kWheelStep : QPointF(e->pixelDelta());
      const QPointF total = panSamples_.isEmpty() ? pan : panSamples_.last().second + pan;
      if (!panClock_.isValid()) panClock_.start();
      // Each sample pairs a time with the running total, so the velocity needs only the difference
      // of two samples.
      panSamples_.append({panClock_.elapsed(), total});
      while (panSamples_.size() > 20) panSamples_.removeFirst();
      scrollZoomedBy(-pan);
      return;
    }
    case Qt::ScrollEnd: {
      // The release velocity over the last tenth of a second of the gesture.
      QPointF velocity;
      if (panSamples_.size() >= 2) {
        const qint64 now = panSamples_.last().first;
        // Walks back while samples are at most 100 ms old. With samples at 0, 60, 120 and 180 ms
        // it stops at 120, and 30 pixels over those 60 ms give 500 per second.
        qsizetype first = panSamples_.size() - 1;
        while (first > 0 && now - panSamples_[first - 1].first <= 100) --first;
        const qint64 span = now - panSamples_[first].first;
        // Samples sharing one millisecond give no velocity and so no fling.
        if (span > 0) velocity = (panSamples_.last().second - panSamples_[first].second) * (1000.0 / span);
      }
      panSamples_.clear();
      if (!velocity.isNull()) flingZoomed(velocity);
      return;
    }
    case Qt::ScrollMomentum: scrollZoomedBy(-QPointF(e->pixelDelta())); return;
    case Qt::NoScrollPhase: break;
  }
  // A wheel without gesture phases: one notch up gives -48 and scrolls towards the top.
  QPointF delta = e->pixelDelta().isNull() ? -QPointF(e->angleDelta()) / 120 * kWheelStep : -QPointF(e->pixelDelta());
  // Shift turns a vertical wheel into a horizontal scroll, unless the event already has a
  // horizontal part.
  if (delta.x() == 0 && (e->modifiers() & Qt::ShiftModifier)) delta = QPointF(delta.y(), 0);
  scrollZoomedBy(delta);
}

}  // namespace tivro
