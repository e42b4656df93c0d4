#pragma once
// What the editing stage computes without drawing: where the slide and rulers lie, which
// elements lie under a point, the marquee's selection, the zones, dots and cursors of the
// selection frame, and the readout chip. Points and rects are stage pixels in the slide box's
// coordinates (origin at the slide's top left) unless said otherwise.
#include "features/slides/models/slide.h"
#include "features/slides/ui/editor/slide_editor_geometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>

namespace tivro {

inline constexpr double kStagePadding = 24;
inline constexpr double kStageRuler = 20;
inline constexpr double kStageMinReservedHeight = 240;

// Widget coordinates.
struct SlideEditorStageLayout {
  QRectF viewport;    // inside the padding
  QRectF slideBox;    // where the slide is drawn (may lie partly outside the viewport when zoomed)
  QRectF topRuler, leftRuler, corner;
  double scale = 0;   // slide box width / 1920
  QPointF maxScroll;  // zoomed: how far each axis scrolls; 0 when it fits
  bool reserved = false;
};
// `scroll` is clamped to the extents by the caller. Zoomed content smaller than the viewport
// is centred on that axis.
SlideEditorStageLayout slideEditorStageLayout(const QSizeF& widget, double aspectRatio, std::optional<double> zoom,
                                              double bottomReserve, QPointF scroll);

QRectF stagePx(const SlideRect& rect, const QSizeF& size);
QPointF pivotOf(const SlideElement& element, const QSizeF& size);
QRectF elementHitRectInStageSpace(const SlideElement& element, const QSizeF& size);
// Visible elements under the point, topmost first; locked ones too.
QList<SlideElement> selectionCandidatesAt(const Slide& slide, QPointF point, const QSizeF& size);
SlideRect visualRectForElement(const SlideElement& element, const QSizeF& size);
SlideRect selectionBoundsForElements(const QList<SlideElement>& elements, const QSizeF& size);

struct SlideThinAxes {
  bool width = false;
  bool height = false;
};
// Under 18 px one way while at least 18 px the other; text boxes never are.
SlideThinAxes selectionThinAxes(const SlideElement& element, const QSizeF& stageSize);

// On the primary element's handle ring or rotate corners (not its body).
bool onSelectionHandles(const SlideElement& primary, QPointF point, const QSizeF& size);

// The selection a marquee from `start` to `end` asks for, or none when it equals the current
// one: `base` then the visible unlocked elements it overlaps, and the primary to go with it.
struct SlideMarqueeSelection {
  QStringList ids;
  std::optional<QString> primaryId;
};
std::optional<SlideMarqueeSelection> marqueeSelection(const Slide& slide, QPointF start, QPointF end,
                                                      const QSizeF& size, const QStringList& base,
                                                      const QStringList& selectedIds,
                                                      const std::optional<QString>& primaryId);

QString slideResizeHandleName(SlideResizeHandle handle);
Qt::CursorShape slideResizeCursor(SlideResizeHandle handle, double rotation);
inline constexpr Qt::CursorShape kSlideMoveCursor = Qt::SizeAllCursor;

// One region of the selection frame, laid out unrotated; the frame turns by `rotation` about
// `centre`.
struct SlideSelectionZone {
  enum class Kind { rotate, body, resize };
  Kind kind = Kind::body;
  QString key;
  QRectF rect;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  std::optional<SlideResizeHandle> handle{};
};
struct SlideSelectionFrame {
  QRectF frame;                // the element's stage rect, drawn 1 px
  QList<SlideSelectionZone> zones;  // bottom to top
  QList<QRectF> dots;          // 8 x 8 handle dots
  double rotation = 0;
  QPointF centre;
};
SlideSelectionFrame slideSelectionFrame(const SlideElement& primary, const QSizeF& size, bool rotateAllowed);

// "x 192 · y 108 · w 960 · h 540": in the design pixels the inspector shows, 1920 across and
// `designHeight` (1920 / aspect) down.
QString slideReadoutText(const SlideRect& rect, double designHeight);
// Below the visual rect, centred on it, kept inside the slide box.
QRectF slideReadoutChipRect(const QRectF& visualRect, const QSizeF& chip, const QSizeF& box);

// A 1.5 px line at the guide, kept inside the box; keys "slide-guide-vertical-500" and so on.
QRectF slideGuideLineRect(const SlideEditorGuide& guide, const QSizeF& box);
QString slideGuideKey(const SlideEditorGuide& guide);

// The rect after dragging `handle` by (dx, dy) in fractions of the slide: the handle's edges
// follow, the opposite ones stay.
SlideRect slideResizeRect(const SlideRect& rect, SlideResizeHandle handle, double dx, double dy);
// A text box resized from `from` to `to`: its font takes `fit` (the scale at which the text fills
// the new box) or, for blank text, the square root of the area ratio; spacing, padding, blur and
// shadow offsets follow by the same factor, each within its range.
TextSlideElement scaleTextElementToRect(const TextSlideElement& text, const SlideRect& from, const SlideRect& to,
                                        double fit);

}  // namespace tivro
