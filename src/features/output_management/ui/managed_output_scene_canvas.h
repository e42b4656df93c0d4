#pragma once
// A whole output scene drawn by the program's own renderer. ManagedOutputSceneCanvas scales it
// into any box (the main window's output monitors); OffscreenManagedOutputSceneCanvas draws it
// at the frame's own size (NDI and snapshot frames).
//
//   AudienceLayerMedia media(services);                       // kept by the view
//   ManagedOutputSceneCanvas::paint(painter, box, {.scene = scene}, media);
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <chrono>
#include <functional>
#include <optional>

#include "features/output_management/models/managed_output_scene.h"
#include "features/output_management/ui/audience_output_layers.h"
#include "scene/drawn_transition.h"

class QPainter;

namespace tivro {

class AudienceLayerMedia;

// The slide layer of a presentation scene: its slide with the scene's title, subtitle (the
// scene's nextBody) and body; the texts alone when the slide cannot be read but the scene names
// a slide or has a body; none otherwise.
std::optional<AudienceSlideLayerInputs> sceneSlideLayer(const ManagedOutputScene& scene, bool stillVideo,
                                                        bool nativeBackgroundVideo);

// Which of a scene's layers are drawn: all, or the part a transition treats apart (the media
// beneath the slides layer, the slides layer, the props and message above it).
enum class SceneLayerPart { all, under, slide, over };

// Black without a slide layer or media, then media, slide, props and message layers; of `part`
// only its own layers, over what the painter holds.
void paintPresentationSceneLayers(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene,
                                  bool stillVideo, bool nativeVideo, AudienceLayerMedia& media,
                                  SceneLayerPart part = SceneLayerPart::all);

// A presentation scene's parts, each a clear picture of `pixels` (`ratio` device pixels each) that
// `paint` draws one part into.
drawn::AudienceFrameParts presentationSceneParts(const ManagedOutputScene& scene, QSize pixels, qreal ratio,
                                                 const std::function<void(QPainter&, SceneLayerPart)>& paint);

struct ManagedOutputSceneCanvasInputs {
  std::optional<ManagedOutputScene> scene{};
  ManagedOutputRole role = ManagedOutputRole::audience;
  bool stillVideo = false;

  bool operator==(const ManagedOutputSceneCanvasInputs&) const = default;
};

struct ManagedOutputSceneCanvas {
  static void paint(QPainter& painter, const QRectF& box, const ManagedOutputSceneCanvasInputs& inputs,
                    AudienceLayerMedia& media);
  // The scene in its parts, each over a clear picture of `size` (`ratio` device pixels each); a
  // stage scene is all slides layer.
  static drawn::AudienceFrameParts paintParts(QSizeF size, qreal ratio, const ManagedOutputSceneCanvasInputs& inputs,
                                              AudienceLayerMedia& media);
};

struct OffscreenManagedOutputSceneCanvas {
  // `preferNativeVideoPaths`: videos of the media layer and slide backgrounds are left empty.
  static void paint(QPainter& painter, const QRectF& box, const ManagedOutputScene& scene,
                    bool preferNativeVideoPaths, AudienceLayerMedia& media);
};

}  // namespace tivro
