#pragma once
// The media workspace's preview: a still picture for images and for videos not yet started, and
// for videos an operator-only player with a play button, a clock and a scrub bar.
#include <QImage>
#include <optional>

#include "features/media_library/state/media_preview_playback.h"
#include "features/media_library/ui/za4_media_thumbnail.h"
#include "ui/za4/za4_widget.h"

namespace tivro {

class Za4IconButton;
class Za4Slider;
class Za4TextView;

// A framed 16:9 card on the colour behind media pictures; its one child fills it.
class Za4MediaPreviewFrame : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4MediaPreviewFrame(QWidget* child, QWidget* parent = nullptr);
  void setChild(QWidget* child);
  QWidget* child() const { return child_; }
  QRect areaRect() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* child_ = nullptr;
};

// The item's picture, covering the area; the type's glyph when there is none.
class Za4MediaPreviewStill : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4MediaPreviewStill(const MediaItemRecord& item, QWidget* parent = nullptr);
  void setItem(const MediaItemRecord& item);
  bool showsPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  MediaPicturesShown shown_;
  MediaItemRecord item_;
  std::optional<QString> decodedPath_;
  QImage picture_;
};

// Play or pause, "position / duration" and the scrub bar.
class Za4MediaTransportRow : public Za4Widget {
  Q_OBJECT
 public:
  explicit Za4MediaTransportRow(QWidget* parent = nullptr);
  // Seeking is offered only with `onSeek` and a duration above 0.
  void setValue(const MediaPreviewPlayerValue& value, std::function<void()> onToggle,
                std::function<void(qint64)> onSeek);
  Za4IconButton* playButton() const { return play_; }
  Za4Slider* scrub() const { return scrub_; }
  QString clockText() const;

 private:
  Za4IconButton* play_;
  Za4TextView* position_;
  Za4TextView* duration_;
  Za4Slider* scrub_;
  std::function<void()> onToggle_;
};

class Za4MediaPreview : public Za4Widget {
  Q_OBJECT
 public:
  Za4MediaPreview(const MediaItemRecord& item, MediaPreviewControllerFactory players = {}, QWidget* parent = nullptr);
  ~Za4MediaPreview() override;
  void setItem(const MediaItemRecord& item);
  MediaPreviewPlayback& playback() const { return *playback_; }
  Za4MediaPreviewFrame* frame() const { return frame_; }
  // Null for an item that is not a video.
  Za4MediaTransportRow* transport() const { return transport_; }
  bool showsVideo() const { return showsVideo_; }

 private:
  void refresh();

  MediaPreviewPlayback* playback_;
  Za4MediaPreviewFrame* frame_;
  Za4MediaPreviewStill* still_;
  QWidget* video_;
  Za4MediaTransportRow* transport_ = nullptr;
  bool showsVideo_ = false;
};

}  // namespace tivro
