/*
 * Shows the stage preview for editing, with a draggable and resizable frame over each placed
 * object, inside a scrolling area with a banner and key hints. A drag changes nothing here by
 * itself: the frame works out a new geometry and hands it to the canvas actions, and the move
 * shows once setInputs brings it back and relayout places the frames. Geometry is kept in
 * fractions of the canvas, so relayout also has to run after every resize. The area chooses the
 * scale, sizes the canvas and reports the fitting scale after the next frame.
 */
#include "features/output_management/stage_editor/stage_edit_canvas.h"

#include "features/output_management/ui/stage_confidence_layout.h"
#include "platform/async/deferred.h"
#include "ui/components/tivro_context_menu.h"
#include "ui/za4/tivro_icons.h"
#include "ui/za4/za4_dashed_border.h"
#include "ui/za4/za4_keycaps.h"
#include "ui/za4/za4_theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace tivro {
namespace {

// Distance from the top of the tag to the top of its frame. With a tag 20 px high this leaves a
// gap of 6 px.
constexpr double kTagOffset = 26;
constexpr double kTagHeight = 20;
constexpr double kKeyHintsHeight = 42;
constexpr double kAreaMargin = 24;

// Used for both measuring and painting the tag, so the pill's width matches its text. Families are
// tried in order, and the style hint asks for a fixed-width font when none of them is installed.
QFont sizeTagFont() {
  QFont f(QStringLiteral("JetBrains Mono"));
  f.setFamilies({QStringLiteral("SF Mono"), QStringLiteral("Cascadia Mono"), QStringLiteral("JetBrains Mono"),
                 QStringLiteral("Menlo"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(11);
  return f;
}

// The accent pill over the selected frame; never takes the pointer.
class StageSizeTag : public QWidget {
 public:
  explicit StageSizeTag(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void set(const QString& text, const QColor& accent) {
    text_ = text;
    accent_ = accent;
    const QFontMetricsF fm(sizeTagFont());
    // The 12 px are 6 on each side, since the text is drawn centred.
    resize(qCeil(fm.horizontalAdvance(text_) + 12), qRound(kTagHeight));
    update();
  }
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, accent_);
    p.setFont(sizeTagFont());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QColor accent_;
};

// Where a handle's hit area sits inside a frame of `size`.
QRect handleRect(StageResizeHandle h, const QSize& size) {
  const QSize s = StageResizeHandleView::hitSize(h);
  const int cx = (size.width() - s.width()) / 2;
  const int cy = (size.height() - s.height()) / 2;
  const int r = size.width() - s.width();
  const int b = size.height() - s.height();
  switch (h) {
    case StageResizeHandle::topLeft: return {QPoint(0, 0), s};
    case StageResizeHandle::top: return {QPoint(cx, 0), s};
    case StageResizeHandle::topRight: return {QPoint(r, 0), s};
    case StageResizeHandle::left: return {QPoint(0, cy), s};
    case StageResizeHandle::right: return {QPoint(r, cy), s};
    case StageResizeHandle::bottomLeft: return {QPoint(0, b), s};
    case StageResizeHandle::bottom: return {QPoint(cx, b), s};
    case StageResizeHandle::bottomRight: return {QPoint(r, b), s};
  }
  return {};
}

void paintIssueChip(QPainter& p, const QRectF& frame, const Za4Theme& t) {
  QFont font = t.font(Za4Type::labelStrong, 11, 600);
  const QString text = QStringLiteral("Below 28 px");
  const QFontMetricsF fm(font);
  // Left padding 4, glyph 12 and gap 3 put the text at 19, the offset used again when it is drawn;
  // 6 is the right padding.
  const double w = 4 + 12 + 3 + fm.horizontalAdvance(text) + 6;
  const QRectF chip(frame.right() - 6 - w, frame.top() + 6, w, 18);
  QPainterPath path;
  path.addRoundedRect(chip, 4, 4);
  p.fillPath(path, t.color(&Za4Colors::surface));
  const QColor warning = t.color(&Za4Colors::warning);
  za4PaintGlyph(p, QRectF(chip.left() + 4, chip.top() + 3, 12, 12), TivroIcons::warning, warning);
  p.setFont(font);
  p.setPen(warning);
  p.drawText(QRectF(chip.left() + 19, chip.top(), w - 19, chip.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

}  // namespace

// ---- resize handles

StageResizeHandleView::StageResizeHandleView(StageResizeHandle handle, QWidget* parent)
    : QWidget(parent), handle_(handle) {
  setCursor(cursorForHandle(handle));
  resize(hitSize(handle));
}

QSize StageResizeHandleView::hitSize(StageResizeHandle h) {
  switch (h) {
    case StageResizeHandle::top:
    case StageResizeHandle::bottom: return {24, 12};
    case StageResizeHandle::left:
    case StageResizeHandle::right: return {12, 24};
    default: return {18, 18};
  }
}

void StageResizeHandleView::setAccent(const QColor& accent) {
  if (accent_ == accent) return;
  accent_ = accent;
  update();
}

void StageResizeHandleView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The visible square stays 8 px whatever the hit area. In an 18 px corner it runs from 5 to 13,
  // and the spare 5 px around it still take the pointer.
  const QRectF square(width() / 2.0 - 4, height() / 2.0 - 4, 8, 8);
  p.fillRect(square, Qt::white);
  p.setPen(QPen(accent_, 1));
  // The half-pixel inset centres the 1 px pen on whole pixels, which keeps the outline sharp and
  // inside the white square.
  p.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
}

void StageResizeHandleView::mousePressEvent(QMouseEvent* e) {
  // An ignored press goes on to the frame behind, so a right click on a handle still opens the
  // frame's menu.
  if (e->button() != Qt::LeftButton) return e->ignore();
  // Global, because the handle itself moves with the frame during a drag and local positions would
  // shift along with it.
  last_ = e->globalPosition();
  if (onPress) onPress();
  e->accept();
}

void StageResizeHandleView::mouseMoveEvent(QMouseEvent* e) {
  // last_ has a value only between a left press and its release, so it doubles as the sign that a
  // drag is under way.
  if (!last_) return;
  const QPointF d = e->globalPosition() - *last_;
  // Moves are reported step by step, not as a distance from the press. The frame adds each step to
  // its current geometry, so a total would be counted again and again.
  last_ = e->globalPosition();
  if (onDrag && (d.x() != 0 || d.y() != 0)) onDrag(d.x(), d.y());
}

void StageResizeHandleView::mouseReleaseEvent(QMouseEvent* e) {
  if (!last_ || e->button() != Qt::LeftButton) return;
  last_.reset();
  if (onEnd) onEnd();
}

// ---- object frames

StageEditableObjectFrame::StageEditableObjectFrame(StageEditCanvas* canvas, QString objectId)
    : QWidget(canvas), canvas_(canvas), objectId_(std::move(objectId)) {
  setObjectName(QStringLiteral("stage-frame:") + objectId_);
  setMouseTracking(false);
  QPointer<StageEditableObjectFrame> self(this);
  for (StageResizeHandle h : kStageResizeHandles) {
    auto* v = new StageResizeHandleView(h, this);
    v->onPress = [self] { if (self) self->select(); };
    // Starts from the geometry last given to setObject, so each step builds on what the editor
    // took over, including any limit it applied.
    v->onDrag = [self, h](double dx, double dy) {
      if (!self) return;
      const auto& a = self->canvas_->actions();
      if (a.setGeometry)
        a.setGeometry(self->objectId_, resizeGeometry(self->object_.geometry, h, dx, dy, self->canvasSize_.width(),
                                                      self->canvasSize_.height()));
    };
    v->onEnd = [self] {
      if (self && self->canvas_->actions().snap) self->canvas_->actions().snap(self->objectId_);
    };
    v->hide();
    handles_.push_back(v);
  }
}

StageResizeHandleView* StageEditableObjectFrame::handleView(StageResizeHandle handle) const {
  // The handles were added in the order of kStageResizeHandles, so that order has to match the
  // enum's values.
  return handles_[static_cast<size_t>(handle)];
}

void StageEditableObjectFrame::setObject(const StageFramedObject& object, bool selected, const QColor& accent,
                                         const QSizeF& canvasSize) {
  // Compared before the fields are overwritten. Handles are placed again in any case, but a
  // repaint is asked for only on a real difference.
  const bool changed = !(object == object_) || selected != selected_ || accent != accent_ || canvasSize != canvasSize_;
  object_ = object;
  selected_ = selected;
  accent_ = accent;
  canvasSize_ = canvasSize;
  const QRectF r(object.geometry.x * canvasSize.width(), object.geometry.y * canvasSize.height(),
                 object.geometry.w * canvasSize.width(), object.geometry.h * canvasSize.height());
  // Rounds outward to whole pixels. On a canvas 1000 px wide, x 0.1 and w 0.3333 span 100 to
  // 433.3, which gives a widget from 100 to 434.
  setGeometry(r.toAlignedRect());
  for (auto* h : handles_) {
    h->setVisible(selected);
    h->setAccent(accent);
  }
  placeHandles();
  if (changed) update();
}

void StageEditableObjectFrame::placeHandles() {
  for (auto* h : handles_) h->setGeometry(handleRect(h->handle(), size()));
}

void StageEditableObjectFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QSizeF box(width(), height());
  if (selected_) {
    p.setPen(QPen(accent_, 1));
    p.drawRect(QRectF(0.5, 0.5, box.width() - 1, box.height() - 1));
  } else {
    Za4DashedBorderPainter{QColor::fromRgba(0x52FFFFFF), 1, 0, 4, 3}.paint(p, box);
  }
  if (object_.textIssue) {
    p.setRenderHint(QPainter::Antialiasing);
    paintIssueChip(p, QRectF(QPointF(0, 0), box), Za4Theme::of(this));
  }
}

// An object with a region is selected by that, and its box id is asked only when there is no
// region. An object with neither selects nothing.
void StageEditableObjectFrame::select() {
  const auto& a = canvas_->actions();
  if (object_.region) {
    if (a.selectRegion) a.selectRegion(*object_.region);
  } else if (object_.boxId) {
    if (a.selectBox) a.selectBox(*object_.boxId);
  }
}

void StageEditableObjectFrame::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    // Selected first, so the outline shows which object the menu is about.
    select();
    openMenu(e->globalPosition().toPoint());
    return e->accept();
  }
  if (e->button() != Qt::LeftButton) return e->ignore();
  last_ = e->globalPosition();
  // Stays false until the pointer really moves, so a plain click selects without snapping the
  // object.
  dragged_ = false;
  select();
  e->accept();
}

void StageEditableObjectFrame::mouseMoveEvent(QMouseEvent* e) {
  if (!last_) return;
  const QPointF d = e->globalPosition() - *last_;
  if (d.x() == 0 && d.y() == 0) return;
  // Taken forward at every move, since moveGeometry adds the step to a geometry that already holds
  // the earlier ones.
  last_ = e->globalPosition();
  dragged_ = true;
  const auto& a = canvas_->actions();
  if (a.setGeometry)
    a.setGeometry(objectId_, moveGeometry(object_.geometry, d.x(), d.y(), canvasSize_.width(), canvasSize_.height()));
}

void StageEditableObjectFrame::mouseReleaseEvent(QMouseEvent* e) {
  if (!last_ || e->button() != Qt::LeftButton) return;
  last_.reset();
  if (dragged_ && canvas_->actions().snap) canvas_->actions().snap(objectId_);
  dragged_ = false;
}

void StageEditableObjectFrame::openMenu(QPoint globalPos) {
  QPointer<StageEditableObjectFrame> self(this);
  // The object and the actions are copied, because the canvas may hand this frame other values
  // while the menu is open. The choice then still applies to what was clicked.
  const StageFramedObject object = object_;
  StageEditCanvasActions actions = canvas_->actions();
  // The lambda captures nothing on purpose: it is a temporary, and its captures would be gone
  // after the first suspension. Parameters are moved or copied into the coroutine and last until
  // it ends.
  [](QPointer<StageEditableObjectFrame> self, QPoint at, StageFramedObject object,
     StageEditCanvasActions actions) -> QCoro::Task<> {
    std::vector<TivroContextMenuEntry<int>> entries{TivroContextMenuAction<int>{
        .value = 1, .label = QStringLiteral("Delete"), .icon = TivroIcons::trash,
        .tone = TivroContextMenuActionTone::danger}};
    const std::optional<int> chosen = co_await showTivroContextMenu<int>(self.data(), at, std::move(entries));
    // A closed menu gives no value, which also differs from 1. If the frame was destroyed while
    // the menu was open, nothing is deleted.
    if (!self || chosen != 1) co_return;
    if (object.region && actions.deleteRegion) actions.deleteRegion(*object.region);
    if (object.boxId && actions.deleteBox) actions.deleteBox(*object.boxId);
  }(self, globalPos, object, std::move(actions));
}

// ---- canvas

StageEditCanvas::StageEditCanvas(QWidget* parent) : Za4Widget(parent), sizeTag_(new StageSizeTag(this)) {
  setObjectName(QStringLiteral("stage-edit-canvas"));
  sizeTag_->hide();
}

void StageEditCanvas::setInputs(const ManagedOutputScene& preview, const StageDisplaySettings& settings,
                                const StageEditorSelection& selection, const QColor& accent) {
  // Only a changed preview repaints the canvas. Settings, selection and accent act through the
  // frames, which relayout refreshes on every call.
  if (!(preview == preview_)) {
    preview_ = preview;
    update();
  }
  objects_ = stageFramedObjects(settings, preview);
  selection_ = selection;
  accent_ = accent;
  relayout();
}

// Frames are matched by object id and reused, because a drag lives in the frame: a new widget
// would lose the pointer and last_ after the first move. Ids therefore have to be unique among the
// objects.
void StageEditCanvas::relayout() {
  std::map<QString, QPointer<StageEditableObjectFrame>> kept;
  const QSizeF size(width(), height());
  StageEditableObjectFrame* selectedFrame = nullptr;
  const auto isSelected = [this](const StageFramedObject& o) {
    // The first test keeps an object without a region from matching a selection that has none
    // either.
    if (selection_.kind == StageEditorSelectionKind::region) return o.region && o.region == selection_.region;
    if (selection_.kind == StageEditorSelectionKind::box) return o.boxId && o.boxId == selection_.boxId;
    return false;
  };
  for (const StageFramedObject& o : objects_) {
    QPointer<StageEditableObjectFrame> f;
    // The map may still hold an entry whose widget is already destroyed; its pointer is then null
    // and a new frame is made.
    if (auto it = frames_.find(o.objectId); it != frames_.end() && it->second) f = it->second;
    if (!f) f = new StageEditableObjectFrame(this, o.objectId);
    const bool selected = isSelected(o);
    f->setObject(o, selected, accent_, size);
    f->show();
    f->raise();  // walked from the back, so the first of the order ends on top
    if (selected) selectedFrame = f;
    kept.emplace(o.objectId, f);
  }
  for (auto& [id, f] : frames_) {
    // Deferred, because an action called from this very frame's mouse handler may lead here, and
    // the handler still has to return.
    if (f && !kept.count(id)) f->deleteLater();
  }
  frames_ = std::move(kept);
  // The constructor puts a StageSizeTag in this member, which is what makes the cast valid.
  auto* tag = static_cast<StageSizeTag*>(sizeTag_);
  if (selectedFrame) {
    tag->set(stageSizeTagText(selectedFrame->object().name, selectedFrame->object().geometry), accent_);
    const QRect r = selectedFrame->geometry();
    // QRect::right() is one less than left plus width, so 1 is added to line up the right edges. A
    // frame at 100, 200 wide, has right() 299; an 80 px tag goes to x 220.
    tag->move(r.right() + 1 - tag->width(), qRound(r.top() - kTagOffset));
    tag->show();
    // Comes after the loop, where every frame was raised in turn and would otherwise cover the
    // tag.
    tag->raise();
  } else {
    tag->hide();
  }
}

// Follows the order of the objects, not the map's order by id, and leaves out frames that no
// longer exist.
std::vector<StageEditableObjectFrame*> StageEditCanvas::frames() const {
  std::vector<StageEditableObjectFrame*> out;
  for (const StageFramedObject& o : objects_) {
    if (auto it = frames_.find(o.objectId); it != frames_.end() && it->second) out.push_back(it->second);
  }
  return out;
}

StageEditableObjectFrame* StageEditCanvas::frame(const QString& objectId) const {
  auto it = frames_.find(objectId);
  return it == frames_.end() ? nullptr : it->second.data();
}

// Also empty while the canvas itself is hidden, since isVisible depends on the parents too.
QString StageEditCanvas::sizeTagText() const {
  return sizeTag_->isVisible() ? static_cast<StageSizeTag*>(sizeTag_)->text() : QString();
}

void StageEditCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  StageConfidenceLayout::paint(p, QRectF(rect()), preview_, StageConfidenceLayoutMode::editor);
}

// Gets presses on bare canvas and those a frame ignored, such as the middle button; both select
// the background.
void StageEditCanvas::mousePressEvent(QMouseEvent* e) {
  if (actions_.selectBackground) actions_.selectBackground();
  e->accept();
}

void StageEditCanvas::resizeEvent(QResizeEvent* e) {
  Za4Widget::resizeEvent(e);
  relayout();
}

// ---- guides

StageGuidesOverlay::StageGuidesOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StageGuidesOverlay::setColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  update();
}

void StageGuidesOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double cw = width();
  const double ch = height();
  QColor safe = color_;
  // Scales the colour's own opacity instead of replacing it: a colour at 0.5 fills at 0.15, and
  // its centre lines are drawn at 0.3.
  safe.setAlphaF(0.3 * color_.alphaF());
  // The margin is 64 px in stage units. On a canvas at half the stage's size it becomes 32 px.
  const double ix = cw * 64 / kStageWidth;
  const double iy = ch * 64 / kStageHeight;
  p.fillRect(QRectF(ix, iy, cw - 2 * ix, ch - 2 * iy), safe);
  QColor line = color_;
  line.setAlphaF(0.6 * color_.alphaF());
  p.setPen(QPen(line, 1));
  p.drawLine(QPointF(cw / 2, 0), QPointF(cw / 2, ch));
  p.drawLine(QPointF(0, ch / 2), QPointF(cw, ch / 2));
}

// ---- key hints

namespace {

struct StageKeyHint {
  QString shortcut;
  QString text;
};

// Built once and shared. Placement and painting pair hints with rectangles by index, so both rely
// on this order.
const std::array<StageKeyHint, 4>& stageKeyHints() {
  static const std::array<StageKeyHint, 4> hints = {{
      {QStringLiteral("\u2190+\u2192"), QStringLiteral("Nudge 1 px")},
      {QStringLiteral("\u21e7"), QStringLiteral("+ arrows 16 px")},
      {QStringLiteral("Ctrl+D"), QStringLiteral("Duplicate")},
      {QStringLiteral("\u232b"), QStringLiteral("Remove")},
  }};
  return hints;
}

}  // namespace

