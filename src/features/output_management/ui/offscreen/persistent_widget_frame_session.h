#pragma once
// A render tree kept alive between offscreen frames of one logical size: the canvas media it
// holds (decoded pictures, playing videos, fades) carry over from frame to frame, and the
// pixel buffer is reused. Frames render at pixel ratio 1 into premultiplied RGBA over opaque
// black; raw BGRA is made from that with one in-place exchange. Nothing here touches a window.
// UI thread.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

#include "features/output_management/ui/audience_layer_media.h"
#include "features/output_management/models/managed_output_frame.h"

class QPainter;

namespace tivro {

// Draws one frame's content into `box` (the whole frame).
using FrameContent = std::function<void(QPainter& painter, const QRectF& box, SlideCanvasMedia& media)>;

class PersistentWidgetFrameSession {
 public:
  PersistentWidgetFrameSession(QSizeF logicalSize, SlideCanvasServices services,
                               SlideCanvasMediaOptions options = {.decode = PictureDecode::synchronous});

  QSizeF logicalSize() const { return logicalSize_; }
  // Exactly this width and height (a NaN never matches).
  bool matches(QSizeF size) const;

  // None when the size holds no whole pixel or encoding fails. Width and height are the
  // logical size truncated to whole pixels.
  std::optional<ManagedOutputFrame> render(const FrameContent& content, ManagedOutputFrameFormat format);
  // The frame drawn, not yet encoded: the picture shares the session's buffer until the next
  // frame, which then draws into a new one. None when the size holds no whole pixel.
  std::optional<QImage> paint(const FrameContent& content);

  // What the frames' content keeps between frames: `media()` is the slide's.
  SlideCanvasMedia& media() { return media_->slide(); }
  AudienceLayerMedia& layerMedia() { return *media_; }

 private:
  QSizeF logicalSize_;
  std::unique_ptr<AudienceLayerMedia> media_;
  QImage buffer_;
};

// A drawn frame as `format`; any thread. None when encoding fails.
std::optional<ManagedOutputFrame> encodeFrame(const QImage& picture, ManagedOutputFrameFormat format);

// The one-shot form: a throw-away session of `size`, one PNG frame.
std::optional<ManagedOutputFrame> renderWidgetFrame(const FrameContent& content, SlideCanvasServices services,
                                                    QSizeF size = {1920, 1080});

}  // namespace tivro
