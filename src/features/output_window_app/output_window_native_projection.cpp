/*
 * Decides which side draws each part of an audience scene, and puts the projector's state into
 * text. planNativeProjection settles the two video paths first, builds the scene descriptor from
 * them, picks the engine or the window's own drawing from that descriptor, and makes the packet
 * last, so later steps can read earlier results from the plan. diagnosticsOverlayLines only
 * formats figures its caller has gathered. Nothing is kept between calls: the previous scene comes
 * in as lastDescriptor.
 */
#include "features/output_window_app/output_window_native_projection.h"

#include <cmath>

#include "features/projection/models/native_host_diagnostics.h"

namespace tivro {

namespace {

// A size of 1920 by 1080 at 29.97 gives "1920x1080 @ 29.97 fps"; a zero size and rate give "- @
// fps unknown". The size is tested before rounding, so a width of 0.6 shows as "-" although it
// would round to 1.
QString metadataText(const std::optional<NativeVideoMetadata>& metadata) {
  if (!metadata) return QStringLiteral("waiting for metadata");
  const QString size = metadata->width < 1 || metadata->height < 1
                           ? QStringLiteral("-")
                           : QStringLiteral("%1x%2").arg(std::llround(metadata->width)).arg(std::llround(metadata->height));
  const QString rate = metadata->frameRate > 0 ? QString::number(metadata->frameRate, 'f', 2) + QStringLiteral(" fps")
                                               : QStringLiteral("fps unknown");
  return size + QStringLiteral(" @ ") + rate;
}

}  // namespace

// Zero, negative and NaN values all fail the tests, so the result is above 0 in every case: a
// display factor of 0 with a pixel ratio of 1.5 gives 1.5.
double projectionPixelScale(std::optional<double> displayScaleFactor, double devicePixelRatio) {
  if (displayScaleFactor && *displayScaleFactor > 0) return *displayScaleFactor;
  if (devicePixelRatio > 0) return devicePixelRatio;
  return 1;
}

NativeProjectionPlan planNativeProjection(const NativeProjectionInputs& in) {
  NativeProjectionPlan plan;
  const ManagedOutputRole role = ManagedOutputRole::audience;
  plan.backgroundDecision = resolveAudienceBackgroundVideoRenderDecision(
      in.usedBackgroundVideo, in.platformSupportsNativeVideo, in.nativeVideoAvailable, role, in.slide);
  plan.mediaLayerDecision = resolveAudienceMediaLayerVideoRenderDecision(
      in.mediaLayer, in.usedAudienceMediaLayer, in.platformSupportsNativeVideo, in.nativeVideoAvailable, role);
  // Two of the flags are read from the decisions above, so this call has to stay below them.
  plan.descriptor = prepareAudienceSceneDescriptor({
      .activationToken = in.activationToken,
      .announcementLayer = in.announcementLayer,
      .slide = in.slide,
      .slidesLayerActive = in.slidesLayerActive,
      .title = in.title,
      .subtitle = in.subtitle,
      .body = in.body,
      .usesNativeBackgroundVideo = plan.backgroundDecision.renderPath == AudienceBackgroundVideoRenderPath::native,
      .usesNativeAudienceMediaLayerVideo =
          plan.mediaLayerDecision.renderPath == AudienceMediaLayerVideoRenderPath::native,
  });
  // usesNativeAudienceScene applies the same conditions when the window paints. Change both
  // together, or a scene could be drawn twice or by neither side.
  const bool engineScene = in.nativeEngineActive && plan.descriptor &&
                           plan.descriptor->kind == AudiencePreparedSceneKind::presentation && plan.descriptor->hasSlide;
  plan.path = engineScene ? AudienceRenderRealizationPath::nativeEngine : AudienceRenderRealizationPath::toolkitFallback;
  plan.packet = prepareAudienceRenderPacket(plan.descriptor, in.lastDescriptor, plan.path, in.transition);
  return plan;
}

QStringList diagnosticsOverlayLines(const DiagnosticsOverlayInputs& in) {
  const QString screen = in.screenName.isEmpty() ? QStringLiteral("Audience") : in.screenName;
  // An absent or non-finite count prints as "-"; the finite test must come before the cast, since
  // converting NaN or infinity to an integer is undefined.
  const std::optional<double> dropped = diagnosticsStat(in.engineStats, u"droppedFrames");
  QString fit = QStringLiteral("-");
  QString volume = QStringLiteral("-");
  bool loop = false;
  bool autoplay = false;
  if (in.slide) {
    const SlideBackground& bg = in.slide->background;
    fit = slideBackgroundImageFitName(bg.videoFit);
    loop = bg.videoLoop;
    autoplay = bg.videoAutoplay;
    volume = diagnosticsDecimals(bg.videoVolume, 2);
  }
  // The path reported with the metadata wins; the slide's own video path fills in only when that
  // is empty.
  QString source = in.backgroundMetadataPath;
  if (source.isEmpty() && in.slide) source = in.slide->background.videoPath.value_or(QString()).trimmed();
  // The Output line shows logical and physical size: 1280 by 720 at scale 1.5 becomes 1920 by 1080
  // pixels. Its single arg() call fills all places in one pass, so a screen name containing "%2"
  // is not substituted again.
  return {
      QStringLiteral("Tivro projector diagnostics"),
      QStringLiteral("Output: %1  %2 logical  @ %3x -> %4 px")
          .arg(screen, diagnosticsSizeText(in.width, in.height), diagnosticsDecimals(in.scale, 2),
               diagnosticsSizeText(in.width * in.scale, in.height * in.scale)),
      QStringLiteral("Scene: %1  nativeEngine=%2  engineFps=%3  avg=%4ms  dropped=%5")
          .arg(in.scenePath ? audienceRenderRealizationPathName(*in.scenePath) : QStringLiteral("unknown"),
               diagnosticsOnOff(in.nativeEngineActive), diagnosticsDecimals(diagnosticsStat(in.engineStats, u"fps"), 1),
               diagnosticsDecimals(diagnosticsStat(in.engineStats, u"avgFrameMs"), 1),
               dropped && std::isfinite(*dropped) ? QString::number(qint64(*dropped)) : QStringLiteral("-")),
      QStringLiteral("Background: %1  nativeVideo=%2  used=%3")
          .arg(audienceVideoRenderPathName(in.backgroundPath), diagnosticsOnOff(in.nativeVideoAvailable),
               diagnosticsYesNo(in.usedBackgroundVideo)),
      QStringLiteral("Source: ") + diagnosticsVideoSourceName(source),
      QStringLiteral("Source media: ") + metadataText(in.metadata),
      QStringLiteral("Video settings: fit=%1  loop=%2  autoplay=%3  volume=%4")
          .arg(fit, diagnosticsYesNo(loop), diagnosticsYesNo(autoplay), volume),
      QStringLiteral("Native video sync: active=%1  prewarmed=%2  bindings=%3  sync=%4ms")
          .arg(in.activePlayers)
          .arg(in.prewarmedPlayers)
          .arg(in.bindings)
          .arg(in.videoSyncMs),
      QStringLiteral("Native engine sync: scene=%1  apply=%2ms  resize=%3ms  preload=%4ms")
          .arg(in.engineSceneId.isEmpty() ? QStringLiteral("-") : in.engineSceneId)
          .arg(in.applyMs)
          .arg(in.resizeMs)
          .arg(in.preloadMs),
  };
}

}  // namespace tivro
