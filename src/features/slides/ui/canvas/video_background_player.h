#pragma once
// The player behind one video layer of a slide (a background video or a video element): it
// makes a libmpv player for its inputs, and a new one whenever any input changes; the last
// change always wins. UI thread only.
#include <QObject>
#include <QString>
#include <memory>

#include "platform/media/video_playback.h"
#include "features/slides/models/slide_enums.h"

namespace tivro {

struct VideoBackgroundInputs {
  QString path{};
  SlideBackgroundImageFit fit = SlideBackgroundImageFit::fill;
  bool loop = true;
  bool autoplay = true;
  double volume = 1;   // 0..1
  bool still = false;  // a still picture instead of playback: no player at all

  bool operator==(const VideoBackgroundInputs&) const = default;
};

class VideoBackgroundPlayer : public QObject {
  Q_OBJECT

 public:
  enum class Phase {
    none,     // nothing to play (blank path, still picture)
    loading,  // a player is loading the file
    ready,    // loaded and set up
    failed,   // the file could not be opened or loaded: the fallback is shown
  };

  explicit VideoBackgroundPlayer(VideoBackgroundInputs inputs);
  ~VideoBackgroundPlayer() override;

  // A new load (and a new player) when the inputs differ from the current ones.
  void setInputs(const VideoBackgroundInputs& inputs);
  const VideoBackgroundInputs& inputs() const { return inputs_; }

  // Counts loads; tells the current one from older ones.
  quint64 generation() const { return generation_; }
  Phase phase() const { return phase_; }
  QString error() const { return error_; }
  // The current player, or none.
  const MpvVideoPlayer* player() const { return player_.get(); }

 signals:
  // Something to draw changed: the load finished or a new picture is there.
  void changed();

 private:
  void load();
  void finishLoad(quint64 token);

  VideoBackgroundInputs inputs_;
  quint64 generation_ = 0;
  Phase phase_ = Phase::none;
  QString error_;
  std::unique_ptr<MpvVideoPlayer> player_;
};

}  // namespace tivro
