#pragma once
// How an audience output window shares its scene with the native side: which videos native
// players draw, the scene descriptor, whether the native engine or the window's own drawing
// realises the scene, and the diagnostics overlay's lines and card.
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

#include "features/output_management/models/audience_layer_models.h"
#include "features/output_window_app/audience_diagnostics.h"
#include "features/projection/models/audience_render_packet.h"
#include "features/projection/models/audience_scene_descriptor.h"
#include "features/projection/models/audience_video_render_decisions.h"
#include "features/projection/models/native_host_diagnostics.h"
#include "features/slides/models/slide.h"

namespace tivro {

// The display's scale factor when above 0, else the window's pixel ratio when above 0, else 1.
double projectionPixelScale(std::optional<double> displayScaleFactor, double devicePixelRatio);

struct NativeProjectionInputs {
  bool platformSupportsNativeVideo = false;
  bool nativeVideoAvailable = false;
  bool usedBackgroundVideo = false;     // the video client's last sync
  bool usedAudienceMediaLayer = false;  // the same, for the media layer
  bool nativeEngineActive = false;
  std::optional<AudienceMediaLayerContent> mediaLayer{};
  std::optional<Slide> slide{};
  std::optional<AudienceAnnouncementLayerContent> announcementLayer{};
  QString activationToken{};
  QString title{};
  QString subtitle{};
  QString body{};
  bool slidesLayerActive = false;
  std::optional<AudiencePreparedSceneDescriptor> lastDescriptor{};
  PresentationTransition transition{};
};

struct NativeProjectionPlan {
  AudienceBackgroundVideoRenderDecision backgroundDecision{};
  AudienceMediaLayerVideoRenderDecision mediaLayerDecision{};
  std::optional<AudiencePreparedSceneDescriptor> descriptor{};
  AudienceRenderRealizationPath path = AudienceRenderRealizationPath::toolkitFallback;
  AudienceRenderPacket packet{};

  bool operator==(const NativeProjectionPlan&) const = default;
};

// The decisions, descriptor, realization path and packet of one audience sync.
NativeProjectionPlan planNativeProjection(const NativeProjectionInputs& inputs);

struct VovazovorDiagnosticsOverlayData {
  QStringList lines;
  AudienceDiagnosticsData cardData;

  bool operator==(const VovazovorDiagnosticsOverlayData&) const = default;
};

// What a native video player reported about the background video.
struct NativeVideoMetadata {
  double width = 0;
  double height = 0;
  double frameRate = 0;
};

struct DiagnosticsOverlayInputs {
  QString screenName{};
  double width = 0;   // logical
  double height = 0;  // logical
  double scale = 1;
  std::optional<AudienceRenderRealizationPath> scenePath{};  // of the last packet
  bool nativeEngineActive = false;
  EncodableMap engineStats{};
  AudienceBackgroundVideoRenderPath backgroundPath = AudienceBackgroundVideoRenderPath::none;
  bool nativeVideoAvailable = false;
  bool usedBackgroundVideo = false;
  QString backgroundMetadataPath{};
  std::optional<NativeVideoMetadata> metadata{};
  std::optional<Slide> slide{};
  int activePlayers = 0;
  int prewarmedPlayers = 0;
  int bindings = 0;
  qint64 videoSyncMs = 0;
  QString engineSceneId{};
  qint64 applyMs = 0;
  qint64 resizeMs = 0;
  qint64 preloadMs = 0;
};

// The nine lines the engine draws over the scene.
QStringList diagnosticsOverlayLines(const DiagnosticsOverlayInputs& inputs);

}  // namespace tivro
