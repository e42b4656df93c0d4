/*
 * Turns a stage scene into a list of drawable parts, ordered back to front, and paints that list.
 * The build settles what is shown first, then has each shown region make its parts under its
 * object id, and only then walks the stacking order to interleave those regions with the overlay
 * boxes. The background goes in before that walk and the message band after it, so neither takes
 * part in the stacking. Painting replays the list in the target box. The draw functions made here
 * capture plain values, so they don't refer back to the scene or its settings.
 */
#include "features/output_management/ui/za4_stage_display.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "features/output_management/ui/stage_countdown.h"
#include "features/output_management/ui/stage_region_views.h"
#include "ui/za4/tivro_icons.h"

namespace tivro {
namespace {

constexpr double kStageWidth = 1920;
constexpr double kStageHeight = 1080;

// Geometry is in fractions of the canvas, so the tolerance of 1e-9 is far below a pixel and only
// absorbs rounding in stored values.
bool sameGeometry(const StageRegionGeometry& a, const StageRegionGeometry& b) {
  return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9 && std::abs(a.w - b.w) < 1e-9 &&
         std::abs(a.h - b.h) < 1e-9;
}

// Looks the region up by its name and takes the first match. A region without an entry gives
// nullopt, which leaves its metrics without a label size of their own.
std::optional<double> storedLabelSize(const StageDisplaySettings& settings, StageCanvasRegion region) {
  const QString name = stageCanvasRegionName(region);
  for (const auto& [key, style] : settings.regionText) {
    if (key == name) return style.labelSize;
  }
  return std::nullopt;
}

// Booth mode overrides the settings: plain black, with the gradient off even if the settings ask
// for one. The part's `color` holds the start colour alone, also when a gradient is drawn.
StagePart backgroundPart(const QSizeF& size, const StageDisplaySettings& settings, bool booth) {
  const QColor start = booth ? QColor(Qt::black) : stageColor(settings.backgroundStartColorValue);
  const QColor end = stageColor(settings.backgroundEndColorValue);
  const bool gradient = !booth && settings.backgroundUseGradient;
  return {.key = QStringLiteral("stage-background"),
          .local = QRectF(QPointF(0, 0), size),
          .color = start,
          .draw = [start, end, gradient](QPainter& p, const QRectF& r) {
            // The solid fill goes down first, so where a gradient colour is translucent it blends
            // with the start colour and not with whatever the painter held.
            p.fillRect(r, start);
            if (!gradient) return;
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, start);
            g.setColorAt(1, end);
            p.fillRect(r, g);
          }};
}

// Position and size follow the canvas width and height separately, but border and radius use the
// single scale, so corners stay round on any aspect. On a 1920 x 540 canvas the scale is 0.5: a
// box of w 0.5 and h 0.5 becomes 960 x 270, and a radius of 20 becomes 10.
StagePart boxPart(const StageOverlayBox& box, const QSizeF& size, double s) {
  const QRectF rect(box.geometry.x * size.width(), box.geometry.y * size.height(), box.geometry.w * size.width(),
                    box.geometry.h * size.height());
  const QColor fill = stageColor(box.fillColorValue);
  const QColor border = stageColor(box.borderColorValue);
  const double width = box.borderWidth * s;
  const double radius = box.cornerRadius * s;
  return {.key = stageBoxObjectId(box.id),
          .objectId = stageBoxObjectId(box.id),
          .local = rect,
          .color = fill,
          .draw = [fill, border, width, radius](QPainter& p, const QRectF& r) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, radius, radius);
            if (width > 0) {
              p.setPen(QPen(border, width));
              p.setBrush(Qt::NoBrush);
              // A pen is centred on its path, so the outline moves in by half its width to stay
              // inside the box. The radius shrinks equally, not below 0: width 8 and radius 20
              // give an inset of 4 and a path radius of 16, whose outer edge again curves at 20.
              const double inset = width / 2;
              p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset),
                                std::max(0.0, radius - inset));
            }
            p.restore();
          }};
}

}  // namespace