Za4StageKeyHints::Za4StageKeyHints(QWidget* parent) : Za4Widget(parent) {
  setObjectName(QStringLiteral("za4-stage-key-hints"));
}

QStringList Za4StageKeyHints::texts() const {
  QStringList out;
  for (const auto& h : stageKeyHints()) out << h.text;
  return out;
}

// Sets the hints from left to right and wraps them like words. Height calculation and painting
// both call it, so they agree as long as they pass the same width.
std::vector<QRectF> Za4StageKeyHints::place(double width) const {
  const Za4Theme t = themeForLayout();
  const QFontMetricsF fm(t.font(Za4Type::label));
  std::vector<QRectF> out;
  double x = 0, y = 0, lineH = 0;
  for (const auto& h : stageKeyHints()) {
    const QSizeF caps = Za4KeycapRow{.shortcut = h.shortcut}.sizeFor(t);
    const double w = caps.width() + t.px(6) + fm.horizontalAdvance(h.text);
    const double hh = std::max(caps.height(), fm.height());
    // Suppose the width is 300, the gap 16 and the hints 120, 130 and 110 wide. They start at 0
    // and 136, and the third would end at 392, so it opens a new row. The test for x > 0 keeps a
    // hint wider than the whole row from leaving an empty row above it.
    if (x > 0 && x + w > width) {
      x = 0;
      y += lineH + t.px(4);
      lineH = 0;
    }
    out.emplace_back(x, y, w, hh);
    x += w + t.px(16);
    lineH = std::max(lineH, hh);
  }
  return out;
}

