#pragma once
// Where a scene lies in the target and where each of its layers and pictures lands: the scene
// library's layout, which the toolkit's painter of the same scene follows too.
#include "scene/drawn_layout.h"
#include "tivro_vovazovor_engine/scene.h"

namespace tivro_vovazovor_engine {

using tivro::drawn::BackgroundBox;
using tivro::drawn::CanvasRectInTarget;
using tivro::drawn::CanvasScale;
using tivro::drawn::CropSourceRect;
using tivro::drawn::FitRect;
using tivro::drawn::ImageCornerRadius;
using tivro::drawn::LayerRect;
using tivro::drawn::RectF;
using tivro::drawn::ShapeGeometry;
using tivro::drawn::ShapeGeometryResult;
using tivro::drawn::ToSafeFloat;

}  // namespace tivro_vovazovor_engine
