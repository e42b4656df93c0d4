/*
 * Computes where a video frame lands in its window, and words libmpv errors as engine failures.
 * ComputeVideoFit chooses the visible part of the frame and its target rectangle; FramePlacement
 * turns that pair into one rectangle for the whole frame. EngineFailureFor and EngineErrorText
 * form a separate chain from error number to text. The functions share no state.
 */
#include "tivro_vovazovor_video/video_fit.h"

#include <mpv/client.h>

#include <cmath>

namespace tivro_vovazovor_video {

VideoFit ComputeVideoFit(const QString& fit, double aspect, int w, int h) {
  VideoFit result;
  result.dest = PixelRect{0, 0, w, h};
  if (fit == u"stretch") return result;
  // The negated test also catches a NaN aspect, since comparing NaN with 0 is false.
  if (!(aspect > 0) || !std::isfinite(aspect) || w <= 0 || h <= 0) return result;
  const double windowAspect = double(w) / double(h);
  if (aspect == windowAspect) return result;
  const bool wider = aspect > windowAspect;
  if (fit == u"fitToScreen") {
    if (wider) {
      // Aspect 2 in a 100 × 100 window gives m = 50, so the picture runs from top 25 to bottom 75.
      const int m = int(std::lround(w / aspect));
      result.dest.top = (h - m) / 2;
      result.dest.bottom = result.dest.top + m;
    } else {
      const int m = int(std::lround(h * aspect));
      result.dest.left = (w - m) / 2;
      result.dest.right = result.dest.left + m;
    }
    return result;
  }
  if (wider) {
    // Aspect 2 in a 100 × 100 window gives t = 0.5, so the frame shows from 0.25 to 0.75 across.
    const double t = windowAspect / aspect;
    result.sourceLeft = float((1 - t) * 0.5);
    result.sourceRight = float((1 - t) * 0.5 + t);
  } else {
    const double t = aspect / windowAspect;
    result.sourceTop = float((1 - t) * 0.5);
    result.sourceBottom = float((1 - t) * 0.5 + t);
  }
  return result;
}

QRectF FramePlacement(const VideoFit& fit, const QRect& area) {
  const double destW = fit.dest.right - fit.dest.left;
  const double destH = fit.dest.bottom - fit.dest.top;
  const double shownW = fit.sourceRight - fit.sourceLeft;
  const double shownH = fit.sourceBottom - fit.sourceTop;
  if (shownW <= 0 || shownH <= 0) return QRectF(area);
  // If 100 px show half the frame, the whole is 200 px wide; with sourceLeft 0.25 it starts 50 px
  // left of the target.
  const double width = destW / shownW;
  const double height = destH / shownH;
  return QRectF(area.x() + fit.dest.left - fit.sourceLeft * width, area.y() + fit.dest.top - fit.sourceTop * height,
                width, height);
}

QString HResultText(quint32 code) { return QStringLiteral("HRESULT 0x") + QString::number(code, 16); }

EngineFailure EngineFailureFor(int mpvError) {
  switch (mpvError) {
    case MPV_ERROR_UNKNOWN_FORMAT:
    case MPV_ERROR_NOTHING_TO_PLAY:
      return {4, kUnsupportedFormat};
    case MPV_ERROR_LOADING_FAILED:
      return {4, kUnspecifiedFailure};
    default:
      return {3, kUnspecifiedFailure};
  }
}

QString EngineErrorText(const EngineFailure& failure) {
  return QStringLiteral("Media Engine error %1 (%2)").arg(failure.code).arg(HResultText(failure.hresult));
}

}  // namespace tivro_vovazovor_video