StageDisplayContent stageDisplayContentFor(const ManagedOutputScene& scene, const StageDisplaySettings& settings) {
  const StageLook& look = scene.stageLook;
  StageDisplayContent content;
  const QString title = scene.title.trimmed();
  const QString body = scene.body.trimmed();
  content.currentText = body;
  // A body that merely repeats the title counts as no slide text. Both are trimmed before the
  // comparison, so surrounding blanks make no difference.
  content.currentShown = settings.showCurrentSlideText && !body.isEmpty() && body != title;
  // Depends on the settings alone: an empty next body still shows the region, with the placeholder
  // text set below.
  content.nextShown = settings.layoutPreset != StageLayoutPreset::currentOnly && settings.showNextSlideText;
  // The look's clock label wins over the scene's, and is taken untrimmed.
  content.clockText = !look.clockLabel.isEmpty() ? look.clockLabel : scene.clockLabel.trimmed();
  content.clockShown = settings.showClock && !content.clockText.isEmpty();
  content.timerText = scene.timerLabel.trimmed();
  content.timerShown = settings.showTimer && !content.timerText.isEmpty();
  content.timerTitle = look.timerName.isEmpty() ? QStringLiteral("Timer") : look.timerName;
  // The slide index counts from 1 here; 0 for either number hides the progress.
  content.progressShown = settings.showProgress && look.slideIndex > 0 && look.slideCount > 0;
  content.messageShown = settings.showMessage && scene.overlayVisible && !scene.overlayMessage.trimmed().isEmpty();
  // The shared column needs both texts shown and both regions still at their default places.
  // Moving or resizing either one, or hiding one, sends each text back to its own box.
  content.slidesFlow =
      content.currentShown && content.nextShown &&
      sameGeometry(settings.geometryFor(StageCanvasRegion::current),
                   settings.za4DefaultGeometry(StageCanvasRegion::current)) &&
      sameGeometry(settings.geometryFor(StageCanvasRegion::next), settings.za4DefaultGeometry(StageCanvasRegion::next));
  const QString next = scene.nextBody.trimmed();
  content.nextText = next.isEmpty() ? QStringLiteral("No next slide") : next;
  content.notesShown = settings.showNotes;
  content.groupNameShown = settings.showGroupName && !look.currentName.isEmpty();
  content.videoShown = settings.showVideo;
  return content;
}

QRectF BandLayout::place(double bandHeight, double canvasHeight) const {
  // With a canvas height of 1080, a band of 300 whose bottom is 1000 starts at 700. With its
  // bottom at 200 it would start at -100, so it starts at 0 and reaches down to 300. The inner max
  // keeps the upper bound from dropping below 0 for a band taller than the canvas, since
  // std::clamp needs ordered bounds.
  const double top = std::clamp(bottom - bandHeight, 0.0, std::max(0.0, canvasHeight - bandHeight));
  return {left, top, width, bandHeight};
}

// Works from the inside out: the free width fixes how the message wraps, the wrapped height fixes
// the band's height, and only then can the band be placed and its contents centred on its middle.
StageParts StageMessageBand::parts(const BandLayout& layout, double canvasHeight) const {
  const double s = scale;
  const StageMetrics metrics{s, booth, labelSize};
  QColor accent = kStageInfoBlue;
  TivroGlyph icon = TivroIcons::info;
  if (variant == RuntimeMessageVariant::warning) {
    accent = kStageAmber;
    icon = TivroIcons::warning;
  } else if (variant == RuntimeMessageVariant::accent) {
    accent = metrics.accentText();
    icon = TivroIcons::message;
  }
  const double circle = 48 * s;
  // Takes off 32 of padding on each side, the icon and a gap of 24, plus a second gap when there
  // is a sent label. At scale 1 a band 1800 wide with a label leaves 1640, split into 1230 for the
  // message and 410 for the label.
  const double free = std::max(0.0, layout.width - 64 * s - circle - 24 * s - (sentLabel.isEmpty() ? 0 : 24 * s));
  const double messageWidth = sentLabel.isEmpty() ? free : free * 0.75;
  const OutputTextStyle text{.size = textSize * s, .weight = 600, .lineHeight = 8.0 / 7.0};
  const double textHeight = measureOutputText(this->text, text, messageWidth).height;
  const double content = std::max({circle, textHeight, sentLabel.isEmpty() ? 0.0 : metrics.labelLine()});
  // Adds 24 of padding above and below the tallest item: content of 128 at scale 1 asks for 176.
  // The canvas height is applied last, so it caps even the minimum height.
  const double height = std::min(canvasHeight, std::max(minimumHeight, content + 48 * s));
  const QRectF band = layout.place(height, canvasHeight);
  const double middle = band.center().y();

  StageParts out;
  const QColor fill = metrics.band();
  const std::optional<QColor> ring = metrics.ring();
  out.push_back({.key = QStringLiteral("stage-message-band"),
                 .objectId = stageRegionObjectId(StageCanvasRegion::message),
                 .local = band,
                 .color = fill,
                 .draw = [fill, ring, s](QPainter& p, const QRectF& r) {
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.setPen(Qt::NoPen);
                   p.setBrush(fill);
                   p.drawRoundedRect(r, 20 * s, 20 * s);
                   if (ring) {
                     // The ring is 2 units wide on a path inset by 1 with radius 19, so its outer
                     // edge meets the fill's radius of 20.
                     p.setPen(QPen(*ring, 2 * s));
                     p.setBrush(Qt::NoBrush);
                     p.drawRoundedRect(r.adjusted(s, s, -s, -s), 19 * s, 19 * s);
                   }
                   p.restore();
                 }});
  const QRectF dot(band.left() + 32 * s, middle - circle / 2, circle, circle);
  out.push_back({.key = QStringLiteral("stage-message-icon"),
                 .local = dot,
                 .color = accent,
                 .draw = [accent, icon, s](QPainter& p, const QRectF& r) {
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.setPen(Qt::NoPen);
                   p.setBrush(accent);
                   p.drawEllipse(r);
                   p.restore();
                   za4PaintGlyph(p, r.adjusted(12 * s, 12 * s, -12 * s, -12 * s), icon, Qt::black);
                 }});
  const double left = dot.right() + 24 * s;
  out.push_back(stageTextPart(QStringLiteral("stage-message-text"),
                              QRectF(left, middle - textHeight / 2, messageWidth, textHeight), this->text, text));
  if (!sentLabel.isEmpty()) {
    const double labelLeft = left + messageWidth + 24 * s;
    out.push_back(stageTextPart(QStringLiteral("stage-message-sent"),
                                QRectF(labelLeft, middle - metrics.labelLine() / 2, free * 0.25, metrics.labelLine()),
                                QStringLiteral("From booth \u00B7 ") + sentLabel,
                                metrics.labelStyle(metrics.secondaryText())));
  }
  return out;
}

