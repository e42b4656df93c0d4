// How the slide editor's stage draws: the slide, the rulers, the selection and its handles,
// the guides and the size readout, in the editor theme's colours.
#include "features/slides/ui/editor/slide_editor_stage.h"

#include "ui/za4/za4_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tivro {
namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at alpha 0.4 with
// opacity 0.5 ends at 0.2, and a fully transparent one stays transparent.
QColor withOpacity(QColor c, double opacity) {
  c.setAlphaF(c.alphaF() * opacity);
  return c;
}

// QFont takes whole pixels, so the size is rounded, halves going up: 8 stays 8 and 9.5 becomes 10.
// The floor of 1 is there because Qt rejects a pixel size of zero or less. The readout's painter
// and overlays() both get their font here, so they measure the same text width.
QFont stageMonoFont(double px) {
  QFont f;
  f.setFamilies({QStringLiteral("IBM Plex Mono"), QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono"),
                 QStringLiteral("monospace")});
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  return f;
}

// Runs `paint` in the coordinates of a rect turned by `rotation` about `centre`.
template <class F>
void turned(QPainter& p, QPointF centre, double rotation, F&& paint) {
  // The save and restore keep the turn, and a pen or brush set inside `paint`, from reaching what
  // is drawn next.
  p.save();
  if (rotation != 0) {
    p.translate(centre);
    // `rotation` is in radians while QPainter::rotate takes degrees, so pi / 2 becomes 90. The
    // translations before and after it keep `centre` where it was.
    p.rotate(rotation * 180 / M_PI);
    p.translate(-centre);
  }
  paint();
  p.restore();
}

void strokeRect(QPainter& p, const QRectF& r, const QColor& color, double width) {
  p.setPen(QPen(color, width));
  // Clears a brush left by an earlier step, which drawRect would otherwise use to fill the rect.
  // The pen is centred on the edge, so half of `width` falls on each side of it.
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
}

}  // namespace

// Maps theme colours to stage roles. The transparent shadow and safe area colours turn those two
// passes off, because the painting code tests their alpha before drawing.
std::shared_ptr<const SlideEditorStageStyle> za4SlideEditorStageStyle(const Za4Theme& t, bool crosshair) {
  auto s = std::make_shared<SlideEditorStageStyle>();
  s->pasteboardColor = t.color(&Za4Colors::canvas);
  s->canvasBorderColor = t.color(&Za4Colors::sep);
  s->canvasShadowColor = Qt::transparent;
  s->rulerColor = t.color(&Za4Colors::surface);
  s->rulerBorderColor = t.color(&Za4Colors::sep);
  s->rulerTickColor = t.color(&Za4Colors::sepS);
  s->rulerLabelColor = t.color(&Za4Colors::text3);
  s->safeAreaColor = Qt::transparent;
  s->guideColor = t.color(&Za4Colors::accent);
  s->selectionColor = t.color(&Za4Colors::accent);
  s->handleFillColor = t.color(&Za4Colors::surface);
  s->readoutColor = t.color(&Za4Colors::accent);
  s->readoutBorderColor = t.color(&Za4Colors::accent);
  s->readoutTextColor = Qt::white;
  s->rulerHighlightColor = t.color(&Za4Colors::accentTint);
  // Left unset otherwise: paintOverlays() and overlays() take the presence of a colour as the sign
  // that the crosshair is on.
  if (crosshair) s->crosshairColor = t.color(&Za4Colors::accent);
  return s;
}

