/*
 * Detects video in an audience scene and turns a snapshot of host, engine and player readings into
 * display text. The small formatters each map an unusable reading to "-", so the overlay builder
 * can join their results without checks of its own. The overlay takes everything from its input
 * struct and asks no engine or player itself. Paths are trimmed before they are tested, so one
 * made of blanks counts as missing throughout.
 */
#include "features/projection/models/native_host_diagnostics.h"

#include <cmath>

namespace tivro {

namespace {

bool blankText(const std::optional<QString>& text) { return text.value_or(QString()).trimmed().isEmpty(); }

}  // namespace

// Cheapest sources come first and the first hit ends the search. The media layer is tested before
// the slide check because it counts even when there is no slide.
bool audienceProjectionHasVideoContent(const std::optional<AudienceMediaLayerContent>& mediaLayer,
                                       const std::optional<Slide>& slide, bool countMediaKeys) {
  if (mediaLayer && mediaLayer->type == MediaItemType::video && !mediaLayer->path.trimmed().isEmpty()) return true;
  if (!slide) return false;
  if (!blankText(slide->background.videoPath)) return true;
  // With countMediaKeys off, a background known only by its media key does not count, though a
  // visible video element can still make the answer true.
  if (countMediaKeys && !blankText(slide->background.videoMediaKey)) return true;
  return !firstVisibleVideoElementPath(slide).isEmpty();
}

QString firstVisibleVideoElementPath(const std::optional<Slide>& slide) {
  if (!slide) return {};
  for (const SlideElement& element : slide->elements) {
    const auto* video = element.as<VideoSlideElement>();
    // Elements of other types yield a null pointer here and are skipped, as are hidden videos and
    // blank paths. With a hidden first video and a visible second one at " b.mp4 ", the result is
    // "b.mp4".
    if (video && video->visible && !video->filePath.trimmed().isEmpty()) return video->filePath.trimmed();
  }
  return {};
}

QString diagnosticsSizeText(double width, double height) {
  // The finite check has to come before llround, whose result for NaN or infinity is unspecified.
  // A size of 1919.6 by 1080 reads "1920x1080"; a width of 0 makes the whole text "-".
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return QStringLiteral("-");
  return QStringLiteral("%1x%2").arg(std::llround(width)).arg(std::llround(height));
}

// The number of decimals is fixed, so 0.5 with two places reads "0.50" and a true zero reads
// "0.00" rather than "-".
QString diagnosticsDecimals(std::optional<double> value, int places) {
  if (!value || !std::isfinite(*value)) return QStringLiteral("-");
  return QString::number(*value, 'f', places);
}

QString diagnosticsOnOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }
QString diagnosticsYesNo(bool yes) { return yes ? QStringLiteral("yes") : QStringLiteral("no"); }

std::optional<double> diagnosticsStat(const EncodableMap& stats, QStringView key) {
  const EncodableValue* value = stats.find(key);
  return value ? value->asNumber() : std::nullopt;
}

QString diagnosticsVideoSourceName(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("-");
  // replace() changes the string in place, hence the copy; the untouched path is still needed for
  // the fallback below.
  const QString normalised = QString(path).replace(u'\\', u'/');
  const QString last = normalised.section(u'/', -1);
  // "C:\clips\a.mp4" gives "a.mp4". A path ending in a slash has an empty last section, so the
  // whole path is shown instead.
  return last.isEmpty() ? path : last;
}

QStringList nativeHostDiagnosticsOverlayLines(const NativeHostDiagnosticsInputs& in) {
  const QString screen = in.screenName.isEmpty() ? QStringLiteral("Audience") : in.screenName;
  const std::optional<double> dropped = diagnosticsStat(in.engineStats, u"droppedFrames");
  // The first source that is not blank wins: slide background, then media layer, then the first
  // visible video element.
  QString source = in.slide ? in.slide->background.videoPath.value_or(QString()).trimmed() : QString();
  if (source.isEmpty()) source = in.mediaLayerPath.trimmed();
  if (source.isEmpty()) source = firstVisibleVideoElementPath(in.slide);
  QString fit = QStringLiteral("-");
  QString volume = QStringLiteral("-");
  bool loop = false;
  bool autoplay = false;
  // Fit, loop, autoplay and volume describe the slide's background even when the source shown came
  // from the media layer or an element. Without a slide they read "-", "no", "no" and "-".
  if (in.slide) {
    const SlideBackground& background = in.slide->background;
    fit = slideBackgroundImageFitName(background.videoFit);
    loop = background.videoLoop;
    autoplay = background.videoAutoplay;
    volume = diagnosticsDecimals(background.videoVolume, 2);
  }
  // Each multi-string arg() fills its markers together, and the single ones after it take the
  // lowest numbers left, so marker numbers and argument order must change together. Scale 1.5 with
  // 2880 by 1620 pixels ends the output line in "@ 1.50x -> 2880x1620 px". The dropped count is
  // checked for finiteness before the integer cast, which is undefined for NaN or infinity.
  return {
      QStringLiteral("Tivro standalone projector diagnostics"),
      QStringLiteral("Output: %1  %2 logical  @ %3x -> %4x%5 px")
          .arg(screen, diagnosticsSizeText(in.logicalSize.width(), in.logicalSize.height()),
               diagnosticsDecimals(in.scale, 2))
          .arg(in.pixelWidth)
          .arg(in.pixelHeight),
      QStringLiteral("Scene: %1  nativeEngine=%2  engineFps=%3  avg=%4ms  dropped=%5")
          .arg(in.scenePath.isEmpty() ? QStringLiteral("-") : in.scenePath,
               diagnosticsOnOff(in.engineReady), diagnosticsDecimals(diagnosticsStat(in.engineStats, u"fps"), 1),
               diagnosticsDecimals(diagnosticsStat(in.engineStats, u"avgFrameMs"), 1),
               dropped && std::isfinite(*dropped) ? QString::number(qint64(*dropped)) : QStringLiteral("-")),
      QStringLiteral("Source: ") + diagnosticsVideoSourceName(source),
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
