#pragma once
// The audience projection's shared readings: whether a scene has video for native players, and
// the text pieces and lines of the projector diagnostics drawn over the live scene.
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

#include "features/output_management/models/audience_layer_models.h"
#include "features/projection/models/audience_render_packet.h"
#include "features/slides/models/slide.h"
#include "platform/channel/encodable_value.h"

namespace tivro {

// A media-layer video, a slide background video (its path, or with `countMediaKeys` its media
// key) or a visible video element, each non-blank.
bool audienceProjectionHasVideoContent(const std::optional<AudienceMediaLayerContent>& mediaLayer,
                                       const std::optional<Slide>& slide, bool countMediaKeys = true);

// The trimmed path of the slide's first visible video element with one; empty when none.
QString firstVisibleVideoElementPath(const std::optional<Slide>& slide);

// Text pieces of the diagnostics lines.
// "WxH" rounded, or "-" unless both are finite and above 0.
QString diagnosticsSizeText(double width, double height);
// Fixed-point with `places` decimals; "-" for none or a non-finite number.
QString diagnosticsDecimals(std::optional<double> value, int places);
QString diagnosticsOnOff(bool on);
QString diagnosticsYesNo(bool yes);
// A number of the engine's statistics; none when missing or not a number.
std::optional<double> diagnosticsStat(const EncodableMap& stats, QStringView key);
// The file name of a path, with back slashes read as slashes; "-" for an empty path.
QString diagnosticsVideoSourceName(const QString& path);

struct NativeHostDiagnosticsInputs {
  QString scenePath{};  // the packet's realization path name
  QString screenName{};
  QSizeF logicalSize{};
  double scale = 1;
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool engineReady = false;
  EncodableMap engineStats{};
  std::optional<Slide> slide{};
  QString mediaLayerPath{};
  int activePlayers = 0;
  int prewarmedPlayers = 0;
  int bindings = 0;
  qint64 videoSyncMs = 0;
  QString engineSceneId{};
  qint64 applyMs = 0;
  qint64 resizeMs = 0;
  qint64 preloadMs = 0;
};

// The seven lines the native audience host draws over the live scene.
QStringList nativeHostDiagnosticsOverlayLines(const NativeHostDiagnosticsInputs& inputs);

}  // namespace tivro
