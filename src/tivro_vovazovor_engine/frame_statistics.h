#pragma once
// How fast the engine draws: frames and their times in windows of 500 ms, frames slower than
// 34 ms since the start, and the refresh rate those times suggest. Frames are drawn only when
// something changes, so a still scene reports nothing.
#include <QString>
#include <QtGlobal>

namespace tivro_vovazovor_engine {

inline constexpr qint64 kStatsWindowMs = 500;
inline constexpr double kDroppedFrameMs = 34.0;

// "[vovazovor_engine] frame 16.500000ms\n".
QString FrameTimeLogLine(double frameMs);

class FrameStatistics {
 public:
  explicit FrameStatistics(qint64 nowUs) : windowStartUs_(nowUs) {}

  // One drawn frame. True when it closed a window with frames in it: a stats event is due.
  bool record(double frameMs, qint64 nowUs);

  double fps() const { return fps_; }
  double avgFrameMs() const { return avgFrameMs_; }
  quint64 droppedFrames() const { return droppedFrames_; }
  double refreshRateEstimate() const { return refreshRateEstimate_; }
  quint64 framesRecorded() const { return framesRecorded_; }

 private:
  qint64 windowStartUs_;
  quint64 windowFrames_ = 0;
  double windowFrameMsSum_ = 0.0;
  double fps_ = 0.0;
  double avgFrameMs_ = 0.0;
  quint64 droppedFrames_ = 0;
  double refreshRateEstimate_ = 60.0;
  quint64 framesRecorded_ = 0;
};

}  // namespace tivro_vovazovor_engine
