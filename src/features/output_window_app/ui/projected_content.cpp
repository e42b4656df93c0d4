/*
 * Turns the window's content into layers and paints them from back to front. setInputs stores the
 * content, prepares the audience scene and passes it to the transition surface unless the native
 * engine draws it; paint later works from that stored state. Both ask usesNativeAudienceScene, so
 * they agree on who draws the scene. Changes in the layers' media and transition frames reach the
 * owner through the one changed signal.
 */
#include "features/output_window_app/ui/projected_content.h"

#include <QPainter>

#include "features/output_management/ui/output_text.h"
#include "features/output_management/ui/stage_confidence_layout.h"
#include "features/projection/models/audience_scene_descriptor.h"
#include "ui/za4/za4_colors.h"

namespace tivro {

// stageLook is assigned after applyStageSettings, so the content's look holds whatever that call
// wrote.
ManagedOutputScene projectedStageScene(const OutputWindowContent& content) {
  ManagedOutputScene scene;
  scene.role = ManagedOutputRole::stage;
  scene.kind = ManagedOutputSceneKind::stageConfidence;
  scene.title = content.title;
  scene.body = content.body;
  scene.nextBody = content.nextBody;
  scene.statusLabel = content.statusLabel;
  scene.clockLabel = content.clockLabel;
  scene.timerLabel = content.timerLabel;
  scene.overlayMessage = content.overlayMessage;
  scene.overlayVariant = content.overlayVariant;
  scene.overlayVisible = content.overlayVisible;
  applyStageSettings(scene, content.stageSettings);
  scene.stageLook = content.stageLook;
  return scene;
}

// The descriptor decides whether there is a scene at all; the view is filled in only once one
// exists.
std::optional<PreparedAudienceScene> buildPreparedAudienceScene(const ProjectedContentInputs& inputs) {
  const OutputWindowContent& c = inputs.content;
  std::optional<AudiencePreparedSceneDescriptor> descriptor = prepareAudienceSceneDescriptor({
      .activationToken = c.activationToken,
      .announcementLayer = c.announcementLayer,
      .slide = c.slide,
      .slidesLayerActive = c.slidesLayerActive,
      .title = c.title,
      .subtitle = c.subtitle,
      .body = c.body,
      .usesNativeBackgroundVideo = inputs.backgroundVideoNative,
      .usesNativeAudienceMediaLayerVideo = inputs.mediaLayerVideoNative,
  });
  if (!descriptor) return std::nullopt;
  PreparedAudienceScene scene{.descriptor = std::move(*descriptor)};
  // An announcement takes the place of the slide: the slide and its texts are then left out of the
  // view.
  if (c.announcementLayer) {
    scene.view = audienceAnnouncementSlideLayer(*c.announcementLayer, c.screenName, inputs.backgroundVideoNative,
                                                inputs.nativeVideoElementIds);
  } else {
    scene.view = {.slide = c.slide,
                  .title = c.title,
                  .subtitle = c.subtitle,
                  .body = c.body,
                  .waitingLabel = c.screenName,
                  .nativeBackgroundVideo = inputs.backgroundVideoNative,
                  .nativeVideoElementIds = inputs.nativeVideoElementIds,
                  .stillVideo = false};
  }
  return scene;
}

// A scene of another kind, or one without a slide, is drawn by the window even while the engine is
// active.
bool usesNativeAudienceScene(bool nativeEngineActive, const std::optional<PreparedAudienceScene>& scene) {
  return nativeEngineActive && scene && scene->descriptor.kind == AudiencePreparedSceneKind::presentation &&
         scene->descriptor.hasSlide;
}

QColor RuntimeMessageBanner::colorOf(RuntimeMessageVariant variant) {
  switch (variant) {
    case RuntimeMessageVariant::info:
      return QColor::fromRgba(0xFF223142);
    case RuntimeMessageVariant::warning:
      return QColor::fromRgba(0xFFB54436);
    case RuntimeMessageVariant::accent:
      return QColor::fromRgba(0xFF2563EB);
  }
  // Reached only by a value outside the listed variants, which gets the info colour. With no
  // default case, compilers can warn when a new variant is not handled.
  return QColor::fromRgba(0xFF223142);
}

void RuntimeMessageBanner::paint(QPainter& painter, const QRectF& box, const QString& text,
                                 RuntimeMessageVariant variant) {
  const OutputTextStyle style{.size = 22, .weight = 700, .lineHeight = 1.1, .alignment = Qt::AlignHCenter};
  const QSizeF padding(18, 12);
  // The 48 keeps 24 free on each side of the centred banner, and the padding takes another 36: a
  // box 1920 wide leaves 1836 for text. At a width of 84 or less nothing is drawn.
  const double room = box.width() - 48 - 2 * padding.width();
  if (room <= 0) return;
  const OutputTextMeasure measure = measureOutputText(text, style, room);
  // The extra 1 gives the text slightly more width than was measured when it is laid out again.
  // Text measuring 200 by 24 gets a banner of 237 by 48.
  const QSizeF size(measure.width + 2 * padding.width() + 1, measure.height + 2 * padding.height());
  const QRectF banner(box.center().x() - size.width() / 2, box.top() + 24, size.width(), size.height());
  QColor fill = colorOf(variant);
  // Only the fill is made translucent; the text is painted separately afterwards.
  fill.setAlphaF(0.92);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(banner, 12, 12);
  painter.restore();
  paintOutputText(painter, banner.adjusted(padding.width(), padding.height(), -padding.width(), -padding.height()),
                  text, style);
}

// The services are copied, not moved, because both members need them; media_ is declared first and
// so takes its copy first.
ProjectedContent::ProjectedContent(SlideCanvasServices services, std::shared_ptr<Clock> clock,
                                   std::shared_ptr<TimerSource> timers, SlideCanvasMediaOptions options)
    : media_(services, options), surface_(services, std::move(clock), std::move(timers), options) {
  connect(&media_, &AudienceLayerMedia::changed, this, &ProjectedContent::changed);
  connect(&surface_, &PreparedAudienceTransitionSurface::changed, this, &ProjectedContent::changed);
}

// For the stage role prepared_ and the surface keep their old values, which is harmless to
// painting because paint returns before reading them.
void ProjectedContent::setInputs(ProjectedContentInputs inputs) {
  inputs_ = std::move(inputs);
  if (inputs_.role == ManagedOutputRole::audience) {
    prepared_ = buildPreparedAudienceScene(inputs_);
    // While the engine draws, the surface keeps the last scene it was given. When drawing comes
    // back to the window, the next scene is compared with that one and may start a transition from
    // it.
    if (!usesNativeAudienceScene(inputs_.nativeEngineActive, prepared_)) {
      surface_.configure(inputs_.content.transition, prepared_);
    }
  }
  // Sent even when the inputs are unchanged, and configure may already have caused one, so
  // listeners can get two signals for one call.
  emit changed();
}

void ProjectedContent::paint(QPainter& painter, const QRectF& box) {
  const OutputWindowContent& c = inputs_.content;
  if (inputs_.role == ManagedOutputRole::stage) {
    StageConfidenceLayout::paint(painter, box, projectedStageScene(c), StageConfidenceLayoutMode::fullscreen);
    return;
  }
  const bool native = usesNativeAudienceScene(inputs_.nativeEngineActive, prepared_);
  // The black fill is skipped when there is only a media layer, even if that layer does not cover
  // the box.
  if (!native && !c.mediaLayer && !prepared_) painter.fillRect(box, Qt::black);
  // With the engine drawing the slide, it draws a picture media layer beneath it and the props
  // and message layers over it as well.
  const bool mediaByEngine = native && c.mediaLayer && c.mediaLayer->type != MediaItemType::video;
  // With the engine active, an image layer is skipped here, while a video layer still goes through
  // its view, which is told whether a native player draws the video.
  if (c.mediaLayer && !mediaByEngine) {
    AudienceMediaLayerView::paint(painter, box, *c.mediaLayer, inputs_.mediaLayerVideoNative, false,
                                  media_.mediaLayer());
  }
  // Called even without a prepared scene, because the previous one may still be on its way out.
  if (!native) surface_.paint(painter, box);
  if (c.propsLayer && !native) AudiencePropsLayerView::paint(painter, box, *c.propsLayer, media_.props());
  if (c.messageLayer && !native) AudienceMessageLayerView::paint(painter, box, *c.messageLayer);
  // Trimming only decides whether there is a message, so blanks alone show no banner; the text
  // itself is painted untrimmed. Unlike props and messages, the banner is drawn here even when the
  // engine has the scene.
  if (c.overlayVisible && !c.overlayMessage.trimmed().isEmpty()) {
    RuntimeMessageBanner::paint(painter, box, c.overlayMessage, c.overlayVariant);
  }
  // Painted last so that no other layer hides the card, in both engine and window drawing.
  if (inputs_.diagnostics) Za4AudienceDiagnostics::paint(painter, box, *inputs_.diagnostics, za4LightColors);
}

}  // namespace tivro

#include "moc_projected_content.cpp"
