#pragma once
// Reading the "vovazovor.configure" payload an output window receives: where the window goes,
// and everything it shows. Readers are tolerant (absent keys take defaults, a slide that cannot
// be read is left out); a numeric field that holds another kind of value fails the read.
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>
#include <stdexcept>

#include "features/output_management/models/audience_layer_models.h"
#include "features/output_management/models/audience_layer_payload.h"
#include "shared/settings/stage_display_settings.h"
#include "features/output_management/models/stage_look.h"
#include "features/production_tools/models/production_runtime_state.h"
#include "state/settings/performance_profile.h"
#include "features/slides/models/slide.h"
#include "shared/settings/presentation_transition.h"
#include "platform/async/clock.h"
#include "platform/channel/encodable_value.h"

namespace tivro {

class ConfigurePayloadError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The value's text form: a string as it is, numbers and booleans written out, empty when absent.
QString payloadText(const EncodableMap& payload, QStringView key);
// A number as a double; anything else parsed from its text form; absent when that fails.
std::optional<double> payloadDouble(const EncodableMap& payload, QStringView key);

// "warning" gives warning, "accent" accent, anything else info.
RuntimeMessageVariant overlayVariantFromString(const QString& text);

// Where the window goes, in logical pixels of its display.
struct OutputWindowPlacement {
  std::optional<double> x{};
  std::optional<double> y{};
  std::optional<double> width{};
  std::optional<double> height{};
  std::optional<double> displayScaleFactor{};
  QString displayId{};  // the display's id; empty when absent
  bool applyDisplay = false;

  bool operator==(const OutputWindowPlacement&) const = default;
};
OutputWindowPlacement readOutputWindowPlacement(const EncodableMap& payload);

// The window's rectangle in physical pixels, one pixel larger on every side; none unless all
// four values are finite with a positive size. A scale of 0 or less counts as 1.
std::optional<QRectF> vovazovorWindowBounds(const OutputWindowPlacement& placement);
// Left, top, width and height each within half a pixel; false without a previous rectangle.
bool sameBounds(const std::optional<QRectF>& previous, const QRectF& next);

struct OutputWindowContent {
  QString screenName{};
  QString title{};
  QString subtitle{};
  QString body{};
  QString nextBody{};
  QString statusLabel{};
  QString activationToken{};
  QString clockLabel{};
  QString timerLabel{};
  QString overlayMessage{};
  QString diagnosticsShortcut{};
  bool slidesLayerActive = false;
  bool overlayVisible = false;
  RuntimeMessageVariant overlayVariant = RuntimeMessageVariant::info;
  std::optional<AudienceMediaLayerContent> mediaLayer{};
  std::optional<AudiencePropsLayerContent> propsLayer{};
  std::optional<AudienceMessageLayerContent> messageLayer{};
  std::optional<AudienceAnnouncementLayerContent> announcementLayer{};
  StageDisplaySettings stageSettings{};
  StageLook stageLook{};
  PresentationTransition transition{};
  PerformanceProfile performanceProfile = PerformanceProfile::balanced;
  bool diagnosticsEnabled = false;
  std::optional<Slide> slide{};
  QList<Slide> preloadSlides{};

  bool operator==(const OutputWindowContent&) const = default;
};

// Throws ConfigurePayloadError for a numeric field of another kind ("transitionDurationMs",
// "mediaLayerVolume", "announcementLayerSlideIndex", "announcementLayerSlideCount") and for
// stage settings that cannot be read.
OutputWindowContent readOutputWindowContent(const EncodableMap& payload, const Clock& clock = *systemClock());

}  // namespace tivro