int Za4StageKeyHints::heightForWidth(int width) const {
  const auto rects = place(width);
  return rects.empty() ? 0 : qCeil(rects.back().bottom());
}

QSize Za4StageKeyHints::sizeHint() const { return {600, heightForWidth(600)}; }

void Za4StageKeyHints::paintEvent(QPaintEvent*) {
  const Za4Theme t = theme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto rects = place(width());
  const QFont font = t.font(Za4Type::label);
  const QColor text2 = t.color(&Za4Colors::text2);
  for (size_t i = 0; i < rects.size(); ++i) {
    const auto& h = stageKeyHints()[i];
    const Za4KeycapRow row{.shortcut = h.shortcut};
    const QSizeF caps = row.sizeFor(t);
    // Centres the keycaps in the hint's height, since the text beside them may be taller.
    row.paint(p, QPointF(rects[i].left(), rects[i].top() + (rects[i].height() - caps.height()) / 2), t, text2);
    p.setFont(font);
    p.setPen(text2);
    p.drawText(QRectF(rects[i].left() + caps.width() + t.px(6), rects[i].top(), rects[i].width(), rects[i].height()),
               Qt::AlignVCenter | Qt::AlignLeft, h.text);
  }
}

// ---- canvas area

class StageFrameView : public Za4Widget {
 public:
  explicit StageFrameView(QWidget* parent) : Za4Widget(parent) {
    setObjectName(QStringLiteral("za4-stage-frame"));
    setAcceptDrops(true);
  }
  std::function<void(StageCanvasRegion, QPointF)> onDrop;
  QWidget* content = nullptr;  // the canvas stack, inside the outline