void SlideEditorStage::paintEvent(QPaintEvent*) {
  const SlideEditorStageStyle& s = *in_.style;
  QPainter p(this);
  p.fillRect(rect(), s.pasteboardColor);
  // A zoomed slide box can reach past the viewport. The clip stays on for the rulers and overlays
  // too, since they are drawn later with the same painter, and the translation further down does
  // not move it.
  if (isZoomed()) p.setClipRect(layout_.viewport);
  const QRectF box = layout_.slideBox;
  if (!box.isEmpty()) {
    // The shadow is the slide box moved 24 px down and grown by 6 px on each side, drawn before
    // the slide so that the slide covers its middle.
    if (s.canvasShadowColor.alpha() > 0) {
      p.fillRect(box.translated(0, 24).adjusted(-6, -6, 6, 6), withOpacity(s.canvasShadowColor, 0.5));
    }
    // Black backing for the slide: it shows wherever the canvas paints nothing or paints
    // translucently.
    p.fillRect(box, Qt::black);
    SlideCanvasInputs canvas;
    canvas.slide = in_.slide;
    canvas.mode = SlideCanvasMode::editor;
    canvas.selectedElementIds = QSet<QString>(in_.selectedIds.begin(), in_.selectedIds.end());
    canvas.primaryElementId = in_.primaryId;
    canvas.selectionColor = s.selectionColor.rgba();
    if (editingText()) canvas.inlineEditingElementId = inlineEditingId_;
    // The canvas gets this same painter, so its state is put back before the border, rulers and
    // overlays use it.
    p.save();
    SlideCanvas::paint(p, box, canvas, media_);
    p.restore();
    p.setRenderHint(QPainter::Antialiasing);
    // Growing the box by half a pixel puts the 1 px pen wholly outside it, so the border does not
    // cover the slide's outermost pixels.
    strokeRect(p, box.adjusted(-0.5, -0.5, 0.5, 0.5), s.canvasBorderColor, 1);
  }
  paintRulers(p);
  p.setRenderHint(QPainter::Antialiasing);
  // From here the origin is the slide's top left, which is what the stage geometry functions work
  // in. It has to follow paintRulers(), whose rects are in widget coordinates.
  p.translate(box.topLeft());
  paintOverlays(p);
}

