#pragma once
// What the audience layers of one scene keep between frames: a canvas media object per layer
// (the slide, the media layer and the props layer each have their own pictures and players).
// UI thread.
#include <QObject>

#include "features/slides/ui/canvas/slide_canvas_media.h"

namespace tivro {

class AudienceLayerMedia : public QObject {
  Q_OBJECT

 public:
  explicit AudienceLayerMedia(const SlideCanvasServices& services, SlideCanvasMediaOptions options = {});

  SlideCanvasMedia& slide() { return slide_; }
  SlideCanvasMedia& mediaLayer() { return mediaLayer_; }
  SlideCanvasMedia& props() { return props_; }

 signals:
  // One of the layers has something new to draw.
  void changed();

 private:
  SlideCanvasMedia slide_;
  SlideCanvasMedia mediaLayer_;
  SlideCanvasMedia props_;
};

}  // namespace tivro
