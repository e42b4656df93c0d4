#pragma once
// The engine's copy of a scene: decoded from its channel map once by the program's scene codec,
// then kept, copied whole and drawn without looking at the map again.
#include <QString>
#include <vector>

#include "platform/channel/encodable_value.h"
#include "scene/channel_reads.h"
#include "scene/drawn_scene.h"
#include "scene/drawn_scene_codec.h"

namespace tivro_vovazovor_engine {

using tivro::EncodableList;
using tivro::EncodableMap;
using tivro::EncodableValue;

using Color = tivro::DrawnColor;
using LayerKind = tivro::DrawnLayerKind;
using FitMode = tivro::DrawnFit;
using CropInsets = tivro::DrawnCrop;
using SceneBackground = tivro::DrawnBackground;
using SceneLayer = tivro::DrawnLayer;
using Scene = tivro::DrawnScene;

inline constexpr int kMaxOverlayLines = tivro::kMaxDrawnOverlayLines;

inline QString ToLowerCopy(const QString& text) { return tivro::lowerCaseAscii(text); }

// Its background video is drawn by the engine, so the picture moves by itself.
bool SceneNeedsAnimation(const Scene& scene);

}  // namespace tivro_vovazovor_engine