void SlideEditorStage::paintRulers(QPainter& p) const {
  const SlideEditorStageStyle& s = *in_.style;
  const std::optional<SlideElement> primary = element(in_.primaryId);
  const bool highlight = s.rulerHighlightColor && primary && primary->base().visible;
  p.save();
  // With antialiasing off, the 1 px lines placed on half pixels below each fill one pixel row or
  // column sharply.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QFont font = stageMonoFont(8);
  p.setFont(font);
  const QFontMetricsF fm(font);
  for (const bool horizontal : {true, false}) {
    const QRectF r = horizontal ? layout_.topRuler : layout_.leftRuler;
    // Pixels per ruler unit. A top ruler 960 px wide gives 0.5, so the tick for 100 lies 50 px
    // from its left end.
    const double scale = horizontal ? r.width() / 1920.0 : r.height() / 1080.0;
    const double range = horizontal ? 1920 : 1080;
    const double length = horizontal ? r.width() : r.height();
    p.fillRect(r, s.rulerColor);
    p.setPen(QPen(s.rulerBorderColor, 1));
    if (horizontal) {
      p.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));
    } else {
      p.drawLine(QPointF(r.right() - 0.5, r.top()), QPointF(r.right() - 0.5, r.bottom()));
    }
    // An empty ruler has no room for ticks or labels. Only this pass is skipped; the corner below
    // is still painted.
    if (scale <= 0) continue;
    if (highlight) {
      const SlideRect& e = primary->rect();
      // Element rects are fractions of the slide: x = 0.25 on a 960 px ruler is 0.25 * 1920 * 0.5
      // = 240 px. The element's own rect is used, without its rotation.
      const double a = (horizontal ? e.x * 1920 : e.y * 1080) * scale;
      const double b = (horizontal ? (e.x + e.w) * 1920 : (e.y + e.h) * 1080) * scale;
      // One pixel short across the ruler, so the border line drawn above stays visible.
      p.fillRect(horizontal ? QRectF(r.left() + a, r.top(), b - a, r.height() - 1)
                            : QRectF(r.left(), r.top() + a, r.width() - 1, b - a),
                 *s.rulerHighlightColor);
    }
    // A step below 1 would keep the loop from advancing, or divide by zero in `v % major`.
    const int minor = std::max(1, static_cast<int>(s.rulerMinorStep));
    const int major = std::max(1, static_cast<int>(s.rulerMajorStep));
    for (int v = 0; v <= range; v += minor) {
      const double pos = v * scale;
      // The half pixel of tolerance keeps the last tick when rounding puts it just past the
      // ruler's end.
      if (pos > length + 0.5) break;
      // Only values the minor step reaches are tested. Steps of 40 and 100 would give long ticks
      // at 0, 200 and 400, so a major step should be a multiple of the minor one.
      const bool big = v % major == 0;
      const double len = big ? 10 : 6;
      p.setPen(QPen(s.rulerTickColor, 1));
      if (horizontal) {
        // Snaps to the middle of a pixel column, 30.7 becoming 30.5, so that the ticks are equally
        // sharp at any scale.
        const double x = std::floor(r.left() + pos) + 0.5;
        p.drawLine(QPointF(x, r.bottom() - len), QPointF(x, r.bottom()));
      } else {
        const double y = std::floor(r.top() + pos) + 0.5;
        p.drawLine(QPointF(r.right() - len, y), QPointF(r.right(), y));
      }
      if (!big) continue;
      const QString label = QString::number(v);
      const double w = fm.horizontalAdvance(label);
      if (pos + 3 + w > length) continue;  // the last label would spill onto the pasteboard
      p.setPen(s.rulerLabelColor);
      if (horizontal) {
        p.drawText(QRectF(r.left() + pos + 3, r.top() + 1, w + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, label);
      } else {
        p.save();
        // Turned by -90 degrees the text runs upwards from its origin, so the origin goes to the
        // label's lower end. With pos 50 and a label 15 px wide it lies at 68, and the text ends
        // at 53, 3 px below its tick.
        p.translate(r.left() + 2, r.top() + pos + 3 + w);
        p.rotate(-90);
        p.drawText(QRectF(0, 0, w + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, label);
        p.restore();
      }
    }
  }
  p.fillRect(layout_.corner, s.rulerColor);
  p.setPen(QPen(s.rulerBorderColor, 1));
  const QRectF c = layout_.corner;
  p.drawLine(QPointF(c.right() - 0.5, c.top()), QPointF(c.right() - 0.5, c.bottom()));
  p.drawLine(QPointF(c.left(), c.bottom() - 0.5), QPointF(c.right(), c.bottom() - 0.5));
  p.restore();
}