 protected:
  void paintEvent(QPaintEvent*) override {
    const Za4Theme t = theme();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QPen(t.color(&Za4Colors::sep), 1));
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (!e->mimeData()->hasFormat(QString::fromLatin1(kStageRegionMimeType))) return e->ignore();
    hovering_ = true;
    if (highlight_) {
      highlight_->show();
      // Raised on each entry, because the canvas and the guides are siblings and the guides may
      // have been raised since.
      highlight_->raise();
    }
    e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (e->mimeData()->hasFormat(QString::fromLatin1(kStageRegionMimeType))) e->acceptProposedAction();
  }
  void dragLeaveEvent(QDragLeaveEvent*) override { endHover(); }
  void dropEvent(QDropEvent* e) override {
    // Qt sends no leave event after a drop, so the highlight has to be ended here as well.
    endHover();
    const QString name = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kStageRegionMimeType)));
    const auto region = stageCanvasRegionNamed(name);
    // The size is checked before the division below; an unknown region name is turned down in the
    // same way.
    if (!region || width() <= 0 || height() <= 0) return e->ignore();
    const QPointF at = e->position();
    e->acceptProposedAction();
    // Passed on as a fraction of the frame, independent of zoom: a drop at 480 in a frame 960 wide
    // gives 0.5.
    if (onDrop) onDrop(*region, QPointF(at.x() / width(), at.y() / height()));
  }
  void resizeEvent(QResizeEvent* e) override {
    Za4Widget::resizeEvent(e);
    if (content) content->setGeometry(rect());
    if (highlight_) highlight_->setGeometry(rect());
  }

 public:
  void setHighlight(QWidget* w) { highlight_ = w; }
  bool hovering() const { return hovering_; }

 private:
  void endHover() {
    hovering_ = false;
    if (highlight_) highlight_->hide();
  }
  QWidget* highlight_ = nullptr;
  bool hovering_ = false;
};

