#pragma once
// The picture an operator's monitor shows of an audience scene. The program binds a painter that
// draws the scene as the projector draws it; without one, or where it cannot stand for a scene
// (stage scenes, videos, words without a slide), the monitor draws the scene with the toolkit's
// views.
//
//   auto painter = container.read(audienceMonitorPainterProvider)([widget] { widget->update(); });
//   if (auto parts = painter->parts(scene, widget->size(), ratio)) drawn::PaintAudienceFrame(p, box, *parts);
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

#include "features/output_management/models/managed_output_scene.h"
#include "platform/state/providers.h"
#include "scene/drawn_transition.h"

namespace tivro {

class AudienceMonitorPainter {
 public:
  virtual ~AudienceMonitorPainter() = default;
  // The finished picture of `scene` filling `size` (logical pixels, `ratio` device pixels each),
  // in the parts the projector's transitions treat apart, videos shown as stills; none where the
  // toolkit's views must draw it. Pictures still being decoded are left out until they arrive.
  // UI thread.
  virtual std::optional<drawn::AudienceFrameParts> parts(const ManagedOutputScene& scene, QSize size, qreal ratio) = 0;
};

// A new painter for one monitor; `arrived` runs on the UI thread when a picture its scene names
// has been decoded, so that the monitor draws again. None: the toolkit's views draw every scene.
using AudienceMonitorPainterFactory = std::function<std::unique_ptr<AudienceMonitorPainter>(std::function<void()> arrived)>;

extern const Provider<AudienceMonitorPainterFactory> audienceMonitorPainterProvider;

}  // namespace tivro