StageParts Za4StageDisplay::build(const ManagedOutputScene& scene, const QSizeF& size, const StageTextMeasurer& measure) {
  const double W = size.width();
  const double H = size.height();
  StageParts parts;
  // Written as negated comparisons so that a NaN size is turned away along with zero and negative
  // ones.
  if (!(W > 0) || !(H > 0)) return parts;
  // The defaults must be filled in before the content is worked out, because that step compares
  // and reads region geometry.
  const StageDisplaySettings settings = scene.stageSettings.withZa4Defaults();
  const StageLook& look = scene.stageLook;
  const StageDisplayContent content = stageDisplayContentFor(scene, settings);
  const double s = std::min(W / kStageWidth, H / kStageHeight);
  const StageMetrics base{s, look.booth, std::nullopt};
  const auto metricsOf = [&](StageCanvasRegion region) { return base.labelled(storedLabelSize(settings, region)); };
  const auto boxOf = [&](StageCanvasRegion region) {
    const StageRegionGeometry g = settings.geometryFor(region);
    return QRectF(g.x * W, g.y * H, g.w * W, g.h * H);
  };
  const auto style = [&](StageCanvasRegion region) { return settings.textStyleFor(region); };
  const bool labels = settings.showLabels;

  parts.push_back(backgroundPart(size, settings, look.booth));

  // Region views by object id; drawn below in stacking order.
  std::vector<std::pair<QString, StageParts>> views;
  // Stamps every part with the region's id, replacing what the view set, and files the parts under
  // the same id for the stacking walk.
  const auto add = [&](StageCanvasRegion region, StageParts regionParts) {
    for (StagePart& part : regionParts) part.objectId = stageRegionObjectId(region);
    views.emplace_back(stageRegionObjectId(region), std::move(regionParts));
  };
  using R = StageCanvasRegion;
  if (content.slidesFlow) {
    const QRectF current = boxOf(R::current);
    // The column ends 16 units above the default place of the progress region, whether or not
    // progress is shown or has been moved. With that default at 972 pixels, scale 1 and a column
    // top of 100, the height is 856.
    const double progressTop = settings.za4DefaultGeometry(R::progress).y * H;
    const QRectF flow(current.left(), current.top(), current.width(),
                      std::max(0.0, progressTop - 16 * s - current.top()));
    // The whole column is filed under the current region's id, so that id alone decides its
    // stacking; the next region's id then finds no view.
    add(R::current, stage::SlidesFlow{metricsOf(R::current), metricsOf(R::next), style(R::current), style(R::next), look,
                                      content.currentText, content.nextText,
                                      settings.layoutPreset == StageLayoutPreset::currentNext, labels}
                        .parts(flow, measure));
  } else {
    if (content.currentShown) {
      add(R::current, stage::SlideText{metricsOf(R::current), style(R::current), QStringLiteral("Current"),
                                       look.currentName, look.currentColor, content.currentText, false, labels}
                          .parts(boxOf(R::current), measure));
    }
    if (content.nextShown) {
      add(R::next, stage::SlideText{metricsOf(R::next), style(R::next), QStringLiteral("Next"), look.nextName,
                                    look.nextColor, content.nextText, true, labels}
                       .parts(boxOf(R::next), measure));
    }
  }
  if (content.progressShown) {
    add(R::progress, stage::Progress{metricsOf(R::progress), look.slideIndex, look.slideCount}.parts(boxOf(R::progress)));
  }
  if (content.notesShown) {
    add(R::notes, stage::Notes{metricsOf(R::notes), style(R::notes), stageNotesText(look, settings), labels}.parts(
                      boxOf(R::notes)));
  }
  if (content.groupNameShown) {
    add(R::groupName,
        stage::GroupName{base, style(R::groupName), look.currentName, look.currentColor}.parts(boxOf(R::groupName)));
  }
  if (content.videoShown) add(R::video, stage::Video{base, settings.videoDeviceId}.parts(boxOf(R::video)));
  if (content.clockShown) {
    add(R::clock, stage::Clock{metricsOf(R::clock), style(R::clock), content.clockText, labels}.parts(boxOf(R::clock)));
  }
  if (content.timerShown) {
    add(R::timer, stage::Countdown{metricsOf(R::timer), style(R::timer), content.timerText, content.timerTitle,
                                   look.timerEndsLabel, settings.timerRunningColor, settings.timerWarningColor,
                                   settings.timerOverColor}
                      .parts(boxOf(R::timer)));
  }

  // The first id of the order is on top: walk it from the back.
  const QStringList order = settings.resolvedObjectOrder();
  for (auto id = order.crbegin(); id != order.crend(); ++id) {
    // Overlay boxes are tried before regions. A hidden box is skipped here and doesn't fall
    // through to the region lookup.
    const auto box = std::find_if(settings.overlayBoxes.begin(), settings.overlayBoxes.end(),
                                  [&](const StageOverlayBox& b) { return stageBoxObjectId(b.id) == *id; });
    if (box != settings.overlayBoxes.end()) {
      if (box->visible) parts.push_back(boxPart(*box, size, s));
      continue;
    }
    // An id whose region isn't shown finds no view and draws nothing. The walk is also the only
    // way into the list for a view, so a region missing from the order isn't drawn.
    const auto view = std::find_if(views.begin(), views.end(), [&](const auto& v) { return v.first == *id; });
    if (view != views.end()) stageAppend(parts, std::move(view->second));
  }

  if (content.messageShown) {
    const StageRegionGeometry g = settings.geometryFor(R::message);
    // The region's own height serves as the band's minimum, and its bottom edge as the anchor from
    // which longer messages grow.
    const StageMessageBand band{.text = scene.overlayMessage.trimmed(),
                                .variant = scene.overlayVariant,
                                .sentLabel = look.messageSentLabel,
                                .booth = look.booth,
                                .scale = s,
                                .minimumHeight = g.h * H,
                                .textSize = style(R::message).size,
                                .labelSize = storedLabelSize(settings, R::message)};
    stageAppend(parts, band.parts({.left = g.x * W, .width = g.w * W, .bottom = (g.y + g.h) * H}, H));
  }
  return parts;
}

void Za4StageDisplay::paint(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene) {
  if (!(box.width() > 0) || !(box.height() > 0)) return;
  const StageParts parts = build(scene, box.size());
  painter.save();
  // The clip is set before the translation because the box is in the caller's coordinates.
  // Intersecting keeps any clip the caller already had.
  painter.setClipRect(box, Qt::IntersectClip);
  painter.translate(box.topLeft());
  for (const StagePart& part : parts) {
    if (!part.draw) continue;
    painter.save();
    // Combined with the current transform, so the part's own transform applies inside the
    // translated box. The save and restore around it keep it from reaching the next part.
    painter.setTransform(part.transform, true);
    part.draw(painter, part.local);
    painter.restore();
  }
  painter.restore();
}

}  // namespace tivro
