#pragma once
// What the engine draws into and with. A host is the engine's own window, a child covering an
// application window or a frameless window of its own; it draws each frame through a
// FramePainter in pixels of the window. The Qt/OpenGL hosts live in gl_hosts; tests put fakes
// in their place.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tivro_vovazovor_engine/layout.h"
#include "tivro_vovazovor_engine/scene.h"
#include "tivro_vovazovor_engine/video_frames.h"

class QWidget;

namespace tivro_vovazovor_engine {

// How a picture drawn aside joins the frame: faded, scaled about the target's centre, then moved.
struct PictureBlend {
  float opacity = 1;
  float scale = 1;
  float offsetX = 0, offsetY = 0;
  bool operator==(const PictureBlend&) const = default;
};

// Drawing of one frame, between the host's begin and finish. Colours are straight alpha.
class FramePainter {
 public:
  virtual ~FramePainter() = default;

  virtual QSizeF size() const = 0;
  virtual void clear(const Color& color) = 0;
  // A uniform scale by `scale` then a move by (dx, dy); later geometry is in the scaled units.
  virtual void setTransform(float scale, float dx, float dy) = 0;
  // Later geometry turns by `degrees` clockwise about (cx, cy), given in the units of the
  // transform in force; 0 turns nothing. Clips and masks stay with the unturned geometry.
  virtual void setRotation(float degrees, float cx, float cy) = 0;
  // Clips are in the coordinates of the transform in force; `antialiased` softens their edges.
  virtual void pushClip(const RectF& rect, bool antialiased) = 0;
  virtual void popClip() = 0;
  // A rectangle, a rounded rectangle (radius > 0) or an ellipse inscribed in `rect`.
  virtual void fillShape(const RectF& rect, bool ellipse, float radius, const Color& color) = 0;
  // The same figure outlined, the line centred on its edge.
  virtual void strokeShape(const RectF& rect, bool ellipse, float radius, float width, const Color& color) = 0;
  // A premultiplied picture, or only its `source` rectangle (in its pixels) when that is not
  // empty, stretched over `dest`; with `radius` > 0 seen only through the rounded rectangle `mask`.
  virtual void drawImage(const QImage& image, const RectF& dest, float opacity, const RectF& mask, float radius,
                         const RectF& source) = 0;
  // An 8-bit coverage picture at (x, y), one texel a unit, tinted with `color`.
  virtual void drawCoverage(const QImage& coverage, float x, float y, const Color& color) = 0;
  // A frame of a moving picture stretched over `dest`; one texture per source, refilled when the
  // frame's serial changes.
  virtual void drawVideoFrame(const VideoFrame& frame, const RectF& dest, float opacity) = 0;
  // Later drawing goes into picture `slot` (0 or 1) aside, of the target's size and cleared
  // transparent, until endPicture; the transform and clips in force there are the target's.
  virtual void beginPicture(int slot) = 0;
  virtual void endPicture() = 0;
  // The sum of both pictures, each as its blend says, laid over the target as one picture: where
  // both are alike and their opacities add up to one, the pixel keeps its value.
  virtual void drawPictures(const PictureBlend& first, const PictureBlend& second) = 0;
};

// The host's side of one frame: a painter when the device is ready, and its presentation.
class FrameSurface {
 public:
  virtual ~FrameSurface() = default;
  // Null when there is nothing to draw with yet: the frame is skipped.
  virtual FramePainter* begin() = 0;
  // False when the device was lost: nothing was shown.
  virtual bool finish() = 0;
};

// What a host tells the engine. Called on the UI thread, maybe from inside the engine's own
// calls (a resize sends its resize event at once).
class HostClient {
 public:
  virtual ~HostClient() = default;
  virtual void hostPaint(FrameSurface& surface) = 0;
  virtual void hostResized() = 0;
  // The display the window stands on, or a display of the desktop, was added, removed, moved or
  // rescaled.
  virtual void hostDisplayChanged() = 0;
};

struct DisplayInfo {
  QString name;  // the display's id, as the application names displays
  double refreshRate = 0;
  double devicePixelRatio = 1.0;
};

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // The window still exists (a child dies with its parent).
  virtual bool alive() const = 0;
  // The handle the window registry gives the host's window.
  virtual qint64 handle() const = 0;
  virtual bool standalone() const = 0;
  // A child covers its parent's area, above its siblings.
  virtual void coverParent() = 0;
  // A child is placed at the parent's origin with this size.
  virtual void resizeChild(QSize sizePx) = 0;
  // A standalone host covers the display `displayId` names, whole, and follows it when it
  // moves or changes size or scale; it is hidden while that display is gone. Without an id, or
  // with one no display has had, it covers this rectangle of the virtual screen, in pixels. It
  // stays on top. False when this window cannot reach the display (another X screen): a new
  // host must be made for it.
  virtual bool placeStandalone(const QRect& rectPx, const QString& displayId) = 0;
  virtual void raise() = 0;
  // Cleared transparent, so what lies beneath shows where the scene draws nothing.
  virtual void setLayered(bool layered) = 0;
  virtual void requestRedraw() = 0;
  // The same without the toolkit's wait for more changes to draw with it: a new live scene.
  virtual void requestRedrawNow() = 0;
  virtual QSize sizePx() const = 0;
  // The display the window stands on.
  virtual std::optional<DisplayInfo> display() const = 0;
  // Drops the device objects (textures, programs); the next frame makes them again.
  virtual void releaseDevice() = 0;
  // The largest side a picture may have to be drawn.
  virtual int maxTextureSize() const = 0;
  // Makes the textures of pictures and coverage pictures ahead of the frame that draws them,
  // when the device is ready; they live as long as the pictures do.
  virtual void prepareTextures(const std::vector<QImage>& pictures, const std::vector<QImage>& coverages) = 0;
};

struct HostRequest {
  bool standalone = false;
  QWidget* parent = nullptr;  // a child host's
  QRect rectPx;               // a standalone host's
  QString displayId;          // a standalone host's display, when known
  HostClient* client = nullptr;
};

// Makes a host window; null with the reason in `error` when it cannot be made.
using HostFactory = std::function<std::unique_ptr<EngineHost>(const HostRequest& request, QString& error)>;

}  // namespace tivro_vovazovor_engine
