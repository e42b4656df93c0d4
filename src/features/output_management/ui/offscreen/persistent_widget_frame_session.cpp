/*
 * Renders frame content into a pixel buffer kept between frames and encodes the result as PNG or
 * raw bytes. Painting and encoding are separate steps, so a caller can take the picture and encode
 * it later while the session goes on. The returned picture shares the buffer, and that share is
 * what makes the next frame take a new one.
 */
#include "features/output_management/ui/offscreen/persistent_widget_frame_session.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace tivro {

namespace {

// Rounds down and caps the side: 1919.9 gives 1919 and 20000 gives 16384. Anything below 1,
// infinite or NaN gives 0, which the caller treats as no frame.
int wholePixels(double logical) {
  if (!std::isfinite(logical) || logical < 1) return 0;
  return int(std::min(std::floor(logical), 16384.0));
}

}  // namespace

PersistentWidgetFrameSession::PersistentWidgetFrameSession(QSizeF logicalSize, SlideCanvasServices services,
                                                           SlideCanvasMediaOptions options)
    : logicalSize_(logicalSize), media_(std::make_unique<AudienceLayerMedia>(services, options)) {}

bool PersistentWidgetFrameSession::matches(QSizeF size) const {
  // Compared side by side because QSizeF's own == is fuzzy and would accept a slightly different
  // size.
  return size.width() == logicalSize_.width() && size.height() == logicalSize_.height();
}

std::optional<QImage> PersistentWidgetFrameSession::paint(const FrameContent& content) {
  const int width = wholePixels(logicalSize_.width());
  const int height = wholePixels(logicalSize_.height());
  if (width == 0 || height == 0) return std::nullopt;
  // The last frame's bytes were copied out (or its picture is still being encoded, which holds
  // its own share), so a buffer only we hold is ours to draw over again.
  if (buffer_.size() != QSize(width, height) || !buffer_.isDetached()) {
    buffer_ = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (buffer_.isNull()) return std::nullopt;
  }
  buffer_.setDevicePixelRatio(1.0);
  buffer_.fill(Qt::black);
  {
    // The inner block ends the painter before the buffer is shared with the caller.
    QPainter painter(&buffer_);
    content(painter, QRectF(0, 0, logicalSize_.width(), logicalSize_.height()), media_->slide());
  }
  return buffer_;
}

std::optional<ManagedOutputFrame> PersistentWidgetFrameSession::render(const FrameContent& content,
                                                                       ManagedOutputFrameFormat format) {
  const std::optional<QImage> picture = paint(content);
  return picture ? encodeFrame(*picture, format) : std::nullopt;
}

// The raw branch copies bytes as they lie, so the picture must already be in RGBA order, as the
// session's buffer is.
std::optional<ManagedOutputFrame> encodeFrame(const QImage& picture, ManagedOutputFrameFormat format) {
  ManagedOutputFrame frame;
  frame.width = picture.width();
  frame.height = picture.height();
  frame.format = format;
  if (format == ManagedOutputFrameFormat::png) {
    QBuffer out(&frame.bytes);
    out.open(QIODevice::WriteOnly);
    if (!picture.save(&out, "PNG")) return std::nullopt;
  } else {
    // Rows of 4-byte pixels have no padding, so the picture is one block.
    frame.bytes = QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
    // Works on the frame's own copy; the picture keeps its order.
    if (format == ManagedOutputFrameFormat::bgra8888) swapRedBlueChannels(frame.bytes);
  }
  if (frame.bytes.isEmpty()) return std::nullopt;
  return frame;
}

std::optional<ManagedOutputFrame> renderWidgetFrame(const FrameContent& content, SlideCanvasServices services,
                                                    QSizeF size) {
  // Only one frame is ever drawn, so a picture still decoding or fading in would be missing or
  // faint in it.
  PersistentWidgetFrameSession session(size, std::move(services),
                                       {.decode = PictureDecode::synchronous, .fadeIn = false});
  return session.render(content, ManagedOutputFrameFormat::png);
}

}  // namespace tivro
