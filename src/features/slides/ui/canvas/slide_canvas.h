#pragma once
// SlideCanvas draws a slide into the box it is given, on any paint device: the editor's stage
// (editor), outputs, monitors and audience slide layers (preview), thumbnails and offscreen
// frames (thumbnail). Background first (colour, picture or video), then each visible element in
// list order.
//
//   SlideCanvasMedia media(services);                 // kept by the view between frames
//   SlideCanvas::paint(painter, QRectF(0, 0, 1920, 1080), {.slide = slide, .mode = mode}, media);
//
// The canvas keeps no state of its own; what lives between frames lives in SlideCanvasMedia.
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <optional>

#include "features/slides/models/slide.h"
#include "features/slides/text/slide_canvas_mode.h"
#include "features/slides/ui/canvas/video_background_player.h"

class QPainter;

namespace tivro {

class SlideCanvasMedia;

inline constexpr quint32 kDefaultSelectionColor = 0xFF43C1D8;

struct SlideCanvasInputs {
  Slide slide{};
  SlideCanvasMode mode = SlideCanvasMode::preview;
  bool showBackground = true;
  // preview only: a background video is left to the output's native player.
  bool preferNativeBackgroundVideo = false;
  // preview only: video elements drawn elsewhere; they are skipped.
  QSet<QString> externalVideoElementIds{};
  bool stillVideo = false;  // stills instead of playing videos
  // Lay out in the 1920-wide design space and stretch that to the box, each axis on its own.
  bool layoutInDesignSpace = false;
  QSet<QString> selectedElementIds{};  // editor only
  std::optional<QString> primaryElementId{};
  quint32 selectionColor = kDefaultSelectionColor;
  std::optional<QString> inlineEditingElementId{};  // its text is drawn transparent

  bool operator==(const SlideCanvasInputs&) const = default;
};

enum class SlideCanvasBackgroundVideoPolicy { none, nativeOutput, toolkitPlayback };

struct SlideCanvasBackgroundPlan {
  bool showColor = false;
  bool showImage = false;
  SlideCanvasBackgroundVideoPolicy videoPolicy = SlideCanvasBackgroundVideoPolicy::none;

  bool operator==(const SlideCanvasBackgroundPlan&) const = default;
};

// A background video always hides the background picture.
SlideCanvasBackgroundPlan resolveSlideCanvasBackgroundPlan(SlideCanvasMode mode,
                                                           bool preferNativeBackgroundVideo,
                                                           bool showBackground, const Slide& slide);

// Where elements are laid out: a W x H space, mapped onto the box by `toBox`.
struct SlideCanvasLayout {
  QSizeF space;       // W, H
  QTransform toBox;   // layout space to box coordinates
  double canvasScale = 1;  // scales text, strokes and shape corners, never positions
};
SlideCanvasLayout resolveSlideCanvasLayout(const QRectF& box, const SlideCanvasInputs& inputs);

class SlideCanvas {
 public:
  static void paint(QPainter& painter, const QRectF& box, const SlideCanvasInputs& inputs,
                    SlideCanvasMedia& media);

  // The topmost visible element whose (rotated) box holds `point`, or none. Taps reach elements
  // only outside the editor; hidden elements take none.
  static std::optional<QString> elementAt(QPointF point, const QRectF& box,
                                          const SlideCanvasInputs& inputs);

  // A picture or a video filling `box` outside any slide (an output's media and prop layers),
  // with the canvas's awaited media, decoding and playback: black until the file is there, then
  // fading in. Each layer needs a media object of its own, since a call ends the media's frame.
  // `failed`: the picture cannot be decoded and nothing was drawn.
  enum class LayerPicture { shown, failed };
  static LayerPicture paintLayerPicture(QPainter& painter, const QRectF& box, const QString& path,
                                        SlideElementFit fit, SlideCanvasMedia& media);
  static void paintLayerVideo(QPainter& painter, const QRectF& box, const VideoBackgroundInputs& inputs,
                              SlideCanvasMedia& media);

  // "Video" for a blank path, else the part after the last slash (backslashes count as slashes).
  static QString videoFileName(const QString& path);
};

}  // namespace tivro