namespace {

// The accent border over the stage while a region hovers over it.
class StageDropHighlight : public Za4Widget {
 public:
  explicit StageDropHighlight(QWidget* parent) : Za4Widget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The 2 px pen is centred on a line inset by 1, so it covers exactly the two outermost pixels.
    p.setPen(QPen(theme().color(&Za4Colors::selectionRing), 2));
    p.drawRect(QRectF(1, 1, width() - 2, height() - 2));
  }
};

}  // namespace

// Each widget needs its parent first: the frame goes into the column, the canvas and guides into
// the frame. Members are initialised in the order the class declares them, so that order has to
// stay in step with this list.
Za4StageCanvasArea::Za4StageCanvasArea(QWidget* parent)
    : QScrollArea(parent),
      column_(new QWidget),
      frame_(new StageFrameView(column_)),
      canvas_(new StageEditCanvas(frame_)),
      guides_(new StageGuidesOverlay(frame_)),
      hints_(new Za4StageKeyHints(column_)) {
  setObjectName(QStringLiteral("za4-stage-canvas-area"));
  // A click here gives the keyboard to the editor around it (its nudges, not the list's scrolling).
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  // The column's size is set by relayout; a resizable widget would have the scroll area override
  // it.
  setWidgetResizable(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column_->setAutoFillBackground(false);
  setWidget(column_);
  viewport()->setAutoFillBackground(false);
  frame_->content = canvas_;
  frame_->setHighlight(new StageDropHighlight(frame_));
  guides_->hide();
  // Looks up the area's own onDrop at the time of the drop, so it may be set or changed after
  // construction.
  frame_->onDrop = [this](StageCanvasRegion region, QPointF at) {
    if (onDrop) onDrop(region, at);
  };
}

QWidget* Za4StageCanvasArea::stageFrame() const { return frame_; }

// Takes over the banner by making it a child of the column and deletes the one it replaces.
// Passing null removes the banner, and the space under the stage closes up.
void Za4StageCanvasArea::setBanner(QWidget* banner) {
  if (banner_ == banner) return;
  if (banner_) banner_->deleteLater();
  banner_ = banner;
  if (banner_) {
    banner_->setParent(column_);
    // Needed because setParent hides a widget.
    banner_->show();
  }
  relayout();
}

void Za4StageCanvasArea::setZoom(std::optional<double> zoom) {
  if (zoom_ == zoom) return;
  zoom_ = zoom;
  relayout();
}

void Za4StageCanvasArea::setGuidesShown(bool shown) {
  guides_->setVisible(shown);
  if (shown) guides_->raise();
}

void Za4StageCanvasArea::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  relayout();
}