// Expects the painter's origin at the slide's top left. Later steps cover earlier ones, which
// leaves the marquee on top. overlays() reports the same parts under the same conditions and in
// the same order, so a change here needs its counterpart there.
void SlideEditorStage::paintOverlays(QPainter& p) const {
  const SlideEditorStageStyle& s = *in_.style;
  const QSizeF size = boxSize();
  const std::optional<SlideElement> primary = element(in_.primaryId);
  const bool primaryShown = primary && primary->base().visible;

  // Inside the slide: safe area, crosshair, guides.
  if (s.safeAreaColor.alpha() > 0) {
    QPen pen(s.safeAreaColor, 1);
    // Dash lengths count in pen widths; with a 1 px pen that is 5 px drawn and 4 px left open.
    pen.setDashPattern({5, 4});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A margin of 5% on each side: on a slide 1000 px wide the frame runs from 50 to 950.
    p.drawRect(QRectF(size.width() * 0.05, size.height() * 0.05, size.width() * 0.9, size.height() * 0.9));
  }
  if (s.crosshairColor && primaryShown) {
    const QPointF c = stagePx(visualRectForElement(*primary, size), size).center();
    p.setPen(QPen(*s.crosshairColor, 1));
    p.drawLine(QPointF(c.x(), 0), QPointF(c.x(), size.height()));
    p.drawLine(QPointF(0, c.y()), QPointF(size.width(), c.y()));
  }
  for (const SlideEditorGuide& g : guides_) {
    const QRectF line = slideGuideLineRect(g, size);
    // A soft band 1.5 px wider on each side, at a fifth of the guide colour's alpha (0.4 * 0.5).
    // It goes first so that the line itself is drawn over it at full strength.
    p.fillRect(line.adjusted(-1.5, -1.5, 1.5, 1.5), withOpacity(s.guideColor, 0.4 * 0.5));
    p.fillRect(line, s.guideColor);
  }

  // Hover outline.
  if (const std::optional<SlideElement> hovered = element(hoveredId_);
      hovered && !in_.handTool && !in_.selectedIds.contains(hovered->id()) && hovered->base().visible) {
    // A selected element gets no hover outline, nor does any element while the hand tool is on.
    // The rect is passed unrotated because `turned` supplies the rotation.
    turned(p, pivotOf(*hovered, size), hovered->base().rotation,
           [&] { strokeRect(p, stagePx(hovered->rect(), size), s.selectionColor, 1.5); });
  }
  // Group frame.
  QList<SlideElement> visible;
  for (const SlideElement& e : selectedElements())
    if (e.base().visible) visible << e;
  // Counts visible elements only: with two selected and one of them hidden, no group frame is
  // drawn.
  if (visible.size() >= 2)
    strokeRect(p, stagePx(selectionBoundsForElements(visible, size), size), withOpacity(s.selectionColor, 0.55), 1.5);
  // Crop frame.
  if (primary && in_.cropElementId == primary->id())
    if (const auto* image = primary->as<ImageSlideElement>()) {
      // The uncropped rect turns about the element's own pivot, not its own middle, so the whole
      // image stays lined up with the cropped part on the slide.
      turned(p, pivotOf(*primary, size), image->rotation, [&] {
        const QRectF whole = stagePx(image->uncroppedRect(), size);
        p.fillRect(whole, withOpacity(s.selectionColor, 0.08));
        strokeRect(p, whole, withOpacity(s.selectionColor, 0.6), 1);
      });
    }
  // Selection frame and handle dots.
  if (primaryShown) {
    // Rotation is offered for a single selection only. This counts selected ids, hidden elements
    // included, unlike the group frame above.
    const SlideSelectionFrame frame = slideSelectionFrame(*primary, size, in_.selectedIds.size() < 2);
    turned(p, frame.centre, frame.rotation, [&] {
      strokeRect(p, frame.frame, s.selectionColor, 1);
      p.setPen(QPen(s.selectionColor, 1));
      p.setBrush(s.handleFillColor);
      // Drawn half a pixel inside, so that the 1 px outline stays within the 8 x 8 dot.
      for (const QRectF& dot : frame.dots) p.drawRect(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    });
    // Called outside `turned`, so the text stays upright for a rotated element.
    paintReadout(p, *primary);
  }
  // Marquee.
  if (marqueeStart_ && marqueeEnd_) {
    // A drag up or to the left gives a negative size. From (80, 60) to (20, 10), normalizing
    // yields a 60 x 50 rect at (20, 10).
    const QRectF m = QRectF(*marqueeStart_, *marqueeEnd_).normalized();
    p.fillRect(m, withOpacity(s.selectionColor, 0.08));
    strokeRect(p, m, s.selectionColor, 1);
  }
}

void SlideEditorStage::paintReadout(QPainter& p, const SlideElement& primary) const {
  const SlideEditorStageStyle& s = *in_.style;
  const QFont font = stageMonoFont(9.5);
  const QFontMetricsF fm(font);
  const QString text = slideReadoutText(primary.rect(), za4DesignHeight(in_.slide));
  // The text's width plus 7 px on each side, 20 px high. The numbers come from the element's own
  // rect while the place comes from its visual rect. overlays() repeats the font size, the 14 and
  // the 20, so they must change together.
  const QRectF chip = slideReadoutChipRect(stagePx(visualRectForElement(primary, boxSize()), boxSize()),
                                           QSizeF(fm.horizontalAdvance(text) + 14, 20), boxSize());
  p.setPen(QPen(s.readoutBorderColor, 1));
  p.setBrush(s.readoutColor);
  p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  p.setFont(font);
  p.setPen(s.readoutTextColor);
  p.drawText(chip, Qt::AlignCenter, text);
}

// Lists the stage's regions with their keys and cursors in widget coordinates, in the order they
// are painted. Turned parts are given as the upright bounds of the rotated rect, so they can be
// larger than what is drawn.
QList<SlideEditorStageOverlay> SlideEditorStage::overlays() const {
  QList<SlideEditorStageOverlay> out;
  const QSizeF size = boxSize();
  const QPointF o = layout_.slideBox.topLeft();
  auto add = [&](const QString& key, QRectF r, Qt::CursorShape cursor = Qt::ArrowCursor) {
    out << SlideEditorStageOverlay{key, r.translated(o), cursor};
  };
  // Added directly because the slide box is already in widget coordinates; `add` would shift it by
  // its own origin a second time.
  out << SlideEditorStageOverlay{QStringLiteral("slide-editor-stage-canvas"), layout_.slideBox, Qt::ArrowCursor};
  const std::optional<SlideElement> primary = element(in_.primaryId);
  const bool primaryShown = primary && primary->base().visible;
  if (in_.style->crosshairColor && primaryShown)
    add(QStringLiteral("slide-stage-crosshair"), QRectF(QPointF(0, 0), size));
  for (const SlideEditorGuide& g : guides_) add(slideGuideKey(g), slideGuideLineRect(g, size));
  if (const std::optional<SlideElement> hovered = element(hoveredId_);
      hovered && !in_.handTool && !in_.selectedIds.contains(hovered->id()) && hovered->base().visible)
    add(QStringLiteral("slide-element-hover-") + hovered->id(),
        rotatedBounds(stagePx(hovered->rect(), size), pivotOf(*hovered, size), hovered->base().rotation));
  QList<SlideElement> visible;
  bool canMove = false;
  for (const SlideElement& e : selectedElements())
    if (e.base().visible) {
      visible << e;
      // One visible unlocked element is enough for the group to show the move cursor.
      canMove = canMove || !e.base().locked;
    }
  if (visible.size() >= 2)
    add(QStringLiteral("slide-element-selection-group"), stagePx(selectionBoundsForElements(visible, size), size),
        canMove ? kSlideMoveCursor : Qt::ArrowCursor);
  if (primary && in_.cropElementId == primary->id())
    if (const auto* image = primary->as<ImageSlideElement>())
      add(QStringLiteral("slide-crop-frame"),
          rotatedBounds(stagePx(image->uncroppedRect(), size), pivotOf(*primary, size), image->rotation));
  if (primaryShown) {
    const SlideSelectionFrame frame = slideSelectionFrame(*primary, size, in_.selectedIds.size() < 2);
    for (const SlideSelectionZone& z : frame.zones)
      add(z.key, rotatedBounds(z.rect, frame.centre, frame.rotation), z.cursor);
    for (const QRectF& dot : frame.dots)
      add(QStringLiteral("slide-selection-dot"), rotatedBounds(dot, frame.centre, frame.rotation));
    const QFontMetricsF fm(stageMonoFont(9.5));
    const QString text = slideReadoutText(primary->rect(), za4DesignHeight(in_.slide));
    add(QStringLiteral("slide-dimension-readout"),
        slideReadoutChipRect(stagePx(visualRectForElement(*primary, size), size),
                             QSizeF(fm.horizontalAdvance(text) + 14, 20), size));
  }
  if (marqueeStart_ && marqueeEnd_) add(QStringLiteral("slide-marquee"), QRectF(*marqueeStart_, *marqueeEnd_).normalized());
  // Comes last and covers the whole widget, rulers and pasteboard included, not just the slide.
  if (in_.handTool) out << SlideEditorStageOverlay{QStringLiteral("slide-stage-hand"), QRectF(rect()), Qt::OpenHandCursor};
  return out;
}

}  // namespace tivro
