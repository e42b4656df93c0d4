/*
 * Formats frame times and sums them into windows, turning a full window into rates.
 */
#include "tivro_vovazovor_engine/frame_statistics.h"

#include <algorithm>

namespace tivro_vovazovor_engine {

QString FrameTimeLogLine(double frameMs) {
  return QStringLiteral("[vovazovor_engine] frame ") + QString::asprintf("%f", frameMs) + QStringLiteral("ms\n");
}

bool FrameStatistics::record(double frameMs, qint64 nowUs) {
  ++framesRecorded_;
  ++windowFrames_;
  windowFrameMsSum_ += frameMs;
  if (frameMs > kDroppedFrameMs) ++droppedFrames_;
  // Microseconds to milliseconds; a window closes at the first frame 500 ms or more after its
  // start.
  const qint64 elapsedMs = (nowUs - windowStartUs_) / 1000;
  if (elapsedMs < kStatsWindowMs) return false;
  const bool closedWithFrames = windowFrames_ != 0;
  if (closedWithFrames) {
    fps_ = double(windowFrames_) * 1000.0 / double(elapsedMs);
    avgFrameMs_ = windowFrameMsSum_ / double(windowFrames_);
    // A mean of 16 ms suggests 62.5 Hz; at 0.1 ms or less the former estimate stays.
    if (avgFrameMs_ > 0.1) refreshRateEstimate_ = std::clamp(1000.0 / avgFrameMs_, 24.0, 240.0);
  }
  windowStartUs_ = nowUs;
  windowFrames_ = 0;
  windowFrameMsSum_ = 0.0;
  return closedWithFrames;
}

}  // namespace tivro_vovazovor_engine