void Za4StageCanvasArea::showEvent(QShowEvent* e) {
  QScrollArea::showEvent(e);
  // The fitting scale isn't reported while the area is hidden, so showing it has to run the layout
  // again.
  relayout();
}

void Za4StageCanvasArea::relayout() {
  // This is the viewport's size as if no scroll bars were shown. Using the current size would let
  // a scroll bar change the fit, which could in turn hide the scroll bar again.
  const QSize avail = maximumViewportSize();
  fit_ = stageFitScale(avail.width(), avail.height(), banner_ != nullptr);
  const double s = scale();
  const int sw = qRound(s * kStageWidth);
  const int sh = qRound(s * kStageHeight);
  const int m = qRound(kAreaMargin);
  int y = m;
  frame_->setGeometry(m, y, sw, sh);
  // Set directly as well as in the frame's resize handler, because Qt holds back resize events for
  // a hidden widget until it is shown.
  canvas_->setGeometry(frame_->rect());
  guides_->setGeometry(frame_->rect());
  y += sh;
  if (banner_) {
    y += m;
    // A banner whose text wraps needs its height for this width; others give the height they
    // prefer.
    const int bh = banner_->hasHeightForWidth() ? banner_->heightForWidth(sw) : banner_->sizeHint().height();
    banner_->setGeometry(m, y, sw, bh);
    y += bh;
  }
  y += m;
  // The closing margin counts toward the 42 px kept for the hints, so at least 42 - 24 = 18 px go
  // to the hints themselves.
  const int hh = std::max(hints_->heightForWidth(sw), qRound(kKeyHintsHeight) - m);
  hints_->setGeometry(m, y, sw, hh);
  y += hh;
  // Content that fits leaves the column one pixel short of the viewport, so no vertical scroll bar
  // is called for: with 700 px available and 650 needed it becomes 699. Taller content sets the
  // height itself and scrolls.
  column_->resize(std::max(avail.width(), sw + 2 * m), std::max(avail.height() - 1, y + m));
  // The tolerance keeps rounding noise from counting as a new scale. published_ changes only in
  // the callback, so several layouts within one frame may each queue one.
  if (std::abs(published_ - fit_) > 1e-12) {
    // Written after this frame, and only while the area is still shown.
    const double fit = fit_;
    QPointer<Za4StageCanvasArea> self(this);
    afterNextFrame(this, [self, fit] {
      // Drops values that were overtaken: if the fit went from 0.5 to 0.62 before the frame ended,
      // the first callback finds 0.62 in fit_ and returns.
      if (!self || !self->isVisible() || self->fit_ != fit) return;
      // Stored before the callback, which may cause another layout; that one then finds the value
      // already published and queues nothing.
      self->published_ = fit;
      if (self->onFitScale) self->onFitScale(fit);
    });
  }
}

}  // namespace tivro

#include "moc_stage_edit_canvas.cpp"
